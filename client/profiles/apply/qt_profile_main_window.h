#pragma once

// The main window's part of applying a profile over a Qt top-level window,
// and the seventeen profile buttons.
// Positions a profile stores are twips (1/1440 inch); Qt works in device
// independent pixels, converted through the screen's logical resolution.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "client/foundation/ui/twips.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/profile_window_controls.h"

class QPushButton;

namespace ostrel {

struct QtProfileMainWindowServices {
    std::function<bool()> wallBusy;
    std::function<void()> updateToolBar;
    std::function<void()> clearSWMonitors;
    std::function<void(std::int16_t previous, std::int16_t current, bool pasteEnabled)>
        showSelection;
    std::function<void()> clearCorpViewSelection;
    // Empty: Qt's own event loop is pumped, and the window is activated.
    std::function<void()> pumpEvents;
    std::function<void()> takeFocus;
};

class QtProfileMainWindow : public ProfileMainWindow {
public:
    // The window is not owned and outlives this object.
    QtProfileMainWindow(QWidget& window, QtProfileMainWindowServices services)
        : window_(window), services_(std::move(services)) {}

    bool WallBusy() const override { return services_.wallBusy && services_.wallBusy(); }
    void UpdateToolBar() override {
        if (services_.updateToolBar) services_.updateToolBar();
    }
    // The outer frame's position and size, as a window reports it. Set and
    // read by one rule (window_frame.h): the client area is the outer
    // rectangle less the frame. A value read back while the window is still where the
    // profile put it is the profile's own, not its pixels converted back,
    // so a save right after an apply stores what the profile held.
    std::int32_t Left() const override;
    std::int32_t Top() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    std::int32_t WidthBeyondSet() const override;
    void SetLeft(std::int32_t twips) override;
    void SetTop(std::int32_t twips) override;
    void SetWidth(std::int32_t twips) override;
    void SetHeight(std::int32_t twips) override;
    std::int32_t ScreenWidthTwips() const override;
    std::int32_t ScreenHeightTwips() const override;
    void PumpEvents() override;
    void ClearSWMonitors() override {
        if (services_.clearSWMonitors) services_.clearSWMonitors();
    }
    void TakeFocus() override;
    void ShowProfileSelection(std::int16_t previous, std::int16_t current,
                              bool pasteEnabled) override {
        if (services_.showSelection) services_.showSelection(previous, current, pasteEnabled);
    }
    void ClearCorpViewSelection() override {
        if (services_.clearCorpViewSelection) services_.clearCorpViewSelection();
    }

private:
    // One value as a profile set it and the pixels it gave the window.
    struct Kept {
        bool set = false;
        std::int32_t twips = 0;
        int pixels = 0;
    };
    enum Axis { kLeft, kTop, kWidth, kHeight };

    int toPixels(std::int32_t twips) const;
    std::int32_t toTwips(int pixels) const;
    void place(Axis axis, std::int32_t twips);
    // The window's outer value on that axis, in pixels.
    int outerPixels(Axis axis) const;
    std::int32_t read(Axis axis) const;
    void keep(Axis axis, std::int32_t twips);

    QWidget& window_;
    QtProfileMainWindowServices services_;
    std::array<Kept, 4> kept_{};
};

// Buttons 0 to 16, each labelled with its number and none taking the
// focus; a click selects that profile. The current profile's button is grey
// (A0A0A0), the others have the button face.
class ProfileButtonBar : public QWidget {
public:
    ProfileButtonBar(std::function<void(std::int16_t)> loadProfile, QWidget* parent = nullptr,
                     Qt::Orientation orientation = Qt::Horizontal);

    // Marks button `current` (and unmarks `previous`).
    void ShowSelection(std::int16_t previous, std::int16_t current);
    QPushButton* button(int n) const { return buttons_.at(static_cast<std::size_t>(n)); }
    // True when button n shows the current colour.
    bool IsMarked(int n) const;

private:
    std::array<QPushButton*, kProfileButtonCount> buttons_{};
};

}  // namespace ostrel
