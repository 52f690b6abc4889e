/*
 * Checks the PDF finishing step from two sides: as pure functions on code points, ToUnicode maps
 * and JSON arguments, and as a whole on PDFs built in memory. The builders return the bytes of a
 * one-page PDF; a test writes them to printed_, calls finish_pdf_into, then reopens target_ with
 * qpdf and inspects the objects or the content stream. Since a successful call also removes the
 * printed file, table-driven tests write it afresh for each case. Small regex readers turn content
 * streams into short strings of fonts or glyph positions, so that the expected results fit in a
 * table.
 */
#include "core/pdf_finish.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <regex>
#include <string>
#include <vector>

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  // A file that can't be opened yields no characters, so a missing file reads as an empty string,
  // not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement. Code that
  // opens the path next sees all the bytes. An existing file is truncated first.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The ToUnicode map of the printed font in the sample below: one radical as a single entry,
// a range that runs over two radicals, and plain Latin text.
constexpr const char* printed_cmap =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
    "2 beginbfchar\n<0003> <2F00>\n<0004> <0041>\nendbfchar\n"
    "1 beginbfrange\n<0010> <0012> <2F2F>\nendbfrange\n"
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// A one-page A4 PDF with a font whose ToUnicode map points at radicals, as the engine
// prints it.
std::string sample_pdf() {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle to_unicode = QPDFObjectHandle::newStream(&pdf, printed_cmap);
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Sample /Encoding /Identity-H >>"));
  // The stream is an indirect object, so the font stores a reference to it. The shallow copy made
  // for /F2 below carries the same reference, which means that two font entries share one map.
  font.replaceKey("/ToUnicode", to_unicode);
  QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, "BT /F1 12 Tf 72 720 Td ET\n");
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 595.2756 841.8898] /Resources << /Font << >> >> >>"));
  // A QPDFObjectHandle refers to the object and does not copy it, so replacing a key through the
  // nested getKey calls changes the page itself.
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
  page.getKey("/Resources").getKey("/Font").replaceKey("/F2", font.shallowCopy());
  page.replaceKey("/Contents", contents);
  // The second argument is "first": false appends the page at the end.
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                           "<< /Producer (Skia/PDF m139) /Title (Vitaloom) >>")));
  QPDFWriter writer(pdf);
  // With memory output the bytes must be fetched after write(). The string built below copies them
  // with an explicit length, because PDF data may hold zero bytes and the buffer goes away with
  // this function.
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

