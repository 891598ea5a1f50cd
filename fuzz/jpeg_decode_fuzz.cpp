// Frames come from the network: whatever the bytes, decoding must end in a
// clean result and, on failure, leave the previous picture in place.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/foundation/pictures/cdib_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ostrel::cDIBSection dib;
    const ostrel::ByteView bytes(reinterpret_cast<const char*>(data), size);
    const int scale = size > 0 ? 1 << (data[size - 1] & 3) : 1;
    const int width = dib.dib_width();
    const std::uint8_t* bits = dib.DIBSectionBitsPtr();
    const auto layout = size > 1 && (data[size - 2] & 1) ? ostrel::PixelLayout::Bgr24BottomUp
                                                         : ostrel::PixelLayout::Bgrx32TopDown;
    if (ostrel::JPG::decodeJpegToDib(dib, bytes, scale, layout) != ostrel::JpegStatus::Ok &&
        (dib.dib_width() != width || dib.DIBSectionBitsPtr() != bits))
        std::abort();
    ostrel::readJpegHeader(bytes);
    return 0;
}
