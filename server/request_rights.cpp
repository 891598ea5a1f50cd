/*
 * Turns a word of right bits into text for the log, names joined by " or " in table order: 36
 * gives "reports or playback".
 */
#include "server/request_rights.h"

namespace ostrel::server {

std::string rightNames(std::int32_t bits) {
    struct Name {
        std::int32_t bit;
        const char* name;
    };
    static constexpr Name kNames[] = {{kRightArchive, "archive"},
                                      {kRightCleanup, "clean-up"},
                                      {kRightReports, "reports"},
                                      {kRightPlayback, "playback"}};
    std::string text;
    for (const Name& n : kNames) {
        // Bits without an entry add nothing, so 0 gives an empty text.
        if ((bits & n.bit) == 0) continue;
        if (!text.empty()) text += " or ";
        text += n.name;
    }
    return text;
}

}  // namespace ostrel::server
