#pragma once

class QPDF;

namespace vitaloom {

// Stores the pictures of a printed PDF (8-bit grey or colour images of at least 64 × 64
// pixels without transparency, such as the portrait) as JPEG where that is smaller. The
// engine stores them losslessly, several times the size of the JPEG the page drew from.
void store_photos_as_jpeg(QPDF& pdf);

}  // namespace vitaloom
