#pragma once

// The wall's tiles as blocks of the monitor printout, in tile order (not
// stacking order), free tiles left out.

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/monitors/wall/tile_picture.h"
#include "client/monitors/wall/wall_host.h"
#include "client/session/printout/monitor_printout.h"

namespace ostrel {

// Text tiles take their receiver's current text, event-list tiles their
// events, every other tile its rectangle of `backBuffer` (what the wall last
// drew there, caption included): clipped to the back buffer, the rest blank.
// `sourceName` gives the header of a tile whose receiver is in use.
std::vector<PrintBlock> CollectPrintBlocks(
    const SWMonitorLib& wall, const WallReceivers& receivers,
    const std::function<ByteString(std::int16_t)>& sourceName, const QImage& backBuffer);

}  // namespace ostrel
