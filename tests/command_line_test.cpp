/*
 * Tests the command line from its arguments to the finished output file. The first group feeds
 * argument lists to parse_command_line and checks the kind, the export request or the error text.
 * The ExportFiles group then works in a temporary folder of its own: prepare_export checks the
 * input and output and returns the contents, PendingOutput holds the print file until commit puts
 * it in place, and export_job builds the JSON that describes the work.
 */
#include "core/command_line.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/cli_export.hpp"

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

// Supplies the program name as argv[0]. Unlike the argv of main, this array has no null pointer at
// its end, so the parser must go by the count.
CommandLine parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"vitaloom"};
  argv.insert(argv.end(), arguments);
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, StartsTheApplicationWithoutACommandOfItsOwn) {
  // Flags that belong to the launch options and words that are no known command are not usage
  // errors here; they leave the kind at run_app.
  for (const auto& line : {parse({}), parse({"--automation"}), parse({"--dialog-script=x"}),
                           parse({"something", "else"})}) {
    EXPECT_EQ(line.kind, CommandKind::run_app);
  }
}

TEST(CommandLine, AnswersHelpAndVersion) {
  // Help wins over an incomplete command: the last line has no output file, yet it gives help and
  // not a usage error.
  for (const auto& line : {parse({"--help"}), parse({"-h"}), parse({"export", "a.json", "-h"})}) {
    EXPECT_EQ(line.kind, CommandKind::help);
  }
  EXPECT_EQ(parse({"--version"}).kind, CommandKind::version);
  EXPECT_EQ(version_text(Identity{}), "Vitaloom " + std::string(Identity{}.version) + "\n");
  EXPECT_NE(usage_text().find("vitaloom export INPUT.json -o OUTPUT.pdf"), std::string::npos);
}

TEST(CommandLine, ReadsAnExportInEitherOptionForm) {
  // Options may stand before or after the input file, and each takes its value after an equals
  // sign or as the next argument.
  const auto line = parse({"export", "--template=swissRail", "in.json", "--theme", "rose", "-o",
                           "out.pdf", "--lang=en"});
  ASSERT_EQ(line.kind, CommandKind::export_pdf) << line.error;
  EXPECT_EQ(line.request.input, "in.json");
  EXPECT_EQ(line.request.output, "out.pdf");
  EXPECT_EQ(line.request.template_id, "swissRail");
  EXPECT_EQ(line.request.theme, "rose");
  EXPECT_EQ(line.request.lang, "en");

  // After the bare -- nothing is read as an option, so a file name that starts with a dash can
  // still be the input.
  const auto dashed = parse({"export", "--output", "o.pdf", "--", "-in.json"});
  ASSERT_EQ(dashed.kind, CommandKind::export_pdf) << dashed.error;
  EXPECT_EQ(dashed.request.input, "-in.json");
  EXPECT_EQ(dashed.request.template_id, "");
}

TEST(CommandLine, RefusesMistakesWithOneLine) {
  // The texts are compared whole because main prints them to the user as they are, on one line. An
  // empty value, as in --template=, counts as a missing one.
  const struct {
    std::vector<const char*> arguments;
    std::string error;
  } cases[] = {
      {{"export"}, "export needs an input file"},
      {{"export", "in.json"}, "export needs an output file (-o OUTPUT.pdf)"},
      {{"export", "in.json", "-o"}, "option -o needs a value"},
      {{"export", "in.json", "-o", "out.pdf", "--template="}, "option --template needs a value"},
      {{"export", "a.json", "b.json", "-o", "o.pdf"}, "more than one input file (a.json, b.json)"},
      {{"export", "a.json", "-o", "o.pdf", "--colour", "x"}, "unknown option --colour"},
      {{"export", "a.json", "-o", "o.pdf", "--lang", "de"}, "unknown language de (use zh or en)"},
  };
  for (const auto& [arguments, error] : cases) {
    std::vector<const char*> argv{"vitaloom"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.kind, CommandKind::usage_error) << error;
    EXPECT_EQ(line.error, error);
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
  }
}

// Gives each test a fresh folder, so that a listing of it shows exactly which files an operation
// left behind.
class ExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitaloom-cli-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the folder's name is known only after the
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // The mode is restored first, since remove_all cannot delete entries from a folder without write
  // permission.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  fs::path put(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  ExportRequest request(const std::string& input, const fs::path& output) const {
    return ExportRequest{(dir_ / input).string(), output.string(), "", "", ""};
  }
  // The order of a directory listing is unspecified, so compare the result directly only when at
  // most one name is expected.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }

  fs::path dir_;
};

TEST_F(ExportFiles, AcceptsAResumeAndAWritableOutput) {
  // A UTF-8 byte order mark before the JSON is accepted and stays in the contents, which are
  // passed on unchanged.
  put("in.json", "\xEF\xBB\xBF{\"name\": \"Ada\"}");
  const auto prepared = prepare_export(request("in.json", dir_ / "out.pdf"));
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(prepared->contents, "\xEF\xBB\xBF{\"name\": \"Ada\"}");
  // Checking that the output can be written must leave no file behind.
  EXPECT_EQ(names(), std::vector<std::string>{"in.json"});
}