std::string stream_text(QPDFObjectHandle stream) {
  // The generalized level undoes filters such as Flate. QPDFWriter compresses streams by default,
  // so searching the raw data for text would find nothing.
  const auto data = stream.getStreamData(qpdf_dl_generalized);
  return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// Pairs with equal sides are code points that must come back unchanged. The others cover both ends
// of a range (2E8C and 2E8D both give 5C0F), the edge of a block, and a code point beyond 16 bits
// (2F800).
TEST(NominalForm, MapsRadicalsCompatibilityIdeographsAndArabicFormsOnly) {
  const struct {
    char32_t from, to;
  } cases[] = {
      {0x2F00, 0x4E00},    // ⼀ KANGXI RADICAL ONE -> 一
      {0x2F08, 0x4EBA},    // ⼈ -> 人
      {0x2F2F, 0x5DE5},    // ⼯ -> 工
      {0x2ED4, 0x95E8},    // ⻔ CJK RADICAL C-SIMPLIFIED GATE -> 门
      {0x2ED3, 0x957F},    // ⻓ -> 长
      {0x2E8C, 0x5C0F},    // first of a range in the data
      {0x2E8D, 0x5C0F},    // its last
      {0xF900, 0x8C48},    // compatibility ideograph
      {0x2F800, 0x4E3D},   // compatibility ideograph supplement
      {0x4E00, 0x4E00},    // already unified
      {U'A', U'A'},        // not CJK at all
      {0xFA0E, 0xFA0E},    // a unified ideograph inside the compatibility block
      {0x1F600, 0x1F600},  // emoji
      {0xFEB7, 0x0634},    // ARABIC LETTER SHEEN INITIAL FORM -> ش
      {0xFE94, 0x0629},    // TEH MARBUTA FINAL FORM -> ة
      {0xFB50, 0x0671},    // ALEF WASLA ISOLATED FORM, first of the block
      {0xFEFB, 0xFEFB},    // the lam-alef ligature stands for two letters: left as it is
      {0x0634, 0x0634},    // already a letter
  };
  for (const auto& test : cases) {
    // Streams have no usable output for char32_t, hence the cast; with std::hex a failure shows
    // the code point as it is written in the table.
    EXPECT_EQ(nominal_form(test.from), test.to)
        << std::hex << static_cast<std::uint32_t>(test.from);
  }
}

// Each body is placed between the same head and tail to form a whole map. The range case shows why
// ranges have to be split: <10> to <12> starting at 2F2F means 2F2F, 2F30 and 2F31, whose unified
// forms 5DE5, 5DF1 and 5DFE are not consecutive, so one start value can't describe them. The
// source codes keep their number of digits.
TEST(RepairToUnicode, RewritesEntriesThatPointAtRadicals) {
  const struct {
    const char* name;
    std::string body;
    std::string expected;  // entries that must appear; empty: the map is left alone
    std::string absent;
  } cases[] = {
      {"single entry", "1 beginbfchar\n<0003> <2F00>\nendbfchar\n", "<0003> <4E00>", "2F00"},
      {"range over radicals", "1 beginbfrange\n<10> <12> <2F2F>\nendbfrange\n",
       "<10> <5DE5>\n<11> <5DF1>\n<12> <5DFE>", "2F2F"},
      {"range as list", "1 beginbfrange\n<0005> <0006> [<2ED4> <0042>]\nendbfrange\n",
       "<0005> <95E8>\n<0006> <0042>", "2ED4"},
      {"text of several characters", "1 beginbfchar\n<0007> <00412F08>\nendbfchar\n",
       "<0007> <00414EBA>", "2F08"},
      {"nothing to change", "1 beginbfchar\n<0003> <4E00>\nendbfchar\n", "", ""},
      {"ranges without radicals", "1 beginbfrange\n<0003> <0009> <0041>\nendbfrange\n", "", ""},
  };
  const std::string head =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  const std::string tail = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  for (const auto& test : cases) {
    const std::string repaired = repair_to_unicode(head + test.body + tail);
    // An empty result is how repair_to_unicode reports that the map needs no change. These cases
    // must skip the searches below, since looking for an empty string succeeds at position 0 and
    // the check for absence would fail.
    if (test.expected.empty()) {
      EXPECT_EQ(repaired, "") << test.name;
      continue;
    }
    EXPECT_NE(repaired.find(test.expected), std::string::npos) << test.name << "\n" << repaired;
    EXPECT_EQ(repaired.find(test.absent), std::string::npos) << test.name << "\n" << repaired;
    // The code space decides how many bytes make up one code, so a rewritten map has to carry it
    // over.
    EXPECT_NE(repaired.find("<0000> <FFFF>\nendcodespacerange"), std::string::npos) << test.name;
  }
}

// The entry for <01> forces a rewrite, and the rest of the map has to survive it. D83DDE00 is the
// UTF-16 pair for U+1F600 and must stay together as one value; the range from <20> to <7E> holds
// no radical and stays a range rather than being split into single entries.
TEST(RepairToUnicode, KeepsUnchangedRangesAndSurrogatePairs) {
  const std::string repaired = repair_to_unicode(
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
      "2 beginbfchar\n<01> <2F00>\n<02> <D83DDE00>\nendbfchar\n"
      "1 beginbfrange\n<20> <7E> <0020>\nendbfrange\n");
  EXPECT_NE(repaired.find("<01> <4E00>"), std::string::npos) << repaired;
  EXPECT_NE(repaired.find("<02> <D83DDE00>"), std::string::npos) << repaired;
  EXPECT_NE(repaired.find("<20> <7E> <0020>"), std::string::npos) << repaired;
  EXPECT_NE(repaired.find("<00> <FF>"), std::string::npos) << repaired;
}

// Gives each test a directory of its own, named after the random seed and the test. The print file
// and the target both live there, so a test can list the directory to find leftovers.
class PdfFinish : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vitaloom-finish-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same name can come up again in a later run, and a run that was killed never reached
    // TearDown, so old content is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    printed_ = dir_ / "printed.pdf";
    // The space in the name makes the tests that use this fixture cover a path with a space as
    // well.
    target_ = dir_ / "Mo Di.pdf";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_, printed_, target_;
};

