// Monitor windows (window mode) against the bundled recording server on
// loopback: windows of the real pool polling picture, text, status and
// sound sources on their own timers, the wall refresh playing sound at the
// window's volume, and a source that switches its picture size under an
// automatic and a zoomed stretched window. Then the commands over live
// monitors: the clone of a window and of a tile, the properties dialog
// binding a window to another source, the display-mode toggle and the
// general monitor's window. The windows' surfaces are kept as pictures for
// a person to look at.

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/monitors/properties/monitor_tool.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/session/adapters/app_mod_monitor_tool.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "client/session/tests/support/window_system.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Sound output that keeps the volume each receiver's samples came with.
class RecordingAudio : public AudioOutput {
public:
    // An entry appears only once samples have arrived, so its presence also proves that the
    // receiver was heard. A later call overwrites the volume.
    std::map<std::int32_t, std::int32_t> volumes;
    bool Available() const override { return true; }
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume) override {
        // An empty block is ignored, or a silent receiver would look as if it had played.
        if (!samples.empty()) volumes[receiver] = volume;
    }
    void StopAllTracks() override {}
    void ReleaseAllTracks() override {}
};

// Reads every second pixel in both directions, so a 320 x 240 image costs 160 x 120 = 19200 reads
// and the result is a lower bound. A flat area gives 1, which is why the tests take more than 50
// as the sign of a real picture.
int distinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// Writes the picture as PNG to the artefacts folder beside the binary folder, replacing a file of
// the same name. An error in creating the folder is not checked here; it shows up as a failed
// save.
void saveArtefact(const QImage& image, const std::string& name) {
    const fs::path artefacts =
        fs::path(test::envOrEmpty("OSTREL_BIN_DIR")).parent_path() / "artefacts";
    std::error_code ec;
    fs::create_directories(artefacts, ec);
    EXPECT_TRUE(image.save(QString::fromStdString((artefacts / name).string()), "PNG")) << name;
}

