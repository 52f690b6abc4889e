/*
 * Answers a dialog from the script file: it logs the question, takes the front entry of the JSON
 * array and writes the rest back, so the file itself holds the position between calls.
 */
#include "core/scripted_dialogs.hpp"

#include <fstream>
#include <sstream>

#include "core/json.hpp"

namespace vitaloom {

DialogOutcome ScriptedDialogs::answer(std::string_view kind,
                                      const FileDialogOptions& options) const {
  Json filters = Json::array();
  for (const auto& filter : options.filters) {
    filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  }
  const Json asked = {{"kind", kind},
                      {"multiple", options.multiple},
                      {"defaultPath", options.default_path},
                      {"filters", filters}};
  {
    std::ofstream log(std::filesystem::path(script_).concat(".log"), std::ios::app);
    log << asked.dump() << '\n';
  }

  std::ifstream in(script_);
  if (!in) return fail("No scripted dialog answers at " + script_.string());
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text parses to a discarded value, which is not an array, so it
  // ends in the same error as a used-up list.
  Json answers = Json::parse(text.str(), nullptr, false);
  if (!answers.is_array() || answers.empty()) return fail("No scripted dialog answer left");

  const Json next = answers.front();
  answers.erase(answers.begin());
  // The entry is used up before its type is checked: ["/a.pdf", 5] becomes [5], then [], and the 5
  // still fails.
  std::ofstream(script_, std::ios::trunc) << answers.dump();
  if (next.is_null()) return std::optional<std::string>{};
  if (next.is_string()) return std::optional<std::string>{next.get<std::string>()};
  return fail("A scripted dialog answer must be a path or null");
}

}  // namespace vitaloom