// Follows one document through all the repairs at once. The link's numbers: x 100 px becomes 75 pt
// and the right edge at 150 px becomes 112.5 pt; the top at 200 px lies 150 pt below the page's
// upper edge, and the bottom at 210 px lies 157.5 pt below it.
TEST_F(PdfFinish, RepairsTheTextLayerAddsLinksAndMetadata) {
  write_all(printed_, sample_pdf());
  PdfFinishing finishing;
  finishing.title = "墨翟（墨子）— 简历";
  finishing.author = "墨翟（墨子）";
  finishing.language = "zh-CN";
  finishing.creator = "Vitaloom 1.2.1";
  // A link 100 px in from the left and 200 px down, 50 x 10 px, on the only page.
  finishing.links = {{0, 100, 200, 50, 10, "mailto:mozi@example.com"},
                     {3, 0, 0, 1, 1, "https://elsewhere.example/"}};  // no such page: skipped

  // A default Status stands for success. ASSERT ends the test here on failure, because the checks
  // below need the target file to exist.
  ASSERT_EQ(finish_pdf_into(printed_, target_, finishing), Status{});
  EXPECT_FALSE(fs::exists(printed_)) << "the print file is left behind";

  QPDF pdf;
  pdf.processFile(target_.c_str());
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  // getUTF8Value decodes the PDF string whatever its encoding, so the comparison holds for Chinese
  // text without fixing how the string is stored.
  EXPECT_EQ(info.getKey("/Title").getUTF8Value(), finishing.title);
  EXPECT_EQ(info.getKey("/Author").getUTF8Value(), finishing.author);
  EXPECT_EQ(info.getKey("/Creator").getUTF8Value(), "Vitaloom 1.2.1");
  // The producer comes from the printed file; finishing fills in the other entries but must not
  // drop this one.
  EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "Skia/PDF m139");
  EXPECT_EQ(pdf.getRoot().getKey("/Lang").getUTF8Value(), "zh-CN");
  // Title, creator and language are also stated in the XMP packet, apart from /Info and /Lang, so
  // each place is checked by itself.
  const std::string xmp = stream_text(pdf.getRoot().getKey("/Metadata"));
  EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">墨翟（墨子）— 简历</rdf:li>"),
            std::string::npos)
      << xmp;
  EXPECT_NE(xmp.find("<xmp:CreatorTool>Vitaloom 1.2.1</xmp:CreatorTool>"), std::string::npos);
  EXPECT_NE(xmp.find("<rdf:li>zh-CN</rdf:li>"), std::string::npos);

  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(pages.size(), 1U);
  QPDFObjectHandle annots = pages[0].getObjectHandle().getKey("/Annots");
  ASSERT_TRUE(annots.isArray());
  // Two links went in. The one for page 3 has no page to go on and is dropped without making the
  // whole call fail. Pages count from 0.
  ASSERT_EQ(annots.getArrayNItems(), 1);
  QPDFObjectHandle link = annots.getArrayItem(0);
  EXPECT_EQ(link.getKey("/Subtype").getName(), "/Link");
  EXPECT_EQ(link.getKey("/A").getKey("/URI").getStringValue(), "mailto:mozi@example.com");
  const auto rect = link.getKey("/Rect").getArrayAsRectangle();
  // 0.75 pt per CSS pixel; PDF's y runs upwards from the page's foot.
  EXPECT_NEAR(rect.llx, 75.0, 0.01);
  EXPECT_NEAR(rect.urx, 112.5, 0.01);
  EXPECT_NEAR(rect.ury, 841.8898 - 150.0, 0.01);
  EXPECT_NEAR(rect.lly, 841.8898 - 157.5, 0.01);

  const std::string cmap = stream_text(pages[0]
                                           .getObjectHandle()
                                           .getKey("/Resources")
                                           .getKey("/Font")
                                           .getKey("/F1")
                                           .getKey("/ToUnicode"));
  // The single entry for 0003 changes its value, while 0010 was the start of a range in the
  // printed map and now has an entry of its own.
  EXPECT_NE(cmap.find("<0003> <4E00>"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("<0010> <5DE5>"), std::string::npos) << cmap;
  EXPECT_EQ(cmap.find("2F00"), std::string::npos) << cmap;
}

// Failure has two rules: the target is either absent or exactly as it was, and the print file is
// removed as on success. The loop runs before any target exists; the last part then puts one there
// and tries a broken file that does begin with a PDF header.
TEST_F(PdfFinish, DamagedInputFailsAndLeavesNoFileOrTheOldOne) {
  const std::string whole = sample_pdf();
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a PDF", "hello, world\n"},
      {"cut short", whole.substr(0, whole.size() / 2)},
  };
  for (const auto& test : cases) {
    write_all(printed_, test.bytes);
    // The empty braces are a default PdfFinishing: no title, author, language or links. Other
    // tests use the same to look at the repairs that need no details.
    const Status outcome = finish_pdf_into(printed_, target_, {});
    EXPECT_FALSE(outcome.has_value()) << test.name;
    EXPECT_FALSE(fs::exists(target_)) << test.name;
    EXPECT_FALSE(fs::exists(printed_)) << test.name;
  }
  // An existing file stays as it was.
  write_all(target_, "the old PDF");
  write_all(printed_, "%PDF-1.4\nbroken");
  EXPECT_FALSE(finish_pdf_into(printed_, target_, {}).has_value());
  EXPECT_EQ(read_all(target_), "the old PDF");
  // Listing the directory catches more than the print file: a half-written temporary file next to
  // the target would show up here too.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path(), target_) << "left behind: " << entry.path();
  }
}

