/*
 * Replaces the client's tool and monitor windows with objects that keep what they are told and
 * change only a visibility flag. Opening one stores its arguments or resets its state and then
 * marks it visible. The monitor window goes furthest: it applies range checks and resets, so
 * client code that sets a value and reads it back meets those rules. The factory function at the
 * end makes a client state use these monitor windows.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/session/state/app_mod.h"
#include "client/session/state/monitor_window.h"
#include "client/session/tests/support/stand_in_windows.h"

namespace ostrel::test {

// A filter editor that only shows.
class RecordingFilters : public HiddenWindow<FiltersWindow> {
public:
    // Shows the window each time and never hides it, despite the name; the count tells repeated
    // calls apart.
    void Switch() override {
        SetVisible(true);
        ++switches;
    }
    int switches = 0;
};

// A report wizard that keeps what it was opened with.
class RecordingTextCount : public HiddenWindow<TextCountWindow> {
public:
    // Keeps the latest arguments in the order origin, player, source.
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
    // Only the player is kept, and GetTargetPlayer returns it from then on; before the first call
    // it is -1.
    void InitSearch(std::int16_t, std::int16_t player, std::int16_t, ByteView,
                    std::uint8_t) override {
        targetPlayer = player;
        SetVisible(true);
    }
    void UpdateFilters() override { ++filterUpdates; }
    std::int16_t targetPlayer = -1;
    int filterUpdates = 0;
};

// A monitor window that shows nothing: it keeps what its callers set and
// counts focus requests.
class RecordingMonitorWindow : public HiddenWindow<MonitorWindow> {
public:
    std::int16_t GetReceiver() const override { return receiver_; }
    // A value outside -10000 to 0 is ignored and the former volume stays: after -500, setting 10
    // still leaves -500.
    void SetVolume(std::int16_t volume) override {
        if (volume >= -10000 && volume <= 0) volume_ = volume;
    }
    std::int16_t GetVolume() const override { return volume_; }
    bool IsChecked() const override { return checked_; }
    void Uncheck() override { checked_ = false; }
    // Puts the window back to its starting values, so a reused one does not keep its former
    // receiver or player. The check mark, the frame and the counters are not touched and survive
    // the call.
    void InitMonitor(std::int16_t, ByteView name) override {
        name_ = ByteString(name);
        player_ = -1;
        receiver_ = -1;
        interval_ = 100;
        volume_ = 0;
        textMode_ = 0;
        type_ = 0;
        // The width returns to the -1 it has before any SetSrcRect; the other three values of the
        // rectangle stay.
        srcRect_[2] = -1;
        SetVisible(true);
    }
    void SetReceiver(std::int16_t receiver) override { receiver_ = receiver; }
    void SetNextReceiver() override {}
    // Accepts 40 to 60000 inclusive and otherwise keeps the former interval.
    void SetInterval(std::int32_t milliseconds) override {
        if (milliseconds >= 40 && milliseconds <= 60000) interval_ = milliseconds;
    }
    void SetPlayerIndex(std::int16_t player) override { player_ = player; }
    std::int16_t GetPlayerIndex() const override { return player_; }
    void SetTextAppendMode(std::uint8_t mode) override { textMode_ = mode; }
    std::uint8_t GetTextAppendMode() const override { return textMode_; }
    void SetMonitorName(ByteView name) override { name_ = ByteString(name); }
    ByteString GetMonitorName() const override { return name_; }
    // A real change of type drops the source width to -1, so a rectangle must be set after the
    // type to last. Setting the same type again returns early and leaves the rectangle alone.
    void SetMonitorType(std::uint8_t type) override {
        if (type == type_) return;
        srcRect_[2] = -1;
        type_ = type;
    }
    std::uint8_t GetMonitorType() const override { return type_; }
    void SetSrcRect(float left, float top, float width, float height) override {
        srcRect_[0] = left;
        srcRect_[1] = top;
        srcRect_[2] = width;
        srcRect_[3] = height;
    }
    // The cast drops the fraction, as in the next three getters: 10.9 is read as 10 and -0.5 as 0.
    std::int32_t GetSrcLeft() const override { return static_cast<std::int32_t>(srcRect_[0]); }
    std::int32_t GetSrcTop() const override { return static_cast<std::int32_t>(srcRect_[1]); }
    std::int32_t GetSrcWidth() const override { return static_cast<std::int32_t>(srcRect_[2]); }
    std::int32_t GetSrcHeight() const override { return static_cast<std::int32_t>(srcRect_[3]); }
    void SetLastWidthHeight(std::int32_t, std::int32_t) override {}
    std::int32_t Left() const override { return frame_[0]; }
    std::int32_t Top() const override { return frame_[1]; }
    std::int32_t Width() const override { return frame_[2]; }
    std::int32_t Height() const override { return frame_[3]; }
    void Move(std::int32_t left, std::int32_t top, std::int32_t width,
              std::int32_t height) override {
        frame_[0] = left;
        frame_[1] = top;
        frame_[2] = width;
        frame_[3] = height;
    }
    // Shares one counter with RepeatNextFrameSearch, so repeats() gives the sum of both.
    void RepeatMDSearch() override { ++repeats_; }
    void RepeatNextFrameSearch(std::uint8_t) override { ++repeats_; }
    void BringToFront() override { ++raised_; }
    int raisedCount() const { return raised_; }
    const ByteString& name() const { return name_; }
    std::int32_t interval() const { return interval_; }
    void setReceiver(std::int16_t receiver) { receiver_ = receiver; }
    std::int16_t volume() const { return volume_; }
    bool checked() const { return checked_; }
    // Lets a test set the mark, which Uncheck can only clear.
    void setChecked(bool checked) { checked_ = checked; }
    int repeats() const { return repeats_; }

private:
    int raised_ = 0;
    std::int16_t receiver_ = -1;
    std::int16_t volume_ = 0;
    bool checked_ = false;
    ByteString name_;
    std::int16_t player_ = -1;
    std::int32_t interval_ = 100;
    std::uint8_t textMode_ = 0;
    std::uint8_t type_ = 0;
    // Left, top, width and height in that order, as in the frame below.
    float srcRect_[4] = {0, 0, -1, 0};
    std::int32_t frame_[4] = {0, 0, 0, 0};
    int repeats_ = 0;
};

// The window factories of a client state whose monitor windows record.
inline ClientWindowFactories RecordingMonitorFactories() {
    ClientWindowFactories f;
    // Each call makes a new window that the caller owns. The other factories keep the defaults of
    // the struct.
    f.monitor = [] { return std::make_unique<RecordingMonitorWindow>(); };
    return f;
}

}  // namespace ostrel::test
