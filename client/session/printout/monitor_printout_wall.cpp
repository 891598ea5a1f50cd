#include "client/session/printout/monitor_printout_wall.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {
constexpr std::uint8_t kTextData = 2;
constexpr std::uint8_t kEventListData = 7;
}  // namespace

PrintPicture CopyTilePicture(const QImage& picture, int left, int top, int width, int height) {
    PrintPicture out;
    out.width = std::clamp(width, 0, kMaxPrintPictureSide);
    out.height = std::clamp(height, 0, kMaxPrintPictureSide);
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                      0xFFFFFFFFu);
    if (picture.isNull() || out.pixels.empty()) return out;
    const QImage source =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    // The part of the tile that lies on the picture.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min<long long>(static_cast<long long>(left) + out.width, source.width());
    const int y1 = std::min<long long>(static_cast<long long>(top) + out.height, source.height());
    if (x1 <= x0 || y1 <= y0) return out;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        std::uint32_t* target =
            out.pixels.data() + static_cast<std::size_t>(y - top) * out.width + (x0 - left);
        for (int x = x0; x < x1; ++x) *target++ = row[x] | 0xFF000000u;
    }
    return out;
}

std::vector<PrintBlock> CollectPrintBlocks(
    const SWMonitorLib& wall, const WallReceivers& receivers,
    const std::function<ByteString(std::int16_t)>& sourceName, const QImage& backBuffer) {
    std::vector<PrintBlock> blocks;
    for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n) {
        const auto& tile = wall.SWMonitors[static_cast<std::size_t>(n)];
        if (!tile || tile->IsFree) continue;
        PrintBlock block;
        const bool inUse = receivers.IsReceiverInUse(tile->ReceiverIndex);
        if (inUse) block.header = sourceName(tile->ReceiverIndex);
        if (tile->DataType == kTextData) {
            block.kind = PrintBlock::Kind::Text;
            if (inUse) {
                std::int32_t frameID = 0;
                receivers.GetData(tile->ReceiverIndex, block.text, frameID);
            }
        } else if (tile->DataType == kEventListData) {
            block.kind = PrintBlock::Kind::Events;
            for (std::int32_t e = 1; e <= tile->EventData.GetEventCount(); ++e) {
                if (const OstrelEvent* event = tile->EventData.GetEvent(e))
                    block.events.push_back(event->getText());
            }
        } else {
            block.kind = PrintBlock::Kind::Picture;
            block.tileWidth = tile->Width;
            block.tileHeight = tile->Height;
            if (tile->Width >= 1 && tile->Height >= 1)
                block.picture =
                    CopyTilePicture(backBuffer, tile->Left, tile->Top, tile->Width, tile->Height);
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace ostrel
