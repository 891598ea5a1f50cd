/*
 * Walks the wall's tiles once, in index order, and turns each tile that is not free into one
 * PrintBlock for PrintMonitorBlocks. The tile's DataType picks the branch: text read from the
 * receiver, events read from the tile, or a copy out of the back buffer. A receiver that is not in
 * use costs its tile the header and the text, not the block.
 */
#include "client/session/printout/monitor_printout_wall.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {
constexpr std::uint8_t kTextData = 2;
constexpr std::uint8_t kEventListData = 7;
}  // namespace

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
                // Events count from 1, and a null one is skipped.
                if (const OstrelEvent* event = tile->EventData.GetEvent(e))
                    block.events.push_back(event->getText());
            }
        } else {
            block.kind = PrintBlock::Kind::Picture;
            block.tileWidth = tile->Width;
            block.tileHeight = tile->Height;
            // A tile without area still gets a block, with its sizes recorded and the picture left
            // as constructed.
            if (tile->Width >= 1 && tile->Height >= 1)
                block.picture =
                    CopyTilePicture(backBuffer, tile->Left, tile->Top, tile->Width, tile->Height);
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace ostrel
