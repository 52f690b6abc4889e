/*
 * Tests font subsetting at two levels: `subset_true_type` on a bare font program, and
 * `subset_embedded_fonts` on a PDF built in memory. Outlines measures glyphs through HarfBuzz, so
 * a test can compare the boxes of the whole program with those of the cut one under the same glyph
 * ids. The same ids are written as hex codes into the content that make_printed lays out, which
 * ties what a page draws to what the cut has to keep. A Printed holds on to the program streams
 * themselves, so a test can still read them after the fonts have been changed.
 */
#include "core/pdf_fonts.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <string>

namespace vitaloom {
namespace {

// A static TrueType font every test machine has (Debian's fonts-dejavu-core).
const char* const font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, which
// SetUp turns into a failure with a readable message.
std::string font_program() {
  std::ifstream in(font_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The outline box of each glyph of a font program, as HarfBuzz reads it: "none" for a
// glyph without an outline (or beyond the font's glyphs).
class Outlines {
 public:
  // The blob points into `bytes_` without copying, and its null callback frees nothing, so this
  // object's own copy of the program has to live as long as the font. The face and the font are
  // then built one on the other.
  explicit Outlines(const std::string& program)
      : bytes_(program),
        blob_(hb_blob_create(bytes_.data(), static_cast<unsigned>(bytes_.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr),
              hb_blob_destroy),
        face_(hb_face_create(blob_.get(), 0), hb_face_destroy),
        font_(hb_font_create(face_.get()), hb_font_destroy) {}

  unsigned count() const { return hb_face_get_glyph_count(face_.get()); }

  // Joins the extents into one string so that a single comparison covers all four numbers: 10,
  // 700, 600 and -700 give "10,700,600,-700". A glyph of zero width counts as "none", which makes
  // an emptied glyph that still has its id look the same as one out of range.
  std::string box(unsigned glyph) const {
    hb_glyph_extents_t extents{};
    if (!hb_font_get_glyph_extents(font_.get(), glyph, &extents) || extents.width == 0) {
      return "none";
    }
    return std::to_string(extents.x_bearing) + "," + std::to_string(extents.y_bearing) + "," +
           std::to_string(extents.width) + "," + std::to_string(extents.height);
  }

  // The glyph a character is drawn with in the original font.
  unsigned glyph_of(char32_t character) const {
    // Stays 0, the missing-glyph id, when the font has no such character, because the lookup's
    // result is not checked here.
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font_.get(), character, &glyph);
    return glyph;
  }

 private:
  // Must stay the first member: initialisation runs in declaration order and destruction in
  // reverse, so the font, face and blob go before the bytes they read.
  std::string bytes_;
  std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob_;
  std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face_;
  std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font_;
};

// Undoes general filters such as Flate, so sizes and contents compare with the plain font program
// whether or not the stream is compressed. The result is a copy that does not depend on the qpdf
// buffer.
std::string stream_bytes(QPDFObjectHandle stream) {
  const auto data = stream.getStreamData(qpdf_dl_generalized);
  return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// Loads the program afresh for each test. A fatal failure in SetUp keeps the test body from
// running on an empty font.
class FontSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = font_program();
    ASSERT_FALSE(program_.empty()) << font_path << " is missing (scripts/setup installs it)";
  }
  std::string program_;
};

TEST_F(FontSubset, KeepsTheChosenGlyphsAtTheirIdsAndDropsTheRest) {
  const Outlines original(program_);
  const unsigned a = original.glyph_of(U'A');
  const unsigned o_umlaut = original.glyph_of(U'Ö');  // built from "O" and the dieresis
  const unsigned z = original.glyph_of(U'z');
  // Zero would mean the font lacks the character. The checks below would then look at the
  // missing-glyph box, which the cut keeps, instead of a drawn or a dropped letter.
  ASSERT_NE(a, 0U);
  ASSERT_NE(z, 0U);

  // The last id lies far beyond the 65,535 a TrueType glyph id can reach; asking for it must not
  // make the cut fail.
  const Result<std::string> cut = subset_true_type(program_, {a, o_umlaut, 999'999});
  ASSERT_TRUE(cut.has_value()) << cut.error();
  EXPECT_LT(cut->size(), program_.size() / 10);

  const Outlines subset(*cut);
  // Ids stay put only if there is still a slot for each one up to the highest kept: for id 150 the
  // subset must count at least 151 glyphs, even though most of them are empty.
  EXPECT_GT(subset.count(), o_umlaut) << "glyph ids moved";
  // Glyph 0 was not asked for, yet it must survive, as it is what a viewer draws for a missing
  // character.
  for (const unsigned kept : {0U, a, o_umlaut}) {
    EXPECT_EQ(subset.box(kept), original.box(kept)) << "glyph " << kept;
  }
  // A glyph nobody drew is gone (its box is empty).
  EXPECT_NE(original.box(z), "none");
  EXPECT_EQ(subset.box(z), "none");
}

// Covers no bytes at all and bytes without a font header: both must come back as an error, not as
// an empty or unchanged program.
TEST_F(FontSubset, RefusesWhatIsNotAFont) {
  EXPECT_FALSE(subset_true_type("", {1}).has_value());
  EXPECT_FALSE(subset_true_type("hello, world", {1}).has_value());
}

// A page that draws with two font objects holding the same program (as the engine prints
// them), a simple TrueType font with a program of its own, and a form XObject.
struct Printed {
  QPDF pdf;
  // The program streams, not the font dictionaries. They still name these streams if a descriptor
  // is later pointed at another one.
  QPDFObjectHandle shared[2];
  QPDFObjectHandle simple;
};

// `outlines` must be read from the same `program`, since its glyph ids become the character codes
// in the page and the form.
void make_printed(Printed& printed, const std::string& program, const Outlines& outlines) {
  QPDF& pdf = printed.pdf;
  pdf.emptyPDF();
  // Builds the chain Type0 font, CID font, descriptor, program. Each call makes a new stream, so
  // two calls give two objects with equal bytes, the duplicate that the subsetting has to merge.
  const auto type0 = [&](const char* name) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, program);
    QPDFObjectHandle descriptor = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        std::string("<< /Type /FontDescriptor /FontName /") + name + " >>"));
    descriptor.replaceKey("/FontFile2", stream);
    // The identity map here and /Identity-H below make each two-byte code in the content the glyph
    // id itself, with no encoding in between.
    QPDFObjectHandle cid = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /CIDFontType2 /CIDToGIDMap /Identity >>"));
    cid.replaceKey("/FontDescriptor", descriptor);
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /BaseFont /Sample >>"));
    font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid}));
    return std::pair{font, stream};
  };
  auto [first, first_program] = type0("AAAAAA+Sample");
  auto [second, second_program] = type0("BAAAAA+Sample");
  printed.shared[0] = first_program;
  printed.shared[1] = second_program;

  // The extra zero byte makes this program differ from the shared ones, so it cannot be taken for
  // another copy of them.
  printed.simple = QPDFObjectHandle::newStream(&pdf, program + std::string(1, '\0'));
  QPDFObjectHandle simple_descriptor =
      pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /FontDescriptor >>"));
  simple_descriptor.replaceKey("/FontFile2", printed.simple);
  QPDFObjectHandle simple = pdf.makeIndirectObject(
      QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /FirstChar 32 >>"));
  simple.replaceKey("/FontDescriptor", simple_descriptor);

  // Identity-H reads two bytes for each code, hence four padded digits: glyph 36 becomes "0024".
  // Without the padding, the digits would be split into the wrong codes.
  const auto hex = [](unsigned glyph) {
    char out[8];
    std::snprintf(out, sizeof out, "%04X", glyph);
    return std::string(out);
  };
  // "A" with the first font, "B" inside the form with the second, "C" in a TJ array.
  QPDFObjectHandle form = QPDFObjectHandle::newStream(
      &pdf, "BT /F2 12 Tf 0 0 Td <" + hex(outlines.glyph_of(U'B')) + "> Tj ET\n");
  form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
  QPDFObjectHandle form_resources = QPDFObjectHandle::parse("<< /Font << >> >>");
  // Only the form's own resources hold /F2, so "B" is found only by following /X1 and looking the
  // name up there instead of in the page's fonts.
  form_resources.getKey("/Font").replaceKey("/F2", second);
  form.getDict().replaceKey("/Resources", form_resources);

  QPDFObjectHandle contents = QPDFObjectHandle::newStream(
      &pdf, "BT /F1 12 Tf 72 720 Td <" + hex(outlines.glyph_of(U'A')) + "> Tj [<" +
                hex(outlines.glyph_of(U'C')) + "> -20] TJ /F3 12 Tf (x) Tj ET /X1 Do\n");
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> /XObject << >> >> >>"));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", first);
  page.getKey("/Resources").getKey("/Font").replaceKey("/F3", simple);
  page.getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
  page.replaceKey("/Contents", contents);
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
}

