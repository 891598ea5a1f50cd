#pragma once

// What the monitor properties dialog shows and the steps that change it, as
// plain values: the open monitors and the receivers in use as listed, the
// selected monitor's properties, and which buttons are enabled. The dialog
// widget shows a MonitorToolState and forwards what the user does; nothing
// reaches a monitor before Apply.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// The first entry of the source list: no receiver.
inline constexpr std::string_view kNoSourceEntry = "-No Source-";

// One open monitor, tile or window, as the dialog lists and shows it.
struct MonitorToolMonitor {
    std::int16_t slot = -1;
    ByteString name;
    std::int16_t receiver = -1;
    std::int16_t volume = 0;    // hundredths of a decibel, -10000 to 0
    std::uint8_t sizeMode = 0;  // 0 auto size, 1 fixed size, 2 stretch
    std::uint8_t textMode = 0;  // 0 automatic, 1 replace, 2 append
};

// One receiver in use, in the pool's order.
struct MonitorToolSource {
    std::int16_t receiver = -1;
    ByteString name;
};

struct MonitorToolState {
    // The monitor list: names and the slot each entry was listed with.
    std::vector<ByteString> monitorNames;
    std::vector<std::int16_t> monitorSlots;
    // The source list, "-No Source-" (receiver -1) first; each entry keeps
    // the receiver it was listed with.
    std::vector<ByteString> sourceNames;
    std::vector<std::int16_t> sourceReceivers;
    int monitor = -1;  // the selected monitor entry; -1 none
    bool propertiesEnabled = false;
    ByteString name;
    int source = 0;
    std::uint8_t sizeMode = 0;
    std::uint8_t textMode = 0;
    int slider = 0;  // 0 loudest to 20 silent
    bool applyEnabled = false;
    bool deleteEnabled = false;
};

// What one Apply writes to a monitor.
struct MonitorToolApply {
    std::int16_t slot = -1;
    ByteString name;
    std::int16_t receiver = -1;
    std::int16_t volume = 0;
    std::uint8_t sizeMode = 0;
    std::uint8_t textMode = 0;
    bool operator==(const MonitorToolApply&) const = default;
};

namespace monitor_tool {

inline constexpr int kSliderMax = 20;

// -20 v^2 for 0..19, silence (-10000) at 20; positions outside 0..20 are clamped.
std::int16_t VolumeFromSlider(int position);
// The nearest position, halves to even; 20 for silence; always within 0..20.
int SliderFromVolume(std::int32_t volume);

// The lists filled anew and the monitor at `position` (1 = the first)
// selected; a position outside the list selects the first, none when the
// list is empty. `monitors` maps each listed slot to its properties.
MonitorToolState Switch(const std::vector<MonitorToolMonitor>& monitors,
                        const std::vector<MonitorToolSource>& sources, int position);
// Entry `entry` selected (a click in the monitor list) and its monitor's
// properties shown; null when that monitor is no longer open.
MonitorToolState Select(const MonitorToolState& state, int entry,
                        const MonitorToolMonitor* monitor);
// A change in any property control: Apply is enabled.
MonitorToolState MarkChanged(const MonitorToolState& state);
// What Apply makes of the state: Apply disabled again, and the values to
// write with the entry renamed; no values while Apply was disabled or
// without a selected monitor.
struct Applied {
    MonitorToolState state;
    std::optional<MonitorToolApply> values;
};
Applied TakeApply(const MonitorToolState& state);

}  // namespace monitor_tool
}  // namespace ostrel