// A page in two two-byte fonts (/F1, /F2: two files of one split font) whose glyphs are all
// 600 thousandths wide, drawn as `content` shows them.
std::string spaced_pdf(const std::string& content) {
  QPDF pdf;
  pdf.emptyPDF();
  // Widths of a two-byte font live in its descendant. /DW is the default advance in thousandths of
  // the font size, so 600 means 6 units at size 10. /F1 and /F2 both refer to this one object.
  QPDFObjectHandle cid = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /CIDFontType2 /CIDToGIDMap /Identity /DW 600 >>"));
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Mono /Encoding /Identity-H >>"));
  font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid}));
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>"));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
  page.getKey("/Resources").getKey("/Font").replaceKey("/F2", font.shallowCopy());
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// The first case in numbers: the pen moves 8.2 where the glyph advances 6, so 2.2 is spacing,
// which at size 10 is 0.22 em or 220 thousandths. The new default advance is 600 + 220 = 820, and
// the font's name ends in the hundredths, ls22. A single glyph, or a string shown in one piece,
// has no move to measure and keeps /F1.
TEST_F(PdfFinish, LetterSpacedRunsGetAFontWhoseAdvancesIncludeTheSpacing) {
  // At size 10 a glyph advances 6; each move beyond that is letter spacing.
  const struct {
    const char* name;
    const char* content;
    const char* font;  // the font the text object uses afterwards
    double width;      // its default advance
  } cases[] = {
      {"three letters, 0.22 em apart",
       "BT /F1 10 Tf <0001> Tj 8.2 0 Td <0002> Tj 8.2 0 Td <0003> Tj ET", "/F1-ls22", 820},
      // A run cut short by a line break ("C." at a line's end).
      {"two letters", "BT /F1 10 Tf <0001> Tj 7.2 0 Td <0002> Tj ET", "/F1-ls12", 720},
      {"no spacing", "BT /F1 10 Tf <0001> Tj 6 0 Td <0002> Tj 6 0 Td <0003> Tj ET", "/F1", 600},
      {"one letter", "BT /F1 10 Tf <0001> Tj ET", "/F1", 600},
      {"shown as one string", "BT /F1 10 Tf <000100020003> Tj ET", "/F1", 600},
  };
  for (const auto& test : cases) {
    write_all(printed_, spaced_pdf(test.content));
    ASSERT_EQ(finish_pdf_into(printed_, target_, {}), Status{}) << test.name;
    QPDF pdf;
    pdf.processFile(target_.c_str());
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages()[0];
    const std::string content = stream_text(page.getObjectHandle().getKey("/Contents"));
    // The size is part of the search text so that /F1 can't match the beginning of /F1-ls22.
    EXPECT_NE(content.find(std::string(test.font) + " 10 Tf"), std::string::npos)
        << test.name << ": " << content;
    // A font named in the content must also be in the page's resources under that same name, or a
    // viewer could not find it.
    QPDFObjectHandle font =
        page.getObjectHandle().getKey("/Resources").getKey("/Font").getKey(test.font);
    ASSERT_TRUE(font.isDictionary()) << test.name;
    EXPECT_NEAR(font.getKey("/DescendantFonts").getArrayItem(0).getKey("/DW").getNumericValue(),
                test.width, 0.01)
        << test.name;
  }
}

