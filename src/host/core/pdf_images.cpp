/*
 * Re-encodes larger, plain Flate-compressed images of a PDF as JPEG where that takes fewer bytes.
 * One pass over the document's objects rules images out by their dictionary entries first, so only
 * likely candidates are decoded. The decoded pixels are checked against the stated dimensions and
 * encoded in memory. An image's stream is replaced in place, and only once its complete JPEG has
 * proved smaller.
 */
#include "core/pdf_images.hpp"

// Pl_DCT.hh includes jpeglib.h, which needs <cstddef> first.
#include <cstddef>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_DCT.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

namespace vitaloom {

namespace {

// Smaller pictures are icons and the like, where JPEG's blur shows and saves little.
constexpr int min_side = 64;
constexpr int quality = 88;

class Quality final : public Pl_DCT::CompressConfig {
 public:
  // TRUE keeps the quantization values within the baseline JPEG range.
  void apply(jpeg_compress_struct* config) override { jpeg_set_quality(config, quality, TRUE); }
};

// The colour components of an image's colour space: 1 or 3, or 0 for anything else.
int components(QPDFObjectHandle space) {  // NOLINT(performance-unnecessary-value-param)
  if (space.isNameAndEquals("/DeviceRGB")) return 3;
  if (space.isNameAndEquals("/DeviceGray")) return 1;
  if (space.isArray() && space.getArrayNItems() == 2 &&
      space.getArrayItem(0).isNameAndEquals("/ICCBased")) {
    QPDFObjectHandle profile = space.getArrayItem(1);
    if (!profile.isStream()) return 0;
    // /N is the profile's component count; a four-component CMYK profile falls through to 0 and
    // its image is skipped.
    QPDFObjectHandle count = profile.getDict().getKey("/N");
    if (count.isInteger() && (count.getIntValue() == 1 || count.getIntValue() == 3)) {
      return static_cast<int>(count.getIntValue());
    }
  }
  return 0;
}

}  // namespace

void store_photos_as_jpeg(QPDF& pdf) {
  for (QPDFObjectHandle image : pdf.getAllObjects()) {
    if (!image.isStream()) continue;
    QPDFObjectHandle dict = image.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Image")) continue;
    // Only a single filter name matches, so images already in JPEG and filters given as an array
    // are left alone.
    if (!dict.getKey("/Filter").isNameAndEquals("/FlateDecode")) continue;
    // Transparency, masks, decode arrays and predictors stay as they are.
    if (dict.hasKey("/SMask") || dict.hasKey("/Mask") || dict.hasKey("/Decode") ||
        dict.hasKey("/DecodeParms") || dict.hasKey("/ImageMask")) {
      continue;
    }
    QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
    QPDFObjectHandle width = dict.getKey("/Width");
    QPDFObjectHandle height = dict.getKey("/Height");
    if (!bits.isInteger() || bits.getIntValue() != 8 || !width.isInteger() || !height.isInteger() ||
        width.getIntValue() < min_side || height.getIntValue() < min_side ||
        width.getIntValue() > 65'500 || height.getIntValue() > 65'500) {
      continue;
    }
    const int count = components(dict.getKey("/ColorSpace"));
    if (count == 0) continue;
    const auto columns = static_cast<JDIMENSION>(width.getIntValue());
    const auto rows = static_cast<JDIMENSION>(height.getIntValue());
    const std::shared_ptr<Buffer> pixels = image.getStreamData(qpdf_dl_generalized);
    // Eight-bit samples take one byte each: 100 by 80 in RGB must give 24,000 bytes. The cast
    // comes first because 65,500 by 65,500 by 3 would overflow 32 bits.
    if (pixels->getSize() != static_cast<std::size_t>(columns) * rows * count) continue;

    Pl_Buffer out("jpeg");
    // Declared before the encoder, which keeps pointers to both this and the output buffer.
    Quality config;
    Pl_DCT encoder("photo", &out, columns, rows, count, count == 3 ? JCS_RGB : JCS_GRAYSCALE,
                   &config);
    encoder.write(pixels->getBuffer(), pixels->getSize());
    encoder.finish();
    const std::unique_ptr<Buffer> jpeg(out.getBuffer());
    // Compared with the compressed size as stored; on a tie the lossless original stays.
    if (jpeg->getSize() >= image.getRawStreamData()->getSize()) continue;
    image.replaceStreamData(
        std::string(reinterpret_cast<const char*>(jpeg->getBuffer()), jpeg->getSize()),
        QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
  }
}

}  // namespace vitaloom
