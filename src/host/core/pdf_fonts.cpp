#include "core/pdf_fonts.hpp"

#include <hb-subset.h>
#include <hb.h>

#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <vector>

namespace vitaloom {

namespace {

template <class T, void (*Destroy)(T*)>
struct HbDeleter {
  void operator()(T* handle) const { Destroy(handle); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using SubsetInput =
    std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

// A dictionary's entry, or null for anything that is not a dictionary. (qpdf warns about
// lookups in other objects, and the finishing treats warnings as damage.)
QPDFObjectHandle entry(QPDFObjectHandle dictionary, const char* key) {
  return dictionary.isDictionary() ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}

// The only descendant of a Type0 font, or null.
QPDFObjectHandle descendant(const QPDFObjectHandle& font) {
  QPDFObjectHandle descendants = entry(font, "/DescendantFonts");
  if (!descendants.isArray() || descendants.getArrayNItems() != 1) {
    return QPDFObjectHandle::newNull();
  }
  return descendants.getArrayItem(0);
}

QPDFObjectHandle true_type_program(const QPDFObjectHandle& font) {
  QPDFObjectHandle program = entry(entry(font, "/FontDescriptor"), "/FontFile2");
  return program.isStream() ? program : QPDFObjectHandle::newNull();
}

// The embedded program of a CID-keyed TrueType font whose codes are glyph ids, or null.
QPDFObjectHandle identity_program(const QPDFObjectHandle& font) {
  if (!entry(font, "/Subtype").isNameAndEquals("/Type0")) return QPDFObjectHandle::newNull();
  if (!entry(font, "/Encoding").isNameAndEquals("/Identity-H")) {
    return QPDFObjectHandle::newNull();
  }
  QPDFObjectHandle cid_font = descendant(font);
  QPDFObjectHandle map = entry(cid_font, "/CIDToGIDMap");
  if (!entry(cid_font, "/Subtype").isNameAndEquals("/CIDFontType2") ||
      (!map.isNull() && !map.isNameAndEquals("/Identity"))) {
    return QPDFObjectHandle::newNull();
  }
  return true_type_program(cid_font);
}

// Every embedded TrueType program of the file, and whether all fonts that use it are of the
// kind `identity_program` follows.
struct Programs {
  std::map<QPDFObjGen, QPDFObjectHandle> streams;
  std::set<QPDFObjGen> unfollowed;
  // The font descriptors that point at each program.
  std::map<QPDFObjGen, std::vector<QPDFObjectHandle>> descriptors;
};

Programs embedded_programs(QPDF& pdf) {
  Programs programs;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isDictionary()) continue;
    if (object.getKey("/Type").isNameAndEquals("/FontDescriptor")) {
      QPDFObjectHandle program = object.getKey("/FontFile2");
      if (!program.isStream()) continue;
      programs.streams.emplace(program.getObjGen(), program);
      programs.descriptors[program.getObjGen()].push_back(object);
      continue;
    }
    if (!object.getKey("/Type").isNameAndEquals("/Font")) continue;
    QPDFObjectHandle subtype = object.getKey("/Subtype");
    if (subtype.isNameAndEquals("/Type0")) {
      QPDFObjectHandle program = true_type_program(descendant(object));
      if (program.isStream() && !identity_program(object).isStream()) {
        programs.unfollowed.insert(program.getObjGen());
      }
    } else if (!subtype.isNameAndEquals("/CIDFontType2")) {
      // A simple TrueType font: its codes go through an encoding this does not follow.
      QPDFObjectHandle program = true_type_program(object);
      if (program.isStream()) programs.unfollowed.insert(program.getObjGen());
    }
  }
  return programs;
}

// Collects the glyph ids shown with each program by one content stream: the operands of
// the text-showing operators under the font chosen by the last Tf.
class GlyphCollector final : public QPDFObjectHandle::ParserCallbacks {
 public:
  GlyphCollector(const QPDFObjectHandle& fonts, std::map<QPDFObjGen, std::set<unsigned>>& used,
                 std::set<QPDFObjGen>& unfollowed, bool& unsure)
      : fonts_(fonts), used_(used), unfollowed_(unfollowed), unsure_(unsure) {}

  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    if (op == "Tf" && operands_.size() == 2 && operands_[0].isName()) {
      choose(operands_[0].getName());
    } else if ((op == "Tj" || op == "'") && operands_.size() == 1) {
      show(operands_[0]);
    } else if (op == "\"" && operands_.size() == 3) {
      show(operands_[2]);
    } else if (op == "TJ" && operands_.size() == 1 && operands_[0].isArray()) {
      for (QPDFObjectHandle item : operands_[0].aitems()) {
        if (item.isString()) show(item);
      }
    }
    operands_.clear();
  }

  void handleEOF() override {}

