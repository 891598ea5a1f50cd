/*
 * Computes the dialog's states as plain values, without touching widgets or monitors. Switch
 * builds the lists and passes them to Select, which loads one monitor's properties; MarkChanged
 * arms Apply, and TakeApply disarms it and extracts the values to write. The functions return a
 * changed copy, so the caller must store the result. List entries are tied to slots and receivers
 * by index, so names and numbers have to be added together.
 */
#include "client/monitors/properties/monitor_tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ostrel::monitor_tool {

namespace {

constexpr std::int16_t kSilence = -10000;

// Unknown modes fall back to 0, so the result can index a group of three options.
std::uint8_t OptionOf(std::uint8_t value) { return value <= 2 ? value : 0; }

}  // namespace

std::int16_t VolumeFromSlider(int position) {
    const int v = std::clamp(position, 0, kSliderMax);
    // The curve would give -20 * 20 * 20 = -8000 at the end, so silence needs its own case. At 19
    // it gives -7220.
    if (v == kSliderMax) return kSilence;
    return static_cast<std::int16_t>(-20 * v * v);
}

int SliderFromVolume(std::int32_t volume) {
    if (volume == kSilence) return kSliderMax;
    // Inverts the square curve: -500 gives sqrt(25) = 5. Volumes between steps are not kept: -30
    // shows as 1, and a later Apply writes -20. The conversion to double comes before abs, so the
    // smallest 32-bit value does not overflow.
    const double root = std::sqrt(std::abs(static_cast<double>(volume)) / 20.0);
    // A volume beyond the documented range still gives a slider position.
    return std::clamp(static_cast<int>(std::nearbyint(root)), 0, kSliderMax);
}

MonitorToolState Switch(const std::vector<MonitorToolMonitor>& monitors,
                        const std::vector<MonitorToolSource>& sources, int position) {
    MonitorToolState state;
    for (const MonitorToolMonitor& m : monitors) {
        state.monitorNames.push_back(m.name);
        state.monitorSlots.push_back(m.slot);
    }
    state.sourceNames.emplace_back(kNoSourceEntry);
    state.sourceReceivers.push_back(-1);
    for (const MonitorToolSource& s : sources) {
        state.sourceNames.push_back(s.name);
        state.sourceReceivers.push_back(s.receiver);
    }
    int entry = position - 1;
    if (entry < 0 || entry >= static_cast<int>(monitors.size())) entry = 0;
    // Must follow the range check, which sets 0 for an empty list too.
    if (monitors.empty()) entry = -1;
    return Select(state, entry, entry >= 0 ? &monitors[static_cast<std::size_t>(entry)] : nullptr);
}

MonitorToolState Select(const MonitorToolState& shown, int entry,
                        const MonitorToolMonitor* monitor) {
    MonitorToolState state = shown;
    if (entry < -1 || entry >= static_cast<int>(state.monitorNames.size())) entry = -1;
    state.monitor = entry;
    state.deleteEnabled = entry >= 0;
    state.propertiesEnabled = entry >= 0 && monitor != nullptr;
    if (state.propertiesEnabled) {
        state.name = monitor->name;
        const auto& receivers = state.sourceReceivers;
        // The search skips the leading "no source" entry, so the list must already hold it, as
        // Switch ensures. A receiver below 1 or no longer listed shows as entry 0.
        const auto found = std::find(receivers.begin() + 1, receivers.end(), monitor->receiver);
        state.source = monitor->receiver >= 1 && found != receivers.end()
                           ? static_cast<int>(found - receivers.begin())
                           : 0;
        state.slider = SliderFromVolume(monitor->volume);
        state.sizeMode = OptionOf(monitor->sizeMode);
        state.textMode = OptionOf(monitor->textMode);
    } else {
        // The entry stays selected and deletable when its monitor is gone; only the name is
        // emptied, and the other values remain from before.
        state.name.clear();
    }
    // Only changes made after this count.
    state.applyEnabled = false;
    return state;
}

MonitorToolState MarkChanged(const MonitorToolState& shown) {
    MonitorToolState state = shown;
    state.applyEnabled = true;
    return state;
}

Applied TakeApply(const MonitorToolState& shown) {
    MonitorToolState state = shown;
    if (!state.applyEnabled) return {state, std::nullopt};
    // Cleared before the selection is checked, so Apply is disarmed even when no monitor is
    // selected.
    state.applyEnabled = false;
    if (state.monitor < 0 || state.monitor >= static_cast<int>(state.monitorSlots.size()))
        return {state, std::nullopt};
    MonitorToolApply apply;
    apply.slot = state.monitorSlots[static_cast<std::size_t>(state.monitor)];
    apply.name = state.name;
    const std::size_t source = static_cast<std::size_t>(std::max(state.source, 0));
    // An entry outside the list binds no receiver instead of reading past the end.
    apply.receiver = source < state.sourceReceivers.size() ? state.sourceReceivers[source] : -1;
    apply.volume = VolumeFromSlider(state.slider);
    apply.sizeMode = OptionOf(state.sizeMode);
    apply.textMode = OptionOf(state.textMode);
    state.monitorNames[static_cast<std::size_t>(state.monitor)] = state.name;
    return {state, apply};
}

}  // namespace ostrel::monitor_tool
