/*
 * Decides which window follows in the focus cycle, working only on the visibility flags it is
 * given. The walk falls through from monitors to players, to the browser and to the remaining
 * tools, and never turns back.
 */
#include "client/session/state/focus_order.h"

namespace ostrel {

namespace {

// Indexed by stage - 3, so the order here must agree with StageAfter. Browser is missing because
// stage 2 handles it; MessageForm and LoginForm are never chosen.
constexpr std::array<ToolWindowKind, 7> kStageTools = {
    ToolWindowKind::Filters,      ToolWindowKind::MonitorTool, ToolWindowKind::PlayerTool,
    ToolWindowKind::SettingsTool, ToolWindowKind::TextCount,   ToolWindowKind::TextSearch,
    ToolWindowKind::CorpViews,
};

FocusTarget Tool(ToolWindowKind kind) { return {FocusTarget::Kind::Tool, 0, kind}; }

bool ToolVisible(const FocusView& view, ToolWindowKind kind) {
    return view.toolVisible[static_cast<std::size_t>(kind)];
}

std::int16_t NextVisibleSlot(const std::vector<bool>& visible, std::int16_t after) {
    // Slots start at 1: after = 2 begins at slot 3, a negative one at slot 1.
    const std::size_t first = after < 0 ? 1 : static_cast<std::size_t>(after) + 1;
    for (std::size_t slot = first < 1 ? 1 : first; slot < visible.size(); ++slot) {
        if (visible[slot]) return static_cast<std::int16_t>(slot);
    }
    return -1;
}

}  // namespace

FocusTarget NextFocusTarget(const FocusView& view, FocusStage stage, std::int16_t index) {
    if (stage <= 1) {
        const std::int16_t after = stage == 0 ? 0 : index;
        if (!view.singleWindowMode) {
            const std::int16_t slot = NextVisibleSlot(view.monitorVisible, after);
            if (slot > 0) return {FocusTarget::Kind::Monitor, slot};
        }
        stage = 2;
        // The index was a monitor's slot. Kept, a walk coming from monitor 4 would pass over
        // players 1 to 4.
        index = 0;
    }
    if (stage == 2) {
        const std::int16_t slot = NextVisibleSlot(view.playerVisible, index);
        if (slot > 0) return {FocusTarget::Kind::Player, slot};
        if (ToolVisible(view, ToolWindowKind::Browser)) return Tool(ToolWindowKind::Browser);
        stage = 3;
    }
    for (; stage >= 3 && stage <= 9; ++stage) {
        const ToolWindowKind kind = kStageTools[stage - 3];
        if (ToolVisible(view, kind)) return Tool(kind);
    }
    return {};
}

}  // namespace ostrel
