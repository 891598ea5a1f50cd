// The corporate views against two in-process servers
// (server/tests/support/two_servers.h): the head sends the configuration,
// the branch serves the streams of its views. A view chosen in the tree lays
// out the shipped layout file of the offscreen screen (800 x 800) with the
// branch's pictures; the tree follows every stream list the head pushes.

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/settings_store.h"
#include "client/monitors/wall/sw_monitor.h"
#include "client/profiles/corporate/corp_demo_layouts.h"
#include "client/profiles/corporate/corp_views_form.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_corp_views.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/client_settings.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/corp_config.h"
#include "server/picture_loop.h"
#include "server/tests/support/two_servers.h"

namespace ostrel {
namespace {

using server::testing::TwoServers;
using test::runEventsUntil;

constexpr std::uint8_t kShowsPicture = 1;

class CorpViewsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(servers.start(&error)) << error;
    }
    void TearDown() override {
        if (form) form->Quit_Click();
    }

    // The client logged in to the head, the corporate setting as given.
    void login(bool corporate) {
        SettingsStore(folder.file("Ostrel2.conf"))
            .setValue(setting::kCorpConfEnabled, corporate ? "1" : "0");
        bool ready = false;
        form = test::loadMainForm(
            test::testClientProgramOptions(test::loginArguments(servers.head->port(), "demo:demo"),
                                           folder.file("Ostrel2.conf")),
            &ready);
        ASSERT_TRUE(ready);
    }

    AppMod& app() { return form->app(); }
    CorpViews& views() {
        app().tools().CorpViews().ShowData();
        CorpViews* window = CorpViewsWidget(&app().tools().CorpViews());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The receiver in use for that source on that port, or -1.
    std::int16_t receiverOf(std::int16_t source, int port) {
        for (std::int16_t n = 1; n <= app().receivers().LastIndex(); ++n) {
            const PooledReceiver* r = app().receivers().Receiver(n);
            if (app().receivers().IsReceiverInUse(n) && r->GetSrcID() == source &&
                r->GetSrcPort() == port)
                return n;
        }
        return -1;
    }
    void click(CorpViews& w, std::int16_t n) {
        w.tree()->setCurrentItem(w.node(n));
        Q_EMIT w.tree()->itemClicked(w.node(n), 0);
    }
    // The head's own configuration with one more view at the top.
    server::CorporateSettings configWithView(const char* name) {
        server::ConfigResult parsed =
            server::parseServerConfig(TwoServers::headConfigText(servers.branch->port()));
        EXPECT_TRUE(parsed.config && parsed.config->corporate) << parsed.error;
        server::CorporateSettings settings = *parsed.config->corporate;
        CorpViewRecord view;
        view.Name = name;
        view.Layout = 2;
        settings.tables.CorpViewDefs.push_back(view);
        return settings;
    }
    int topNodes() { return views().tree()->topLevelItemCount(); }

    TwoServers servers;
    test::TempFolder folder;
    test::ClientUnderTest form;
};

TEST_F(CorpViewsEndToEndTest, AViewsTilesShowTheBranchsPictures) {
    login(true);
    const int branch = servers.branch->port();
    ASSERT_TRUE(runEventsUntil([&] { return receiverOf(2, branch) > 0; }));
    CorpViews& w = views();
    EXPECT_EQ(w.LayoutFileName(), "Corp_800x800.dat");
    QTreeWidget* tree = w.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Branch wall");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Door");

