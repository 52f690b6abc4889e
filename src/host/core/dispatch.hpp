#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vitaloom {

// One request of the page: `{id, name, args}`.
struct Request {
  std::string id;
  std::string name;
  Json args = Json::object();
};

// Settles one request exactly once. A second settle is ignored; a reply dropped without
// being settled answers with an error, so the page's promise never hangs.
class Reply {
 public:
  using Sink = std::function<void(Result<Json>)>;

  Reply() = default;
  explicit Reply(Sink sink);

  void operator()(Result<Json> outcome) const;
  [[nodiscard]] bool settled() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Routes requests by name. Synchronous handlers run to completion on the calling (UI)
// thread; asynchronous ones receive the reply and settle it whenever they are done.
class Dispatcher {
 public:
  using SyncHandler = std::function<Result<Json>(const Json& args)>;
  using AsyncHandler = std::function<void(const Json& args, Reply reply)>;

  void add(const std::string& name, SyncHandler handler);
  void add_async(const std::string& name, AsyncHandler handler);
  [[nodiscard]] bool has(const std::string& name) const;

  void dispatch(const Request& request, const Reply& reply) const;

  // Parses `{id, name, args}`; anything else is answered with an error by the caller.
  static Result<Request> parse_request(const Json& message);

 private:
  std::map<std::string, AsyncHandler, std::less<>> handlers_;
};

}  // namespace vitaloom