TEST_F(ExportFiles, RefusesBadInputAndOutputWithoutWritingAnything) {
  put("in.json", "{}");
  put("broken.json", "{\"name\": ");
  put("number.json", "42");
  // A lone E9 byte is not valid UTF-8, so this file fails as unreadable before its JSON is judged.
  put("latin1.json", "{\"name\": \"\xE9\"}");
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string input;
    fs::path output;
    std::string error_start;
  } cases[] = {
      {"missing.json", dir_ / "o.pdf", "cannot read '" + (dir_ / "missing.json").string() + "'"},
      {"folder", dir_ / "o.pdf", "cannot read"},
      {"latin1.json", dir_ / "o.pdf", "cannot read"},
      {"broken.json", dir_ / "o.pdf",
       "'" + (dir_ / "broken.json").string() + "' is not valid JSON"},
      {"number.json", dir_ / "o.pdf", "'" + (dir_ / "number.json").string() + "' is not a résumé"},
      {"in.json", dir_ / "nowhere" / "o.pdf", "cannot write"},
      {"in.json", dir_ / "folder", "cannot write"},
      {"in.json", dir_ / "in.json" / "o.pdf", "cannot write"},
  };
  for (const auto& [input, output, error_start] : cases) {
    const auto prepared = prepare_export(request(input, output));
    ASSERT_FALSE(prepared) << input;
    EXPECT_TRUE(prepared.error().starts_with(error_start)) << prepared.error();
    EXPECT_EQ(prepared.error().find('\n'), std::string::npos) << prepared.error();
  }
  // A refusal creates neither the output nor its missing parent folder.
  EXPECT_FALSE(fs::exists(dir_ / "o.pdf"));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(ExportFiles, PathsOnTheCommandLineAreTakenFromTheWorkingFolder) {
  put("in.json", "{}");
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back at the end, before TearDown
  // removes this one.
  fs::current_path(dir_);
  for (const fs::path output : {fs::path("out.pdf"), fs::path(".") / "out.pdf"}) {
    const auto prepared = prepare_export(ExportRequest{"in.json", output.string(), "", "", ""});
    ASSERT_TRUE(prepared) << prepared.error();
    EXPECT_EQ(prepared->contents, "{}");
    EXPECT_TRUE(prepared->output.is_absolute()) << prepared->output;
    // The output does not exist yet, which weakly_canonical allows. It also resolves the "." and
    // any symbolic link in the temporary folder's path.
    EXPECT_EQ(fs::weakly_canonical(prepared->output), fs::weakly_canonical(dir_ / "out.pdf"));
  }
  fs::current_path(before);
}

TEST_F(ExportFiles, RefusesAnOutputItMayNotReplace) {
  // Permission bits do not stop root, so the refusal could not be observed.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  put("in.json", "{}");
  const fs::path locked = put("locked.pdf", "old");
  ::chmod(locked.c_str(), 0444);
  EXPECT_FALSE(prepare_export(request("in.json", locked)));
}

TEST_F(ExportFiles, PendingOutputReplacesTheOutputOnlyOnCommit) {
  const fs::path output = put("out.pdf", "old");
  ::chmod(output.c_str(), 0640);
  {
    auto pending = PendingOutput::create(output);
    ASSERT_TRUE(pending) << pending.error();
    // The print file lies beside the output, hence on the same file system, as an atomic rename
    // requires.
    EXPECT_EQ(pending->path().parent_path(), dir_);
    std::ofstream(pending->path(), std::ios::binary) << "%PDF-1.4 printed";
    // Dropped without a commit: the print file goes, the old output stays.
  }
  EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});

  auto empty = PendingOutput::create(output);
  ASSERT_TRUE(empty);
  // Nothing was printed into this one, and an empty print file must not replace a good output.
  EXPECT_FALSE(empty->commit());

  auto pending = PendingOutput::create(output);
  ASSERT_TRUE(pending);
  std::ofstream(pending->path(), std::ios::binary) << "%PDF-1.4 printed";
  ASSERT_TRUE(pending->commit());
  std::ifstream in(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.4 printed");
  struct stat info {};
  ASSERT_EQ(::stat(output.c_str(), &info), 0);
  // The replaced output keeps its mode, not the print file's private one.
  EXPECT_EQ(info.st_mode & 07777, 0640U);
}

TEST_F(ExportFiles, TheJobCarriesOnlyTheChoicesMade) {
  // An empty choice becomes null in the job, as the theme does here. The job's path is the print
  // file given as the last argument, not the output in the prepared export.
  const PreparedExport prepared{"{}", dir_ / "o.pdf"};
  const ExportRequest request{"in.json", "o.pdf", "swissRail", "", "en"};
  EXPECT_EQ(export_job(prepared, request, "/tmp/p"), Json({{"contents", "{}"},
                                                           {"template", "swissRail"},
                                                           {"theme", nullptr},
                                                           {"lang", "en"},
                                                           {"path", "/tmp/p"}}));
}

}  // namespace
}  // namespace vitaloom