// The fonts each text object selects, in content order.
std::string fonts_shown(const fs::path& file) {
  QPDF pdf;
  pdf.processFile(file.c_str());
  const std::string content = stream_text(
      QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Contents"));
  std::string fonts;
  // The hyphen in the character class lets the match take in a suffix such as -ls14; without it
  // the renamed fonts would not match at all, as a space has to follow the name.
  const std::regex selection(R"((/F[\w-]+) [\d.]+ Tf)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), selection);
       it != std::sregex_iterator(); ++it) {
    fonts += (fonts.empty() ? "" : " ") + (*it)[1].str();
  }
  return fonts;
}

// The first case in numbers: glyphs at 0, 7.4 and 14.8 are 1.4 further apart than... their advance
// of 6, which is 0.14 em at size 10. The run alternates between two fonts, so each of them needs
// its own ls14 variant. Two glyphs are enough for a run, even when they come from different fonts.
TEST_F(PdfFinish, LetterSpacingIsFollowedAcrossTextObjectsOnOneLineOnly) {
  // Each glyph of a split font in a text object of its own, placed by its own matrix; at
  // size 10 a glyph advances 6.
  const auto at = [](const char* font, double x, double y, const char* glyphs) {
    // std::to_string writes six decimals, so 7.4 appears as 7.400000 in the content and positions
    // have to be read as numbers.
    return std::string("BT /") + font + " 10 Tf 1 0 0 -1 " + std::to_string(x) + " " +
           std::to_string(y) + " Tm <" + glyphs + "> Tj ET\n";
  };
  // The unchanged cases each break one condition of a run. The word ends at 12 and the value
  // starts at 14, but the word's own letters touch, so the 0.2 em is a gap between texts. In the
  // case just before other text, the second glyph ends at 14.4; with an advance of 8.4 it would
  // end at 16.8, only 1.1 before the text at 17.9. The TJ case has the same 0.14 em step, yet
  // stays as it is.
  const struct {
    const char* name;
    std::string content;
    const char* fonts;  // afterwards
  } cases[] = {
      {"three files, 0.14 em apart",
       at("F1", 0, 100, "0001") + at("F2", 7.4, 100, "0002") + at("F1", 14.8, 100, "0003"),
       "/F1-ls14 /F2-ls14 /F1-ls14"},
      {"two glyphs of two files", at("F1", 0, 100, "0001") + at("F2", 7.2, 100, "0002"),
       "/F1-ls12 /F2-ls12"},
      {"a spaced object and a one-glyph object",
       "BT /F1 10 Tf 1 0 0 -1 0 100 Tm <0001> Tj 7.4 0 Td <0002> Tj ET\n" +
           at("F2", 14.8, 100, "0003"),
       "/F1-ls14 /F2-ls14"},
      {"unspaced text", at("F1", 0, 100, "00010002") + at("F2", 12, 100, "0003"), "/F1 /F2"},
      {"a word, then a value 0.2 em after it",
       at("F1", 0, 100, "00010002") + at("F2", 14, 100, "0003"), "/F1 /F2"},
      {"columns on one baseline", at("F1", 0, 100, "0001") + at("F2", 200, 100, "0002"), "/F1 /F2"},
      {"one glyph per line", at("F1", 0, 100, "0001") + at("F2", 7.4, 112, "0002"), "/F1 /F2"},
      {"two sizes", at("F1", 0, 100, "0001") + "BT /F2 12 Tf 1 0 0 -1 7.4 100 Tm <0002> Tj ET",
       "/F1 /F2"},
      {"two transformations",
       "q 1 0 0 1 0 0 cm " + at("F1", 0, 100, "0001") + "Q q 1 0 0 1 50 0 cm " +
           at("F2", 7.4, 100, "0002") + "Q",
       "/F1 /F2"},
      // Wider advances would bring the run's end within a word gap of the next text.
      {"a spaced run just before other text",
       at("F1", 0, 100, "0001") + at("F2", 8.4, 100, "0002") + at("F1", 17.9, 100, "0003"),
       "/F1 /F2 /F1"},
      {"shown with TJ",
       "BT /F1 10 Tf 1 0 0 -1 0 100 Tm [<0001> -140 <0002>] TJ ET\n" + at("F2", 14.8, 100, "0003"),
       "/F1 /F2"},
  };
  for (const auto& test : cases) {
    write_all(printed_, spaced_pdf(test.content));
    ASSERT_EQ(finish_pdf_into(printed_, target_, {}), Status{}) << test.name;
    // The fonts are compared as one string in content order, which also shows that no text object
    // was lost or moved.
    EXPECT_EQ(fonts_shown(target_), test.fonts) << test.name;
  }
}

// A page showing one glyph of a Type 3 font as the engine prints colour emoji: glyphs
// named by number in a glyph space of 2048 units, drawn upside down.
std::string type3_pdf(const std::string& differences, int last_char) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle widths = QPDFObjectHandle::newArray();
  // /Widths needs one entry for each code from /FirstChar to /LastChar, so last_char also sets the
  // array's length. Code 2, the one the page shows, is the only one with a width.
  for (int code = 0; code <= last_char; ++code) {
    widths.appendItem(QPDFObjectHandle::newReal(code == 2 ? 2550 : 0, 1));
  }
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 508 2556 -1898] /FirstChar 0"
      " /FontMatrix [0.00048828125 0 0 -0.00048828125 0 0] /Resources << >> >>"));
  font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(last_char));
  font.replaceKey("/Widths", widths);
  font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Type /Encoding /Differences [" +
                                                       differences + "] >>"));
  QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
  // The glyph /a exists in all cases; what sets the "letter" case apart is that its /Differences
  // uses the name.
  for (const char* name : {"/g0", "/g3C3", "/a"}) {
    procs.replaceKey(name, QPDFObjectHandle::newStream(&pdf, "2550 0 d0 0 0 100 100 re f\n"));
  }
  font.replaceKey("/CharProcs", procs);
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>"));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                   &pdf, "BT /F1 11 Tf 1 0 0 -1 100 100 Tm <02> Tj ET\n"));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// The added glyph takes the code after the highest one in use. With /LastChar 2 that is 3; when
// /Differences also names code 9, it is 10, although the widths stop at 2. A font that already
// reaches 255 has no one-byte code left, and a font with a glyph named by a letter is left alone.
TEST_F(PdfFinish, Type3FontsNameAnEmptyGlyphThatGivesTheirSizeAway) {
  const struct {
    const char* name;
    std::string differences;
    int last_char;
    int added;  // the code of the added "m", or -1 for none
  } cases[] = {
      {"glyphs named by number", "0 /g0 /g0 /g3C3", 2, 3},
      {"named further than the widths reach", "0 /g0 /g0 /g3C3 9 /g0", 2, 10},
      {"a glyph named by a letter", "0 /g0 /g0 /a", 2, -1},
      {"every code in use", "0 /g0 /g0 /g3C3", 255, -1},
  };
  for (const auto& test : cases) {
    write_all(printed_, type3_pdf(test.differences, test.last_char));
    ASSERT_EQ(finish_pdf_into(printed_, target_, {}), Status{}) << test.name;
    QPDF pdf;
    pdf.processFile(target_.c_str());
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle();
    QPDFObjectHandle font = page.getKey("/Resources").getKey("/Font").getKey("/F1");
    // The page's content must stay the same byte for byte: the new glyph is defined in the font
    // but never shown.
    EXPECT_EQ(stream_text(page.getKey("/Contents")),
              "BT /F1 11 Tf 1 0 0 -1 100 100 Tm <02> Tj ET\n")
        << test.name;
    QPDFObjectHandle differences = font.getKey("/Encoding").getKey("/Differences");
    const int count = differences.getArrayNItems();
    // Without an addition the font must be untouched, so both the missing procedure and the old
    // /LastChar are checked.
    if (test.added < 0) {
      EXPECT_FALSE(font.getKey("/CharProcs").hasKey("/m")) << test.name;
      EXPECT_EQ(font.getKey("/LastChar").getIntValueAsInt(), test.last_char) << test.name;
      continue;
    }
    ASSERT_GE(count, 2) << test.name;
    // /Differences is a list of start codes, each followed by names, so appending a number and a
    // name at the end leaves the earlier entries valid.
    EXPECT_EQ(differences.getArrayItem(count - 2).getIntValueAsInt(), test.added) << test.name;
    EXPECT_EQ(differences.getArrayItem(count - 1).getName(), "/m") << test.name;
    EXPECT_EQ(font.getKey("/LastChar").getIntValueAsInt(), test.added) << test.name;
    QPDFObjectHandle widths = font.getKey("/Widths");
    // The array has to reach the new code without holes: for code 10 it grows from 3 entries to
    // 11.
    ASSERT_EQ(widths.getArrayNItems(), test.added + 1) << test.name;
    // Read as an advance (times the matrix) it is the 0.6 em that extractors take "m" for.
    EXPECT_NEAR(widths.getArrayItem(test.added).getNumericValue() * 0.00048828125, 0.6, 1e-4)
        << test.name;
    EXPECT_NEAR(widths.getArrayItem(2).getNumericValue(), 2550, 1e-6) << test.name;
    const std::string glyph = stream_text(font.getKey("/CharProcs").getKey("/m"));
    EXPECT_TRUE(glyph.ends_with(" 0 d0\n")) << test.name << ": " << glyph;  // draws nothing
  }
}

