#include "core/pdf_finish.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <span>
#include <system_error>
#include <utility>

#include "core/file_commands.hpp"
#include "core/markup.hpp"
#include "core/pdf_fonts.hpp"
#include "core/pdf_images.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

struct Equivalent {
  char32_t from;
  char32_t to;
};

constexpr Equivalent equivalents[] =
#include "cjk_equivalents.inc"
    ;

// ---- arguments -------------------------------------------------------------------------

Result<std::string> optional_string(const Json& args, std::string_view command,
                                    std::string_view name) {
  const auto found = args.find(name);
  if (found == args.end() || found->is_null()) return std::string();
  if (!found->is_string()) {
    return fail(std::string(command) + ": argument `" + std::string(name) + "` must be a string");
  }
  return found->get<std::string>();
}

// Only addresses a résumé links to, in plain ASCII (the page percent-encodes the rest).
bool is_allowed_uri(std::string_view uri) {
  const bool known_scheme =
      uri.starts_with("mailto:") || uri.starts_with("https://") || uri.starts_with("tel:");
  if (!known_scheme || uri.size() > 2048) return false;
  return std::ranges::all_of(uri, [](char c) { return c > 0x20 && c < 0x7f; });
}

bool is_language_tag(std::string_view tag) {
  if (tag.size() > 35) return false;
  return std::ranges::all_of(tag, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// ---- ToUnicode maps --------------------------------------------------------------------

std::u32string decode_utf16be(std::string_view hex_bytes) {
  std::u32string out;
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 4 <= hex_bytes.size(); i += 4) {
    units.push_back(
        static_cast<char16_t>(std::stoul(std::string(hex_bytes.substr(i, 4)), nullptr, 16)));
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                    (static_cast<char32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

std::string encode_utf16be(std::u32string_view text) {
  std::string out;
  const auto unit = [&out](char32_t value) {
    std::array<char, 5> digits{};
    std::snprintf(digits.data(), digits.size(), "%04X", static_cast<unsigned>(value));
    out.append(digits.data(), 4);
  };
  for (const char32_t code : text) {
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

bool has_equivalent(std::u32string_view text) {
  return std::ranges::any_of(text, [](char32_t code) { return nominal_form(code) != code; });
}

std::u32string unify(std::u32string text) {
  for (char32_t& code : text) code = nominal_form(code);
  return text;
}

// A CMap body as the few token kinds a ToUnicode map uses.
struct Token {
  enum Kind { hex, word, open_array, close_array } kind;
  std::string text;
};

std::vector<Token> tokenize(std::string_view cmap) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < cmap.size()) {
    const char c = cmap[i];
    if (c == '%') {
      while (i < cmap.size() && cmap[i] != '\n' && cmap[i] != '\r') ++i;
    } else if (c == '<' && i + 1 < cmap.size() && cmap[i + 1] != '<') {
      const std::size_t end = cmap.find('>', i);
      if (end == std::string_view::npos) break;
      std::string digits;
      for (const char d : cmap.substr(i + 1, end - i - 1)) {
        if (std::isxdigit(static_cast<unsigned char>(d))) digits.push_back(d);
      }
      tokens.push_back({Token::hex, digits});
      i = end + 1;
    } else if (c == '[' || c == ']') {
      tokens.push_back({c == '[' ? Token::open_array : Token::close_array, {}});
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '<' || c == '>') {
      // "<<" and ">>" of a dictionary, or a stray bracket: nothing a map entry needs.
      tokens.push_back({Token::word, std::string(1, c)});
      ++i;
    } else {
      const std::size_t start = i;
      while (i < cmap.size() && !std::isspace(static_cast<unsigned char>(cmap[i])) &&
             cmap[i] != '<' && cmap[i] != '>' && cmap[i] != '[' && cmap[i] != ']' &&
             cmap[i] != '%') {
        ++i;
      }
      tokens.push_back({Token::word, std::string(cmap.substr(start, i - start))});
    }
  }
  return tokens;
}

unsigned long hex_value(const std::string& digits) {
  return digits.empty() ? 0 : std::stoul(digits, nullptr, 16);
}

std::string hex_of(unsigned long value, std::size_t width) {
  std::array<char, 17> digits{};
  std::snprintf(digits.data(), digits.size(), "%0*lX", static_cast<int>(width), value);
  return digits.data();
}

// ---- the document ----------------------------------------------------------------------

std::string xmp_packet(const PdfFinishing& finishing, const std::string& producer) {
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\"\n"
      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
      "   <dc:format>application/pdf</dc:format>\n";
  if (!finishing.title.empty()) {
    xmp += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           markup_escaped(finishing.title) + "</rdf:li></rdf:Alt></dc:title>\n";
  }
  if (!finishing.author.empty()) {
    xmp += "   <dc:creator><rdf:Seq><rdf:li>" + markup_escaped(finishing.author) +
           "</rdf:li></rdf:Seq></dc:creator>\n";
  }
  if (!finishing.language.empty()) {
    xmp += "   <dc:language><rdf:Bag><rdf:li>" + markup_escaped(finishing.language) +
           "</rdf:li></rdf:Bag></dc:language>\n";
  }
  if (!finishing.creator.empty()) {
    xmp += "   <xmp:CreatorTool>" + markup_escaped(finishing.creator) + "</xmp:CreatorTool>\n";
  }
  if (!producer.empty())
    xmp += "   <pdf:Producer>" + markup_escaped(producer) + "</pdf:Producer>\n";
  xmp +=
      "  </rdf:Description>\n"
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>";
  return xmp;
}

void repair_text_layer(QPDF& pdf) {
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.hasKey("/ToUnicode")) continue;
    QPDFObjectHandle map = object.getKey("/ToUnicode");
    if (!map.isStream() || !seen.insert(map.getObjGen()).second) continue;
    const auto data = map.getStreamData(qpdf_dl_generalized);
    const std::string cmap(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    std::string repaired = repair_to_unicode(cmap);
    if (!repaired.empty()) {
      map.replaceStreamData(repaired, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
  }
}

// ---- Type 3 font sizes ------------------------------------------------------------------

// A Type 3 font's glyph space says nothing of how large its letters are, so poppler's text
// extraction estimates the size from the advance of a glyph named "m" (taken as 0.6 em) or,
// failing that, of any glyph (taken as 0.5 em). The engine prints colour emoji as Type 3
// fonts whose glyphs are named by number and are 1.25 em wide: an emoji came out two and a
// half times its size and was read as a paragraph of its own, away from its line. Such a
// font gets one more code, never shown, for an empty glyph "m" 0.6 em wide, which makes the
// estimate the size the font is drawn at. Nothing on the page changes.
void declare_type3_sizes(QPDF& pdf) {
  for (QPDFObjectHandle& font : pdf.getAllObjects()) {
    if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type3")) continue;
    QPDFObjectHandle matrix = font.getKey("/FontMatrix");
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    QPDFObjectHandle procs = font.getKey("/CharProcs");
    QPDFObjectHandle widths = font.getKey("/Widths");
    QPDFObjectHandle first = font.getKey("/FirstChar");
    QPDFObjectHandle last = font.getKey("/LastChar");
    if (!matrix.isArray() || matrix.getArrayNItems() != 6 || !matrix.getArrayItem(0).isNumber() ||
        !encoding.isDictionary() || !encoding.getKey("/Differences").isArray() ||
        !procs.isDictionary() || !widths.isArray() || !first.isInteger() || !last.isInteger()) {
      continue;
    }
    const double scale = matrix.getArrayItem(0).getNumericValue();
    const int first_code = first.getIntValueAsInt();
    const int last_code = last.getIntValueAsInt();
    if (scale == 0 || first_code < 0 || last_code >= 255 || last_code < first_code ||
        widths.getArrayNItems() != last_code - first_code + 1) {
      continue;
    }
    // Glyph names of one character are read as letters: such a font is left to the guess.
    QPDFObjectHandle differences = encoding.getKey("/Differences");
    bool one_letter = false;
    int highest = -1;
    int code = 0;
    for (QPDFObjectHandle& item : differences.aitems()) {
      if (item.isInteger()) {
        code = item.getIntValueAsInt();
      } else if (item.isName()) {
        one_letter = one_letter || item.getName().size() == 2;  // "/" and one character
        highest = std::max(highest, code);
        ++code;
      }
    }
    const int unused = std::max(last_code, highest) + 1;
    if (one_letter || unused > 255 || procs.hasKey("/m")) continue;

    // poppler reads an advance as Widths times the matrix's first entry.
    const double advance = 0.6 / scale;
    QPDFObjectHandle new_widths = widths.shallowCopy();
    for (int filler = last_code + 1; filler < unused; ++filler) {
      new_widths.appendItem(QPDFObjectHandle::newInteger(0));
    }
    new_widths.appendItem(QPDFObjectHandle::newReal(advance, 4));
    QPDFObjectHandle new_differences = differences.shallowCopy();
    new_differences.appendItem(QPDFObjectHandle::newInteger(unused));
    new_differences.appendItem(QPDFObjectHandle::newName("/m"));
    QPDFObjectHandle new_encoding = encoding.shallowCopy();
    new_encoding.replaceKey("/Differences", new_differences);
    QPDFObjectHandle new_procs = procs.shallowCopy();
    new_procs.replaceKey("/m",
                         QPDFObjectHandle::newStream(
                             &pdf, QPDFObjectHandle::newReal(advance, 4).unparse() + " 0 d0\n"));
    font.replaceKey("/Widths", new_widths);
    font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(unused));
    font.replaceKey("/Encoding", new_encoding);
    font.replaceKey("/CharProcs", new_procs);
  }
}

// ---- letter-spaced text ----------------------------------------------------------------

// What the spacing filter needs of a font: glyph advances (thousandths of the size) and
// which codes are spaces.
struct FontMetrics {
  std::map<unsigned, double> widths;
  double default_width = 1000;
  std::set<unsigned> spaces;
  bool one_byte = false;  // a simple TrueType font rather than a Type0 one
  int first_char = 0;
};

std::set<unsigned> space_codes(std::string_view cmap) {
  std::set<unsigned> spaces;
  const std::vector<Token> tokens = tokenize(cmap);
  const auto is_space = [](const std::string& hex) {
    const std::u32string text = decode_utf16be(hex);
    return text.size() == 1 && (text[0] == U' ' || text[0] == 0xA0 || text[0] == 0x3000);
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::word) continue;
    const auto hex_at = [&tokens](std::size_t at) {
      return at < tokens.size() && tokens[at].kind == Token::hex;
    };
    if (tokens[i].text == "beginbfchar") {
      for (std::size_t j = i + 1; hex_at(j) && hex_at(j + 1); j += 2) {
        if (is_space(tokens[j + 1].text)) spaces.insert(hex_value(tokens[j].text));
      }
    } else if (tokens[i].text == "beginbfrange") {
      for (std::size_t j = i + 1; hex_at(j) && hex_at(j + 1) && hex_at(j + 2); j += 3) {
        const unsigned long from = hex_value(tokens[j].text);
        const unsigned long to = hex_value(tokens[j + 1].text);
        const std::u32string start = decode_utf16be(tokens[j + 2].text);
        if (start.size() != 1 || to < from) continue;
        for (const char32_t space : {U' ', char32_t{0xA0}, char32_t{0x3000}}) {
          if (space >= start[0] && space - start[0] <= to - from) {
            spaces.insert(static_cast<unsigned>(from + (space - start[0])));
          }
        }
      }
    }
  }
  return spaces;
}

// Metrics of the two-byte (Type0) fonts of a resource dictionary, by resource name.
std::map<std::string, FontMetrics> font_metrics(QPDFObjectHandle resources) {
  std::map<std::string, FontMetrics> metrics;
  if (!resources.isDictionary()) return metrics;
  QPDFObjectHandle fonts = resources.getKey("/Font");
  if (!fonts.isDictionary()) return metrics;
  for (const std::string& name : fonts.getKeys()) {
    QPDFObjectHandle font = fonts.getKey(name);
    if (!font.isDictionary()) continue;
    FontMetrics entry;
    if (font.getKey("/Subtype").isNameAndEquals("/TrueType")) {
      QPDFObjectHandle first = font.getKey("/FirstChar");
      QPDFObjectHandle widths = font.getKey("/Widths");
      if (!first.isInteger() || !widths.isArray()) continue;
      entry.one_byte = true;
      entry.first_char = first.getIntValueAsInt();
      entry.default_width = 0;
      for (int k = 0; k < widths.getArrayNItems(); ++k) {
        if (QPDFObjectHandle width = widths.getArrayItem(k); width.isNumber()) {
          entry.widths[static_cast<unsigned>(entry.first_char + k)] = width.getNumericValue();
        }
      }
      if (QPDFObjectHandle map = font.getKey("/ToUnicode"); map.isStream()) {
        const auto data = map.getStreamData(qpdf_dl_generalized);
        entry.spaces = space_codes(
            std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
      }
      metrics.emplace(name, std::move(entry));
      continue;
    }
    if (!font.getKey("/Subtype").isNameAndEquals("/Type0")) continue;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() < 1) continue;
    QPDFObjectHandle cid_font = descendants.getArrayItem(0);
    if (QPDFObjectHandle dw = cid_font.getKey("/DW"); dw.isNumber()) {
      entry.default_width = dw.getNumericValue();
    }
    if (QPDFObjectHandle w = cid_font.getKey("/W"); w.isArray()) {
      const int count = w.getArrayNItems();
      for (int i = 0; i + 1 < count;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        QPDFObjectHandle next = w.getArrayItem(i + 1);
        if (!first.isInteger()) break;
        const auto code = static_cast<unsigned>(first.getIntValue());
        if (next.isArray()) {
          for (int k = 0; k < next.getArrayNItems(); ++k) {
            QPDFObjectHandle width = next.getArrayItem(k);
            if (width.isNumber())
              entry.widths[code + static_cast<unsigned>(k)] = width.getNumericValue();
          }
          i += 2;
        } else if (i + 2 < count && next.isInteger() && w.getArrayItem(i + 2).isNumber()) {
          const double width = w.getArrayItem(i + 2).getNumericValue();
          const auto last = static_cast<unsigned>(next.getIntValue());
          for (unsigned c = code; c <= last && c - code < 0x10000; ++c) entry.widths[c] = width;
          i += 3;
        } else {
          break;
        }
      }
    }
    if (QPDFObjectHandle map = font.getKey("/ToUnicode"); map.isStream()) {
      const auto data = map.getStreamData(qpdf_dl_generalized);
      entry.spaces = space_codes(
          std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    }
    metrics.emplace(name, std::move(entry));
  }
  return metrics;
}

// The engine places every glyph of letter-spaced text on its own (a move, then one glyph),
// and a font split into several files (as CJK web fonts are) puts each file's glyphs in a
// text object of their own, so a text extractor, which measures the gap between one
// glyph's advance and the next glyph, reads "P R I N C I P A L" or "基 础 信 息". The text
// objects of such runs get a copy of their font whose advances include the letter spacing.
// The look is unchanged: every glyph is still placed by its own move or matrix, and the
// outlines are the same font program. Text objects shown any other way are passed through
// untouched.
using FontVariant = std::function<std::string(const std::string& font, double em)>;

using ContentTokens = std::deque<QPDFTokenizer::Token>;

bool number(const QPDFTokenizer::Token& token, double& out) {
  if (token.getType() != QPDFTokenizer::tt_integer && token.getType() != QPDFTokenizer::tt_real) {
    return false;
  }
  out = std::strtod(token.getValue().c_str(), nullptr);
  return std::isfinite(out);
}

// The transformation that text objects are drawn under, followed through q, Q and cm as
// written (text under two transformations is never joined, so comparing the text is enough).
struct DrawingTransformation {
  std::string ctm;
  std::vector<std::string> saved;

  void follow(const std::string& op, const std::vector<std::size_t>& operands,
              const ContentTokens& tokens) {
    if (op == "q") {
      saved.push_back(ctm);
    } else if (op == "Q") {
      if (!saved.empty()) {
        ctm = saved.back();
        saved.pop_back();
      }
    } else if (op == "cm") {
      for (const std::size_t k : operands) ctm += tokens[k].getValue() + " ";
      ctm += "cm ";
    }
  }
};

class LetterSpacingFilter final : public QPDFObjectHandle::TokenFilter {
 public:
  LetterSpacingFilter(std::map<std::string, FontMetrics> fonts, FontVariant variant)
      : fonts_(std::move(fonts)), variant_(std::move(variant)) {}

  void handleToken(const QPDFTokenizer::Token& token) override { tokens_.push_back(token); }

  void handleEOF() override {
    read_page();
    const std::vector<double> spacing = object_spacing();
    std::map<std::size_t, std::string> renamed;  // token index -> font variant
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (spacing[i] <= 0) continue;
      for (const std::size_t at : objects_[i].font_operands) {
        if (fonts_.contains(tokens_[at].getValue())) {
          renamed.emplace(at, variant_(tokens_[at].getValue(), spacing[i]));
        }
      }
    }
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (const auto found = renamed.find(i); found != renamed.end()) {
        write(found->second);
      } else {
        writeToken(tokens_[i]);
      }
    }
    tokens_.clear();
  }

 private:
  // One glyph as placed: its origin and natural end along the line, in the units of the
  // graphics state outside the text object; `em` is the font size in those units.
  struct Glyph {
    double x = 0;
    double end = 0;
    double y = 0;
    double em = 0;
    bool space = false;
    std::size_t object = 0;
    std::size_t ctm = 0;  // which transformation the text object was drawn under
  };
  struct TextObject {
    bool simple = true;  // shown only in ways the glyph positions above follow
    std::vector<std::size_t> font_operands;
  };

  static bool is_word(const QPDFTokenizer::Token& token, const char* word) {
    return token.getType() == QPDFTokenizer::tt_word && token.getValue() == word;
  }

  // Collects the text objects and their glyphs, in content order. A glyph shown in a way
  // this does not follow (TJ, character or word spacing, a rotated matrix, an unknown font)
  // marks its text object as not simple; its glyphs are left out and break the runs.
  void read_page() {
    DrawingTransformation drawing;
    std::map<std::string, std::size_t> ctm_ids;
    std::vector<std::size_t> operands;
    const FontMetrics* font = nullptr;
    double size = 0;
    std::array<double, 6> line{};  // text line matrix: a b c d e f
    std::array<double, 6> text{};
    bool in_text = false;
    std::optional<std::size_t> last_name;
    const auto fail_object = [this, &in_text] {
      if (in_text) objects_.back().simple = false;
    };
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const QPDFTokenizer::Token& token = tokens_[i];
      const auto type = token.getType();
      if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment) continue;
      if (type != QPDFTokenizer::tt_word) {
        if (type == QPDFTokenizer::tt_name) last_name = i;
        operands.push_back(i);
        continue;
      }
      const std::string& op = token.getValue();
      const auto operand = [&](std::size_t k, double& out) {
        return k < operands.size() && number(tokens_[operands[k]], out);
      };
      if (!in_text) {
        if (op == "BT") {
          in_text = true;
          objects_.emplace_back();
          line = {1, 0, 0, 1, 0, 0};
          text = line;
          const auto [found, added] = ctm_ids.emplace(drawing.ctm, ctm_ids.size());
          object_ctm_.push_back(found->second);
        } else {
          drawing.follow(op, operands, tokens_);
        }
      } else if (op == "ET") {
        in_text = false;
      } else if (op == "Tf" && operands.size() == 2 && last_name == operands[0]) {
        objects_.back().font_operands.push_back(operands[0]);
        const auto found = fonts_.find(tokens_[operands[0]].getValue());
        font = found == fonts_.end() ? nullptr : &found->second;
        if (!operand(1, size) || size <= 0) fail_object();
      } else if (op == "Tm" && operands.size() == 6) {
        for (std::size_t k = 0; k < 6; ++k) {
          if (!operand(k, line[k])) fail_object();
        }
        // Upright text only: advances then run along x.
        if (line[1] != 0 || line[2] != 0 || line[0] <= 0) fail_object();
        text = line;
      } else if (op == "Td" && operands.size() == 2) {
        double tx = 0;
        double ty = 0;
        if (!operand(0, tx) || !operand(1, ty)) fail_object();
        line[4] += tx * line[0] + ty * line[2];
        line[5] += tx * line[1] + ty * line[3];
        text = line;
      } else if (op == "Tj" && operands.size() == 1) {
        const std::string& bytes = tokens_[operands[0]].getValue();
        const std::size_t width = font && font->one_byte ? 1 : 2;
        if (!font || size <= 0 || bytes.size() % width != 0) {
          fail_object();
        } else {
          for (std::size_t at = 0; at < bytes.size(); at += width) {
            const unsigned code = width == 1 ? static_cast<unsigned char>(bytes[at])
                                             : (static_cast<unsigned char>(bytes[at]) << 8U) |
                                                   static_cast<unsigned char>(bytes[at + 1]);
            const auto found = font->widths.find(code);
            const double advance =
                (found == font->widths.end() ? font->default_width : found->second) * size /
                1000.0 * text[0];
            glyphs_.push_back({text[4], text[4] + advance, text[5], size * text[0],
                               font->spaces.contains(code), objects_.size() - 1,
                               object_ctm_.back()});
            text[4] += advance;
          }
        }
      } else if (op == "cm" || op == "q" || op == "Q" || op == "rg" || op == "RG" || op == "g" ||
                 op == "G" || op == "cs" || op == "CS" || op == "sc" || op == "scn" || op == "SC" ||
                 op == "SCN" || op == "gs" || op == "Tr" || op == "k" || op == "K") {
        // A transformation inside a text object moves what follows: not followed.
        if (op == "cm" || op == "q" || op == "Q") fail_object();
      } else {
        fail_object();  // TJ, Tc, Tw, Tz, TL, Ts, TD, T*, ' and " place glyphs otherwise
      }
      operands.clear();
      last_name.reset();
    }
  }

  // The letter spacing (in em) each text object's font copy adds, 0 for none. Glyphs
  // follow one another in runs: the same baseline, size and transformation, each at most
  // a third of an em after the previous one's advance (letter spacing, not a column gap).
  // A run whose median gap (spaces aside) is above what the extractor still reads as one
  // word is letter-spaced. An object takes the spacing of its runs when they all agree.
  std::vector<double> object_spacing() const {
    std::vector<double> spacing(objects_.size(), 0);
    std::vector<bool> agreed(objects_.size(), true);
    std::vector<std::optional<long>> chosen(objects_.size());
    const auto follows = [this](const Glyph& a, const Glyph& b) {
      return objects_[a.object].simple && objects_[b.object].simple && a.ctm == b.ctm &&
             std::abs(a.em - b.em) < 1e-3 * a.em && std::abs(a.y - b.y) < 0.01 * a.em;
    };
    constexpr double max_spacing = 0.3;
    std::size_t start = 0;
    while (start < glyphs_.size()) {
      std::size_t end = start + 1;
      std::vector<double> gaps;
      for (; end < glyphs_.size(); ++end) {
        const Glyph& a = glyphs_[end - 1];
        const Glyph& b = glyphs_[end];
        if (!follows(a, b)) break;
        const double gap = (b.x - a.end) / a.em;
        if (gap > max_spacing || gap < -max_spacing) break;
        if (!a.space && !b.space) gaps.push_back(gap);
      }
      double em = 0;
      if (!gaps.empty()) {
        // The lower median: an unspaced word and the text after it are not a spaced run.
        const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>((gaps.size() - 1) / 2);
        std::ranges::nth_element(gaps, middle);
        // Below 0.05 em the extractor already reads the letters as one word.
        if (*middle > 0.05) em = *middle;
      }
      // Wider advances must not bring the run's last glyph within a word gap (0.1 em) of
      // text that follows it on the same line.
      if (em > 0 && end < glyphs_.size() && follows(glyphs_[end - 1], glyphs_[end]) &&
          (glyphs_[end].x - glyphs_[end - 1].end) / glyphs_[end - 1].em - em < 0.15) {
        em = 0;
      }
      const long hundredths = std::lround(em * 100);
      for (std::size_t k = start; k < end; ++k) {
        const std::size_t object = glyphs_[k].object;
        if (chosen[object] && *chosen[object] != hundredths) agreed[object] = false;
        chosen[object] = hundredths;
      }
      start = end;
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (objects_[i].simple && agreed[i] && chosen[i] && *chosen[i] > 0) {
        spacing[i] = static_cast<double>(*chosen[i]) / 100.0;
      }
    }
    return spacing;
  }

  std::map<std::string, FontMetrics> fonts_;
  FontVariant variant_;
  // A deque: tokens are not cheap to move, and a growing vector would copy them all.
  ContentTokens tokens_;
  std::vector<TextObject> objects_;
  std::vector<std::size_t> object_ctm_;
  std::vector<Glyph> glyphs_;
};

