/*
 * Supplies the steps and sizes for the ready-made monitor layouts, which LoadTemplate starts
 * through ApplyTemplate. Closing, creating and tile placement are forwarded to the profile target,
 * so they share its way of doing them. Steps for monitor windows look the window up by slot in the
 * application's registry on each call and do nothing if the slot has none.
 */
#include "client/session/main_window/main_form_templates.h"

#include "client/profiles/apply/profile_apply_target.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

// Copies the values without converting them, so two units stand side by side in the result: client
// area and tool bar in pixels, main window and screen in twips.
TemplateSizes TemplateSizesOf(const ArrangeContext& context) {
    TemplateSizes sizes;
    sizes.InnerWidth = context.ClientWidth;
    sizes.InnerHeight = context.ClientHeight;
    // The left bar lies over the wall's left edge; the layout starts right of it.
    sizes.ToolbarWidth = context.ToolbarWidth;
    // At 96 dpi a pixel is 15 twips, so a screen 1920 pixels wide arrives here as 28800.
    sizes.MainWidth = context.MainWidth;
    sizes.ScreenWidth = context.ScreenWidth;
    sizes.ScreenHeight = context.ScreenHeight;
    return sizes;
}

// The application and the profile target are held by reference and must outlive this object.
MainFormTemplates::MainFormTemplates(AppMod& app, ProfileApplyTarget& profileTarget,
                                     std::function<ArrangeContext()> context)
    : app_(app), profile_(profileTarget), context_(std::move(context)) {}

void MainFormTemplates::LoadTemplate(std::int16_t tiles) { templates_.ApplyTemplate(tiles); }

void MainFormTemplates::HideMonitorAndPlayerTools() { profile_.HideMonitorAndPlayerTools(); }
void MainFormTemplates::CloseAllPlayers() { profile_.CloseAllPlayers(); }
void MainFormTemplates::CloseAllMonitors() { profile_.CloseAllMonitors(); }
bool MainFormTemplates::SingleWindowMode() const { return profile_.SingleWindowMode(); }

TemplateSizes MainFormTemplates::Sizes() const {
    // Sizes are fetched on each call rather than stored, so a layout loaded after a resize uses
    // the new ones. Without a callback they come from a default-built context.
    return TemplateSizesOf(context_ ? context_() : ArrangeContext{});
}

std::int16_t MainFormTemplates::CreateMonitor() { return profile_.CreateMonitor(); }

void MainFormTemplates::SetGeneralMonitorIndex(std::int16_t slot) {
    profile_.SetGeneralMonitorIndex(slot);
}

void MainFormTemplates::SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left,
                                      std::int32_t top, std::int32_t width, std::int32_t height,
                                      std::uint8_t monitorType) {
    profile_.SetTileLayout(tile, name, left, top, width, height, monitorType);
}

// --- monitor windows: what every window of the registry offers ---

void MainFormTemplates::InitMonitor(std::int16_t slot, ByteView name) {
    // The window is looked up again for every step, so no pointer is kept that closing a monitor
    // could leave dangling.
    if (MonitorWindow* window = app_.monitors().Monitor(slot)) window->InitMonitor(slot, name);
}

void MainFormTemplates::SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) {
    if (MonitorWindow* window = app_.monitors().Monitor(slot)) window->SetReceiver(receiver);
}

void MainFormTemplates::SetMonitorInterval(std::int16_t slot, std::int32_t milliseconds) {
    if (MonitorWindow* window = app_.monitors().Monitor(slot)) window->SetInterval(milliseconds);
}

void MainFormTemplates::SetMonitorType(std::int16_t slot, std::uint8_t type) {
    if (MonitorWindow* window = app_.monitors().Monitor(slot)) window->SetMonitorType(type);
}

void MainFormTemplates::SetMonitorPosition(std::int16_t slot, std::int32_t left, std::int32_t top) {
    // Move takes position and size together, so the current size is passed back in to change the
    // position alone.
    if (MonitorWindow* window = app_.monitors().Monitor(slot))
        window->Move(left, top, window->Width(), window->Height());
}

void MainFormTemplates::SetMonitorSize(std::int16_t slot, std::int32_t width, std::int32_t height) {
    // The counterpart of SetMonitorPosition: the current corner is passed back in and only the
    // size is new.
    if (MonitorWindow* window = app_.monitors().Monitor(slot))
        window->Move(window->Left(), window->Top(), width, height);
}

void MainFormTemplates::ShowMonitor(std::int16_t slot) {
    if (MonitorWindow* window = app_.monitors().Monitor(slot)) window->SetVisible(true);
}

}  // namespace ostrel
