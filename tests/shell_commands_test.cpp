/*
 * Tests the commands that open a file, reveal it in its folder or open a web address, using a fake
 * desktop shell that logs requests. The log shows both what reached the desktop and, when it is
 * empty, that a command stopped earlier. The fixture makes a real temporary file, as the commands
 * resolve paths on disk. Most tests call the commands directly; the last sends them by name
 * through a Dispatcher to cover the decoding of JSON arguments.
 */
#include "core/shell_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

// Records every request instead of opening anything; each call can be made to fail.
class FakeShell final : public DesktopShell {
 public:
  // One entry per request, the operation and its argument, added before the failure flag is looked
  // at, so failed attempts show up too.
  std::vector<std::string> calls;
  bool fail_open_path = false;
  bool fail_open_uri = false;
  bool fail_show_item = false;

 protected:
  Status open_path_impl(const fs::path& path) override {
    calls.push_back("open_path " + path.string());
    if (fail_open_path) return fail("open_path failed");
    return {};
  }
  Status open_uri_impl(const std::string& uri) override {
    calls.push_back("open_uri " + uri);
    if (fail_open_uri) return fail("open_uri failed");
    return {};
  }
  Status show_item_impl(const fs::path& file) override {
    calls.push_back("show_item " + file.string());
    if (fail_show_item) return fail("show_item failed");
    return {};
  }
};

class ShellCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitaloom-shell-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real directory
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Canonical, so expectations match what the commands resolve to.
    dir_ = fs::canonical(pattern);
    pdf_ = dir_ / "Ada Lovelace.pdf";
    std::ofstream(pdf_) << "%PDF-1.7";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path pdf_;
  FakeShell shell_;
};

TEST_F(ShellCommands, OpenPassesTheFileToTheShell) {
  ASSERT_TRUE(open_exported_path(shell_, pdf_).has_value());
  EXPECT_EQ(shell_.calls, std::vector<std::string>{"open_path " + pdf_.string()});

  shell_.calls.clear();
  // The shell's own error text must reach the caller unchanged.
  shell_.fail_open_path = true;
  EXPECT_EQ(open_exported_path(shell_, pdf_).error(), "open_path failed");
}

TEST_F(ShellCommands, RevealSelectsTheCanonicalFile) {
  fs::create_symlink(pdf_, dir_ / "link.pdf");
  // Both the "." and the link have to be resolved: `dir_/./link.pdf` reaches the shell as
  // `dir_/Ada Lovelace.pdf`.
  ASSERT_TRUE(reveal_exported_path(shell_, dir_ / "." / "link.pdf").has_value());
  EXPECT_EQ(shell_.calls, std::vector<std::string>{"show_item " + pdf_.string()});
}

TEST_F(ShellCommands, RevealFallsBackToOpeningTheFolder) {
  // A failed selection is not yet an error: the parent folder is opened next, and success there
  // counts as success of the whole command.
  shell_.fail_show_item = true;
  ASSERT_TRUE(reveal_exported_path(shell_, pdf_).has_value());
  EXPECT_EQ(shell_.calls,
            (std::vector<std::string>{"show_item " + pdf_.string(), "open_path " + dir_.string()}));

  shell_.calls.clear();
  shell_.fail_open_path = true;
  const auto revealed = reveal_exported_path(shell_, pdf_);
  ASSERT_FALSE(revealed.has_value());
  // With both attempts failing, the error reported is that of the second, not "show_item failed".
  EXPECT_EQ(revealed.error(), "open_path failed");
}