// A copy of the Type0 font `name` of `fonts` whose advances are `em` wider, registered
// beside it; the same copy serves every text object of that font and spacing.
std::string spaced_font(QPDF& pdf, QPDFObjectHandle fonts, const FontMetrics& metrics,
                        const std::string& name, double em,
                        std::map<std::string, std::string>& made) {
  const long hundredths = std::lround(em * 100);
  const std::string key = name + "/" + std::to_string(hundredths);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  const double extra = static_cast<double>(hundredths) * 10.0;  // thousandths of the size
  QPDFObjectHandle font = fonts.getKey(name).shallowCopy();
  if (metrics.one_byte) {
    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    const int last = metrics.widths.empty() ? metrics.first_char - 1
                                            : static_cast<int>(metrics.widths.rbegin()->first);
    for (int code = metrics.first_char; code <= last; ++code) {
      const auto found = metrics.widths.find(static_cast<unsigned>(code));
      const double width = found == metrics.widths.end() ? 0 : found->second;
      widths.appendItem(QPDFObjectHandle::newReal(width + extra, 2));
    }
    font.replaceKey("/Widths", widths);
  } else {
    QPDFObjectHandle cid_font = font.getKey("/DescendantFonts").getArrayItem(0).shallowCopy();
    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    for (const auto& [code, width] : metrics.widths) {
      widths.appendItem(QPDFObjectHandle::newInteger(code));
      widths.appendItem(QPDFObjectHandle::newArray({QPDFObjectHandle::newReal(width + extra, 2)}));
    }
    cid_font.replaceKey("/W", widths);
    cid_font.replaceKey("/DW", QPDFObjectHandle::newReal(metrics.default_width + extra, 2));
    font.replaceKey("/DescendantFonts",
                    QPDFObjectHandle::newArray({pdf.makeIndirectObject(cid_font)}));
  }
  std::string variant = name + "-ls" + std::to_string(hundredths);
  while (fonts.hasKey(variant)) variant += "x";
  fonts.replaceKey(variant, pdf.makeIndirectObject(font));
  made.emplace(key, variant);
  return variant;
}

