#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vitaloom {

// A clickable area of one page: CSS pixels from the top-left corner of its sheet, and the
// address it opens (mailto:, https: or tel:).
struct PdfLink {
  int page = 0;  // from 0
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::string uri;
};

// What the finishing step adds to a printed PDF.
struct PdfFinishing {
  std::string title;
  std::string author;
  std::string language;  // a BCP 47 tag such as "zh-CN"; empty for none
  std::string creator;
  std::vector<PdfLink> links;
};

// The width of a page sheet in CSS pixels (210 mm at 96 px per inch); link rectangles are
// scaled from it to each page's own box.
inline constexpr double sheet_width_px = 210.0 / 25.4 * 96.0;

// Reads the finishing details the page sends with an export. Absent fields stay empty;
// present ones of the wrong kind are refused, naming the command. Links with an address of
// another scheme are refused too, since a PDF viewer would open them.
Result<PdfFinishing> finishing_from_args(const Json& args, std::string_view command);

// The character a stand-in code point stands for: the unified ideograph of a CJK radical or
// compatibility ideograph, the letter of an Arabic presentation form; otherwise the code
// point itself.
char32_t nominal_form(char32_t code_point);

// Rewrites a ToUnicode CMap so that no entry points at a radical, compatibility ideograph or
// Arabic presentation form. Returns an empty string when nothing needed changing.
std::string repair_to_unicode(std::string_view cmap);

// Finishes the PDF at `printed` (text layer repair, links, metadata) and returns the new
// file's bytes. A file that is not a sound PDF fails with the reader's message.
Result<std::string> finish_pdf(const std::filesystem::path& printed, const PdfFinishing& finishing);

// Finishes `printed` and puts the result at `target` through a temporary file renamed into
// place, so a failure leaves no file or the old one. `printed` is removed in every case.
Status finish_pdf_into(const std::filesystem::path& printed, const std::filesystem::path& target,
                       const PdfFinishing& finishing);

}  // namespace vitaloom
