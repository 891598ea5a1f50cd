#pragma once

// Commands of the main window run through interfaces: the monitor
// arrangements and display modes (the main window's own are
// MainFormArrangements, main_form_arrangements.h), the profile commands
// beyond loading one (ProfileCommands, profile_menu_commands.h) and the
// ready-made layouts (MainFormTemplates, main_form_templates.h). The program
// builds them and hands each to its user (MainFormParts,
// AddProfileMenuCommands); tests hand in their own the same way
// (ClientProgramOptions::wallArrangements).

#include <cstdint>

namespace ostrel {

// The arrangements of the monitors and the display mode.
class WallArrangements {
public:
    virtual ~WallArrangements() = default;
    // The Window menu: every monitor fitted to its picture, 3x3, 4x4, tile, cascade.
    virtual void ImageFit() = 0;
    virtual void Nine() = 0;
    virtual void Sixteen() = 0;
    virtual void TileM() = 0;
    virtual void CascadeM() = 0;
    // The context menu's Clone: a copy of the active tile.
    virtual void Clone() = 0;
    // G in single-window mode: the tile snaps to its neighbours.
    virtual void SnapMonitor(std::int16_t tile) = 0;
    // N: the active tile takes the next receiver.
    virtual void SetNextReceiver() = 0;
    // Alt+Enter: single-window mode on or off.
    virtual void SwitchSingleWindow() = 0;
    // A double-click on the wall at a point of the client area.
    virtual void DoubleClick(float x, float y) = 0;
};

// The profile commands of the Profile menu beyond loading a profile.
class ProfileMenuCommands {
public:
    virtual ~ProfileMenuCommands() = default;
    virtual void SaveProfile() = 0;
    virtual void CopyProfile() = 0;
    virtual void PasteProfile() = 0;
    virtual void ClearProfile() = 0;
};

// The ready-made layouts of the Profile menu.
class LayoutTemplates {
public:
    virtual ~LayoutTemplates() = default;
    // 5, 7, 12, 16 or 21 monitors plus one general monitor.
    virtual void LoadTemplate(std::int16_t tiles) = 0;
};

}  // namespace ostrel