void join_spaced_letters(QPDF& pdf) {
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary() || !resources.getKey("/Font").isDictionary()) continue;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    auto metrics = font_metrics(resources);
    if (metrics.empty()) continue;
    std::map<std::string, std::string> made;
    LetterSpacingFilter filter(metrics, [&](const std::string& name, double em) {
      return spaced_font(pdf, fonts, metrics.at(name), name, em, made);
    });
    std::string output;
    Pl_String sink("spaced letters", nullptr, output);
    page.filterContents(&filter, &sink);
    if (made.empty()) continue;
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, output));
  }
}

// ---- right-to-left text ----------------------------------------------------------------

bool is_right_to_left(char32_t c) {
  if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) return false;  // digits
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

// Letters of scripts written left to right. Digits, punctuation, symbols and spaces take
// the direction of the text around them.
bool is_left_to_right(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c < 0xC0 || c == 0xD7 || c == 0xF7 || is_right_to_left(c)) return false;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x0590 && c <= 0x08FF)) return false;
  if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F)) return false;
  if ((c >= 0xFE00 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) || c >= 0x1F000) return false;
  return true;
}

// Marks that sit on the letter before them (vowel points, harakat, combining accents).
bool is_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF ||
         c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 ||
         (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
         c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

// What the text of each code of a ToUnicode map says about its direction.
struct Directions {
  std::set<unsigned> right_to_left;
  std::set<unsigned> left_to_right;
  std::set<unsigned> marks;
};

Directions code_directions(std::string_view cmap) {
  Directions directions;
  const auto note = [&directions](unsigned long code, const std::u32string& text) {
    const auto key = static_cast<unsigned>(code);
    if (std::ranges::any_of(text, is_right_to_left)) {
      directions.right_to_left.insert(key);
    } else if (std::ranges::any_of(text, is_left_to_right)) {
      directions.left_to_right.insert(key);
    }
    if (!text.empty() && std::ranges::all_of(text, is_mark)) directions.marks.insert(key);
  };
  const std::vector<Token> tokens = tokenize(cmap);
  const auto hex_at = [&tokens](std::size_t at) {
    return at < tokens.size() && tokens[at].kind == Token::hex;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::word) continue;
    if (tokens[i].text == "beginbfchar") {
      for (std::size_t j = i + 1; hex_at(j) && hex_at(j + 1); j += 2) {
        note(hex_value(tokens[j].text), decode_utf16be(tokens[j + 1].text));
      }
    } else if (tokens[i].text == "beginbfrange") {
      for (std::size_t j = i + 1; hex_at(j) && hex_at(j + 1);) {
        const unsigned long from = hex_value(tokens[j].text);
        const unsigned long to = hex_value(tokens[j + 1].text);
        if (to < from || to - from > 0xFFFF) break;
        if (hex_at(j + 2)) {
          std::u32string text = decode_utf16be(tokens[j + 2].text);
          for (unsigned long code = from; code <= to && !text.empty(); ++code) {
            note(code, text);
            ++text.back();
          }
          j += 3;
        } else if (j + 2 < tokens.size() && tokens[j + 2].kind == Token::open_array) {
          std::size_t k = j + 3;
          for (unsigned long code = from; hex_at(k); ++code, ++k) {
            note(code, decode_utf16be(tokens[k].text));
          }
          j = k + 1;
        } else {
          break;
        }
      }
    }
  }
  return directions;
}

