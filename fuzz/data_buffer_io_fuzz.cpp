// Typed reads over arbitrary bytes: the first byte of each step picks the
// read, the reader must never look outside the buffer (ASan watches) and
// every view it hands out must lie inside the buffer's data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "receiver/protocol/data_buffer_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t* script = data;
    // The first 16 bytes at most are the script and the rest is the data read: 20 bytes give 16
    // steps over 4 bytes, while 5 bytes give 5 steps over an empty buffer.
    const std::size_t steps = std::min<std::size_t>(size, 16);
    ostrel::LinearDataBuffer buffer(16, 1 << 20);
    buffer.Append(data + steps,
                  static_cast<std::int32_t>(std::min<std::size_t>(size - steps, 1 << 20)));
    ostrel::DataBufferIO io(buffer);

    for (std::size_t i = 0; i < steps; ++i) {
        // Kept so that a failed read can be shown to have consumed nothing.
        const std::int32_t before = io.getReadByteCount();
        bool ok = false;
        // Script byte 14 gives 14 % 8 = 6, a memory chunk read.
        switch (script[i] % 8) {
            case 0: {
                bool v;
                ok = io.readBoolean(v);
                break;
            }
            case 1: {
                std::int16_t v;
                ok = io.readInteger(v);
                break;
            }
            case 2: {
                std::int32_t v;
                ok = io.readLong(v);
                break;
            }
            case 3: {
                double v;
                ok = io.readDouble(v);
                break;
            }
            case 4: {
                ostrel::ByteString v;
                ok = io.readString(v);
                break;
            }
            case 5: {
                ostrel::ByteString v;
                ok = io.readLongString(v);
                break;
            }
            case 6: {
                ostrel::MemoryChunkPtr view;
                ok = io.readMemoryChunk(view);
                // An empty view has no bytes to place, so its pointer is not checked.
                if (ok && view.getLength() > 0) {
                    const std::uint8_t* begin = buffer.getDataStartPtr();
                    // The end may equal the end of the data, one past its last byte, but not
                    // exceed it.
                    if (view.getPointer() < begin ||
                        view.getPointer() + view.getLength() > begin + buffer.getDataLen()) {
                        std::abort();
                    }
                }
                break;
            }
            // Only remainder 7 lands here. Discarding may change the read count, so it counts as a
            // success and skips the unchanged-count check.
            default:
                io.discardReadBytes();
                ok = true;
                break;
        }
        if (!ok && io.getReadByteCount() != before) std::abort();
        // Holds after every step, failed reads and discards included.
        if (io.getReadByteCount() > buffer.getDataLen()) std::abort();
    }
    return 0;
}
