#pragma once

// The layout of the monitor printout: two blocks per page, one above the
// other, each under a bold header; pictures scaled to fit their block, texts
// in monospaced columns that flow into further blocks and pages. It takes a
// list of blocks (see CollectPrintBlocks in monitor_printout_wall.h for the
// wall's) and draws them on a PrintSurface.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/print_surface.h"

namespace ostrel {

// One tile of the wall as the printout sees it.
struct PrintBlock {
    enum class Kind : std::uint8_t { Picture, Text, Events };
    // The source name; none when the tile's receiver is not in use.
    std::optional<ByteString> header;
    Kind kind = Kind::Picture;
    // Kind::Text: the text's bytes.
    ByteString text;
    // Kind::Events: the texts of the event list, in list order.
    std::vector<ByteString> events;
    // Kind::Picture: the tile's size and its copy of the wall's back buffer.
    int tileWidth = 0;
    int tileHeight = 0;
    PrintPicture picture;
};

struct PrintoutSettings {
    double fontSize = 8;
    int textColumns = 2;
    int eventSeparator = 0;  // 0 never, 1 automatic, 2 always
};

struct PrintoutLayout {
    double H = 0, W = 0, R = 0, TH = 0, TW = 0;
    int linesPerBlock = 0;
    int charsPerLine = 0;
    double X0 = 0, upperY0 = 0, lowerY0 = 0;
};

struct PrintoutResult {
    PrintError error = PrintError::None;
    int pages = 0;  // pages sent
};

namespace printout {
inline constexpr const char* kFontName = "Courier New";

// The event list's text: each event's text followed, by the separator, by
// nothing (0), a CR unless it ends with CR or CR LF (1), or a CR (2).
ByteString EventListText(const std::vector<ByteString>& events, int separator);

// The text's pieces as the layout prints them, one per line: cut at CR (CR
// LF ends a line once) and after charsPerLine characters (at least 1).
std::vector<ByteString> TextPieces(ByteView text, int charsPerLine);
}  // namespace printout

// Prints the blocks. An error aborts the job at once (nothing half sent);
// a block smaller than one pixel or no block drawn ends silently with no job.
PrintoutResult PrintMonitorBlocks(PrintSurface& surface, const std::vector<PrintBlock>& blocks,
                                  const PrintoutSettings& settings);

}  // namespace ostrel