// The directions of the fonts of a resource dictionary, by resource name; empty when no
// font holds right-to-left text.
std::map<std::string, Directions> font_directions(QPDFObjectHandle resources) {
  std::map<std::string, Directions> directions;
  bool right_to_left = false;
  QPDFObjectHandle fonts = resources.getKey("/Font");
  for (const std::string& name : fonts.getKeys()) {
    QPDFObjectHandle map = fonts.getKey(name).getKey("/ToUnicode");
    if (!map.isStream()) continue;
    const auto data = map.getStreamData(qpdf_dl_generalized);
    Directions found = code_directions(
        std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    right_to_left = right_to_left || !found.right_to_left.empty();
    directions.emplace(name, std::move(found));
  }
  if (!right_to_left) directions.clear();
  return directions;
}

std::string number_text(double value) {
  std::array<char, 32> digits{};
  std::snprintf(digits.data(), digits.size(), "%.6f", value);
  std::string text = digits.data();
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The engine draws a line's glyphs from left to right, so the words of Arabic or Hebrew
// text come in the order they are seen, the last word first, and a text extractor that
// reads the content in order (pdftotext -raw, copying from some viewers) gives them
// backwards. Such runs of words are drawn again in the order they are read, each glyph at
// the very place it had (an absolute text matrix each), so the page looks the same. The
// glyphs within a word stay in drawing order: extractors expect a word's glyphs left to
// right and turn right-to-left words round themselves.
class RightToLeftFilter final : public QPDFObjectHandle::TokenFilter {
 public:
  RightToLeftFilter(const std::map<std::string, FontMetrics>& fonts,
                    const std::map<std::string, Directions>& directions)
      : fonts_(fonts), directions_(directions) {}

  bool changed() const { return changed_; }

  void handleToken(const QPDFTokenizer::Token& token) override { tokens_.push_back(token); }

  void handleEOF() override {
    read_page();
    std::map<std::size_t, std::pair<std::size_t, std::string>> replaced;
    if (!unfollowed_) replaced = redrawn_runs();
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (const auto found = replaced.find(i); found != replaced.end()) {
        write(found->second.second);
        i = found->second.first;
        changed_ = true;
      } else {
        writeToken(tokens_[i]);
      }
    }
    tokens_.clear();
  }

 private:
  enum class Kind : unsigned char { space, right_to_left, left_to_right, neutral };
  struct Glyph {
    std::string font;
    double size = 0;
    double a = 1;
    double d = 1;
    double x = 0;
    double y = 0;
    double end = 0;
    std::string bytes;
    Kind kind = Kind::neutral;
    bool attached = false;  // a mark or a glyph without advance: part of the glyph before it
    std::size_t object = 0;
  };
  struct TextObject {
    std::size_t begin = 0;  // BT
    std::size_t end = 0;    // ET
    bool simple = true;     // only Tf, Tm, Td and Tj
    bool follows = false;   // drawn right after the object before it, in the same state
    std::vector<std::size_t> glyphs;
    std::string font_after;  // the font selected when it ends, which later objects inherit
    double size_after = 0;
  };

  void read_page() {
    DrawingTransformation drawing;
    std::string object_ctm;
    std::vector<std::size_t> operands;
    std::string font;
    double size = 0;
    std::array<double, 6> line{};
    std::array<double, 6> text{};
    bool in_text = false;
    bool between = false;  // only white space since the last ET
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const QPDFTokenizer::Token& token = tokens_[i];
      const auto type = token.getType();
      if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment) continue;
      if (type != QPDFTokenizer::tt_word) {
        operands.push_back(i);
        if (!in_text) between = false;
        continue;
      }
      const std::string& op = token.getValue();
      if (op == "Tc" || op == "Tw" || op == "Tz" || op == "TL" || op == "Ts") {
        unfollowed_ = true;  // glyph positions this does not follow
      }
      const auto fail = [&] {
        if (in_text) objects_.back().simple = false;
      };
      const auto operand = [&](std::size_t k, double& out) {
        return k < operands.size() && number(tokens_[operands[k]], out);
      };
      if (!in_text) {
        if (op == "BT") {
          in_text = true;
          TextObject object;
          object.begin = i;
          object.follows = between && drawing.ctm == object_ctm;
          objects_.push_back(object);
          object_ctm = drawing.ctm;
          line = {1, 0, 0, 1, 0, 0};
          text = line;
        } else {
          between = false;
          drawing.follow(op, operands, tokens_);
        }
      } else if (op == "ET") {
        in_text = false;
        between = true;
        objects_.back().end = i;
        objects_.back().font_after = font;
        objects_.back().size_after = size;
      } else if (op == "Tf" && operands.size() == 2 &&
                 tokens_[operands[0]].getType() == QPDFTokenizer::tt_name) {
        font = tokens_[operands[0]].getValue();
        if (!operand(1, size) || size <= 0 || !fonts_.contains(font)) fail();
      } else if (op == "Tm" && operands.size() == 6) {
        for (std::size_t k = 0; k < 6; ++k) {
          if (!operand(k, line[k])) fail();
        }
        if (line[1] != 0 || line[2] != 0 || line[0] <= 0) fail();
        text = line;
      } else if (op == "Td" && operands.size() == 2) {
        double tx = 0;
        double ty = 0;
        if (!operand(0, tx) || !operand(1, ty)) fail();
        line[4] += tx * line[0] + ty * line[2];
        line[5] += tx * line[1] + ty * line[3];
        text = line;
      } else if (op == "Tj" && operands.size() == 1 &&
                 tokens_[operands[0]].getType() == QPDFTokenizer::tt_string) {
        read_glyphs(tokens_[operands[0]].getValue(), font, size, text);
      } else {
        fail();
      }
      operands.clear();
    }
    if (in_text) unfollowed_ = true;  // a text object that never ends
  }

  void read_glyphs(const std::string& bytes, const std::string& font, double size,
                   std::array<double, 6>& text) {
    TextObject& object = objects_.back();
    const auto metrics = fonts_.find(font);
    if (!object.simple || metrics == fonts_.end()) {
      object.simple = false;
      return;
    }
    const std::size_t width = metrics->second.one_byte ? 1 : 2;
    if (bytes.size() % width != 0) {
      object.simple = false;
      return;
    }
    const auto direction = directions_.find(font);
    for (std::size_t at = 0; at < bytes.size(); at += width) {
      const unsigned code = width == 1 ? static_cast<unsigned char>(bytes[at])
                                       : (static_cast<unsigned char>(bytes[at]) << 8U) |
                                             static_cast<unsigned char>(bytes[at + 1]);
      const auto found = metrics->second.widths.find(code);
      const double advance =
          found == metrics->second.widths.end() ? metrics->second.default_width : found->second;
      Glyph glyph{font, size, text[0], text[3], text[4], 0, 0, bytes.substr(at, width)};
      glyph.y = text[5];
      glyph.end = text[4] + advance * size / 1000.0 * text[0];
      glyph.object = objects_.size() - 1;
      if (metrics->second.spaces.contains(code)) {
        glyph.kind = Kind::space;
      } else if (direction != directions_.end()) {
        if (direction->second.right_to_left.contains(code)) {
          glyph.kind = Kind::right_to_left;
        } else if (direction->second.left_to_right.contains(code)) {
          glyph.kind = Kind::left_to_right;
        }
        glyph.attached = direction->second.marks.contains(code);
      }
      glyph.attached = glyph.kind != Kind::space && (glyph.attached || advance == 0);
      text[4] = glyph.end;
      object.glyphs.push_back(glyphs_.size());
      glyphs_.push_back(std::move(glyph));
    }
  }

  // The new drawing of every run of objects that holds right-to-left words: first token
  // to replace -> (last token, what replaces them).
  std::map<std::size_t, std::pair<std::size_t, std::string>> redrawn_runs() const {
    std::map<std::size_t, std::pair<std::size_t, std::string>> replaced;
    std::size_t first = 0;
    while (first < objects_.size()) {
      std::size_t last = first + 1;
      if (objects_[first].simple) {
        while (last < objects_.size() && objects_[last].simple && objects_[last].follows) ++last;
        redraw_chain(first, last, replaced);
      }
      first = last;
    }
    return replaced;
  }

  // Reorders the right-to-left runs of the objects [first, last), drawn one after another.
  void redraw_chain(std::size_t first, std::size_t last,
                    std::map<std::size_t, std::pair<std::size_t, std::string>>& replaced) const {
    std::vector<std::size_t> order;
    for (std::size_t k = first; k < last; ++k) {
      order.insert(order.end(), objects_[k].glyphs.begin(), objects_[k].glyphs.end());
    }
    bool reordered = false;
    std::size_t touched_first = last;
    std::size_t touched_last = first;
    std::size_t start = 0;
    while (start < order.size()) {
      // A line: glyphs on one baseline in one size, each starting near the previous one's end.
      std::size_t end = start + 1;
      while (end < order.size() && same_line(glyphs_[order[end - 1]], glyphs_[order[end]])) ++end;
      if (reverse_runs(order, start, end)) {
        reordered = true;
        touched_first = std::min(touched_first, glyphs_[order[start]].object);
        for (std::size_t k = start; k < end; ++k) {
          touched_first = std::min(touched_first, glyphs_[order[k]].object);
          touched_last = std::max(touched_last, glyphs_[order[k]].object);
        }
      }
      start = end;
    }
    if (!reordered) return;
    std::string drawing = "BT\n";
    std::string font;
    double size = 0;
    for (const std::size_t index : order) {
      const Glyph& glyph = glyphs_[index];
      if (glyph.object < touched_first || glyph.object > touched_last) continue;
      if (glyph.font != font || glyph.size != size) {
        drawing += glyph.font + " " + number_text(glyph.size) + " Tf\n";
        font = glyph.font;
        size = glyph.size;
      }
      drawing += number_text(glyph.a) + " 0 0 " + number_text(glyph.d) + " " +
                 number_text(glyph.x) + " " + number_text(glyph.y) + " Tm <";
      for (const char byte : glyph.bytes) drawing += hex_of(static_cast<unsigned char>(byte), 2);
      drawing += "> Tj\n";
    }
    const TextObject& closing = objects_[touched_last];
    if (closing.font_after != font || closing.size_after != size) {
      drawing += closing.font_after + " " + number_text(closing.size_after) + " Tf\n";
    }
    drawing += "ET\n";
    replaced.emplace(objects_[touched_first].begin,
                     std::pair{objects_[touched_last].end, std::move(drawing)});
  }

  static bool same_line(const Glyph& a, const Glyph& b) {
    const double em = a.size * a.a;
    if (a.size != b.size || a.a != b.a || a.d != b.d || std::abs(a.y - b.y) > 0.01 * em) {
      return false;
    }
    const double gap = (b.x - a.end) / em;
    return b.attached || (gap > -0.3 && gap < 1.5);
  }

  // Turns round, within order[start, end) (one line), every run of two or more words that
  // begins and ends with a right-to-left word and holds no left-to-right word. A word is
  // what an extractor takes for one: glyphs up to a space or a gap of a tenth of an em.
  bool reverse_runs(std::vector<std::size_t>& order, std::size_t start, std::size_t end) const {
    struct Item {
      std::size_t begin;
      std::size_t end;
      Kind kind;  // space, or the word's direction
    };
    std::vector<Item> items;
    for (std::size_t k = start; k < end; ++k) {
      const Glyph& glyph = glyphs_[order[k]];
      if (glyph.kind == Kind::space) {
        items.push_back({k, k + 1, Kind::space});
        continue;
      }
      const bool joins =
          !items.empty() && items.back().kind != Kind::space &&
          (glyph.attached || (glyph.x - glyphs_[order[k - 1]].end) / (glyph.size * glyph.a) <= 0.1);
      if (!joins) items.push_back({k, k, Kind::neutral});
      Item& word = items.back();
      word.end = k + 1;
      if (glyph.kind == Kind::left_to_right || word.kind == Kind::left_to_right) {
        word.kind = Kind::left_to_right;
      } else if (glyph.kind == Kind::right_to_left) {
        word.kind = Kind::right_to_left;
      }
    }
    bool reversed = false;
    std::size_t i = 0;
    while (i < items.size()) {
      if (items[i].kind != Kind::right_to_left) {
        ++i;
        continue;
      }
      // From this right-to-left word to the last one before a left-to-right word.
      std::size_t last = i;
      std::size_t words = 1;
      std::size_t counted = 1;
      for (std::size_t j = i + 1; j < items.size() && items[j].kind != Kind::left_to_right; ++j) {
        if (items[j].kind == Kind::space) continue;
        ++counted;
        if (items[j].kind == Kind::right_to_left) {
          last = j;
          words = counted;
        }
      }
      if (words >= 2) {
        std::vector<std::size_t> run;
        for (std::size_t j = last + 1; j-- > i;) {
          run.insert(run.end(), order.begin() + static_cast<std::ptrdiff_t>(items[j].begin),
                     order.begin() + static_cast<std::ptrdiff_t>(items[j].end));
        }
        std::ranges::copy(run, order.begin() + static_cast<std::ptrdiff_t>(items[i].begin));
        reversed = true;
      }
      i = last + 1;
    }
    return reversed;
  }

  const std::map<std::string, FontMetrics>& fonts_;
  const std::map<std::string, Directions>& directions_;
  ContentTokens tokens_;
  std::vector<TextObject> objects_;
  std::vector<Glyph> glyphs_;
  bool unfollowed_ = false;
  bool changed_ = false;
};

