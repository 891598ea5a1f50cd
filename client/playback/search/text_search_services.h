#pragma once

// What the text search dialog asks of the program: the filter list, the
// target player's search, the filter editor, and its own unload.

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"

namespace ostrel {

class TextSearchServices : public WindowServices {
public:
    // The filter list, from 1.
    virtual std::int16_t FilterCount() const = 0;
    virtual ByteString FilterName(std::int16_t n) const = 0;
    virtual ByteString FilterDefinition(std::int16_t n) const = 0;
    virtual bool IsPlayerSlotInUse(std::int16_t slot) const = 0;
    virtual void SearchText(std::int16_t slot, std::int16_t origin, std::int16_t sourceId,
                            ByteView filter, bool caseSensitive) = 0;
    virtual void SetTextSearchFilter(std::int16_t slot, ByteView description, ByteView definition,
                                     bool predefined, bool caseSensitive) = 0;
    // The filter editor ("Filters...").
    virtual void OpenFilters() = 0;
    // The close box: the dialog goes; the next search makes a new one.
    virtual void Unload() = 0;
};

}  // namespace ostrel
