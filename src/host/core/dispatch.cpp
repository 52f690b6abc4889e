/*
 * Routes named requests to registered handlers and sees that each gets one answer. parse_request
 * turns a message into a Request, dispatch finds its handler, and the handler settles the Reply.
 * Copies of a Reply share one State, so whichever settles first counts and later answers are
 * ignored.
 */
#include "core/dispatch.hpp"

#include <utility>

namespace vitaloom {

struct Reply::State {
  Sink sink;
  bool settled = false;

  // Runs when the last copy of the Reply goes, so a handler that loses its reply still produces an
  // error.
  ~State() {
    if (!settled && sink) sink(fail("The request was dropped without an answer"));
  }
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Reply::operator()(Result<Json> outcome) const {
  if (!state_ || state_->settled) return;
  state_->settled = true;
  // Marked settled and emptied before the call, so a sink that calls the reply again does nothing.
  auto sink = std::move(state_->sink);
  state_->sink = nullptr;
  if (sink) sink(std::move(outcome));
}

bool Reply::settled() const { return !state_ || state_->settled; }

void Dispatcher::add(const std::string& name, SyncHandler handler) {
  // Wraps a direct handler in the asynchronous form; registering a name again replaces its
  // handler.
  handlers_[name] = [handler = std::move(handler)](const Json& args, const Reply& reply) {
    reply(handler(args));
  };
}

void Dispatcher::add_async(const std::string& name, AsyncHandler handler) {
  handlers_[name] = std::move(handler);
}

bool Dispatcher::has(const std::string& name) const { return handlers_.contains(name); }

void Dispatcher::dispatch(const Request& request, const Reply& reply) const {
  const auto found = handlers_.find(request.name);
  if (found == handlers_.end()) {
    reply(fail("Request not allowed: " + request.name));
    return;
  }
  if (!request.args.is_object()) {
    reply(fail(request.name + ": arguments must be an object"));
    return;
  }
  try {
    found->second(request.args, reply);
  } catch (const std::exception& error) {
    // Has no effect if the handler had already answered before throwing.
    reply(fail(request.name + ": " + error.what()));
  }
}

Result<Request> Dispatcher::parse_request(const Json& message) {
  if (!message.is_object()) return fail("Malformed request: not an object");
  const auto id = message.find("id");
  const auto name = message.find("name");
  if (id == message.end() || !id->is_string()) return fail("Malformed request: missing id");
  if (name == message.end() || !name->is_string()) return fail("Malformed request: missing name");
  // Missing or null args become an empty object; other kinds pass here and are refused by
  // dispatch.
  Request request{id->get<std::string>(), name->get<std::string>(), Json::object()};
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    request.args = *args;
  }
  return request;
}

}  // namespace vitaloom
