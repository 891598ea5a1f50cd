/*
 * Lets tests drive MonitorForm objects and read back what the forms asked for, with plain fields
 * in place of a desktop and a running client. FakeMonitorHost::add builds a view and its form
 * together, so a size change on the view reaches Form_Resize at once. Requests travel the other
 * way, from the form into the host overrides, which log them or keep the latest image. Answers
 * come from maps and flags that a test sets beforehand. Timer settings and queued polls are noted,
 * but nothing here fires them, so a test has to make those calls itself.
 */
#pragma once

// Monitor windows without a window system: a view that keeps its frame in
// numbers, and a client state that holds the windows by slot and records
// what the forms hand on.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/window/monitor_form.h"

namespace ostrel::test {

// A frame of 8 x 30 pixels around the client area, at (left, top) twips.
class FakeMonitorView : public MonitorFormView {
public:
    static constexpr int kFrameW = 8;
    static constexpr int kFrameH = 30;
    int clientWidth = 320;
    int clientHeight = 240;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::u16string title;
    int repaints = 0;
    int queuedPolls = 0;
    std::int32_t interval = 0;
    bool timerOn = false;
    bool shown = false;
    int raised = 0;
    // Null until FakeMonitorHost::add has finished constructing the form, so a size change made
    // during that construction raises no Form_Resize.
    MonitorForm* form = nullptr;

    int ClientWidth() const override { return clientWidth; }
    int ClientHeight() const override { return clientHeight; }
    std::int32_t Left() const override { return left; }
    std::int32_t Top() const override { return top; }
    // The outer width in twips: the default client width of 320 gives (320 + 8) pixels. Move
    // undoes the same sum, so passing Width() and Height() back to it leaves the client size
    // unchanged.
    std::int32_t Width() const override { return (clientWidth + kFrameW) * kTwipsPerPixel; }
    std::int32_t Height() const override { return (clientHeight + kFrameH) * kTwipsPerPixel; }
    // Takes the outer frame in twips. The position is stored before the size, so a Form_Resize
    // raised from here already reads the new Left and Top. The division drops any part of a pixel.
    void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
        left = l;
        top = t;
        resizeClient(w / kTwipsPerPixel - kFrameW, h / kTwipsPerPixel - kFrameH);
    }
    void resizeClient(int w, int h) {
        // An unchanged size raises no event. As the new size is stored before Form_Resize runs, a
        // form that asks for the same size again from its handler ends here instead of recursing.
        if (w == clientWidth && h == clientHeight) return;
        clientWidth = w;
        clientHeight = h;
        if (form != nullptr) form->Form_Resize();
    }
    void SetTitle(const std::u16string& t) override { title = t; }
    void Repaint() override { ++repaints; }
    void SetTimer(std::int32_t ms, bool enabled) override {
        interval = ms;
        timerOn = enabled;
    }
    void QueuePoll() override { ++queuedPolls; }
    bool Shown() const override { return shown; }
    void ShowWindow() override { shown = true; }
    void BringToFront() override { ++raised; }
    // Narrows each UTF-16 unit to one char, so the result is meaningful for ASCII titles.
    std::string titleText() const { return std::string(title.begin(), title.end()); }
};

// Plays the client around the monitor windows. The wall host is held by reference and not owned,
// so it has to outlive this object.
class FakeMonitorHost : public MonitorFormHost {
public:
    // The form is built on the view beside it. Members are destroyed in reverse order, so the form
    // goes first, while its view still exists.
    struct Window {
        FakeMonitorView view;
        std::unique_ptr<MonitorForm> form;
    };
    FakeWallHost& receivers;
    std::map<std::int16_t, std::unique_ptr<Window>> windows;
    std::map<std::int16_t, std::uint8_t> motion;
    std::map<std::int16_t, double> fps;
    std::map<std::int16_t, std::int16_t> playerOf;  // receiver -> player
    // Bit 32 grants playback and bit 4 grants reports, as MayPlayBack and MayReport test them;
    // setting 32 alone leaves playback without reports.
    std::int32_t rights = 32 | 4;
    char16_t decimalSign = u'.';
    bool singleWindow = false;
    std::int16_t general = -1;
    std::int16_t maxSlots = 32;
    std::int32_t mainRight = 705;
    std::vector<std::string> calls;
    std::vector<std::vector<std::int16_t>> players;
    std::vector<std::u16string> messages;
    QImage printed;
    QImage clipboard;
    QRect clipRect;

    explicit FakeMonitorHost(FakeWallHost& r) : receivers(r) {}

    MonitorForm& add(std::int16_t slot) {
        auto w = std::make_unique<Window>();
        w->form = std::make_unique<MonitorForm>(*this, receivers, w->view);
        w->view.form = w->form.get();
        // Taken before the window moves into the map. The form lives on the heap, so the reference
        // stays valid after the move.
        MonitorForm& f = *w->form;
        // A window already in this slot is destroyed here, not parked in closed as CloseMonitor
        // does.
        windows[slot] = std::move(w);
        return f;
    }
    // Throws std::out_of_range for a slot without a window, which includes one that has been
    // closed.
    FakeMonitorView& view(std::int16_t slot) { return windows.at(slot)->view; }

