#include "core/draft_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

class DraftCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitaloom-draft-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    dispatcher_ = Dispatcher();
    register_draft_commands(dispatcher_, profile());
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  // A profile folder that does not exist yet, as on a first start.
  [[nodiscard]] fs::path profile() const { return dir_ / "profile" / "com.quorvane.resume"; }

  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    Result<Json> outcome = fail("no answer");
    dispatcher_.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
    return outcome;
  }

  fs::path dir_;
  Dispatcher dispatcher_;
};

TEST_F(DraftCommands, WritesReadsAndDiscardsTheDraftByteForByte) {
  const auto none = call("read_draft");
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_TRUE(none->is_null());

  const std::string text = "{\"document\":{\"name\":\"墨子\"}}\n";
  const auto written = call("write_draft", {{"contents", text}});
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_TRUE(written->is_null());
  std::ifstream in(profile() / "draft.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  EXPECT_EQ(call("read_draft").value(), text);

  // A shorter draft replaces the longer one whole, and leaves no temporary file behind.
  ASSERT_TRUE(call("write_draft", {{"contents", "{}"}}).has_value());
  EXPECT_EQ(call("read_draft").value(), "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(profile()), fs::directory_iterator()), 1);

  EXPECT_TRUE(call("discard_draft").value().is_null());
  EXPECT_FALSE(fs::exists(profile() / "draft.json"));
  EXPECT_TRUE(call("read_draft").value().is_null());
  // Discarding again, with nothing there, is not a failure.
  EXPECT_TRUE(call("discard_draft").has_value());
}

TEST_F(DraftCommands, ThePersonsProfileFolderIsTheirsAlone) {
  ASSERT_TRUE(call("write_draft", {{"contents", "{}"}}).has_value());
  struct stat info {};
  ASSERT_EQ(::stat(profile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(DraftCommands, ReportsFailuresAsTheSystemsText) {
  EXPECT_FALSE(call("write_draft", Json::object()).has_value());  // no contents
  EXPECT_FALSE(call("write_draft", {{"contents", 1}}).has_value());

  // A folder that cannot be written (root may write anywhere, so only check as a user).
  if (::geteuid() != 0) {
    ASSERT_TRUE(call("write_draft", {{"contents", "{}"}}).has_value());
    ASSERT_EQ(::chmod(profile().c_str(), 0500), 0);
    const auto refused = call("write_draft", {{"contents", "{\"x\":1}"}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().find("(os error 13)"), std::string::npos) << refused.error();
    ::chmod(profile().c_str(), 0700);
  }

  // A draft that is not UTF-8 reads as a failure, not as text.
  fs::create_directories(profile());
  std::ofstream(profile() / "draft.json", std::ios::binary) << "\xff\xfe";
  EXPECT_FALSE(call("read_draft").has_value());
}

}  // namespace
}  // namespace vitaloom
