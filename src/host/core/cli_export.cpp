/*
 * Checks a command-line export before it starts and puts the finished PDF in place afterwards.
 * prepare_export reads the input and tests both paths. PendingOutput::create then reserves a
 * temporary file beside the output, and export_job describes the document, the choices and a print
 * path as JSON for the page. commit examines the printed file and renames it over the output; a
 * PendingOutput destroyed without a successful commit deletes its file.
 */
#include "core/cli_export.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/file_commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// nlohmann's messages start with "[json.exception.parse_error.101] ": keep what follows.
std::string parse_message(const std::string& what) {
  const auto at = what.find("] ");
  return at == std::string::npos ? what : what.substr(at + 2);
}

Status check_output(const fs::path& output) {
  const auto cannot = [&](const std::string& why) {
    return fail("cannot write " + quoted(output) + ": " + why);
  };
  struct stat info {};
  if (::stat(output.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return cannot(os_error_text(EISDIR));
    if (!S_ISREG(info.st_mode)) return cannot("not a regular file");
    // The later rename needs rights on the folder, not on the file, so without this test a
    // read-only output would be replaced.
    if (::access(output.c_str(), W_OK) != 0) return cannot(last_os_error_text());
  } else if (errno != ENOENT) {
    return cannot(last_os_error_text());
  }
  const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &info) != 0) return cannot(last_os_error_text());
  if (!S_ISDIR(info.st_mode)) return cannot(os_error_text(ENOTDIR));
  // Creating and renaming an entry takes both write and search permission on the folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return cannot(last_os_error_text());
  return {};
}

}  // namespace

Result<PreparedExport> prepare_export(const ExportRequest& request) {
  const fs::path input(request.input);
  // A path on the command line is relative to the working folder, as the user means it; the
  // file command itself takes only absolute paths.
  std::error_code ignored;
  const fs::path absolute = input.empty() ? input : fs::absolute(input, ignored);
  auto contents = read_resume_file(absolute);
  if (!contents) return fail("cannot read " + quoted(input) + ": " + contents.error());
  // Open accepts a leading byte-order mark too.
  std::string_view body = *contents;
  // Only this view skips the mark; the contents handed on stay as they were read.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  try {
    // The parsed value serves the check alone and is dropped, since the page receives the text
    // itself.
    const Json value = Json::parse(body);
    if (!value.is_object() && !value.is_array()) {
      return fail(quoted(input) + " is not a résumé: Invalid resume JSON");
    }
  } catch (const Json::parse_error& error) {
    return fail(quoted(input) + " is not valid JSON: " + parse_message(error.what()));
  }
  // The output too: the engine prints only to absolute paths.
  const fs::path output =
      request.output.empty() ? fs::path() : fs::absolute(fs::path(request.output), ignored);
  if (auto writable = check_output(output); !writable) return fail(writable.error());
  return PreparedExport{std::move(*contents), output};
}

Result<PendingOutput> PendingOutput::create(const fs::path& output) {
  const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
  // Hidden, and named after the output so a leftover is recognisable.
  std::string name = (folder / ("." + output.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X's in name itself and creates the file with access for the owner only.
  // For "/tmp/cv.pdf" the pattern is "/tmp/.cv.pdf.XXXXXX"; sharing the output's folder lets
  // commit use a plain rename, which cannot cross file systems.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("cannot write " + quoted(output) + ": " + last_os_error_text());
  ::close(fd);
  return PendingOutput(fs::path(name), output);
}

// The source is marked done, so its destructor does not delete the file that now belongs to the
// new object.
PendingOutput::PendingOutput(PendingOutput&& other) noexcept
    : path_(std::move(other.path_)),
      output_(std::move(other.output_)),
      done_(std::exchange(other.done_, true)) {}

PendingOutput::~PendingOutput() {
  if (done_) return;
  std::error_code ignored;
  fs::remove(path_, ignored);
}

Status PendingOutput::commit() {
  std::array<char, 5> head{};
  {
    std::ifstream printed(path_, std::ios::binary);
    printed.read(head.data(), head.size());
    // A file shorter than five bytes, such as the empty one create made, fails here too.
    if (printed.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::string_view(head.data(), head.size()) != "%PDF-") {
      return fail("the engine wrote no PDF");
    }
  }
  // The print file was made private; the output gets the mode an existing output has, else
  // the one a new file gets.
  struct stat info {};
  mode_t mode = 0;
  if (::stat(output_.c_str(), &info) == 0) {
    // The mask drops the file-type bits: 0100640 becomes 0640.
    mode = info.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so the old value is put straight back. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::chmod(path_.c_str(), mode) != 0) {
    return fail("cannot write " + quoted(output_) + ": " + last_os_error_text());
  }
  // The mode is set before this step, so the output never appears under its name with the private
  // mode.
  if (::rename(path_.c_str(), output_.c_str()) != 0) {
    return fail("cannot write " + quoted(output_) + ": " + last_os_error_text());
  }
  // Set only after the rename; each earlier return leaves it false, and the destructor then
  // removes the print file.
  done_ = true;
  return {};
}

Json export_job(const PreparedExport& prepared, const ExportRequest& request,
                const fs::path& print_path) {
  const auto optional = [](const std::string& value) {
    return value.empty() ? Json(nullptr) : Json(value);
  };
  return Json{{"contents", prepared.contents},
              {"template", optional(request.template_id)},
              {"theme", optional(request.theme)},
              {"lang", optional(request.lang)},
              {"path", print_path.string()}};
}

}  // namespace vitaloom