// A page in one two-byte font, 600 thousandths a glyph, whose codes read: 1 ش, 2 ر, 3 ع,
// 4 ب, 5 a fatha (a mark, no advance), 10 A, 11 B, 20 a space, 30 the digit 2.
std::string right_to_left_pdf(const std::string& content) {
  QPDF pdf;
  pdf.emptyPDF();
  // /W overrides /DW for code 5 alone, which gives the mark a width of 0. Without it the mark
  // would count as a glyph 6 wide at size 10.
  QPDFObjectHandle cid = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /CIDFontType2 /CIDToGIDMap /Identity /DW 600 /W [5 [0]] >>"));
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Sans /Encoding /Identity-H >>"));
  font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid}));
  font.replaceKey(
      "/ToUnicode",
      QPDFObjectHandle::newStream(
          &pdf,
          "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
          "9 beginbfchar\n<0001> <0634>\n<0002> <0631>\n<0003> <0639>\n<0004> <0628>\n"
          "<0005> <064E>\n<0010> <0041>\n<0011> <0042>\n<0020> <0020>\n<0030> <0032>\n"
          "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>"));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// The glyphs a content stream draws at absolute places, in drawing order: "code@x,y".
std::vector<std::string> placed_glyphs(const std::string& content) {
  std::vector<std::string> glyphs;
  // Matches a text matrix followed directly by one shown string. Text shown with TJ does not match
  // and yields no glyphs. Numbers go through std::stod and back, so 6 and 6.000000 compare as
  // equal.
  const std::regex placed(R"(1 0 0 -1 ([\d.]+) ([\d.]+) Tm <(\w+)> Tj)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), placed);
       it != std::sregex_iterator(); ++it) {
    glyphs.push_back((*it)[3].str() + "@" + std::to_string(std::stod((*it)[1].str())) + "," +
                     std::to_string(std::stod((*it)[2].str())));
  }
  return glyphs;
}