TEST(MonitorWindowsEndToEnd, WindowModeShowsLivePicturesTextStatusAndSound) {
    test::BundledServer server;
    // Source 50 is added to the shipped configuration because the last part of the test needs a
    // picture that changes between two sizes.
    const std::string config = test::BundledServer::shippedConfig() +
                               "\n[source 50]\nname = Switcher\nsizes = 640x480, 320x240\n"
                               "size_period = 1.5\nfps = 25\n";
    if (!server.startWithConfig(config)) GTEST_SKIP() << "recording-server not built";

    ClientWindowFactories windows;
    // The window factory needs the AppMod, which in turn takes the factory in its constructor. The
    // lambda therefore holds a reference to this pointer, which must be set before the first
    // CreateMonitor call.
    AppMod* appPtr = nullptr;
    windows.monitor = test::OwnMonitorWindows([&appPtr]() -> AppMod& { return *appPtr; }, {},
                                              test::kStandInFrame);
    auto audio = std::make_unique<RecordingAudio>();
    // Ownership moves into the AppMod below; this plain pointer is kept to read the volumes while
    // the app is alive.
    RecordingAudio* sound = audio.get();
    AppMod app(MakeOstrelRecFactory(), test::WithStandIns(std::move(windows)),
               test::TestAppParts(std::move(audio)));
    appPtr = &app;
    app.sound().SetAudioAvailable(true);
    app.login().SetUserName("demo");
    app.login().SetPasswordHash(PWHash::fromPassword("demo"));
    // Must come before CreateMonitor, so that the slots become windows and not tiles of the wall.
    app.monitors().SetSingleWindowMode(false);

    // The first three fields are the plan for a window; the loop below fills in the others.
    struct Bound {
        std::int16_t source;
        const char* name;
        std::uint8_t type;  // monitor size mode
        std::int16_t receiver = 0;
        std::int16_t slot = 0;
        MonitorForm* form = nullptr;
    };
    // The later checks use positions in this list: 3 is the sound source, 4 the automatic window
    // (size mode 0) and 5 the stretched one (size mode 2). Reordering the rows breaks them.
    std::vector<Bound> bound = {{1, "Entrance", 2},      {3, "Till 1", 2},    {9, "Camera 9", 2},
                                {6, "Counter Audio", 2}, {50, "Switcher", 0}, {50, "Switcher", 2}};
    std::int16_t switcher = 0;
    for (Bound& b : bound) {
        // Both Switcher rows share one receiver, so six windows run on five receivers and the two
        // windows see the same size changes.
        b.receiver =
            b.source == 50 && switcher != 0
                ? switcher
                : app.receivers().TakeReceiverFor(b.name, b.source, "127.0.0.1", server.port());
        ASSERT_GT(b.receiver, 0);
        if (b.source == 50) switcher = b.receiver;
        b.slot = app.monitors().CreateMonitor();
        ASSERT_GT(b.slot, 0);
        MonitorWindow* w = app.monitors().Monitor(b.slot);
        w->InitMonitor(b.slot, b.name);
        w->SetMonitorType(b.type);
        w->SetReceiver(b.receiver);
        b.form = MonitorFormOf(w);
        ASSERT_NE(b.form, nullptr);
    }
    // A value set on this one window, so that finding it in the recorder shows whose volume was
    // used.
    app.monitors().Monitor(bound[3].slot)->SetVolume(-1500);

    // The wall has no tiles in this mode; its refresh is still needed because it plays the sound
    // for the windows.
    AppModWallHost host(app, {});
    WallRefresh refresh(app.monitors().wall(), host);
    MonitorForm& automatic = *bound[4].form;
    MonitorForm& zoomed = *bound[5].form;
    // One condition covers the four kinds of content: data type 1 is a picture, 2 is text, and 3
    // and 6 are the two sources that show a status word. The sound counts as arrived once the
    // recorder has an entry for its receiver.
    const auto shown = [&] {
        return bound[0].form->DataType == 1 && bound[0].form->LastFrameID > 2 &&
               bound[1].form->DataType == 2 && bound[2].form->DataType == 3 &&
               bound[3].form->DataType == 6 && sound->volumes.count(bound[3].receiver) > 0;
    };
    ASSERT_TRUE(test::runEventsUntil(
        [&] {
            // The windows poll on their own timers, but the refresh is ticked by hand on each pass
            // of the wait.
            refresh.MonitorTimer_Timer();
            return shown();
        },
        60000));

    // Live picture, text on its background, status words in yellow on blue.
    const QImage picture = bound[0].form->Surface().image().copy();
    EXPECT_GT(distinctColours(picture), 50);
    EXPECT_NE(MonitorWidgetOf(app.monitors().Monitor(bound[0].slot))
                  ->windowTitle()
                  .indexOf("Entrance(Entrance) - FPS:"),
              -1);
    // The copy is independent of the surface, which the window goes on drawing to while later
    // checks run.
    const QImage text = bound[1].form->Surface().image().copy();
    // A pixel near the top right corner, expected to be clear of text. Setting the alpha bits on
    // both sides limits the comparison to red, green and blue.
    EXPECT_EQ(text.pixel(text.width() - 3, 1) | 0xFF000000u,
              storedPixel(MonitorColour::kTextBackground) | 0xFF000000u);
    EXPECT_GT(distinctColours(text), 1);
    // Positions 2 and 3 are the windows with status words. Each matching pixel adds 1, and more
    // than 100 are required so that a few stray pixels cannot pass.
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
    // The zoom is given in the coordinates of a 640 x 480 picture, and the next call fixes that
    // size as the one to scale from. When the picture becomes 320 x 240, each number is halved:
    // 100, 50, 200, 100 turns into 50, 25, 100, 50.
    zoomed.SetSrcRect(100, 50, 200, 100);
    zoomed.SetLastWidthHeight(640, 480);
    ASSERT_TRUE(test::runEventsUntil([&] { return automatic.SrcImageWidth == 320; }, 20000));
    // Needs its own wait: the two windows have separate timers, so one may see the new size before
    // the other.
    ASSERT_TRUE(test::runEventsUntil([&] { return zoomed.SrcImageWidth == 320; }, 20000));
    const MonitorWidget& autoWidget = *MonitorWidgetOf(app.monitors().Monitor(bound[4].slot));
    EXPECT_EQ(autoWidget.width(), 320);
    EXPECT_EQ(autoWidget.height(), 240);
    EXPECT_EQ((std::vector<int>{zoomed.GetSrcLeft(), zoomed.GetSrcTop(), zoomed.GetSrcWidth(),
                                zoomed.GetSrcHeight()}),
              (std::vector<int>{50, 25, 100, 50}));
    saveArtefact(automatic.Surface().image().copy(), "monitor_window_switched.png");

    // Windows go first because they poll the receivers released next.
    app.monitors().CloseAllMonitors();
    app.receivers().ReleaseAllReceivers();
}

