/*
 * Feeds the wall refresh with scripted receivers and records what it does in return. A test fills
 * FakeSource entries through source(), and the host overrides serve pictures, data and status
 * straight from them. Effects such as played tracks, decode hints, busy changes and pending
 * actions are stored for the test to check. Polling a receiver's data type can also run a one-time
 * hook, which lets a test change the state in the middle of a refresh. Most receiver queries need
 * an entry made earlier and throw std::out_of_range without one.
 */
#pragma once

// The client as the wall refresh sees it, with receivers that hold whatever
// the test puts in them.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/pictures/pixel_plane.h"
#include "client/monitors/wall/wall_host.h"

namespace ostrel::test {

// What one receiver currently offers. A fresh entry counts as in use but holds no picture, and
// GetImage then answers with a default PictureView.
struct FakeSource {
    bool inUse = true;
    std::uint8_t dataType = 0;
    std::uint8_t status = 0;
    std::uint8_t playbackMode = 0;
    bool newFrame = false;
    ByteString data;
    std::int32_t frameID = 0;
    // A picture of one colour unless the test paints it.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    // The picture's full size when the pixels are a reduced decode of it, as
    // the receiver control reports it beside the surface (0: the pixels are
    // the picture at full size).
    std::int32_t fullWidth = 0;
    std::int32_t fullHeight = 0;
    int dataTypePolls = 0;
    int checkPolls = 0;

    // Fills the whole picture with one colour and marks the data as type 1. The newFrame flag and
    // the status stay as they were, so a test that needs a new-frame signal has to set it itself.
    void setPicture(int w, int h, ColorRef colour, std::int32_t id) {
        dataType = 1;
        width = w;
        height = h;
        // Back to full size, so that a picture set after a reduced one does not inherit the
        // earlier full dimensions.
        fullWidth = 0;
        fullHeight = 0;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                      storedPixel(colour));
        frameID = id;
    }
    // A w x h picture decoded at 1/scale, as the control's JPEG reduction
    // gives it (sides rounded up).
    void setReducedPicture(int w, int h, int scale, ColorRef colour, std::int32_t id) {
        // Adding scale - 1 rounds the division up: 101 x 50 at scale 2 becomes 51 x 25. The full
        // size is stored after this call because setPicture zeroes it.
        setPicture((w + scale - 1) / scale, (h + scale - 1) / scale, colour, id);
        fullWidth = w;
        fullHeight = h;
    }
    // Changes one pixel in the row-by-row buffer, leaving frameID alone. The point has to lie
    // inside the picture, as nothing checks it.
    void paint(int x, int y, ColorRef colour) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = storedPixel(colour);
    }
};

struct TrackCall {
    std::int32_t receiver;
    std::vector<std::int16_t> samples;
    std::int32_t volume;
};

class FakeWallHost : public WallRefreshHost {
public:
    std::map<std::int16_t, FakeSource> sources;  // by receiver index
    std::int16_t lastReceiver = 0;
    // Separate from FakeMonitorHost::singleWindow, which starts false; a test that uses both hosts
    // has to keep the two in step.
    bool singleWindow = true;
    bool minimised = false;
    bool busy = false;
    std::int16_t pendingProfile = -2;
    bool pendingAction = false;
    CaptionStyle caption{false, 0xC0C0C0, 0x707070, false};
    std::int32_t dragOffset = 0;
    std::map<std::int16_t, std::int16_t> monitorOfReceiver;
    std::map<std::int16_t, std::int32_t> windowVolume;
    std::vector<std::int16_t> openPlayers;
    // Called without a check, so it has to hold a function; an emptied one throws
    // std::bad_function_call.
    std::function<bool(std::int16_t)> monitorSlotInUse = [](std::int16_t) { return true; };
    std::vector<TrackCall> tracks;
    std::vector<MonitorWindowPicture> windowPictures;
    std::vector<std::string> events;  // parked actions and busy changes, in order
    // The decode size hint last given to each receiver.
    std::map<std::int16_t, std::pair<std::int32_t, std::int32_t>> hints;
    // Runs inside the next GetDataType or CheckDataType, as a reconnecting
    // receiver lets events run.
    std::function<void()> duringPoll;

    void runDuringPoll() {
        if (!duringPoll) return;
        // The hook is taken out and cleared before it runs. A poll made from inside it therefore
        // does not run it again, and it may install a new hook for a later poll.
        auto run = std::move(duringPoll);
        duringPoll = nullptr;
        run();
    }

    // Creates the entry on first use and raises the last index to cover it. References stay valid
    // as more receivers are added, since std::map does not move its elements.
    FakeSource& source(std::int16_t n) {
        if (n > lastReceiver) lastReceiver = n;
        return sources[n];
    }

