#include "core/file_commands.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitaloom-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Everything in the folder, so a stray temporary file shows.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  fs::path dir_;
};

TEST_F(FileCommands, RoundTripsTextByteForByte) {
  const std::vector<std::string> texts = {
      "{\n  \"name\": \"Ada\"\n}\n",
      "{\n  \"name\": \"Ada\"\n}",
      "{\"name\": \"李雷\", \"note\": \"café – 😀\"}\r\n",
      "",
  };
  const auto file = dir_ / "resume.json";
  for (const auto& text : texts) {
    ASSERT_TRUE(write_resume_file(file, text).has_value());
    EXPECT_EQ(bytes_of(file), text);
    const auto read = read_resume_file(file);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, text);
  }
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

TEST_F(FileCommands, ByteOrderMarkIsKeptAsU_FEFF) {
  const auto file = dir_ / "bom.json";
  put(file, "\xEF\xBB\xBF{}");
  const auto read = read_resume_file(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, "\uFEFF{}");
}

TEST_F(FileCommands, RejectsInvalidUtf8) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"lone continuation byte", "a\x80z"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte NUL", "\xE0\x80\x80"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
      {"surrogate U+D800", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"invalid lead byte", "\xFF"},
      {"truncated at the end", "ok \xE6\x97"},
      {"truncated before ASCII", "\xE6\x97z"},
  };
  const auto file = dir_ / "bad.json";
  for (const auto& [label, bytes] : cases) {
    put(file, bytes);
    const auto read = read_resume_file(file);
    ASSERT_FALSE(read.has_value()) << label;
    EXPECT_EQ(read.error(), "stream did not contain valid UTF-8") << label;
  }
  // The edges of the valid ranges pass.
  put(file, "\x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF");
  EXPECT_TRUE(read_resume_file(file).has_value());
}

TEST_F(FileCommands, ReadFailuresCarryTheSystemText) {
  const auto missing = read_resume_file(dir_ / "missing.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), os_error_text(ENOENT));
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

  const auto folder = read_resume_file(dir_);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), os_error_text(EISDIR));
}

TEST_F(FileCommands, ShorterContentsLeaveNoTailOfTheOldFile) {
  const auto file = dir_ / "resume.json";
  put(file, std::string(10000, 'x'));
  ASSERT_TRUE(write_resume_file(file, "{}").has_value());
  EXPECT_EQ(bytes_of(file), "{}");
}

TEST_F(FileCommands, UnwritableLocationsFailWithoutCreatingAnything) {
  put(dir_ / "plain-file", "keep");
  const std::vector<std::tuple<const char*, fs::path, int>> cases = {
      {"missing folder", dir_ / "missing" / "resume.json", ENOENT},
      {"folder is a file", dir_ / "plain-file" / "resume.json", ENOTDIR},
  };
  for (const auto& [label, path, error] : cases) {
    const auto written = write_resume_file(path, "{}");
    ASSERT_FALSE(written.has_value()) << label;
    EXPECT_EQ(written.error(), os_error_text(error)) << label;
  }
  EXPECT_EQ(write_resume_file(dir_ / "missing" / "x.json", "{}").error(),
            "No such file or directory (os error 2)");
  EXPECT_EQ(entries(), std::set<std::string>{"plain-file"});
  EXPECT_EQ(bytes_of(dir_ / "plain-file"), "keep");
}

TEST_F(FileCommands, DirectoryTargetIsRefusedAndLeftAlone) {
  fs::create_directory(dir_ / "resume.json");
  put(dir_ / "resume.json" / "inside", "keep");
  const auto written = write_resume_file(dir_ / "resume.json", "{}");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(EISDIR));
  EXPECT_EQ(bytes_of(dir_ / "resume.json" / "inside"), "keep");
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