    // "Branch wall": the 2x2 layout, Yard and Gate of the branch in its first two tiles.
    click(w, 1);
    ASSERT_TRUE(runEventsUntil([&] { return app().monitors().wall().LastTileIndex() == 4; }));
    const std::vector<ProfileRecord> layouts = CorpDemoLayouts({800, 800});
    const struct {
        const char* name;
        std::int16_t source;
    } cells[] = {{"Yard", 1}, {"Gate", 2}};
    for (std::int16_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(cells[n - 1].name);
        const TSWMonitor& tile = *app().monitors().wall().Tile(n);
        EXPECT_EQ(tile.name, cells[n - 1].name);
        EXPECT_EQ(tile.Left, layouts[0].Monitors[n].Left);
        EXPECT_EQ(tile.Width, layouts[0].Monitors[n].Width);
        ASSERT_EQ(tile.ReceiverIndex, receiverOf(cells[n - 1].source, branch));
        EXPECT_EQ(app().receivers().Receiver(tile.ReceiverIndex)->GetSrcAddress(), "127.0.0.1");
        EXPECT_TRUE(runEventsUntil([&] { return tile.DataType == kShowsPicture; }))
            << int{tile.DataType};
        OstrelRec* control = app().receivers().Receiver(tile.ReceiverIndex)->control();
        ASSERT_NE(control, nullptr);
        EXPECT_GT(control->GetCurrentFrameID(), 0);
    }
    // Gate is the branch's test card: its colours, not a picture of the head's.
    OstrelRec* gate =
        app().receivers().Receiver(app().monitors().wall().Tile(2)->ReceiverIndex)->control();
    ASSERT_NE(gate, nullptr);
    // The frame came in before the decoder pool handed its picture back.
    runEventsUntil([&] { return gate->GetImage().bits != nullptr; });
    const PictureView picture = gate->GetImage();
    ASSERT_NE(picture.bits, nullptr);
    EXPECT_EQ(picture.fullWidth, 160);
    const auto near = [&](int x, int y, Rgb expected) {
        const std::uint8_t* p = picture.bits + y * picture.stride + x * 4;  // B, G, R, unused
        return std::abs(p[2] - expected.r) < 40 && std::abs(p[1] - expected.g) < 40 &&
               std::abs(p[0] - expected.b) < 40;
    };
    const int w4 = picture.width / 4;
    const int h4 = picture.height / 4;
    EXPECT_TRUE(near(w4, h4, server::kTestCardQuadrants[0]));
    EXPECT_TRUE(near(3 * w4, 3 * h4, server::kTestCardQuadrants[3]));
    // The layout's other tiles name no stream.
    EXPECT_EQ(app().monitors().wall().Tile(3)->ReceiverIndex, -1);
    EXPECT_EQ(form.program().profileStore().applier()->CurrentProfile, 0);

    // "Door" under it: the 3x3 layout, which has no player: the head's door
    // and the branch's yard both live.
    click(w, 2);
    ASSERT_TRUE(runEventsUntil([&] { return app().monitors().wall().LastTileIndex() == 9; }));
    EXPECT_EQ(app().monitors().wall().Tile(1)->ReceiverIndex, receiverOf(1, servers.head->port()));
    EXPECT_EQ(app().monitors().wall().Tile(2)->ReceiverIndex, receiverOf(1, branch));
    EXPECT_GT(app().monitors().wall().Tile(2)->ReceiverIndex, 0);
}

TEST_F(CorpViewsEndToEndTest, WithTheSettingOffTheTreeIsEmpty) {
    login(false);
    EXPECT_EQ(topNodes(), 0);
    EXPECT_TRUE(views().isVisible());
}

TEST_F(CorpViewsEndToEndTest, AListThePushedHeadSendsRebuildsTheShownTree) {
    login(true);
    ASSERT_EQ(topNodes(), 1);
    CorpViews& w = views();
    click(w, 1);
    EXPECT_EQ(w.SelectedView(), 1);

    ASSERT_TRUE(servers.head->replaceCorporateConfig(configWithView("Pushed")));
    ASSERT_TRUE(runEventsUntil([&] { return w.tree()->topLevelItemCount() == 2; }));
    EXPECT_EQ(w.tree()->topLevelItem(1)->text(0), "Pushed");
    EXPECT_TRUE(w.tree()->selectedItems().isEmpty());
    EXPECT_TRUE(w.isVisible());

    // The setting switched off: the next list empties the tables and the tree.
    app().settings().SetCorpConfEnabled(false);
    ASSERT_TRUE(servers.head->replaceCorporateConfig(configWithView("Ignored")));
    ASSERT_TRUE(runEventsUntil([&] { return w.tree()->topLevelItemCount() == 0; }));

    // Hidden, the tree waits for the next showing.
    w.close();
    EXPECT_FALSE(w.isVisible());
    app().settings().SetCorpConfEnabled(true);
    ASSERT_TRUE(servers.head->replaceCorporateConfig(configWithView("Later")));
    ASSERT_TRUE(runEventsUntil([&] { return app().corporate().CorpViewDefs().size() == 4; }));
    EXPECT_EQ(w.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(topNodes(), 2);
}

}  // namespace
}  // namespace ostrel
