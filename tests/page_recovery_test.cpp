/*
 * Checks that the page's last kept state survives the loss of the page. Through the Dispatcher,
 * keep_page_state replaces the kept copy and take_recovery_report hands out the reason and that
 * copy once per loss, or null when there is none to report. Losses are recorded by calling
 * page_lost directly, whose result turns false when they come too close together.
 */
#include "core/page_recovery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vitaloom {
namespace {

using namespace std::chrono_literals;

class PageRecoveryCommands : public ::testing::Test {
 protected:
  void SetUp() override { register_page_recovery(dispatcher_, recovery_); }

  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    // Collects every answer instead of the last one, so a command that replies twice is caught as
    // well as one that stays silent.
    std::vector<Result<Json>> seen;
    dispatcher_.dispatch({"1", name, args},
                         Reply([&seen](Result<Json> outcome) { seen.push_back(outcome); }));
    EXPECT_EQ(seen.size(), 1U);
    return seen.empty() ? fail("no answer") : seen.front();
  }

  // Declared before dispatcher_ and so destroyed after it, which keeps it alive as long as the
  // handlers registered with it.
  PageRecovery recovery_;
  Dispatcher dispatcher_;
};

TEST_F(PageRecoveryCommands, ANormalStartHearsNothingALoadAfterALossGetsTheLatestCopyOnce) {
  EXPECT_EQ(call("take_recovery_report"), Json(nullptr));
  EXPECT_EQ(call("keep_page_state", {{"contents", "first"}}), Json(nullptr));
  EXPECT_EQ(call("keep_page_state", {{"contents", "second «é»"}}), Json(nullptr));
  EXPECT_EQ(call("take_recovery_report"), Json(nullptr)) << "no loss yet";

  EXPECT_TRUE(recovery_.page_lost("crashed"));
  EXPECT_EQ(call("take_recovery_report"),
            (Json{{"reason", "crashed"}, {"contents", "second «é»"}}));
  // A later reload (the person's own) is a normal start again; the copy stays kept.
  EXPECT_EQ(call("take_recovery_report"), Json(nullptr));
  EXPECT_TRUE(recovery_.page_lost("exceeded its memory limit"));
  EXPECT_EQ(call("take_recovery_report"),
            (Json{{"reason", "exceeded its memory limit"}, {"contents", "second «é»"}}));
}

TEST_F(PageRecoveryCommands, ALossBeforeAnyCopyIsStillReported) {
  EXPECT_TRUE(recovery_.page_lost("crashed"));
  EXPECT_EQ(call("take_recovery_report"), (Json{{"reason", "crashed"}, {"contents", nullptr}}));
}

TEST_F(PageRecoveryCommands, BadArgumentsAndOversizedCopiesAreRefusedAndKeepTheLastGoodCopy) {
  // Tests only that the call succeeded; the value inside is JSON null.
  ASSERT_TRUE(call("keep_page_state", {{"contents", "good"}}));
  for (const Json& args : {Json::object(), Json{{"contents", 7}}, Json{{"contents", nullptr}}}) {
    const auto answer = call("keep_page_state", args);
    ASSERT_FALSE(answer) << args.dump();
    EXPECT_NE(answer.error().find("keep_page_state"), std::string::npos) << answer.error();
  }
  const auto too_big =
      call("keep_page_state", {{"contents", std::string(PageRecovery::max_kept_bytes + 1, 'x')}});
  EXPECT_EQ(too_big, fail("File too large (os error 27)"));
  recovery_.page_lost("crashed");
  EXPECT_EQ(call("take_recovery_report"), (Json{{"reason", "crashed"}, {"contents", "good"}}));
}

TEST(PageRecoveryLosses, APageThatKeepsDyingIsGivenUpButOldLossesAreForgotten) {
  PageRecovery recovery;
  // Times are passed in, so minutes of losses are checked without waiting.
  const auto start = PageRecovery::Clock::time_point{} + 1h;
  EXPECT_TRUE(recovery.page_lost("crashed", start));
  EXPECT_TRUE(recovery.page_lost("crashed", start + 10s));
  EXPECT_FALSE(recovery.page_lost("crashed", start + 20s)) << "third loss within a minute";

  PageRecovery spaced;
  for (int loss = 0; loss < 10; ++loss) {
    // At 40 seconds apart, losses fall at 0, 40 and 80, so no minute holds three of them and the
    // page is never given up.
    EXPECT_TRUE(spaced.page_lost("crashed", start + loss * 40s)) << loss;
  }
}

}  // namespace
}  // namespace vitaloom