void order_right_to_left_words(QPDF& pdf) {
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary() || !resources.getKey("/Font").isDictionary()) continue;
    const auto directions = font_directions(resources);
    if (directions.empty()) continue;
    const auto metrics = font_metrics(resources);
    RightToLeftFilter filter(metrics, directions);
    std::string output;
    Pl_String sink("right-to-left words", nullptr, output);
    page.filterContents(&filter, &sink);
    if (!filter.changed()) continue;
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, output));
  }
}

void add_links(QPDF& pdf, const std::vector<PdfLink>& links) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  for (const PdfLink& link : links) {
    if (link.page < 0 || static_cast<std::size_t>(link.page) >= pages.size()) continue;
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(link.page)];
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    const double scale = (box.urx - box.llx) / sheet_width_px;
    const double left = box.llx + link.x * scale;
    const double top = box.ury - link.y * scale;
    QPDFObjectHandle rect = QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
        left, top - link.height * scale, left + link.width * scale, top));

    QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(link.uri));
    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    annotation.replaceKey("/Rect", rect);
    annotation.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
    annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));  // printed
    annotation.replaceKey("/A", action);

    QPDFObjectHandle page_object = page.getObjectHandle();
    QPDFObjectHandle annots = page_object.getKey("/Annots");
    if (!annots.isArray()) {
      annots = QPDFObjectHandle::newArray();
      page_object.replaceKey("/Annots", annots);
    }
    annots.appendItem(pdf.makeIndirectObject(annotation));
  }
}