// --- the commands over live monitors ---

// The client logged on to a bundled server, monitor windows of the real
// kind, and the main window's arrangements without a main window.
class LiveMonitors : public ::testing::Test {
protected:
    // A skip here leaves app null, a case TearDown has to handle.
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "recording-server not built";
        ClientWindowFactories windows;
        MonitorWindowOptions options;
        options.pumpEvents = [] { QCoreApplication::processEvents(); };
        // The lambda reads app when it is called, not now; app is assigned below, before a test
        // opens its first window.
        windows.monitor = test::OwnMonitorWindows([this]() -> AppMod& { return *app; },
                                                  std::move(options), test::kStandInFrame);
        app = std::make_unique<AppMod>(
            MakeOstrelRecFactory(), test::WithStandIns(std::move(windows)), test::TestAppParts());
        app->login().SetUserName("demo");
        app->login().SetPasswordHash(PWHash::fromPassword("demo"));
        app->monitors().SetSingleWindowMode(false);
        layout = std::make_unique<MainFormArrangements>(*app, MainFormArrangementServices{});
    }
    // Runs after a skipped SetUp too, hence the null check. The order matters: layout refers to
    // the app, and the windows poll the receivers. The last call carries out pending widget
    // deletions so that none are left for the next test.
    void TearDown() override {
        if (!app) return;
        layout.reset();
        app->monitors().CloseAllMonitors();
        app->receivers().ReleaseAllReceivers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::int16_t receiver(const char* name, std::int16_t source) {
        return app->receivers().TakeReceiverFor(name, source, "127.0.0.1", server.port());
    }
    // A window in that size mode showing the receiver.
    std::int16_t window(const char* name, std::int16_t r, std::uint8_t type) {
        const std::int16_t slot = app->monitors().CreateMonitor();
        // A number below 1 means no slot was given; it is handed back unchanged for the test to
        // notice.
        if (slot < 1) return slot;
        MonitorWindow* w = app->monitors().Monitor(slot);
        w->InitMonitor(slot, name);
        w->SetMonitorType(type);
        w->SetReceiver(r);
        return slot;
    }
    MonitorForm* form(std::int16_t slot) { return MonitorFormOf(app->monitors().Monitor(slot)); }
    // The Qt widget of the slot, for size, title and visibility; form() gives the polling and
    // drawing side of the same window.
    MonitorWidget* widget(std::int16_t slot) {
        return MonitorWidgetOf(app->monitors().Monitor(slot));
    }
    // The window shows live pictures: a few frames in, drawn.
    bool live(std::int16_t slot) {
        // An empty slot counts as not live, so a wait on it runs into its time limit instead of
        // crashing.
        const MonitorForm* f = form(slot);
        return f != nullptr && f->DataType == 1 && f->LastFrameID > 2 && f->Draws() > 2;
    }
    // The monitor windows still alive once every pending destruction ran.
    int monitorWidgets() {
        // Closed windows wait for a deferred delete; without this flush they would still be
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int count = 0;
        // Counts among the widgets of the whole application rather than in the pool, so a window
        // the pool has dropped but not destroyed is found as well.
        for (QWidget* w : QApplication::allWidgets())
            count += dynamic_cast<MonitorWidget*>(w) != nullptr;
        return count;
    }

    // Members are destroyed in reverse order, so the server outlives the app that is connected to
    // it.
    test::BundledServer server;
    std::unique_ptr<AppMod> app;
    std::unique_ptr<MainFormArrangements> layout;
};