// The font size selected last before `marker` in a content stream.
std::string size_before(const std::string& content, const std::string& marker) {
  // If the marker is missing, find returns npos and the whole content is searched. Without a font
  // selection the result is empty.
  const std::string head = content.substr(0, content.find(marker));
  const std::regex selection(R"(/F\w+ ([\d.]+) Tf)");
  std::string size;
  for (auto it = std::sregex_iterator(head.begin(), head.end(), selection);
       it != std::sregex_iterator(); ++it) {
    size = (*it)[1].str();
  }
  return size;
}

// Words change places while the glyphs inside a word keep their left-to-right order: the pair is
// seen as 3 4, space, 1 2 and is drawn as 1 2, space, 3 4. Digits between Arabic words move as a
// word and stay 30 30. A line with a single Arabic word, or with Latin between the words, keeps
// its order, as does text interrupted by a new line or a colour change.
TEST_F(PdfFinish, RightToLeftWordsAreDrawnInReadingOrderWhereTheyWere) {
  // Each glyph in a text object of its own, as the engine draws a line of several fonts; at
  // size 10 a glyph advances 6, so glyphs 6 apart touch and a space is a glyph too.
  const auto at = [](double x, const char* glyph, double y = 100) {
    return "BT /F1 10 Tf 1 0 0 -1 " + std::to_string(x) + " " + std::to_string(y) + " Tm <" +
           glyph + "> Tj ET\n";
  };
  // The words as seen, left to right.
  const std::string arabic_pair =
      at(0, "0003") + at(6, "0004") + at(12, "0020") + at(18, "0001") + at(24, "0002");
  const struct {
    const char* name;
    std::string content;
    std::string drawn;  // codes in drawing order afterwards
  } cases[] = {
      {"two Arabic words", arabic_pair, "0001 0002 0020 0003 0004"},
      {"two Arabic words, then Latin", arabic_pair + at(30, "0020") + at(36, "0010"),
       "0001 0002 0020 0003 0004 0020 0010"},
      {"a number between Arabic words",
       at(0, "0003") + at(6, "0020") + at(12, "0030") + at(18, "0030") + at(24, "0020") +
           at(30, "0001"),
       "0001 0020 0030 0030 0020 0003"},
      {"a mark on the last letter of a word",
       at(0, "0003") + at(6, "0004") + at(8, "0005") + at(12, "0020") + at(18, "0001"),
       "0001 0020 0003 0004 0005"},
      {"one Arabic word beside Latin", at(0, "0010") + at(6, "0020") + at(12, "0001"),
       "0010 0020 0001"},
      {"Latin between Arabic words",
       at(0, "0003") + at(6, "0020") + at(12, "0010") + at(18, "0020") + at(24, "0001"),
       "0003 0020 0010 0020 0001"},
      {"two lines", at(0, "0003") + at(6, "0020") + at(12, "0001", 112), "0003 0020 0001"},
      {"a colour between the words", at(0, "0003") + at(6, "0020") + "0 0 1 rg\n" + at(12, "0001"),
       "0003 0020 0001"},
      {"shown with TJ", "BT /F1 10 Tf 1 0 0 -1 0 100 Tm [<0003> <0020> <0001>] TJ ET\n", ""},
      // The last object sets no font: it draws in the one the objects before it left.
      {"a font size left to the next object",
       at(0, "0003") + at(6, "0020") +
           "BT /F1 10 Tf 1 0 0 -1 12 100 Tm <0001> Tj /F1 12 Tf ET\n"
           "BT 1 0 0 -1 0 200 Tm <0010> Tj ET\n",
       "0001 0020 0003 0010"},
  };
  for (const auto& test : cases) {
    write_all(printed_, right_to_left_pdf(test.content));
    ASSERT_EQ(finish_pdf_into(printed_, target_, {}), Status{}) << test.name;
    QPDF pdf;
    pdf.processFile(target_.c_str());
    const std::string content = stream_text(
        QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Contents"));
    std::vector<std::string> before = placed_glyphs(test.content);
    std::vector<std::string> after = placed_glyphs(content);
    std::string drawn;
    for (const std::string& glyph : after) {
      // The first four characters are the code; the position after the @ is left out here and
      // compared below.
      drawn += (drawn.empty() ? "" : " ") + glyph.substr(0, 4);
    }
    EXPECT_EQ(drawn, test.drawn) << test.name << ": " << content;
    // In this case the first word's object sets size 12 after its glyph, and the last object
    // relies on that. Reordering the objects must not change which size is in force when it draws.
    if (test.content.find("0 200 Tm") != std::string::npos) {
      EXPECT_EQ(size_before(content, "0 200 Tm"), "12") << test.name << ": " << content;
    }
    // Every glyph is drawn once, where it was.
    std::ranges::sort(before);
    // Sorting removes the order, so what remains is a comparison of glyphs and positions. It has
    // to come after drawn is built from the unsorted list.
    std::ranges::sort(after);
    EXPECT_EQ(after, before) << test.name;
  }
}

TEST(FinishingArguments, ReadsThePageDetailsAndRefusesUnsafeOnes) {
  const Json good = Json::parse(R"json({
    "path": "/tmp/a.pdf", "title": "Mo Di (Mozi) — Résumé", "author": "Mo Di (Mozi)",
    "language": "en",
    "links": [{"page": 1, "x": 1.5, "y": 2, "width": 30, "height": 12, "uri": "tel:+302105550199"}]
  })json");
  const auto finishing = finishing_from_args(good, "export_resume_pdf");
  ASSERT_TRUE(finishing.has_value()) << finishing.error();
  EXPECT_EQ(finishing->title, "Mo Di (Mozi) — Résumé");
  EXPECT_EQ(finishing->language, "en");
  ASSERT_EQ(finishing->links.size(), 1U);
  // A page number can be accepted here without a PDF at hand; finish_pdf_into is what skips a link
  // whose page does not exist.
  EXPECT_EQ(finishing->links[0].page, 1);
  EXPECT_EQ(finishing->links[0].uri, "tel:+302105550199");

  // The page details are optional: arguments with nothing but a path are accepted.
  EXPECT_TRUE(finishing_from_args(Json{{"path", "/a.pdf"}}, "export_resume_pdf").has_value());

  // Each entry breaks one rule: a title that is not a string, a language with markup characters
  // (it ends up inside the XMP), links that are not an array, the schemes javascript and file, a
  // space in the address, a negative page, and a coordinate given as a string.
  const char* refused[] = {
      R"json({"title": 5})json",
      R"json({"language": "en\"/><x"})json",
      R"json({"links": {}})json",
      R"json({"links": [{"page": 0, "x": 0, "y": 0, "width": 1, "height": 1, "uri": "javascript:alert(1)"}]})json",
      R"json({"links": [{"page": 0, "x": 0, "y": 0, "width": 1, "height": 1, "uri": "file:///etc/passwd"}]})json",
      R"json({"links": [{"page": 0, "x": 0, "y": 0, "width": 1, "height": 1, "uri": "https://a b"}]})json",
      R"json({"links": [{"page": -1, "x": 0, "y": 0, "width": 1, "height": 1, "uri": "https://a"}]})json",
      R"json({"links": [{"page": 0, "x": "0", "y": 0, "width": 1, "height": 1, "uri": "https://a"}]})json",
  };
  for (const char* args : refused) {
    const auto outcome = finishing_from_args(Json::parse(args), "export_resume_pdf");
    // The error may be read only when there is no value, so this has to be an ASSERT. The message
    // must name the tool passed as the second argument.
    ASSERT_FALSE(outcome.has_value()) << args;
    EXPECT_NE(outcome.error().find("export_resume_pdf"), std::string::npos) << outcome.error();
  }
}

}  // namespace
}  // namespace vitaloom
