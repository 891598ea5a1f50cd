#pragma once

// One picture printed alone at screen size: the print command of a wall
// tile and of a monitor window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/foundation/core/print_surface.h"
#include "client/monitors/wall/sw_monitor.h"

namespace ostrel {

// The screen's resolution that a tile's picture is printed at.
inline constexpr int kScreenDotsPerInch = 96;

// Prints the picture alone on one page, at the top left, as large as it was
// on a 96-dpi screen and shrunk to fit the page when larger (the wall's tile
// print and the monitor window's alike). Any failing step aborts the job
// (nothing is sent, no file is left) and is returned.
PrintError PrintTilePicture(PrintSurface& surface, const PrintPicture& picture);

// The print command of a tile: the picture printed (PrintTilePicture) on the
// surface `printer` makes, the default printer when `printer` is empty, and
// the outcome (PrintOutcomeMessage), when there is one, given to `show`.
void PrintTileShowingOutcome(const PrintPicture& picture,
                             const std::function<std::unique_ptr<PrintSurface>()>& printer,
                             const std::function<void(const std::u16string&)>& show);

}  // namespace ostrel