void set_metadata(QPDF& pdf, const PdfFinishing& finishing) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  const auto set = [&info](const char* key, const std::string& value) {
    if (!value.empty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
  };
  set("/Title", finishing.title);
  set("/Author", finishing.author);
  set("/Creator", finishing.creator);
  QPDFObjectHandle producer = info.getKey("/Producer");
  const std::string producer_text = producer.isString() ? producer.getUTF8Value() : std::string();

  QPDFObjectHandle root = pdf.getRoot();
  if (!finishing.language.empty()) {
    root.replaceKey("/Lang", QPDFObjectHandle::newString(finishing.language));
  }
  if (!finishing.title.empty()) {
    // Viewers show the title rather than the file name.
    root.replaceKey("/ViewerPreferences", QPDFObjectHandle::parse("<< /DisplayDocTitle true >>"));
  }
  QPDFObjectHandle metadata =
      QPDFObjectHandle::newStream(&pdf, xmp_packet(finishing, producer_text));
  metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
  metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
  root.replaceKey("/Metadata", metadata);
}

}  // namespace

Result<PdfFinishing> finishing_from_args(const Json& args, std::string_view command) {
  PdfFinishing finishing;
  for (auto [name, field] :
       {std::pair{"title", &finishing.title}, std::pair{"author", &finishing.author},
        std::pair{"language", &finishing.language}}) {
    auto value = optional_string(args, command, name);
    if (!value) return fail(value.error());
    *field = std::move(*value);
  }
  if (!is_language_tag(finishing.language)) {
    return fail(std::string(command) + ": argument `language` is not a language tag");
  }
  const auto links = args.find("links");
  if (links == args.end() || links->is_null()) return finishing;
  const std::string bad_links =
      std::string(command) +
      ": argument `links` must be a list of {page, x, y, width, height, uri} with a mailto:, "
      "https: or tel: address";
  if (!links->is_array()) return fail(bad_links);
  for (const Json& item : *links) {
    if (!item.is_object()) return fail(bad_links);
    PdfLink link;
    const auto number = [&item](const char* key, double& out) {
      const auto found = item.find(key);
      if (found == item.end() || !found->is_number()) return false;
      out = found->get<double>();
      return std::isfinite(out);
    };
    double page = 0;
    if (!number("page", page) || !number("x", link.x) || !number("y", link.y) ||
        !number("width", link.width) || !number("height", link.height)) {
      return fail(bad_links);
    }
    const auto uri = item.find("uri");
    if (uri == item.end() || !uri->is_string() || !is_allowed_uri(uri->get<std::string>()) ||
        page < 0 || page > 100000 || link.width < 0 || link.height < 0) {
      return fail(bad_links);
    }
    link.page = static_cast<int>(page);
    link.uri = uri->get<std::string>();
    finishing.links.push_back(std::move(link));
  }
  return finishing;
}

