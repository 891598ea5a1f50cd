#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// A window of the client as the client state drives it: shown or hidden,
// given the focus, asked to take its captions again after a language change.
// Unloading a window is destroying the object.
class ClientWindow {
public:
    virtual ~ClientWindow() = default;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void TakeFocus() = 0;
    virtual void LoadLanguage() = 0;
};

// The archive browser.
class BrowserWindow : public ClientWindow {
public:
    // 0 archive browsing, 1 file selection, 2 clean-up; other modes do nothing.
    virtual void RunBrowser(std::uint8_t mode) = 0;
    // Lists the client state's archive file list.
    virtual void ShowFiles() = 0;
    // Folder names from element 1; element 0 empty.
    virtual void SetArchieveDirs(const std::vector<ByteString>& folders) = 0;
    virtual void FileFunctionCompleted() = 0;
};

// The search filter editor.
class FiltersWindow : public ClientWindow {
public:
    // Shows the editor with the list refilled and the first entry selected.
    virtual void Switch() = 0;
};

// The player setup window.
class PlayerToolWindow : public ClientWindow {
public:
    // Refills the list of open players, selects that position and shows itself.
    virtual void Switch(std::int16_t position) = 0;
    // The file the archive browser chose for a file track: its path as the
    // server names it and its end DateCode.
    virtual void SetFile(ByteView path, std::int32_t dateCode) = 0;
};

// The text-count report wizard.
class TextCountWindow : public ClientWindow {
public:
    // -1 for none in each argument.
    virtual void InitSearch(std::int16_t origin, std::int16_t player, std::int16_t sourceId) = 0;
};

// The text search window.
class TextSearchWindow : public ClientWindow {
public:
    // The player slot the window works for.
    virtual std::int16_t GetTargetPlayer() const = 0;
    virtual void InitSearch(std::int16_t origin, std::int16_t targetPlayer, std::int16_t sourceId,
                            ByteView title, std::uint8_t mode) = 0;
    // The filter list changed: the filter choice is filled again.
    virtual void UpdateFilters() = 0;
};

// The monitor properties dialog.
class MonitorToolWindow : public ClientWindow {
public:
    virtual void Switch(std::int16_t position) = 0;
};

// The settings dialog.
class SettingsToolWindow : public ClientWindow {
public:
    virtual void Switch(std::uint8_t tab) = 0;
};

// The tree of corporate views.
class CorpViewsWindow : public ClientWindow {
public:
    // Rebuilds the tree from the corporate configuration and shows the window.
    virtual void ShowData() = 0;
    // No view is selected any more (another profile was applied).
    virtual void ClearSelectedView() = 0;
    // Lays out view n (from 1) as the temporary profile and applies it.
    virtual void LoadCorpView(std::int16_t view) = 0;
};

struct MainAction;

// What the client state asks of the main window.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    virtual void TakeFocus() = 0;
    virtual void LoadLanguage() = 0;
    // A row of the action table (main_actions.h) whose state follows the
    // rights: its menu item or tool-bar button enabled or disabled.
    virtual void SetItemEnabled(const MainAction& row, bool enabled) = 0;
    // Shows the tool-bar buttons pressed while their windows are visible.
    virtual void UpdateToolBar() = 0;
    // Log-off; an empty message opens the login dialog without one.
    virtual void DoLogoff(ByteView message) = 0;
    // Applies profile n (-1 the corporate views' temporary profile), or
    // parks it while the wall is busy.
    virtual void LoadProfileX(std::int16_t n) = 0;
    // The display-mode toggle.
    virtual void SwitchSingleWindow() = 0;
};

}  // namespace ostrel
