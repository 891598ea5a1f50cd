#pragma once

// The ready-made layouts of the Profile menu in the program: ProfileTemplates
// (client/profiles/templates/profile_templates.h) builds them over the client state
// and the main window. The tiles, the tool windows and the closing of the
// wall go through the profiles' own adapter (AppModProfileTarget), the
// monitor windows through the client state's registry.

#include <functional>

#include "client/monitors/arrangements/arrangements.h"
#include "client/profiles/templates/profile_templates.h"
#include "client/session/main_window/main_window_commands.h"

namespace ostrel {

class AppMod;
class ProfileApplyTarget;

// The sizes a layout needs, from what the arrangements know of the main
// window and the screen.
TemplateSizes TemplateSizesOf(const ArrangeContext& context);

class MainFormTemplates final : public LayoutTemplates, private ProfileTemplateTarget {
public:
    // Neither is owned; both outlive this object. `context`: the main
    // window's client area and tool bar (pixels), its width and the screen
    // (twips), read when a layout is applied.
    MainFormTemplates(AppMod& app, ProfileApplyTarget& profileTarget,
                      std::function<ArrangeContext()> context);

    // 5, 7, 12, 16 or 21 numbered monitors and one general monitor.
    void LoadTemplate(std::int16_t tiles) override;

private:
    // --- ProfileTemplateTarget ---
    void HideMonitorAndPlayerTools() override;
    void CloseAllPlayers() override;
    void CloseAllMonitors() override;
    bool SingleWindowMode() const override;
    TemplateSizes Sizes() const override;
    std::int16_t CreateMonitor() override;
    void SetGeneralMonitorIndex(std::int16_t slot) override;
    void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left, std::int32_t top,
                       std::int32_t width, std::int32_t height, std::uint8_t monitorType) override;
    void InitMonitor(std::int16_t slot, ByteView name) override;
    void SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) override;
    void SetMonitorInterval(std::int16_t slot, std::int32_t milliseconds) override;
    void SetMonitorType(std::int16_t slot, std::uint8_t type) override;
    void SetMonitorPosition(std::int16_t slot, std::int32_t left, std::int32_t top) override;
    void SetMonitorSize(std::int16_t slot, std::int32_t width, std::int32_t height) override;
    void ShowMonitor(std::int16_t slot) override;

    AppMod& app_;
    ProfileApplyTarget& profile_;
    std::function<ArrangeContext()> context_;
    ProfileTemplates templates_{*this};
};

}  // namespace ostrel