    std::uint8_t GetMotionPerc(std::int16_t r) const override {
        const auto it = motion.find(r);
        return it == motion.end() ? 0 : it->second;
    }
    double GetFPS(std::int16_t r) const override {
        const auto it = fps.find(r);
        return it == fps.end() ? 0 : it->second;
    }
    ByteString GetSrcName(std::int16_t r) const override {
        return ByteString("Cam" + std::to_string(r));
    }
    std::int16_t GetSrcID(std::int16_t r) const override {
        // The offset keeps source IDs apart from receiver indexes: receiver 3 answers 103, so a
        // recorded call shows which of the two was passed.
        return static_cast<std::int16_t>(100 + r);
    }
    bool IsReceiverOwnedByPlayer(std::int16_t r) const override { return playerOf.count(r) > 0; }
    std::int16_t PlayerOfReceiver(std::int16_t r) const override {
        const auto it = playerOf.find(r);
        return it == playerOf.end() ? -1 : it->second;
    }
    bool MayPlayBack() const override { return (rights & 32) != 0; }
    bool MayReport() const override { return (rights & 4) != 0; }
    char16_t DecimalSign() const override { return decimalSign; }
    bool SingleWindowMode() const override { return singleWindow; }
    std::int16_t LastMonitorSlot() const override {
        // The map is ordered by slot, so its last key is the highest one. Gaps are not closed up:
        // windows in slots 1 and 3 give 3.
        return windows.empty() ? 0 : windows.rbegin()->first;
    }
    MonitorForm* Form(std::int16_t slot) override {
        const auto it = windows.find(slot);
        return it == windows.end() ? nullptr : it->second->form.get();
    }
    std::int16_t CreateMonitor() override {
        // Takes the lowest free slot, counting from 1: with 1 and 3 occupied the new window gets
        // 2. When all slots up to maxSlots are taken the answer is -1 and nothing is created.
        for (std::int16_t n = 1; n <= maxSlots; ++n) {
            if (windows.count(n) == 0) {
                add(n);
                return n;
            }
        }
        return -1;
    }
    void CloseMonitor(std::int16_t slot) override {
        calls.push_back("close " + std::to_string(slot));
        // Parking the window keeps the form alive until the host itself goes, so a form may close
        // its own window and still return through its own code. The erase that follows removes the
        // emptied pointer, which Form would otherwise dereference.
        closed.push_back(std::move(windows.at(slot)));  // destroyed later
        windows.erase(slot);
    }
    std::int16_t GeneralMonitorIndex() const override { return general; }
    void SetGeneralMonitorIndex(std::int16_t slot) override { general = slot; }
    std::int32_t MainWindowRight() const override { return mainRight; }
    // In twips at 15 to the pixel: 28800 wide and 16200 high.
    std::int32_t ScreenWidth() const override { return 1920 * 15; }
    std::int32_t ScreenHeight() const override { return 1080 * 15; }
    void OpenPlayer(const std::vector<std::int16_t>& sources) override {
        players.push_back(sources);
    }
    void SearchMotion(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                      const MotionArea& a) override {
        calls.push_back("motion " + std::to_string(player) + " " + std::to_string(monitor) + " " +
                        std::to_string(sourceId) + " " + std::to_string(a.left) + " " +
                        std::to_string(a.top) + " " + std::to_string(a.width) + " " +
                        std::to_string(a.height));
    }
    void SearchNextFrame(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                         std::uint8_t code) override {
        // The code is a byte but std::to_string promotes it to int, so 65 is recorded as "65" and
        // not as a letter.
        calls.push_back("frame " + std::to_string(player) + " " + std::to_string(monitor) + " " +
                        std::to_string(sourceId) + " " + std::to_string(code));
    }
    void TextSearch(std::int16_t monitor, std::int16_t player, std::int16_t sourceId,
                    ByteView name) override {
        // The monitor is recorded before the player here and in TextReport, while the motion and
        // frame records put the player first. Expected strings have to follow each method's own
        // order.
        calls.push_back("text " + std::to_string(monitor) + " " + std::to_string(player) + " " +
                        std::to_string(sourceId) + " " + std::string(name));
    }
    void TextReport(std::int16_t monitor, std::int16_t player, std::int16_t sourceId) override {
        calls.push_back("report " + std::to_string(monitor) + " " + std::to_string(player) + " " +
                        std::to_string(sourceId));
    }
    void ShowProperties(std::int16_t monitor) override {
        calls.push_back("properties " + std::to_string(monitor));
    }
    void Activated(std::int16_t monitor) override {
        calls.push_back("activated " + std::to_string(monitor));
    }
    // A QImage shares its pixels or may wrap a buffer owned by someone else. The deep copy keeps
    // the picture intact after the caller's image changes or goes.
    void Print(const QImage& client) override { printed = client.copy(); }
    void ToClipboard(const QImage& client, int l, int t, int w, int h) override {
        clipboard = client.copy();
        clipRect = QRect(l, t, w, h);
    }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    void OtherKey(std::uint16_t key, std::uint16_t shift, std::int16_t monitor) override {
        calls.push_back("key " + std::to_string(key) + " " + std::to_string(shift) + " " +
                        std::to_string(monitor));
    }

    // Windows taken out of the map by CloseMonitor. They can still be inspected here, and are
    // destroyed with the host.
    std::vector<std::unique_ptr<Window>> closed;
};

}  // namespace ostrel::test