char32_t nominal_form(char32_t code_point) {
  static const std::vector<Equivalent> table = [] {
    std::vector<Equivalent> sorted(std::begin(equivalents), std::end(equivalents));
    std::ranges::sort(sorted, {}, &Equivalent::from);
    return sorted;
  }();
  const auto found = std::ranges::lower_bound(table, code_point, {}, &Equivalent::from);
  return found != table.end() && found->from == code_point ? found->to : code_point;
}

std::string repair_to_unicode(std::string_view cmap) {
  const std::vector<Token> tokens = tokenize(cmap);
  // Source code (as written, to keep its width) -> text.
  std::vector<std::pair<std::string, std::u32string>> singles;
  struct Range {
    std::string low, high, start;
  };
  std::vector<Range> ranges;
  std::vector<std::pair<std::string, std::string>> codespaces;
  bool changed = false;

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::word) continue;
    const std::string& word = tokens[i].text;
    std::size_t j = i + 1;
    const auto hex_at = [&tokens](std::size_t at) {
      return at < tokens.size() && tokens[at].kind == Token::hex;
    };
    if (word == "begincodespacerange") {
      for (; hex_at(j) && hex_at(j + 1); j += 2)
        codespaces.emplace_back(tokens[j].text, tokens[j + 1].text);
    } else if (word == "beginbfchar") {
      for (; hex_at(j) && hex_at(j + 1); j += 2) {
        std::u32string text = decode_utf16be(tokens[j + 1].text);
        changed = changed || has_equivalent(text);
        singles.emplace_back(tokens[j].text, unify(std::move(text)));
      }
    } else if (word == "beginbfrange") {
      while (hex_at(j) && hex_at(j + 1)) {
        const std::string& low = tokens[j].text;
        const std::string& high = tokens[j + 1].text;
        const unsigned long from = hex_value(low);
        const unsigned long to = hex_value(high);
        if (to < from || to - from > 0xFFFF) return {};
        if (hex_at(j + 2)) {
          const std::u32string start = decode_utf16be(tokens[j + 2].text);
          bool hit = false;
          for (unsigned long code = from; code <= to && !start.empty(); ++code) {
            std::u32string text = start;
            text.back() += static_cast<char32_t>(code - from);
            hit = hit || has_equivalent(text);
          }
          if (!hit) {
            ranges.push_back({low, high, tokens[j + 2].text});
          } else {
            changed = true;
            for (unsigned long code = from; code <= to; ++code) {
              std::u32string text = start;
              text.back() += static_cast<char32_t>(code - from);
              singles.emplace_back(hex_of(code, low.size()), unify(std::move(text)));
            }
          }
          j += 3;
        } else if (j + 2 < tokens.size() && tokens[j + 2].kind == Token::open_array) {
          std::size_t k = j + 3;
          for (unsigned long code = from; hex_at(k); ++code, ++k) {
            std::u32string text = decode_utf16be(tokens[k].text);
            changed = changed || has_equivalent(text);
            singles.emplace_back(hex_of(code, low.size()), unify(std::move(text)));
          }
          j = k + 1;  // past "]"
        } else {
          return {};  // not a map this code can read: leave it alone
        }
      }
    }
    i = j - 1;
  }
  if (!changed) return {};

  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
  out += std::to_string(codespaces.size()) + " begincodespacerange\n";
  for (const auto& [low, high] : codespaces) {
    out.append("<").append(low).append("> <").append(high).append(">\n");
  }
  out += "endcodespacerange\n";
  // At most 100 entries per section, as the CMap format asks.
  for (std::size_t start = 0; start < singles.size(); start += 100) {
    const std::size_t end = std::min(singles.size(), start + 100);
    out += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t n = start; n < end; ++n) {
      out += "<" + singles[n].first + "> <" + encode_utf16be(singles[n].second) + ">\n";
    }
    out += "endbfchar\n";
  }
  for (std::size_t start = 0; start < ranges.size(); start += 100) {
    const std::size_t end = std::min(ranges.size(), start + 100);
    out += std::to_string(end - start) + " beginbfrange\n";
    for (std::size_t n = start; n < end; ++n) {
      out += "<" + ranges[n].low + "> <" + ranges[n].high + "> <" + ranges[n].start + ">\n";
    }
    out += "endbfrange\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

Result<std::string> finish_pdf(const fs::path& printed, const PdfFinishing& finishing) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // A damaged file is refused rather than patched up: what was printed must be whole.
    pdf.setAttemptRecovery(false);
    // Read whole: parsing from memory saves the many small seeks and reads of a file.
    std::ifstream in(printed, std::ios::binary);
    if (!in) return fail("Cannot read the printed PDF: " + printed.string());
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    pdf.processMemoryFile(printed.c_str(), input.data(), input.size());
    repair_text_layer(pdf);
    declare_type3_sizes(pdf);
    join_spaced_letters(pdf);
    order_right_to_left_words(pdf);
    subset_embedded_fonts(pdf);
    store_photos_as_jpeg(pdf);
    add_links(pdf, finishing.links);
    set_metadata(pdf, finishing);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.write();
    if (pdf.anyWarnings()) return fail("The printed PDF is damaged: " + printed.string());
    const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

Status finish_pdf_into(const fs::path& printed, const fs::path& target,
                       const PdfFinishing& finishing) {
  Result<std::string> bytes = finish_pdf(printed, finishing);
  std::error_code ignored;
  fs::remove(printed, ignored);
  if (!bytes) return fail(bytes.error());
  return write_resume_file(target, *bytes);
}

}  // namespace vitaloom
