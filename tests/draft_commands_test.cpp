#include "core/draft_commands.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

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

  // A shorter draft replaces the longer one whole, and leaves no temporary file behind
  // (beside the draft only the run's lock file).
  ASSERT_TRUE(call("write_draft", {{"contents", "{}"}}).has_value());
  EXPECT_EQ(call("read_draft").value(), "{}");
  EXPECT_EQ(names_in(profile()), (std::set<std::string>{"draft.json", "draft.lock"}));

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

// Runs of one profile open at the same time: each is its own dispatcher with its own draft
// store, and a run ends when its dispatcher goes.
class DraftRuns : public DraftCommands {
 protected:
  Dispatcher& start_run() {
    runs_.push_back(std::make_unique<Dispatcher>());
    register_draft_commands(*runs_.back(), profile());
    return *runs_.back();
  }
  void end_run(Dispatcher& run) {
    std::erase_if(runs_, [&](const auto& held) { return held.get() == &run; });
  }
  static Result<Json> call_on(Dispatcher& run, const std::string& name,
                              const Json& args = Json::object()) {
    Result<Json> outcome = fail("no answer");
    run.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
    return outcome;
  }
  [[nodiscard]] std::string file(const std::string& name) const {
    std::ifstream in(profile() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::vector<std::unique_ptr<Dispatcher>> runs_;
};

TEST_F(DraftRuns, TwoOpenRunsKeepTheirOwnDrafts) {
  Dispatcher& first = start_run();
  ASSERT_TRUE(call_on(first, "read_draft").value().is_null());
  ASSERT_TRUE(call_on(first, "write_draft", {{"contents", "first"}}).has_value());

  // The second run neither offers nor touches the first run's draft.
  Dispatcher& second = start_run();
  EXPECT_TRUE(call_on(second, "read_draft").value().is_null());
  ASSERT_TRUE(call_on(second, "write_draft", {{"contents", "second"}}).has_value());
  EXPECT_EQ(file("draft.json"), "first");
  EXPECT_EQ(file("draft-2.json"), "second");
  ASSERT_TRUE(call_on(second, "discard_draft").has_value());
  EXPECT_EQ(file("draft.json"), "first");
  EXPECT_FALSE(fs::exists(profile() / "draft-2.json"));
  EXPECT_EQ(call_on(first, "read_draft").value(), "first");
}

TEST_F(DraftRuns, ADraftLeftByARunThatEndedIsOfferedToTheNextOne) {
  struct Case {
    const char* name;
    // Whether the run that kept slot 1 is still open when the next run starts.
    bool first_still_open;
  };
  for (const Case& c : {Case{"slot 1 busy: the next run takes slot 2 and its draft", true},
                        Case{"slot 1 free: the next run takes slot 2's draft over", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(profile());
    Dispatcher& first = start_run();
    ASSERT_TRUE(call_on(first, "write_draft", {{"contents", "first"}}).has_value());
    Dispatcher& lost = start_run();
    ASSERT_TRUE(call_on(lost, "write_draft", {{"contents", "lost"}}).has_value());
    end_run(lost);  // ended without a word: its draft stays
    if (!c.first_still_open) {
      ASSERT_TRUE(call_on(first, "discard_draft").has_value());  // a clean exit
      end_run(first);
    }

    Dispatcher& next = start_run();
    EXPECT_EQ(call_on(next, "read_draft").value(), "lost");
    // The draft now belongs to the next run: discarding it leaves nothing to offer again.
    ASSERT_TRUE(call_on(next, "discard_draft").has_value());
    Dispatcher& after = start_run();
    EXPECT_TRUE(call_on(after, "read_draft").value().is_null());
    if (c.first_still_open) EXPECT_EQ(file("draft.json"), "first");
    runs_.clear();
  }
}

TEST_F(DraftRuns, AKilledProcessLetsItsSlotGo) {
  fs::create_directories(profile());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Dispatcher run;
    register_draft_commands(run, profile());
    Result<Json> outcome = fail("no answer");
    run.dispatch({"1", "write_draft", {{"contents", "killed"}}},
                 Reply([&](Result<Json> result) { outcome = result; }));
    const char done = outcome ? 'y' : 'n';
    (void)::write(ready[1], &done, 1);
    ::pause();
    ::_exit(0);
  }
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ASSERT_EQ(done, 'y');
  ::close(ready[0]);
  ::close(ready[1]);

  // While the process lives, its draft is not offered.
  Dispatcher& alive = start_run();
  EXPECT_TRUE(call_on(alive, "read_draft").value().is_null());
  end_run(alive);

  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  Dispatcher& next = start_run();
  EXPECT_EQ(call_on(next, "read_draft").value(), "killed");
}

}  // namespace
}  // namespace vitaloom