    std::int16_t LastReceiverIndex() const override { return lastReceiver; }
    bool IsReceiverInUse(std::int16_t n) const override {
        // Uses find instead of at, so an index without an entry is simply not in use. Asking this
        // first keeps the other queries from throwing.
        const auto it = sources.find(n);
        return it != sources.end() && it->second.inUse;
    }
    std::uint8_t GetDataType(std::int16_t n) override {
        FakeSource& s = sources.at(n);
        ++s.dataTypePolls;
        // Runs before the type is read, so a change the hook makes to this source shows in the
        // answer. The hook must not erase the entry, because s still refers to it.
        runDuringPoll();
        return s.dataType;
    }
    std::uint8_t DataStatus(std::int16_t n) const override { return sources.at(n).status; }
    PictureView GetImage(std::int16_t n) override {
        const FakeSource& s = sources.at(n);
        PictureView v;
        if (s.pixels.empty()) return v;
        // The view points into the source's own buffer without copying. A later setPicture may
        // reallocate that buffer, so the view must not be kept across one.
        v.bits = reinterpret_cast<const std::uint8_t*>(s.pixels.data());
        // Rows are packed at four bytes a pixel: a width of 51 gives a stride of 204.
        v.stride = static_cast<std::int64_t>(s.width) * 4;
        v.width = s.width;
        v.height = s.height;
        // Zero means the pixels are the whole picture, so their own size is reported as the full
        // size.
        v.fullWidth = s.fullWidth > 0 ? s.fullWidth : s.width;
        v.fullHeight = s.fullHeight > 0 ? s.fullHeight : s.height;
        v.frameID = s.frameID;
        return v;
    }
    void GetData(std::int16_t n, ByteString& data, std::int32_t& frameID) const override {
        const FakeSource& s = sources.at(n);
        data = s.data;
        frameID = s.frameID;
    }
    std::uint8_t GetPlaybackMode(std::int16_t n) const override {
        return sources.at(n).playbackMode;
    }
    bool GotNewFrame(std::int16_t n) const override { return sources.at(n).newFrame; }
    bool CheckDataType(std::int16_t n, std::uint8_t type) override {
        FakeSource& s = sources.at(n);
        ++s.checkPolls;
        runDuringPoll();
        return s.dataType == type;
    }
    void ClearNewFrameFlag(std::int16_t n) override { sources.at(n).newFrame = false; }
    void SetDecodeSizeHint(std::int16_t n, std::int32_t maxWidth, std::int32_t maxHeight) override {
        hints[n] = {maxWidth, maxHeight};
    }

    bool SingleWindowMode() const override { return singleWindow; }
    bool IsMonitorSlotInUse(std::int16_t n) const override { return monitorSlotInUse(n); }
    bool IsPlayerSlotInUse(std::int16_t n) const override {
        for (std::int16_t p : openPlayers) {
            if (p == n) return true;
        }
        return false;
    }
    std::int16_t FindMonitorOfReceiver(std::int16_t receiver) const override {
        const auto it = monitorOfReceiver.find(receiver);
        return it == monitorOfReceiver.end() ? -1 : it->second;
    }
    std::int32_t MonitorWindowVolume(std::int16_t n) const override {
        const auto it = windowVolume.find(n);
        return it == windowVolume.end() ? 0 : it->second;
    }
    std::vector<MonitorWindowPicture> MonitorWindowPictures() const override {
        return windowPictures;
    }
    CaptionStyle Caption() const override { return caption; }
    void ClearCaptionSettingsChanged() override { caption.SettingsChanged = false; }
    std::int32_t DragOffset() const override { return dragOffset; }
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume) override {
        tracks.push_back({receiver, samples, volume});
    }

    bool IsMinimised() const override { return minimised; }
    bool WallBusy() const override { return busy; }
    void SetWallBusy(bool b) override {
        busy = b;
        // Each call is recorded, even one that sets the value already held, so events shows the
        // exact sequence.
        events.push_back(b ? "busy" : "idle");
    }
    std::int16_t PendingProfile() const override { return pendingProfile; }
    void LoadProfileX(std::int16_t n) override {
        events.push_back("profile " + std::to_string(n));
        // Back to the starting value, as the request has been carried out; without this
        // PendingProfile would go on reporting it.
        pendingProfile = -2;
    }
    bool HasPendingAction() const override { return pendingAction; }
    void RunPendingAction() override {
        events.push_back("action");
        pendingAction = false;
    }
};

}  // namespace ostrel::test