TEST_F(LiveMonitors, ACloneWindowShowsTheSameSourceAtTheSameZoom) {
    const std::int16_t r = receiver("Entrance", 1);
    ASSERT_GT(r, 0);
    const std::int16_t original = window("Door", r, 2);
    ASSERT_GT(original, 0);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(original); }, 30000));
    // Half of the 640 pixel width, starting a quarter of the way in; a clone that took the default
    // rectangle would not match it.
    form(original)->SetSrcRect(160, 120, 320, 240);
    const QSize size = widget(original)->size();

    form(original)->Clone_Click();
    // With a single window open, the clone is expected in the next slot.
    const std::int16_t clone = static_cast<std::int16_t>(original + 1);
    ASSERT_NE(form(clone), nullptr);
    const MonitorForm& c = *form(clone);
    EXPECT_EQ(c.GetMonitorName(), "Monitor " + std::to_string(clone));
    EXPECT_EQ(c.ReceiverIndex, r);
    EXPECT_EQ(c.MonitorType, 2);
    EXPECT_EQ((std::vector<int>{c.GetSrcLeft(), c.GetSrcTop(), c.GetSrcWidth(), c.GetSrcHeight()}),
              (std::vector<int>{160, 120, 320, 240}));
    EXPECT_TRUE(widget(clone)->isVisible());
    EXPECT_EQ(widget(clone)->size(), size);

    // Both go on polling the one receiver: the clone draws new frames.
    const std::int32_t from = form(original)->LastFrameID;
    ASSERT_TRUE(test::runEventsUntil(
        [&] { return live(clone) && form(clone)->LastFrameID > from + 2; }, 30000));
    EXPECT_GT(form(original)->LastFrameID, from);
    const QImage picture = form(clone)->Surface().image().copy();
    EXPECT_GT(distinctColours(picture), 50);
    saveArtefact(picture, "monitor_window_clone.png");
    // The zoom is kept after new pictures.
    EXPECT_EQ(form(clone)->GetSrcWidth(), 320);
}

TEST_F(LiveMonitors, ACloneTileShowsTheSameSourceOnTheWall) {
    app->monitors().SetSingleWindowMode(true);
    const std::int16_t r = receiver("Entrance", 1);
    ASSERT_GT(r, 0);
    SWMonitorLib& wall = app->monitors().wall();
    const std::int16_t original = app->monitors().CreateMonitor();
    ASSERT_GT(original, 0);
    TSWMonitor& tile = *wall.Tile(original);
    // Placed well to the right: the tile covers x 500 to 819, while the clone at (100, 100) covers
    // 100 to 419. They do not overlap, so the colours counted later belong to the clone.
    tile.Left = 500;
    tile.Top = 10;
    tile.Width = 320;
    tile.Height = 240;
    tile.MonitorType = 2;
    tile.name = "Door";
    wall.SetSwMonitorReceiver(original, r, false, -1);
    // Clone() takes no argument, so the tile to copy is chosen by making it the active one.
    wall.ActiveMonitorIndex = original;

    AppModWallHost host(*app, {});
    WallRefresh refresh(wall, host);
    // Large enough for both tiles: the original ends at x 820 and y 250, the clone at x 420 and y
    // 340.
    refresh.SizeBackBuffer(1040, 520);
    // Drives the wall and tests it in one step, since tiles have no timer of their own as windows
    // do.
    const auto tick = [&](std::int16_t n) {
        refresh.MonitorTimer_Timer();
        const TSWMonitor* t = wall.Tile(n);
        return t != nullptr && t->DataType == 1 && t->LastFrameID > 2;
    };
    ASSERT_TRUE(test::runEventsUntil([&] { return tick(original); }, 30000));

    layout->Clone();
    const std::int16_t clone = static_cast<std::int16_t>(original + 1);
    ASSERT_TRUE(wall.IsTileInUse(clone));
    EXPECT_EQ(wall.Tile(clone)->name, "Monitor " + std::to_string(clone));
    EXPECT_EQ(wall.Tile(clone)->ReceiverIndex, r);
    EXPECT_EQ(wall.Tile(clone)->Width, 320);
    const std::int32_t from = wall.Tile(original)->LastFrameID;
    ASSERT_TRUE(test::runEventsUntil(
        [&] { return tick(clone) && wall.Tile(clone)->LastFrameID > from + 2; }, 30000));
    // Extra ticks give the clone's picture time to reach the back buffer before it is read.
    for (int extra = 0; extra < 2; ++extra) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        refresh.MonitorTimer_Timer();
    }
    // The clone sits at (100, 100) on the wall, drawn with the live picture.
    const QImage back = refresh.BackBuffer.image();
    // Cuts inside the clone, x 105 to 414 and y 125 to 334, so that its edges and top strip do not
    // add to the count.
    const QImage cloneArea = back.copy(105, 125, 310, 210);
    EXPECT_GT(distinctColours(cloneArea), 50);
    saveArtefact(back.copy(0, 0, 840, 360), "wall_clone.png");
}

