/*
 * Tests how requests reach their handlers and how answers come back. parse_request checks the
 * incoming JSON, dispatch finds the handler by name, and the outcome travels through a Reply,
 * which must deliver exactly one answer whether the handler returns, throws or forgets it.
 */
#include "core/dispatch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vitaloom {
namespace {

// Collects answers in a list, so a test can tell none, one and several apart. The replies hold a
// pointer to this object, so it must outlive them.
struct Outcomes {
  std::vector<Result<Json>> seen;
  Reply reply() {
    return Reply([this](Result<Json> outcome) { seen.push_back(std::move(outcome)); });
  }
};

TEST(Dispatcher, RoutesToTheNamedHandler) {
  Dispatcher dispatcher;
  dispatcher.add("echo", [](const Json& args) -> Result<Json> { return args.at("value"); });
  Outcomes outcomes;
  dispatcher.dispatch({"1", "echo", Json{{"value", "hi"}}}, outcomes.reply());
  ASSERT_EQ(outcomes.seen.size(), 1U);
  EXPECT_EQ(outcomes.seen[0].value(), "hi");
}

TEST(Dispatcher, RefusesUnknownRequestsWithAnErrorString) {
  Dispatcher dispatcher;
  Outcomes outcomes;
  dispatcher.dispatch({"1", "plugin:fs|read", Json::object()}, outcomes.reply());
  ASSERT_EQ(outcomes.seen.size(), 1U);
  ASSERT_FALSE(outcomes.seen[0].has_value());
  EXPECT_NE(outcomes.seen[0].error().find("plugin:fs|read"), std::string::npos);
}

TEST(Dispatcher, HandlerExceptionsBecomeErrors) {
  Dispatcher dispatcher;
  // Reading a missing key with at() throws, and dispatch must turn that into an error answer.
  dispatcher.add("boom", [](const Json& args) -> Result<Json> { return args.at("missing"); });
  Outcomes outcomes;
  dispatcher.dispatch({"1", "boom", Json::object()}, outcomes.reply());
  ASSERT_EQ(outcomes.seen.size(), 1U);
  EXPECT_FALSE(outcomes.seen[0].has_value());
}

TEST(Reply, SettlesExactlyOnce) {
  Outcomes outcomes;
  {
    // The block destroys the reply before the count is checked, so its destructor must not add an
    // answer either.
    auto reply = outcomes.reply();
    reply(Json(1));
    reply(Json(2));
    EXPECT_TRUE(reply.settled());
  }
  ASSERT_EQ(outcomes.seen.size(), 1U);
  EXPECT_EQ(outcomes.seen[0].value(), 1);
}

TEST(Reply, DroppedAsyncRequestIsAnsweredWithAnError) {
  Dispatcher dispatcher;
  // The handler lets its Reply go unanswered, and that alone must produce the error.
  dispatcher.add_async("forget", [](const Json&, Reply) {});
  Outcomes outcomes;
  dispatcher.dispatch({"1", "forget", Json::object()}, outcomes.reply());
  ASSERT_EQ(outcomes.seen.size(), 1U);
  EXPECT_FALSE(outcomes.seen[0].has_value());
}

TEST(Dispatcher, ParsesRequests) {
  const auto good = Dispatcher::parse_request(Json::parse(R"({"id":"7","name":"x"})"));
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->id, "7");
  // The request had no args, and they default to an object.
  EXPECT_TRUE(good->args.is_object());
  for (const auto* bad : {R"([])", R"({"name":"x"})", R"({"id":7,"name":"x"})", R"({"id":"1"})"}) {
    EXPECT_FALSE(Dispatcher::parse_request(Json::parse(bad)).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vitaloom
