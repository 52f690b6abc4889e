#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/result.hpp"

class QPDF;

namespace vitaloom {

// A TrueType font program cut down to the given glyphs (and the glyphs they are built
// from). Glyph ids are kept, so text shown with the original ids still draws the same
// outlines. Layout tables go: a PDF places every glyph itself.
Result<std::string> subset_true_type(std::string_view program, const std::set<unsigned>& glyphs);

// The engine embeds every TrueType font whole, and once per font object even when several
// hold the same program. This cuts each embedded program of a CID-keyed TrueType font
// (identity glyph map) down to the glyphs the pages draw with it, and keeps one copy of
// each program. Programs used in any way this does not follow are left as they are.
void subset_embedded_fonts(QPDF& pdf);

}  // namespace vitaloom