TEST_F(LiveMonitors, ThePropertiesDialogBindsAWindowToAnotherSource) {
    const std::int16_t entrance = receiver("Entrance", 1);
    const std::int16_t office = receiver("Back Office", 4);
    ASSERT_GT(entrance, 0);
    ASSERT_GT(office, 0);
    // Size mode 0 makes the window follow its picture, so its width later shows which source it is
    // bound to.
    const std::int16_t slot = window("Door", entrance, 0);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(slot) && form(slot)->SrcImageWidth == 640; },
                                     30000));
    EXPECT_EQ(widget(slot)->width(), 640);

    // Declared before the dialog, so the dialog is destroyed first; the other way round the parent
    // would delete a child that lives on the stack.
    QWidget mainWidget;
    MonitorToolDialog dialog(MakeMonitorToolServices(*app, &mainWidget, nullptr, {}), &mainWidget);
    dialog.Switch(1);
    ASSERT_EQ(dialog.monitors()->currentText(), "Door");
    const int entry = dialog.sources()->findText("Back Office");
    // findText gives -1 for a missing name, and entry 0 is not accepted either.
    ASSERT_GT(entry, 0);
    // As the user picks it.
    dialog.sources()->setCurrentIndex(entry);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    Q_EMIT dialog.sources()->activated(entry);
    dialog.OkClick();
    EXPECT_FALSE(dialog.isVisible());

    // The window polls the other source: its 352 x 288 pictures, its name
    // in the title, and the automatic window at their size.
    EXPECT_EQ(form(slot)->ReceiverIndex, office);
    // live() may still hold from the old source's frames; the width of 352 is what proves the new
    // one has arrived.
    ASSERT_TRUE(test::runEventsUntil([&] { return live(slot) && form(slot)->SrcImageWidth == 352; },
                                     30000));
    EXPECT_EQ(form(slot)->SrcImageHeight, 288);
    // The window may be resized later than its form learns the picture size, so this is waited for
    // separately.
    ASSERT_TRUE(test::runEventsUntil([&] { return widget(slot)->width() == 352; }, 10000));
    EXPECT_EQ(widget(slot)->height(), 288);
    EXPECT_NE(widget(slot)->windowTitle().indexOf("Door(Back Office)"), -1)
        << widget(slot)->windowTitle().toStdString();
    const QImage picture = form(slot)->Surface().image().copy();
    EXPECT_GT(distinctColours(picture), 50);
    saveArtefact(picture, "monitor_window_rebound.png");
}

TEST_F(LiveMonitors, TheDisplayModeToggleReturnsToAnEmptyWall) {
    const std::int16_t r = receiver("Entrance", 1);
    ASSERT_GT(r, 0);
    // Both windows share one receiver, in different size modes, so the toggle has two windows to
    // close but one receiver to keep.
    const std::int16_t first = window("Door", r, 2);
    const std::int16_t second = window("Door 2", r, 0);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(first) && live(second); }, 30000));
    ASSERT_EQ(monitorWidgets(), 2);

    layout->SwitchSingleWindow();
    EXPECT_TRUE(app->monitors().SingleWindowMode());
    EXPECT_EQ(app->monitors().CountMonitors(), 0);
    // An empty wall has last index 0, as tiles count from 1, while -1 marks that no active or
    // general monitor is set.
    EXPECT_EQ(app->monitors().wall().LastTileIndex(), 0);
    EXPECT_EQ(app->monitors().wall().ActiveMonitorIndex, -1);
    EXPECT_EQ(app->monitors().wall().GeneralMonitorIndex, -1);
    // The windows go once their handlers are done; the receiver stays.
    test::runEventsFor(200);
    EXPECT_EQ(monitorWidgets(), 0);
    EXPECT_TRUE(app->receivers().IsReceiverInUse(r));

    // Twice more: windows mode with nothing open, then the empty wall again.
    const std::int16_t tile = app->monitors().CreateMonitor();
    // Gives the wall a bound tile, so the switch back to windows has something to clear.
    app->monitors().wall().SetSwMonitorReceiver(tile, r, false, -1);
    layout->SwitchSingleWindow();
    EXPECT_FALSE(app->monitors().SingleWindowMode());
    EXPECT_EQ(app->monitors().CountMonitors(), 0);
    EXPECT_EQ(app->monitors().wall().LastTileIndex(), 0);
    // Shows that the receiver kept through both switches still delivers pictures to a new window.
    const std::int16_t again = window("Door", r, 2);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(again); }, 30000));
    layout->SwitchSingleWindow();
    test::runEventsFor(200);
    EXPECT_TRUE(app->monitors().SingleWindowMode());
    EXPECT_EQ(app->monitors().CountMonitors(), 0);
    EXPECT_EQ(app->monitors().wall().LastTileIndex(), 0);
    EXPECT_EQ(monitorWidgets(), 0);
}

