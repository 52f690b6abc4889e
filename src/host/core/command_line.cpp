/*
 * Turns argv into a CommandLine that says which mode to run, and supplies the help and version
 * texts. parse_command_line decides by the first argument alone and hands the rest to parse_export
 * when that is "export". parse_export collects the options and the input file, then checks that
 * the required ones are there. A mistake is not thrown or printed but returned as a CommandLine of
 * kind usage_error with its message.
 */
#include "core/command_line.hpp"

#include <string>
#include <string_view>

namespace vitaloom {

namespace {

// Starts from a fresh CommandLine, so options read before the mistake do not reach the caller.
CommandLine usage_error(std::string message) {
  CommandLine line;
  line.kind = CommandKind::usage_error;
  line.error = std::move(message);
  return line;
}

// "--name=value" or "--name value"; `at` moves past what was used.
std::optional<std::string> option_value(std::string_view argument, std::string_view name, int argc,
                                        const char* const* argv, int& at, std::string& missing) {
  // An empty result can mean two things: the argument is another option, or this one came last
  // without a value. Only the second fills missing.
  if (argument == name) {
    if (at + 1 >= argc) {
      missing = std::string(name);
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like, so "-o --theme" writes to a file called
    // "--theme".
    return std::string(argv[++at]);
  }
  // The '=' must follow the name directly: "--theme=blue" gives "blue", while "--themes" and
  // "-oFILE" do not match.
  if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
    return std::string(argument.substr(name.size() + 1));
  }
  return std::nullopt;
}

CommandLine parse_export(int argc, const char* const* argv) {
  CommandLine line;
  line.kind = CommandKind::export_pdf;
  ExportRequest& request = line.request;
  bool options_ended = false;
  // argv[0] is the program and argv[1] the word "export", so reading starts at 2.
  for (int at = 2; at < argc; ++at) {
    const std::string_view argument = argv[at];
    // After the first "--" each argument is an input file, even one that begins with a dash, so -o
    // has to come before it.
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" is not an option and is taken as the input's name.
    if (!options_ended && argument.starts_with("-") && argument != "-") {
      // Help wins over whatever follows it and over a missing input or output, but not over a
      // mistake found earlier in the line.
      if (argument == "-h" || argument == "--help") {
        line.kind = CommandKind::help;
        return line;
      }
      std::string missing;
      struct Target {
        std::string_view name;
        std::string* value;
      };
      // The pointers lead into line.request, so a match stores its value there directly. An option
      // given twice keeps the last value, also across -o and --output.
      const Target targets[] = {{"-o", &request.output},
                                {"--output", &request.output},
                                {"--template", &request.template_id},
                                {"--theme", &request.theme},
                                {"--lang", &request.lang}};
      bool matched = false;
      for (const Target& target : targets) {
        auto value = option_value(argument, target.name, argc, argv, at, missing);
        // This test must come before the one for an empty result, which would pass over a missing
        // value and end in "unknown option".
        if (!missing.empty()) return usage_error("option " + missing + " needs a value");
        if (!value) continue;
        // Catches "--theme=" and a quoted empty argument; otherwise the empty string would read as
        // "not given".
        if (value->empty()) {
          return usage_error("option " + std::string(target.name) + " needs a value");
        }
        *target.value = std::move(*value);
        matched = true;
        break;
      }
      if (!matched) return usage_error("unknown option " + std::string(argument));
      continue;
    }
    if (!request.input.empty()) {
      return usage_error("more than one input file (" + request.input + ", " +
                         std::string(argument) + ")");
    }
    request.input = std::string(argument);
  }
  // Checked after the loop because options and the input may come in any order.
  if (request.input.empty()) return usage_error("export needs an input file");
  if (request.output.empty()) return usage_error("export needs an output file (-o OUTPUT.pdf)");
  // Only the language is checked here; template and theme names go on as typed.
  if (!request.lang.empty() && request.lang != "zh" && request.lang != "en") {
    return usage_error("unknown language " + request.lang + " (use zh or en)");
  }
  return line;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  if (argc < 2) return {};
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    CommandLine line;
    line.kind = CommandKind::help;
    return line;
  }
  if (first == "--version" || first == "-V" || first == "version") {
    CommandLine line;
    line.kind = CommandKind::version;
    return line;
  }
  if (first == "export") return parse_export(argc, argv);
  // Any other first argument starts the application, so "--automation export" does not export.
  return {};
}

// This text is kept by hand: an option or exit status changed in the code must be changed here as
// well.
std::string usage_text() {
  return "Usage: vitaloom [--automation]\n"
         "       vitaloom export INPUT.json -o OUTPUT.pdf [--template ID] [--theme ID]\n"
         "                       [--lang zh|en]\n"
         "       vitaloom --help | --version\n"
         "\n"
         "Without a command, starts the résumé editor.\n"
         "\n"
         "export prints the résumé in INPUT.json (Vitaloom's own file or a JSON Resume file)\n"
         "to OUTPUT.pdf exactly as the editor's Export PDF does, without showing a window.\n"
         "It needs a display like the editor (on a machine without one: xvfb-run vitaloom\n"
         "export ...) and leaves the editor's settings and drafts alone.\n"
         "\n"
         "  -o, --output FILE   the PDF to write (replaced only when the export succeeds)\n"
         "  --template ID       the page template instead of the document's own: headerBand,\n"
         "                      executiveSplit, timelineDeck, twoColumn, studioPanel,\n"
         "                      minimalLedger, profileMosaic, swissStatement, swissRail,\n"
         "                      swissModular\n"
         "  --theme ID          the colour theme instead of the document's own: neutral,\n"
         "                      blue, cyan, indigo, emerald, teal, red, rose, amber\n"
         "  --lang zh|en        the language of the page's own captions (default zh)\n"
         "  -h, --help          show this help and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Exit status: 0 when the PDF was written, 1 when the export failed, 2 for a\n"
         "command-line mistake. On failure one line on standard error says why and no file\n"
         "is written.\n";
}

std::string version_text(const Identity& identity) {
  return std::string(identity.product_name) + " " + std::string(identity.version) + "\n";
}

}  // namespace vitaloom