// Lowers the file size limit for the process so that a write fails part-way with EFBIG,
// the way a full disk would; this also works for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(FileCommands, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const auto file = dir_ / "resume.json";
  const std::string old_text = "{\n  \"name\": \"old\"\n}\n";
  put(file, old_text);
  Status written;
  {
    FileSizeLimit limit(4096);
    written = write_resume_file(file, std::string(64 * 1024, 'n'));
  }
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(EFBIG));
  EXPECT_EQ(bytes_of(file), old_text);
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

TEST_F(FileCommands, NewFileGetsTheUmaskModeAndReplacedFileKeepsItsMode) {
  const mode_t saved = ::umask(022);
  ASSERT_TRUE(write_resume_file(dir_ / "new.json", "{}").has_value());
  ::umask(saved);
  EXPECT_EQ(mode_of(dir_ / "new.json"), 0644U);

  const auto file = dir_ / "private.json";
  put(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write_resume_file(file, "new").has_value());
  EXPECT_EQ(mode_of(file), 0640U);
  EXPECT_EQ(bytes_of(file), "new");
}

TEST_F(FileCommands, WritesThroughALinkInsteadOfReplacingIt) {
  fs::create_directory(dir_ / "real");
  const auto real = dir_ / "real" / "resume.json";
  put(real, "old old old");
  const auto link = dir_ / "link.json";
  fs::create_symlink(fs::path("real") / "resume.json", link);

  ASSERT_TRUE(write_resume_file(link, "new").has_value());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(bytes_of(real), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"link.json", "real"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "real")->path().filename(), "resume.json");
}

TEST_F(FileCommands, LinkLoopFailsWithTheSystemText) {
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  const auto written = write_resume_file(dir_ / "a", "{}");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(ELOOP));
}

// The dispatcher settles synchronous commands before dispatch returns.
class NoShell final : public DesktopShell {
 protected:
  Status open_path_impl(const fs::path&) override { return fail("unexpected"); }
  Status open_uri_impl(const std::string&) override { return fail("unexpected"); }
  Status show_item_impl(const fs::path&) override { return fail("unexpected"); }
};

Result<Json> call(const Dispatcher& dispatcher, const std::string& name, const Json& args) {
  Result<Json> outcome = fail("not settled");
  dispatcher.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
  return outcome;
}

TEST_F(FileCommands, DispatchedCommandsRoundTrip) {
  NoShell shell;
  Dispatcher dispatcher;
  register_file_commands(dispatcher, shell);
  const std::string path = (dir_ / "résumé.json").string();

  const auto written =
      call(dispatcher, "write_resume_file", {{"path", path}, {"contents", "{\"a\": \"é\"}\n"}});
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_TRUE(written->is_null());
  const auto read = call(dispatcher, "read_resume_file", {{"path", path}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, "{\"a\": \"é\"}\n");

  const auto missing = call(dispatcher, "read_resume_file", {{"path", path + ".gone"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST_F(FileCommands, ArgumentErrorsStopTheCommand) {
  NoShell shell;
  Dispatcher dispatcher;
  register_file_commands(dispatcher, shell);
  const std::string path = (dir_ / "resume.json").string();

  const std::vector<std::pair<std::string, Json>> calls = {
      {"write_resume_file", {{"path", path}}},
      {"write_resume_file", {{"path", path}, {"contents", 42}}},
      {"write_resume_file", {{"path", path}, {"contents", nullptr}}},
      {"write_resume_file", {{"contents", "{}"}}},
      {"write_resume_file", {{"path", Json::array({path})}, {"contents", "{}"}}},
      {"read_resume_file", Json::object()},
      {"read_resume_file", {{"path", 7}}},
  };
  for (const auto& [name, args] : calls) {
    const auto outcome = call(dispatcher, name, args);
    ASSERT_FALSE(outcome.has_value()) << args.dump();
    EXPECT_NE(outcome.error().find(name), std::string::npos) << outcome.error();
    EXPECT_TRUE(outcome.error().starts_with("invalid args")) << outcome.error();
  }
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace vitaloom