TEST_F(LiveMonitors, ClosingTheGeneralMonitorWindowForgetsIt) {
    const std::int16_t entrance = receiver("Entrance", 1);
    const std::int16_t parking = receiver("Parking", 2);
    ASSERT_GT(entrance, 0);
    ASSERT_GT(parking, 0);
    const std::int16_t door = window("Door", entrance, 2);
    const std::int16_t yard = window("Yard", parking, 2);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(door) && live(yard); }, 30000));

    // A double-click opens the general monitor on the clicked window's source.
    form(door)->Form_DblClick();
    // The wall object keeps this index in window mode too, though the general monitor is a window
    // here.
    const std::int16_t general = app->monitors().wall().GeneralMonitorIndex;
    ASSERT_GT(general, yard);
    ASSERT_NE(form(general), nullptr);
    EXPECT_EQ(form(general)->ReceiverIndex, entrance);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(general); }, 30000));
    saveArtefact(form(general)->Surface().image().copy(), "monitor_window_general.png");

    // The user's close box.
    test::closeAsTheUser(*widget(general));
    // The slot is empty at once, but the widget itself is destroyed later from the event loop,
    // which is why events run before the widgets are counted.
    EXPECT_EQ(app->monitors().Monitor(general), nullptr);
    EXPECT_EQ(app->monitors().wall().GeneralMonitorIndex, -1);
    test::runEventsFor(200);
    EXPECT_EQ(monitorWidgets(), 2);

    // The freed slot takes an ordinary window; a double-click opens a new
    // general monitor beside it and leaves it bound as it was.
    const std::int16_t third = window("Till", parking, 2);
    // The rest depends on the slot being reused: an index still pointing here would make the next
    // double-click take this ordinary window for the general monitor and rebind it to Entrance.
    ASSERT_EQ(third, general);
    form(door)->Form_DblClick();
    const std::int16_t next = app->monitors().wall().GeneralMonitorIndex;
    EXPECT_NE(next, third);
    ASSERT_NE(form(next), nullptr);
    EXPECT_EQ(form(next)->ReceiverIndex, entrance);
    EXPECT_EQ(form(third)->ReceiverIndex, parking);
}

TEST_F(LiveMonitors, DeletingTheGeneralMonitorInTheDialogForgetsIt) {
    const std::int16_t entrance = receiver("Entrance", 1);
    const std::int16_t parking = receiver("Parking", 2);
    ASSERT_GT(entrance, 0);
    ASSERT_GT(parking, 0);
    const std::int16_t door = window("Door", entrance, 2);
    ASSERT_TRUE(test::runEventsUntil([&] { return live(door); }, 30000));
    form(door)->Form_DblClick();
    const std::int16_t general = app->monitors().wall().GeneralMonitorIndex;
    ASSERT_NE(form(general), nullptr);

    QWidget mainWidget;
    MonitorToolDialog dialog(MakeMonitorToolServices(*app, &mainWidget, nullptr,
                                                     [] { QCoreApplication::processEvents(); }),
                             &mainWidget);
    // The dialog selects by position in its list, not by slot number, so the slot is converted
    // first.
    dialog.Switch(app->monitors().MonitorOrdinal(general));
    ASSERT_EQ(dialog.monitors()->currentText(), "General Monitor");
    dialog.DeleteClick();
    EXPECT_EQ(app->monitors().Monitor(general), nullptr);
    EXPECT_EQ(app->monitors().wall().GeneralMonitorIndex, -1);

    // An ordinary window in the freed slot is no general monitor.
    const std::int16_t yard = window("Yard", parking, 2);
    // As after the close box, reusing the slot is what would expose an index that had not been
    // cleared.
    ASSERT_EQ(yard, general);
    form(door)->Form_DblClick();
    EXPECT_NE(app->monitors().wall().GeneralMonitorIndex, yard);
    EXPECT_EQ(form(yard)->ReceiverIndex, parking);
    // A double-click on the window in the reused slot itself must leave it open.
    form(yard)->Form_DblClick();
    EXPECT_NE(app->monitors().Monitor(yard), nullptr);
}

}  // namespace
}  // namespace ostrel