 private:
  void choose(const std::string& name) {
    program_.reset();
    QPDFObjectHandle font = entry(fonts_, name.c_str());
    if (!font.isDictionary()) {
      unsure_ = true;
      return;
    }
    QPDFObjectHandle program = identity_program(font);
    if (program.isStream()) {
      program_ = program.getObjGen();
      return;
    }
    // Shown another way: its program, if it has one, stays whole.
    QPDFObjectHandle inner = descendant(font);
    QPDFObjectHandle descriptor = entry(inner.isDictionary() ? inner : font, "/FontDescriptor");
    for (const char* key : {"/FontFile2", "/FontFile3", "/FontFile"}) {
      QPDFObjectHandle stream = entry(descriptor, key);
      if (stream.isStream()) unfollowed_.insert(stream.getObjGen());
    }
  }

  void show(QPDFObjectHandle text) {
    if (!program_ || !text.isString()) return;
    const std::string bytes = text.getStringValue();
    std::set<unsigned>& glyphs = used_[*program_];
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
      glyphs.insert((static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8U) |
                    static_cast<unsigned char>(bytes[at + 1]));
    }
  }

  QPDFObjectHandle fonts_;
  std::map<QPDFObjGen, std::set<unsigned>>& used_;
  std::set<QPDFObjGen>& unfollowed_;
  std::vector<QPDFObjectHandle> operands_;
  bool& unsure_;
  std::optional<QPDFObjGen> program_;
};

QPDFObjectHandle font_resources(const QPDFObjectHandle& resources) {
  return entry(resources, "/Font");
}

}  // namespace

Result<std::string> subset_true_type(std::string_view program, const std::set<unsigned>& glyphs) {
  Blob blob(hb_blob_create(program.data(), static_cast<unsigned>(program.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  Face face(hb_face_create(blob.get(), 0));
  const unsigned count = hb_face_get_glyph_count(face.get());
  if (count == 0) return fail("The font program has no glyphs");
  SubsetInput input(hb_subset_input_create_or_fail());
  if (!input) return fail("Out of memory while subsetting a font");
  hb_set_t* keep = hb_subset_input_glyph_set(input.get());
  hb_set_add(keep, 0);  // .notdef
  for (const unsigned glyph : glyphs) {
    if (glyph < count) hb_set_add(keep, glyph);
  }
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag :
       {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
        HB_TAG('k', 'e', 'r', 'n'), HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'),
        HB_TAG('m', 'o', 'r', 'x'), HB_TAG('S', 'T', 'A', 'T')}) {
    hb_set_add(drop, tag);
  }
  hb_subset_input_set_flags(input.get(),
                            HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  Face subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return fail("The font program could not be subset");
  Blob out(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  if (data == nullptr || length == 0) return fail("The font program could not be subset");
  return std::string(data, length);
}

void subset_embedded_fonts(QPDF& pdf) {
  Programs programs = embedded_programs(pdf);
  std::map<QPDFObjGen, std::set<unsigned>> used;
  bool unsure = false;
  const auto collect = [&](const QPDFObjectHandle& resources, auto&& parse) {
    GlyphCollector collector(font_resources(resources), used, programs.unfollowed, unsure);
    parse(collector);
  };
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    collect(page.getAttribute("/Resources", false),
            [&](GlyphCollector& collector) { page.parseContents(&collector); });
  }
  // Everything else that draws: form XObjects (appearances too) and tiling patterns.
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    QPDFObjectHandle pattern = dict.getKey("/PatternType");
    if (!dict.getKey("/Subtype").isNameAndEquals("/Form") &&
        !(pattern.isInteger() && pattern.getIntValue() == 1)) {
      continue;
    }
    collect(dict.getKey("/Resources"),
            [&](GlyphCollector& collector) { object.parseAsContents(&collector); });
  }
  // A font that could not be told apart: any program may be drawn in ways not seen.
  if (unsure) return;

  // The same program embedded several times becomes one, cut to the glyphs of all of them.
  // The engine writes equal programs with equal filters and bytes, so they are compared as
  // stored, and only one of each is decoded.
  const auto text = [](const std::shared_ptr<Buffer>& data) {
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  };
  std::map<std::string, std::vector<QPDFObjGen>> copies;
  for (auto& [id, stream] : programs.streams) {
    if (programs.unfollowed.contains(id)) continue;
    QPDFObjectHandle dict = stream.getDict();
    const std::string filters =
        dict.getKey("/Filter").unparse() + dict.getKey("/DecodeParms").unparse();
    copies[filters + "\n" + text(stream.getRawStreamData())].push_back(id);
  }
  for (const auto& [stored, ids] : copies) {
    const std::string bytes =
        text(programs.streams.at(ids.front()).getStreamData(qpdf_dl_generalized));
    std::set<unsigned> glyphs;
    for (const QPDFObjGen& id : ids) {
      if (const auto found = used.find(id); found != used.end()) {
        glyphs.insert(found->second.begin(), found->second.end());
      }
    }
    Result<std::string> cut = subset_true_type(bytes, glyphs);
    if (!cut) continue;  // keep the whole program: it still draws and reads right
    QPDFObjectHandle kept = programs.streams.at(ids.front());
    const auto length = static_cast<long long>(cut->size());
    kept.replaceStreamData(*cut, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    kept.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(length));
    for (const QPDFObjGen& id : ids) {
      for (QPDFObjectHandle descriptor : programs.descriptors[id]) {
        descriptor.replaceKey("/FontFile2", kept);
      }
    }
  }
}

}  // namespace vitaloom
