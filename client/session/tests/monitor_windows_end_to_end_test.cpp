// Monitor windows (window mode) against the bundled recording server on
// loopback: windows of the real pool polling picture, text, status and
// sound sources on their own timers, the wall refresh playing sound at the
// window's volume, and a source that switches its picture size under an
// automatic and a zoomed stretched window. The windows' surfaces are kept
// as pictures for a person to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/monitors/monitor_widget.h"
#include "client/monitors/wall_refresh.h"
#include "client/session/app_mod.h"
#include "client/session/app_mod_monitor_window.h"
#include "client/session/app_mod_wall_host.h"
#include "client/session/ostrel_rec_receiver.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Sound output that keeps the volume each receiver's samples came with.
class RecordingAudio : public AudioOutput {
public:
    std::map<std::int32_t, std::int32_t> volumes;
    bool Available() const override { return true; }
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume) override {
        if (!samples.empty()) volumes[receiver] = volume;
    }
    void StopAllTracks() override {}
    void ReleaseAllTracks() override {}
};

int distinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

void saveArtefact(const QImage& image, const std::string& name) {
    const fs::path artefacts =
        fs::path(test::envOrEmpty("OSTREL_BIN_DIR")).parent_path() / "artefacts";
    std::error_code ec;
    fs::create_directories(artefacts, ec);
    EXPECT_TRUE(image.save(QString::fromStdString((artefacts / name).string()), "PNG")) << name;
}

TEST(MonitorWindowsEndToEnd, WindowModeShowsLivePicturesTextStatusAndSound) {
    test::BundledServer server;
    const std::string config = test::BundledServer::shippedConfig() +
                               "\n[source 50]\nname = Switcher\nsizes = 640x480, 320x240\n"
                               "size_period = 1.5\nfps = 25\n";
    if (!server.startWithConfig(config)) GTEST_SKIP() << "recording-server not built";

    ClientWindowFactories windows;
    AppMod* appPtr = nullptr;
    windows.monitor = [&appPtr]() {
        MonitorWindowOptions options;
        options.frameMarginWidth = 8;
        options.frameMarginHeight = 30;
        return MakeMonitorWindow(*appPtr, std::move(options));
    };
    AppMod app(MakeOstrelRecFactory(), std::move(windows));
    appPtr = &app;
    auto audio = std::make_unique<RecordingAudio>();
    RecordingAudio* sound = audio.get();
    app.setAudioOutput(std::move(audio));
    app.AudioAvailable = true;
    app.UserName = "demo";
    app.PasswordHash = PWHash::fromPassword("demo");
    app.SetSingleWindowMode(false);

    struct Bound {
        std::int16_t source;
        const char* name;
        std::uint8_t type;  // monitor size mode
        std::int16_t receiver = 0;
        std::int16_t slot = 0;
        MonitorForm* form = nullptr;
    };
    std::vector<Bound> bound = {{1, "Entrance", 2},      {3, "Till 1", 2},    {9, "Camera 9", 2},
                                {6, "Counter Audio", 2}, {50, "Switcher", 0}, {50, "Switcher", 2}};
    std::int16_t switcher = 0;
    for (Bound& b : bound) {
        b.receiver = b.source == 50 && switcher != 0
                         ? switcher
                         : app.TakeReceiverFor(b.name, b.source, "127.0.0.1", server.port());
        ASSERT_GT(b.receiver, 0);
        if (b.source == 50) switcher = b.receiver;
        b.slot = app.CreateMonitor();
        ASSERT_GT(b.slot, 0);
        MonitorWindow* w = app.Monitor(b.slot);
        w->InitMonitor(b.slot, b.name);
        w->SetMonitorType(b.type);
        w->SetReceiver(b.receiver);
        b.form = MonitorFormOf(w);
        ASSERT_NE(b.form, nullptr);
    }
    app.Monitor(bound[3].slot)->SetVolume(-1500);

    AppModWallHost host(app, {});
    WallRefresh refresh(app.wall(), host);
    MonitorForm& automatic = *bound[4].form;
    MonitorForm& zoomed = *bound[5].form;
    const auto shown = [&] {
        return bound[0].form->DataType == 1 && bound[0].form->LastFrameID > 2 &&
               bound[1].form->DataType == 2 && bound[2].form->DataType == 3 &&
               bound[3].form->DataType == 6 && sound->volumes.count(bound[3].receiver) > 0;
    };
    ASSERT_TRUE(test::runEventsUntil(
        [&] {
            refresh.MonitorTimer_Timer();
            return shown();
        },
        60000));

    // Live picture, text on its background, status words in yellow on blue.
    const QImage picture = bound[0].form->Surface().image().copy();
    EXPECT_GT(distinctColours(picture), 50);
    EXPECT_NE(MonitorWidgetOf(app.Monitor(bound[0].slot))
                  ->windowTitle()
                  .indexOf("Entrance(Entrance) - FPS:"),
              -1);
    const QImage text = bound[1].form->Surface().image().copy();
    EXPECT_EQ(text.pixel(text.width() - 3, 1) | 0xFF000000u,
              storedPixel(MonitorColour::kTextBackground) | 0xFF000000u);
    EXPECT_GT(distinctColours(text), 1);
    for (const std::size_t i : {std::size_t{2}, std::size_t{3}}) {
        const QImage word = bound[i].form->Surface().image();
        int yellow = 0;
        for (int y = 0; y < word.height(); ++y) {
            for (int x = 0; x < word.width(); ++x)
                yellow += (word.pixel(x, y) | 0xFF000000u) ==
                          (storedPixel(MonitorColour::kStatusWord) | 0xFF000000u);
        }
        EXPECT_GT(yellow, 100) << bound[i].name;
    }
    EXPECT_EQ(sound->volumes[bound[3].receiver], -1500);
    saveArtefact(picture, "monitor_window_picture.png");
    saveArtefact(text, "monitor_window_text.png");

    // The size-switching source: the automatic window follows the picture,
    // the stretched one keeps its zoom on the same part of the scene.
    ASSERT_TRUE(test::runEventsUntil([&] { return automatic.SrcImageWidth == 640; }, 20000));
    zoomed.SetSrcRect(100, 50, 200, 100);
    zoomed.SetLastWidthHeight(640, 480);
    ASSERT_TRUE(test::runEventsUntil([&] { return automatic.SrcImageWidth == 320; }, 20000));
    ASSERT_TRUE(test::runEventsUntil([&] { return zoomed.SrcImageWidth == 320; }, 20000));
    const MonitorWidget& autoWidget = *MonitorWidgetOf(app.Monitor(bound[4].slot));
    EXPECT_EQ(autoWidget.width(), 320);
    EXPECT_EQ(autoWidget.height(), 240);
    EXPECT_EQ((std::vector<int>{zoomed.GetSrcLeft(), zoomed.GetSrcTop(), zoomed.GetSrcWidth(),
                                zoomed.GetSrcHeight()}),
              (std::vector<int>{50, 25, 100, 50}));
    saveArtefact(automatic.Surface().image().copy(), "monitor_window_switched.png");

    app.CloseAllMonitors();
    app.ReleaseAllReceivers();
}

}  // namespace
}  // namespace ostrel
