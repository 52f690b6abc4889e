/*
 * Fetches one required string from a command's JSON arguments, or fails with a message that names
 * the argument and the command.
 */
#include "core/arguments.hpp"

namespace vitaloom {

Result<std::string> string_argument(const Json& args, std::string_view command,
                                    std::string_view name) {
  const auto describe = [&](std::string_view problem) {
    return "invalid args `" + std::string(name) + "` for command `" + std::string(command) +
           "`: " + std::string(problem);
  };
  if (!args.is_object()) return fail(describe("arguments must be an object"));
  const auto found = args.find(std::string(name));
  // An explicit null counts as a missing key, not as a wrong type; an empty string passes and is
  // left to the caller.
  if (found == args.end() || found->is_null()) {
    return fail(
        describe("command " + std::string(command) + " missing required key " + std::string(name)));
  }
  if (!found->is_string()) return fail(describe("expected a string"));
  return found->get<std::string>();
}

}  // namespace vitaloom
