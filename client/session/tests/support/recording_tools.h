#pragma once

#include <array>
#include <cstdint>

#include "client/session/stand_in_windows.h"

namespace ostrel::test {

// A filter editor that only shows.
class RecordingFilters : public HiddenWindow<FiltersWindow> {
public:
    void Switch() override {
        SetVisible(true);
        ++switches;
    }
    int switches = 0;
};

// A report wizard that keeps what it was opened with.
class RecordingTextCount : public HiddenWindow<TextCountWindow> {
public:
    void InitSearch(std::int16_t origin, std::int16_t player, std::int16_t sourceId) override {
        opened = {origin, player, sourceId};
        SetVisible(true);
    }
    std::array<std::int16_t, 3> opened{0, 0, 0};
};

// A text search dialog that counts its filter refreshes.
class RecordingTextSearch : public HiddenWindow<TextSearchWindow> {
public:
    std::int16_t GetTargetPlayer() const override { return targetPlayer; }
    void InitSearch(std::int16_t, std::int16_t player, std::int16_t, ByteView,
                    std::uint8_t) override {
        targetPlayer = player;
        SetVisible(true);
    }
    void UpdateFilters() override { ++filterUpdates; }
    std::int16_t targetPlayer = -1;
    int filterUpdates = 0;
};

}  // namespace ostrel::test
