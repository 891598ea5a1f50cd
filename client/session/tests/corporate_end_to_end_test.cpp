// The corporate configuration end to end: the main window offscreen against
// two in-process servers (server/tests/support/two_servers.h). The head's
// stream list carries a configuration naming the head itself and a branch;
// with the CorpConfEnabled setting on, every corporate stream whose server
// exists gets a receiver on that server, captioned "server - stream", and a
// configuration the head replaces while the client runs replaces them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/foundation/core/settings_store.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/client_settings.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/ostrel_rec.h"
#include "server/tests/support/two_servers.h"

namespace ostrel {
namespace {

using server::testing::TwoServers;
using test::runEventsUntil;

// What a receiver in use serves: caption, source id, server port.
using Served = std::tuple<ByteString, std::int16_t, std::int32_t>;

class CorporateEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(servers.start(&error)) << error;
        headPort = servers.head->port();
        branchPort = servers.branch->port();
    }
    void TearDown() override {
        if (form) form->Quit_Click();
    }

    void Start(bool corporate) {
        SettingsStore(folder / "Ostrel2.conf")
            .setValue(setting::kCorpConfEnabled, corporate ? "1" : "0");
        form = test::loadMainForm(
            test::testClientProgramOptions(test::loginArguments(headPort, "demo:demo"),
                                           folder / "Ostrel2.conf"),
            &ready);
        ASSERT_TRUE(ready);
    }

    std::vector<Served> served() const {
        AppMod& app = form->app();
        std::vector<Served> out;
        for (std::int16_t i = 1; i <= app.receivers().LastIndex(); ++i) {
            if (!app.receivers().IsReceiverInUse(i)) continue;
            PooledReceiver* r = app.receivers().Receiver(i);
            EXPECT_EQ(r->GetSrcAddress(), "127.0.0.1");
            out.emplace_back(r->GetSrcName(), r->GetSrcID(), r->GetSrcPort());
        }
        return out;
    }

    // The receiver of `caption` connects to its server when polled and
    // brings a picture.
    bool BringsAPicture(const ByteString& caption) {
        AppMod& app = form->app();
        for (std::int16_t i = 1; i <= app.receivers().LastIndex(); ++i) {
            if (!app.receivers().IsReceiverInUse(i) ||
                app.receivers().Receiver(i)->GetSrcName() != caption)
                continue;
            OstrelRec* control = app.receivers().Receiver(i)->control();
            return control != nullptr &&
                   runEventsUntil([&] { return control->GetDataType() == 1; });
        }
        return false;
    }

    TwoServers servers;
    std::int32_t headPort = 0;
    std::int32_t branchPort = 0;
    test::TempFolder folder;
    test::ClientUnderTest form;
    bool ready = false;
};

TEST_F(CorporateEndToEndTest, EveryCorporateStreamGetsAReceiverOnItsOwnServer) {
    Start(true);
    // "Lost" names server 3 of two: no receiver.
    EXPECT_EQ(served(), (std::vector<Served>{{"Head - Door", 1, headPort},
                                             {"Branch - Yard", 1, branchPort},
                                             {"Branch - Gate", 2, branchPort}}));
    // The tables stay for the views window, the stream list for the rest.
    const CorporateConfig& corporate = form->app().corporate();
    EXPECT_EQ(corporate.CorpViewDefs().size(), 3u);
    EXPECT_EQ(corporate.CorpViewDefs()[2].ParentIndex, 1);
    EXPECT_EQ(corporate.CorpLists().size(), 2u);
    ASSERT_EQ(form->app().lists().Streams().size(), 3u);
    EXPECT_EQ(form->app().lists().Streams()[1].StreamName, "Head Door");
    // Both servers send pictures to their receivers.
    EXPECT_TRUE(BringsAPicture("Branch - Gate"));
    EXPECT_TRUE(BringsAPicture("Head - Door"));
}

TEST_F(CorporateEndToEndTest, WithTheSettingOffTheHeadsStreamsGetOrdinaryReceivers) {
    Start(false);
    EXPECT_EQ(served(), (std::vector<Served>{{"Head Door", 1, headPort},  //
                                             {"Head Till", 2, headPort}}));
    const CorporateConfig& corporate = form->app().corporate();
    EXPECT_EQ(corporate.CorpServers().size(), 1u);
    EXPECT_EQ(corporate.CorpStreams().size(), 1u);
    EXPECT_EQ(corporate.CorpViewDefs().size(), 1u);
}

TEST_F(CorporateEndToEndTest, AConfigurationPushedByTheHeadReplacesTheReceivers) {
    Start(true);
    ASSERT_EQ(served().size(), 3u);

    // The branch alone, with its till.
    server::CorporateSettings settings;
    settings.tables.CorpServers.push_back({"Far", "127.0.0.1", branchPort});
    settings.tables.CorpStreams.push_back({"Till", 1, 3});
    settings.tables.CorpStreams.push_back({"Yard", 1, 1});
    ASSERT_TRUE(servers.head->replaceCorporateConfig(settings));
    const std::vector<Served> pushed{{"Far - Till", 3, branchPort}, {"Far - Yard", 1, branchPort}};
    ASSERT_TRUE(runEventsUntil([&] { return served() == pushed; }));
    EXPECT_EQ(form->app().corporate().CorpServers().size(), 2u);
    EXPECT_EQ(form->app().corporate().CorpViewDefs().size(), 1u);
    EXPECT_TRUE(BringsAPicture("Far - Yard"));

    // A configuration the client cannot read puts it back in ordinary mode.
    servers.head->replaceCorporateConfig(ByteString("\x03", 1));
    const std::vector<Served> ordinary{{"Head Door", 1, headPort}, {"Head Till", 2, headPort}};
    ASSERT_TRUE(runEventsUntil([&] { return served() == ordinary; }));
    EXPECT_EQ(form->app().corporate().CorpServers().size(), 1u);
}

}  // namespace
}  // namespace ostrel