TEST_F(ShellCommands, DeletedFileFailsWithTheSystemTextAndOpensNothing) {
  fs::remove(pdf_);
  // The link itself exists but its target does not, so looking only at the directory entry would
  // let it through.
  fs::create_symlink(dir_ / "nowhere.pdf", dir_ / "dangling.pdf");
  for (const auto& path : {pdf_, dir_ / "dangling.pdf"}) {
    const auto opened = open_exported_path(shell_, path);
    ASSERT_FALSE(opened.has_value());
    // Spells the text out once, while the check on revealing goes through `os_error_text`;
    // together they pin the helper's wording for ENOENT, which is 2 on Linux.
    EXPECT_EQ(opened.error(), "No such file or directory (os error 2)");
    const auto revealed = reveal_exported_path(shell_, path);
    ASSERT_FALSE(revealed.has_value());
    EXPECT_EQ(revealed.error(), os_error_text(ENOENT));
  }
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(ShellCommands, RootHasNoParent) {
  // "/" exists and resolves, so it is the lack of a folder to show it in that stops the command,
  // before the shell is asked.
  const auto revealed = reveal_exported_path(shell_, "/");
  ASSERT_FALSE(revealed.has_value());
  EXPECT_EQ(revealed.error(), "Path doesn't have a parent: /");
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(ShellCommands, OnlyHttpsAddressesAreOpened) {
  for (const char* refused : {"http://example.com", "mailto:ada@example.com", "HTTPS://example.com",
                              " https://x", "file:///etc/passwd", "https:/x", ""}) {
    const auto opened = open_external_url(shell_, refused);
    ASSERT_FALSE(opened.has_value()) << refused;
    EXPECT_FALSE(opened.error().empty());
  }
  EXPECT_TRUE(shell_.calls.empty());

  // Nothing beyond the prefix is demanded of the host, and the address is passed on as given.
  ASSERT_TRUE(open_external_url(shell_, "https://x").has_value());
  EXPECT_EQ(shell_.calls, std::vector<std::string>{"open_uri https://x"});

  shell_.fail_open_uri = true;
  EXPECT_EQ(open_external_url(shell_, "https://x").error(), "open_uri failed");
}

// Works only for commands that reply before `dispatch` returns: the callback writes to a local
// variable by reference. If no reply comes, the result stays the "not settled" error.
Result<Json> call(const Dispatcher& dispatcher, const std::string& name, const Json& args) {
  Result<Json> outcome = fail("not settled");
  dispatcher.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
  return outcome;
}

TEST_F(ShellCommands, DispatchedCommandsDecodeTheirArgumentsFirst) {
  Dispatcher dispatcher;
  register_file_commands(dispatcher, shell_);

  // Covers a missing key, a value of the wrong type and a key that belongs to another command.
  // Each must fail while decoding, so the shell sees nothing.
  for (const auto& [name, args] : std::vector<std::pair<std::string, Json>>{
           {"open_exported_path", Json::object()},
           {"open_exported_path", {{"path", true}}},
           {"reveal_exported_path", {{"file", pdf_.string()}}},
           {"open_external_url", {{"path", "https://x"}}},
           {"open_external_url", {{"url", Json::object()}}},
       }) {
    const auto outcome = call(dispatcher, name, args);
    ASSERT_FALSE(outcome.has_value()) << name;
    EXPECT_TRUE(outcome.error().starts_with("invalid args")) << outcome.error();
  }
  EXPECT_TRUE(shell_.calls.empty());

  // A command that succeeds has no value to return and answers with JSON null.
  EXPECT_EQ(call(dispatcher, "open_exported_path", {{"path", pdf_.string()}}), Json(nullptr));
  EXPECT_EQ(call(dispatcher, "reveal_exported_path", {{"path", pdf_.string()}}), Json(nullptr));
  EXPECT_EQ(call(dispatcher, "open_external_url", {{"url", "https://x"}}), Json(nullptr));
  // Exactly three entries, in call order: the badly formed calls above left none behind.
  EXPECT_EQ(shell_.calls,
            (std::vector<std::string>{"open_path " + pdf_.string(), "show_item " + pdf_.string(),
                                      "open_uri https://x"}));

  // The arguments decode well here; it is the command itself that refuses the address.
  const auto refused = call(dispatcher, "open_external_url", {{"url", "http://x"}});
  EXPECT_FALSE(refused.has_value());
}

}  // namespace
}  // namespace vitaloom
