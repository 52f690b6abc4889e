/*
 * Connects the page's named commands to the functions that do the work. Each handler first takes
 * its strings from the JSON arguments and answers with an error if one is unusable. Reading and
 * writing then go through run_file_work, which settles the reply, while the three shell commands
 * run within the dispatch call and return their result.
 */
#include "core/commands.hpp"

#include <string>
#include <utility>

#include "core/arguments.hpp"
#include "core/file_commands.hpp"
#include "core/shell_commands.hpp"

namespace vitaloom {

namespace {

// A command with nothing to return answers null on success, so the page can tell it from an error.
Result<Json> null_result(const Status& status) {
  if (!status) return fail(status.error());
  return Json(nullptr);
}

}  // namespace

void register_file_commands(Dispatcher& dispatcher, DesktopShell& shell,
                            FileWorkRunner run_file_work) {
  // Must be filled in before the handlers below copy it, as calling an empty std::function throws.
  if (!run_file_work) {
    run_file_work = [](const FileWork& work, const Reply& reply) { reply(work()); };
  }
  // Arguments are checked at once, on the UI thread; only the file system waits elsewhere.
  dispatcher.add_async("read_resume_file", [run_file_work](const Json& args, Reply reply) {
    auto path = string_argument(args, "read_resume_file", "path");
    if (!path) {
      reply(fail(path.error()));
      return;
    }
    // The work may run after this handler has returned and args is gone, so it owns its path, and
    // the reply moves along with it.
    run_file_work(
        [path = std::move(*path)]() -> Result<Json> {
          auto text = read_resume_file(path);
          if (!text) return fail(text.error());
          return Json(std::move(*text));
        },
        std::move(reply));
  });

  dispatcher.add_async("write_resume_file", [run_file_work](const Json& args, Reply reply) {
    auto path = string_argument(args, "write_resume_file", "path");
    if (!path) {
      reply(fail(path.error()));
      return;
    }
    // The path is checked first, so a request with both arguments wrong reports only the path.
    auto contents = string_argument(args, "write_resume_file", "contents");
    if (!contents) {
      reply(fail(contents.error()));
      return;
    }
    run_file_work(
        [path = std::move(*path), contents = std::move(*contents)]() -> Result<Json> {
          return null_result(write_resume_file(path, contents));
        },
        std::move(reply));
  });

  // The shell is captured by reference and used on each call.
  dispatcher.add("open_exported_path", [&shell](const Json& args) -> Result<Json> {
    const auto path = string_argument(args, "open_exported_path", "path");
    if (!path) return fail(path.error());
    return null_result(open_exported_path(shell, *path));
  });

  dispatcher.add("reveal_exported_path", [&shell](const Json& args) -> Result<Json> {
    const auto path = string_argument(args, "reveal_exported_path", "path");
    if (!path) return fail(path.error());
    return null_result(reveal_exported_path(shell, *path));
  });

  dispatcher.add("open_external_url", [&shell](const Json& args) -> Result<Json> {
    const auto url = string_argument(args, "open_external_url", "url");
    if (!url) return fail(url.error());
    return null_result(open_external_url(shell, *url));
  });
}

}  // namespace vitaloom
