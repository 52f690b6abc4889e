/*
 * Tests the input the window code takes from outside: dialog options sent by the page as JSON,
 * command-line flags, and a file of prepared dialog answers. The option and flag tests parse
 * literals and read the resulting fields. The last test writes a script, takes answers from
 * ScriptedDialogs until none are left, and then reads the log written beside the script to see
 * what was asked.
 */
#include "core/window_services.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_config.hpp"
#include "core/scripted_dialogs.hpp"

namespace vitaloom {
namespace {

// The unknown key "extra" must not make the parse fail, so a page may send more than is read here.
TEST(DialogOptions, ReadsThePagesOptions) {
  const auto options = parse_dialog_options(Json::parse(R"({"options": {
      "multiple": false, "defaultPath": "Ada.pdf", "extra": 1,
      "filters": [{"name": "Resume JSON", "extensions": ["json"]}]}})"));
  ASSERT_TRUE(options.has_value()) << options.error();
  EXPECT_FALSE(options->multiple);
  EXPECT_EQ(options->default_path, "Ada.pdf");
  ASSERT_EQ(options->filters.size(), 1U);
  EXPECT_EQ(options->filters[0].name, "Resume JSON");
  EXPECT_EQ(options->filters[0].extensions, std::vector<std::string>{"json"});

  // No "options" key and an explicit null are both accepted, so a page can ask for a dialog
  // without giving any.
  EXPECT_TRUE(parse_dialog_options(Json::object()).has_value());
  EXPECT_TRUE(parse_dialog_options(Json::parse(R"({"options": null})")).has_value());
}

// Each input breaks one rule: the options must be an object, "multiple" a boolean, "defaultPath" a
// string and "filters" an array. A filter also needs its "extensions", and these must be strings.
TEST(DialogOptions, RejectsWrongTypes) {
  for (const auto* bad :
       {R"({"options": []})", R"({"options": {"multiple": "yes"}})",
        R"({"options": {"defaultPath": 3}})", R"({"options": {"filters": {"name": "x"}}})",
        R"({"options": {"filters": [{"name": "x"}]}})",
        R"({"options": {"filters": [{"name": "x", "extensions": [1]}]}})"}) {
    EXPECT_FALSE(parse_dialog_options(Json::parse(bad)).has_value()) << bad;
  }
}

// The flag order must not matter: a script named before `--automation` still counts, so the
// decision cannot be made until the whole line is read. An unknown flag is passed over.
TEST(LaunchOptions, DialogScriptsNeedAutomation) {
  struct Case {
    std::vector<const char*> argv;
    bool automation;
    std::string_view script;
  };
  const std::vector<Case> cases = {
      {{"vitaloom"}, false, ""},
      {{"vitaloom", "--dialog-script=/tmp/a"}, false, ""},
      {{"vitaloom", "--automation", "--dialog-script=/tmp/a"}, true, "/tmp/a"},
      {{"vitaloom", "--dialog-script=/tmp/a", "--automation", "--unknown"}, true, "/tmp/a"},
  };
  for (const auto& [argv, automation, script] : cases) {
    // These vectors have no null at the end, unlike the argv of `main`, so the parser must stop at
    // the count.
    const auto options = parse_launch_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.automation, automation);
    EXPECT_EQ(options.dialog_script, script);
  }
  const char* without[] = {"vitaloom", "--test-update-origin=http://127.0.0.1:1"};
  // Without `--automation` the origin is dropped silently and reads as empty.
  EXPECT_EQ(parse_launch_options(2, without).test_update_origin, "");
  const char* with[] = {"vitaloom", "--automation", "--test-update-origin=http://127.0.0.1:1"};
  EXPECT_EQ(parse_launch_options(3, with).test_update_origin, "http://127.0.0.1:1");
}

TEST(LaunchOptions, StaticPageNeedsAutomation) {
  const std::vector<const char*> alone = {"vitaloom", "--static-page"};
  EXPECT_FALSE(parse_launch_options(static_cast<int>(alone.size()), alone.data()).static_page);
  const std::vector<const char*> automated = {"vitaloom", "--static-page", "--automation"};
  EXPECT_TRUE(
      parse_launch_options(static_cast<int>(automated.size()), automated.data()).static_page);
}

TEST(ScriptedDialogs, AnswerInOrderAndLogWhatWasAsked) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("vitaloom-dialogs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "answers.json";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before ScriptedDialogs gets its path.
  std::ofstream(script) << R"(["/tmp/a.json", null])";

  const ScriptedDialogs dialogs(script);
  FileDialogOptions options;
  options.default_path = "x.pdf";
  // The result has two layers: the outer tells whether the script had an answer left, the inner
  // whether that answer is a path or a null.
  const auto first = dialogs.answer("save", options);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->value_or(""), "/tmp/a.json");
  const auto second = dialogs.answer("open", {});
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  EXPECT_FALSE(dialogs.answer("open", {}).has_value());  // nothing left: an error

  // concat adds to the whole name and keeps the extension, giving "answers.json.log".
  std::ifstream log(std::filesystem::path(script).concat(".log"));
  std::string line;
  std::vector<Json> asked;
  while (std::getline(log, line)) asked.push_back(Json::parse(line));
  // The third request is logged too, although it found no answer.
  ASSERT_EQ(asked.size(), 3U);
  EXPECT_EQ(asked[0]["kind"], "save");
  EXPECT_EQ(asked[0]["defaultPath"], "x.pdf");
  EXPECT_EQ(asked[1]["kind"], "open");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vitaloom
