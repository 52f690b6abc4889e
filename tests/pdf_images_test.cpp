/*
 * Runs `store_photos_as_jpeg` on PDFs built in memory and tells from the stream filter which
 * pictures were re-encoded. Opaque portraits in colour and grey must become JPEG, while a small
 * icon and a picture with a soft mask must stay deflated. Each case makes raw pixels, writes and
 * reopens a PDF, converts it, and for a JPEG compares both the stored size and the decoded pixels
 * with what went in.
 */
#include "core/pdf_images.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace vitaloom {
namespace {

// A smooth picture with a little grain, as a photograph is: `components` bytes per pixel.
std::string picture(int width, int height, int components) {
  std::string pixels;
  unsigned grain = 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        // A generator with a fixed seed gives the same grain on every run; unsigned overflow wraps
        // by definition. The next line uses the higher bits, as the low ones repeat quickly, and
        // maps 0..6 to -3..3.
        grain = grain * 1'103'515'245U + 12'345U;
        const int noise = static_cast<int>((grain >> 16U) % 7U) - 3;
        // Stays within a byte for the sizes used here: at 192 by 192 the brightest value is 40 +
        // 382 / 3 + 60 + 3 = 230, and the darkest is 37. A much larger picture would wrap round
        // and lose its smoothness.
        pixels.push_back(static_cast<char>(40 + (x + y) / 3 + c * 30 + noise));
      }
    }
  }
  return pixels;
}

// `pixels` must hold width times height times the components of `space`, at one byte per
// component, because the dictionary declares eight bits.
QPDFObjectHandle image_of(QPDF& pdf, int width, int height, const char* space,
                          const std::string& pixels) {
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, pixels);
  QPDFObjectHandle dict = image.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
  return image;
}

std::string bytes_of(const std::shared_ptr<Buffer>& data) {
  return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

TEST(StorePhotosAsJpeg, StoresPicturesAsJpegAndLeavesIconsAndTransparencyAlone) {
  const struct {
    const char* name;
    int width, height;
    const char* space;
    bool masked;
    bool jpeg;
  } cases[] = {
      {"colour portrait", 192, 192, "/DeviceRGB", false, true},
      {"grey portrait", 96, 128, "/DeviceGray", false, true},
      {"small icon", 32, 32, "/DeviceRGB", false, false},
      {"with a soft mask", 192, 192, "/DeviceRGB", true, false},
  };
  for (const auto& test : cases) {
    const int components = std::string(test.space) == "/DeviceGray" ? 1 : 3;
    const std::string pixels = picture(test.width, test.height, components);
    // Written and read back, so the image is deflated as in the engine's print.
    std::string file;
    {
      QPDF made;
      made.emptyPDF();
      QPDFObjectHandle image = image_of(made, test.width, test.height, test.space, pixels);
      if (test.masked) {
        image.getDict().replaceKey("/SMask", image_of(made, test.width, test.height, "/DeviceGray",
                                                      picture(test.width, test.height, 1)));
      }
      // Hung from the catalog because the writer leaves out objects that nothing refers to; no
      // page uses this image.
      made.getRoot().replaceKey("/Picture", made.makeIndirectObject(image));
      QPDFWriter writer(made);
      writer.setOutputMemory();
      writer.write();
      file = bytes_of(writer.getBufferSharedPointer());
    }
    QPDF pdf;
    // qpdf reads from this memory without copying it, so `file` is declared outside the block and
    // outlives `pdf`.
    pdf.processMemoryFile(test.name, file.data(), file.size());
    QPDFObjectHandle image = pdf.getRoot().getKey("/Picture");
    ASSERT_TRUE(image.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode")) << test.name;
    // The raw size is the compressed one, so the later comparison is JPEG against deflate, not
    // against plain pixels.
    const std::size_t before = image.getRawStreamData()->getSize();

    store_photos_as_jpeg(pdf);

    QPDFObjectHandle filter = image.getDict().getKey("/Filter");
    if (!test.jpeg) {
      EXPECT_TRUE(filter.isNameAndEquals("/FlateDecode")) << test.name;
      continue;
    }
    ASSERT_TRUE(filter.isNameAndEquals("/DCTDecode")) << test.name;
    EXPECT_LT(image.getRawStreamData()->getSize(), before) << test.name;
    // Decoded, the picture is the same within JPEG's small losses.
    const std::string decoded = bytes_of(image.getStreamData(qpdf_dl_all));
    ASSERT_EQ(decoded.size(), pixels.size()) << test.name;
    long total = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      total +=
          std::abs(static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(pixels[i]));
    }
    // A mean error per byte: for 192 x 192 x 3 = 110,592 bytes the differences must add up to less
    // than 442,368.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(pixels.size()), 4.0) << test.name;
  }
}

}  // namespace
}  // namespace vitaloom