TEST_F(FontSubset, CutsEachEmbeddedProgramToTheGlyphsThePagesDrawAndKeepsOneCopy) {
  const Outlines original(program_);
  Printed printed;
  make_printed(printed, program_, original);

  subset_embedded_fonts(printed.pdf);

  // Both font objects now point at one program.
  QPDFObjectHandle resources =
      QPDFPageDocumentHelper(printed.pdf).getAllPages()[0].getObjectHandle().getKey("/Resources");
  QPDFObjectHandle form_fonts =
      resources.getKey("/XObject").getKey("/X1").getDict().getKey("/Resources").getKey("/Font");
  // Walks from a resource name to the program on each call, so it sees where the descriptor points
  // after the subsetting.
  const auto program_of = [&](const char* name) {
    QPDFObjectHandle fonts = std::string(name) == "/F2" ? form_fonts : resources.getKey("/Font");
    return fonts.getKey(name)
        .getKey("/DescendantFonts")
        .getArrayItem(0)
        .getKey("/FontDescriptor")
        .getKey("/FontFile2");
  };
  // Compares object identity: two separate streams with equal bytes would not pass.
  ASSERT_EQ(program_of("/F1").getObjGen(), program_of("/F2").getObjGen());
  const std::string cut = stream_bytes(program_of("/F1"));
  EXPECT_LT(cut.size(), program_.size() / 10);
  // /Length1 is the length of the program before compression, so it must follow the cut and not
  // keep the old size.
  EXPECT_EQ(program_of("/F1").getDict().getKey("/Length1").getIntValue(),
            static_cast<long long>(cut.size()));

  // Every glyph drawn by the page, its form and its TJ array keeps its outline.
  const Outlines subset(cut);
  for (const char32_t drawn : {U'A', U'B', U'C'}) {
    const unsigned glyph = original.glyph_of(drawn);
    EXPECT_EQ(subset.box(glyph), original.box(glyph)) << static_cast<char>(drawn);
  }
  EXPECT_EQ(subset.box(original.glyph_of(U'D')), "none");

  // The simple font's codes go through an encoding: its program stays whole.
  EXPECT_EQ(stream_bytes(printed.simple), program_ + std::string(1, '\0'));
}

TEST_F(FontSubset, LeavesEverythingWholeWhenAFontCannotBeFound) {
  const Outlines original(program_);
  Printed printed;
  make_printed(printed, program_, original);
  // The form now names a font its resources do not hold: what it draws is unknown.
  QPDFPageDocumentHelper(printed.pdf)
      .getAllPages()[0]
      .getObjectHandle()
      .getKey("/Resources")
      .getKey("/XObject")
      .getKey("/X1")
      .getDict()
      .getKey("/Resources")
      .getKey("/Font")
      .removeKey("/F2");

  // /F1 can still be resolved, but one unknown font leaves both programs uncut: the form might
  // draw any glyph with either.
  subset_embedded_fonts(printed.pdf);

  EXPECT_EQ(stream_bytes(printed.shared[0]), program_);
  EXPECT_EQ(stream_bytes(printed.shared[1]), program_);
}

}  // namespace
}  // namespace vitaloom
