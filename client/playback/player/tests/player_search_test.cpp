// The player's searches against a scripted server: when a search may start,
// the bytes of its request, its progress and answer, the cancel and its
// time-out, the text-search lock and the repeat keys.

#include <gtest/gtest.h>

#include <functional>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/translation.h"
#include "client/playback/tests/support/player_fixture.h"

namespace ostrel {
namespace {

using test::Sent;
using testing::PlayerTest;

constexpr double kDay = 46000;  // 9 December 2025
// The same day as kDay in the form the server uses, its digits being year, month and day.
constexpr std::int32_t kDayCode = 20251209;

// Takes the time first, as the cases below read, while DateTimeCodes puts the date first. Both are
// plain integers, so swapped arguments would still compile.
ByteString pair(std::int32_t time, std::int32_t date) {
    return TimeDatePairToBinary(DateTimeCodes{date, time});
}

// The server's answer to either kind of search, with the position found in field 2. The tests use
// the pair -1, 0 for "not found".
ByteString searchAnswer(ByteString field2) {
    return testing::frame({{1, "0024"}, {2, std::move(field2)}});
}

// A progress message: field 4 should be a single byte with the percentage, and takes any bytes
// here so that bad lengths can be tried.
ByteString progress(ByteString field4) {
    return testing::frame({{1, "0014"}, {4, std::move(field4)}});
}

class PlayerSearchTest : public PlayerTest {
protected:
    // Ready, showing 08:00-12:00 with the position at 10:00.
    void readyAt10() {
        toReady();
        // The range shown limits a search, so it is set before the position. The zoom leaves the
        // player waiting, and the graph answer must come in before a search may start.
        player->ZoomTo(8 * 3600, 12 * 3600);
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
        player->SetPlayerDateTime(kDay, 10 * 3600);
        // Drops what the preparation sent, so onlySent() counts the search's own request.
        sent();
    }
    // Reports a wrong number of messages without ending the test and then returns the first one,
    // or an empty one if there are none, so front() is never called on an empty list.
    Sent onlySent(const std::string& code) {
        std::vector<Sent> all = sentWithCode(code);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Sent{} : all.front();
    }
};

// A text search runs from the position, 10:00, to one end of the range shown: 08:00 when it goes
// backward, 12:00 when forward. The day's own ends play no part while the graph is zoomed.
TEST_F(PlayerSearchTest, TextSearchRequestGoesFromThePositionToTheEndOfTheRange) {
    struct Case {
        const char* name;
        bool reverse;
        std::int32_t farEnd;
    };
    const Case cases[] = {{"backward", true, 80000000}, {"forward", false, 120000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readyAt10();
        player->SearchText(4, 1001, "TOTAL", true, c.reverse);
        const Sent m = onlySent("0026");
        EXPECT_EQ(m.fields.at(2), pair(100000000, kDayCode));
        EXPECT_EQ(m.fields.at(3), pair(c.farEnd, kDayCode));
        EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1001));
        // The flag passed just before the direction, sent as one byte with the value 1.
        EXPECT_EQ(m.fields.at(4), ByteString(1, '\x01'));
        EXPECT_EQ(m.fields.at(10), "TOTAL");
        EXPECT_EQ(player->State(), PlayerState::PlayerTextSearching);
        // The tile that asked is remembered, because the repeat keys later go through it.
        EXPECT_EQ(player->LastCallerMonitor(), 4);
        EXPECT_FALSE(player->Panel().clockRunning);
        EXPECT_TRUE(player->Panel().progressShown);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(70));  // "Cancel"
        EXPECT_TRUE(player->Panel().playEnabled);
        EXPECT_FALSE(player->Panel().controlsEnabled);
        EXPECT_FALSE(timer().isEnabled()) << "no time-out guards a search";
        // Ends the search with "not found", so the next round doesn't begin in the middle of one.
        socket().deliver(searchAnswer(pair(-1, 0)));
    }
}

// Without a zoom the range is the whole day, and its end goes out as 23:59:59.998 rather than
// .999. The exact value is checked so that a change in how times become codes is noticed.
TEST_F(PlayerSearchTest, TheDaysEndComesOutOneMillisecondEarly) {
    toReady();
    player->SetPlayerDateTime(kDay, 3600);
    sent();
    player->SearchText(-1, 1001, "x", false, false);
    EXPECT_EQ(onlySent("0026").fields.at(3), pair(235959998, kDayCode));
}

TEST_F(PlayerSearchTest, ASearchStartsOnlyWhenReadyAndAnEmptyFilterOnlyTellsTheUser) {
    readyAt10();
    // An empty filter is refused before anything is sent. The user gets a message and the player
    // stays ready, so a new try can follow at once.
    player->SearchText(-1, 1001, "", false, false);
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], u"Invalid search filter");
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);

    player->ZoomNormal();  // now waiting for the graph
    sent();
    // All three kinds of search are tried while the graph is awaited. None may send a request or
    // replace the waiting state, or the graph's answer would arrive in the wrong one.
    player->SearchText(-1, 1001, "x", false, false);
    player->SearchNextFrame(-1, 1001, 2);
    player->SearchMotion(-1, 1001, 0, 0, 50, 50);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(player->State(), PlayerState::PlayerGraphRequested);
}

// The search type also decides the direction: 3 goes back to 08:00, 2 forward to 12:00. The area
// is the whole picture, and the detector's settings come from the host's options, not from the
// caller.
TEST_F(PlayerSearchTest, FrameSearchesCoverThePictureWithTheDetectorSettings) {
    struct Case {
        std::uint8_t mdType;
        std::int32_t farEnd;
    };
    host.options.mdCompression = 2;
    host.options.mdNoise = 7;
    host.options.mdTrigger = 9;
    for (const Case& c : {Case{3, 80000000}, Case{2, 120000000}}) {
        SCOPED_TRACE(static_cast<int>(c.mdType));
        readyAt10();
        player->SearchNextFrame(-1, 1002, c.mdType);
        const Sent m = onlySent("0023");
        EXPECT_EQ(m.fields.at(2), pair(100000000, kDayCode));
        EXPECT_EQ(m.fields.at(3), pair(c.farEnd, kDayCode));
        EXPECT_EQ(m.fields.at(4), ByteString(1, static_cast<char>(c.mdType)));
        EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1002));
        // The compression option isn't sent as it stands: 2 goes out as 4. Noise and trigger, in
        // fields 15 and 16, go unchanged.
        EXPECT_EQ(m.fields.at(6), ByteString(1, '\x04'));
        EXPECT_EQ(m.fields.at(11), ByteString(1, '\0'));
        EXPECT_EQ(m.fields.at(12), ByteString(1, '\0'));
        // Fields 11 to 14 are left, top, width and height in percent of the picture. Hexadecimal
        // 64 is 100, the full width and height.
        EXPECT_EQ(m.fields.at(13), ByteString(1, '\x64'));
        EXPECT_EQ(m.fields.at(14), ByteString(1, '\x64'));
        EXPECT_EQ(m.fields.at(15), ByteString(1, '\x07'));
        EXPECT_EQ(m.fields.at(16), ByteString(1, '\x09'));
        EXPECT_EQ(player->State(), PlayerState::PlayerMotionSearching);
        socket().deliver(searchAnswer(pair(-1, 0)));
    }
}

// The size is brought into 1 to 100 first, then each edge into 0 to 100 minus that size, so the
// area keeps its size and moves instead of being cut. Left 90 with width 30 becomes 100 - 30 = 70.
// For 5, 5, 250, 1000 the size becomes 100 x 100, which leaves 0 as the only edge.
TEST_F(PlayerSearchTest, AMotionSearchGoesForwardWithItsAreaKeptInsideThePicture) {
    struct Case {
        std::int32_t left, top, width, height;
        std::uint8_t area[4];
    };
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 30, 40}},
        {90, 80, 30, 40, {70, 60, 30, 40}},   // past the far side: moved back
        {0, 0, 0, 0, {0, 0, 1, 1}},           // no size: at least 1
        {5, 5, 250, 1000, {0, 0, 100, 100}},  // over the whole picture
        {-20, 300, 10, 10, {0, 90, 10, 10}},  // edges outside
        {99, 99, 1, 1, {99, 99, 1, 1}},
    };
    // Unlike the frame searches, a motion search takes its type from the options. It is expected
    // in field 4 below.
    host.options.mdType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.left << "," << c.top << "," << c.width << "," << c.height);
        readyAt10();
        player->SearchMotion(2, 1001, c.left, c.top, c.width, c.height);
        const Sent m = onlySent("0023");
        EXPECT_EQ(m.fields.at(3), pair(120000000, kDayCode));
        EXPECT_EQ(m.fields.at(4), ByteString(1, '\x01'));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.fields.at(11 + i), ByteString(1, static_cast<char>(c.area[i]))) << i;
        socket().deliver(searchAnswer(pair(-1, 0)));
    }
}

// One table for answers that are found, not found and malformed. What can't be read as a position
// counts as not found. Either way the player ends ready and paused, with the controls given back.
TEST_F(PlayerSearchTest, Answers) {
    struct Case {
        const char* name;
        ByteString field2;
        bool found;
        double position;
    };
    // Time codes are read by their digits: 103015250 is 10:30:15.250. The date only has to be at
    // least 1; a later day is accepted, but just its time is used. The field needs 8 bytes, and
    // what follows them is ignored.
    const Case cases[] = {
        {"found", pair(103015250, kDayCode), true, 10 * 3600 + 30 * 60 + 15.25},
        {"found on another day keeps the day", pair(90000000, kDayCode + 1), true, 9 * 3600},
        {"not found", pair(-1, 0), false, 0},
        {"a date below 1", pair(90000000, 0), false, 0},
        {"a field of 4 bytes", CommonLib::LongToStr(90000000), false, 0},
        {"no field", ByteString(), false, 0},
        {"a field of 12 bytes reads its first 8", pair(91000000, kDayCode) + "\x01\x02\x03\x04",
         true, 9 * 3600 + 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player isn't restarted between cases, so a message from the one before would
        // otherwise be counted again.
        host.messages.clear();
        readyAt10();
        // Playing at 4 beforehand makes the reset visible: after the answer the speed is 0 and the
        // saved speed 2, so the next Play doesn't go back to 4.
        player->SpeedSliderChanged(4);
        player->SearchNextFrame(-1, 1001, 2);
        socket().deliver(searchAnswer(c.field2));
        EXPECT_EQ(player->State(), PlayerState::PlayerReady);
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_EQ(player->SavedSpeed(), 2);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));  // "Play"
        EXPECT_FALSE(player->Panel().progressShown);
        EXPECT_TRUE(player->Panel().clockRunning);
        EXPECT_TRUE(player->Panel().controlsEnabled);
        EXPECT_EQ(player->PlayerDate(), kDay);
        if (c.found) {
            EXPECT_NEAR(player->PlayerTime(), c.position, 1e-6);
            EXPECT_TRUE(host.messages.empty());
            // A find also moves the picture: the track's receiver is switched to the mode for a
            // set position.
            EXPECT_EQ(host.at(player->GetReceiver(1)).playbackMode, kPlaybackPositioned);
        } else {
            EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600) << "the position stays";
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], u"Searched data not found!");
        }
    }
}

// The same message serves two waits. During a search it only moves the bar, as no time-out runs.
// During a graph request it also starts the time-out again, since the server is evidently still at
// work.
TEST_F(PlayerSearchTest, ProgressMovesTheBarAndRestartsOnlyTheGraphTimeOut) {
    readyAt10();
    player->SearchText(-1, 1001, "x", false, false);
    // Hexadecimal 2A is 42. The limits are inclusive: 64 is 100 and counts, while 65 is 101 and
    // leaves the bar where it was.
    socket().deliver(progress(ByteString(1, '\x2A')));
    EXPECT_EQ(player->Panel().progress, 42);
    socket().deliver(progress(ByteString(1, '\x65')));  // 101: ignored
    EXPECT_EQ(player->Panel().progress, 42);
    socket().deliver(progress(ByteString(2, '\x01')));  // not one byte
    EXPECT_EQ(player->Panel().progress, 42);
    socket().deliver(progress(ByteString(1, '\x64')));
    EXPECT_EQ(player->Panel().progress, 100);
    EXPECT_FALSE(timer().isEnabled());
    socket().deliver(searchAnswer(pair(-1, 0)));

    player->ZoomNormal();  // the graph request: a 30 s time-out
    ASSERT_TRUE(timer().armedWith(std::chrono::seconds(30)));
    // A timer armed for 30 seconds looks the same whether it was restarted or left running. Only
    // the count of enables tells the two apart.
    const int enables = timer().enableCount;
    socket().deliver(progress(ByteString(1, '\x05')));
    EXPECT_EQ(timer().enableCount, enables + 1) << "started again";
    EXPECT_TRUE(timer().armedWith(std::chrono::seconds(30)));
    EXPECT_EQ(player->Panel().progress, 5);
    socket().deliver(progress(ByteString(1, '\x66')));
    EXPECT_EQ(timer().enableCount, enables + 1) << "a progress over 100 restarts nothing";
}

// The search answer names 09:00, so a player that took it while ready would leave 10:00. Both
// messages are logged and change neither the position nor the bar.
TEST_F(PlayerSearchTest, AnswersInAnotherStateAreLoggedAndDropped) {
    readyAt10();
    socket().deliver(progress(ByteString(1, '\x10')));
    socket().deliver(searchAnswer(pair(90000000, kDayCode)));
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessProgressIndicator at invalid State=300"));
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessSearchResponse at invalid State=300"));
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600);
    EXPECT_EQ(player->Panel().progress, 0);
}

// Cancel is a request, not an immediate stop: the player keeps its searching state until the
// server answers. If nothing comes within 5 seconds, it gives up the session and connects again.
TEST_F(PlayerSearchTest, CancelSendsTheCancelAndAnUnansweredOneReconnects) {
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text search" : "motion search");
        readyAt10();
        if (text) {
            player->SearchText(-1, 1001, "x", false, false);
        } else {
            player->SearchNextFrame(-1, 1001, 2);
        }
        // Drops the search request itself, so that only the cancel is left to look at.
        sent();
        player->PlayButtonClick();
        EXPECT_EQ(onlySent("0025").fields.size(), 1u);
        EXPECT_TRUE(timer().armedWith(std::chrono::seconds(5)));
        EXPECT_NE(player->State(), PlayerState::PlayerReady) << "waits for the answer";
        timer().fire();
        EXPECT_EQ(player->State(), PlayerState::PlayerDisconnected);
        // The reconnect brings a new track list and graph.
        timer().fire();
        // The first firing ended the session, the second begins the new connection. From here the
        // server's answers come in the same order as at the first start.
        socket().accept();
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-2"}));
        socket().deliver(testing::loginAnswer(ByteString(1, '\x01')));
        socket().deliver(threeTracks());
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
        EXPECT_EQ(player->State(), PlayerState::PlayerReady);
        // Paused where the search started, and the button is Play again.
        EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_FALSE(player->Panel().progressShown);
    }
}

// When the session goes during a search, no answer can come any more, so the search is ended at
// once and not after the reconnect. Both ways of losing the session must leave the same paused
// player.
TEST_F(PlayerSearchTest, ASessionLostDuringASearchEndsTheSearchPaused) {
    const auto closed = [this] { socket().closeFromServer(); };
    const auto failed = [this] { socket().fail(10054, "reset"); };
    for (const bool byError : {false, true}) {
        SCOPED_TRACE(byError ? "socket error" : "closed by the server");
        readyAt10();
        // A speed other than 0 and 2, so the values checked below can't simply be left over from
        // before the search.
        player->SpeedSliderChanged(4);
        player->SearchText(-1, 1001, "x", false, false);
        ASSERT_EQ(player->Panel().playCaption, Translation::GetText(70));  // "Cancel"
        byError ? failed() : closed();
        EXPECT_EQ(player->State(), PlayerState::PlayerDisconnected);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));  // "Play"
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_EQ(player->SavedSpeed(), 2);
        EXPECT_FALSE(player->Panel().progressShown);
        EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600);
    }
}

// A search that still runs when the player reloads ends first, as its
// Cancel ends it: the window's Refresh and a reload (a profile, the setup
// dialog) connect anew, which ends it on the server; a day reload keeps the
// session and tells the server to stop. Either way the button is Play again,
// paused where the search started, and the graph that follows gives the
// controls back.
TEST_F(PlayerSearchTest, AReloadDuringASearchEndsTheSearchFirst) {
    struct Case {
        const char* name;
        std::function<void(Player&)> reload;
        // True where the reload opens a new session. It decides the state expected, whether a
        // cancel is sent, and which answers the server has to give afterwards.
        bool newSession;
    };
    const Case cases[] = {
        {"refresh", [](Player& p) { p.Refresh(); }, true},
        {"reload", [](Player& p) { p.Reload(false); }, true},
        {"reload with new monitors", [](Player& p) { p.Reload(true); }, true},
        {"another day", [](Player& p) { p.DayPicked(kDay + 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        readyAt10();
        player->SpeedSliderChanged(4);
        player->SearchNextFrame(-1, 1001, 2);
        ASSERT_EQ(player->Panel().playCaption, Translation::GetText(70));  // "Cancel"
        sent();
        c.reload(*player);
        EXPECT_EQ(player->State(),
                  c.newSession ? PlayerState::PlayerConnecting : PlayerState::PlayerGraphRequested);
        // On a new session the old search needs no cancel. On the kept one the server would go on
        // searching, so exactly one cancel must go out.
        EXPECT_EQ(sentWithCode("0025").size(), c.newSession ? 0u : 1u);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));  // "Play"
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_EQ(player->SavedSpeed(), 2);
        EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600);
        if (c.newSession) {
            EXPECT_FALSE(player->Panel().progressShown);
            socket().accept();
            socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-2"}));
            socket().deliver(testing::loginAnswer(ByteString(1, '\x01')));
            socket().deliver(threeTracks());
        } else {
            // The server's answer to the cancel comes too late to count.
            socket().deliver(searchAnswer(pair(-1, 0)));
            // The late answer must not be taken for the graph or end the wait for it. The player
            // goes on waiting.
            EXPECT_EQ(player->State(), PlayerState::PlayerGraphRequested);
        }
        // Both branches meet here: with or without a new session, the graph is the last thing the
        // player waits for before the controls come back.
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
        EXPECT_EQ(player->State(), PlayerState::PlayerReady);
        EXPECT_TRUE(player->Panel().playEnabled);
        EXPECT_FALSE(player->Panel().progressShown);
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));
    }
}

// The ordinary end of a cancel: the answer arrives in time, so the player is ready again on the
// same session and no reconnect is needed.
TEST_F(PlayerSearchTest, CancelKeepsThePositionWhenTheServerAnswersNotFound) {
    readyAt10();
    player->SearchText(-1, 1001, "x", false, false);
    player->PlayButtonClick();
    socket().deliver(searchAnswer(pair(-1, 0)));
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 10 * 3600);
}

// Track indexes count from 0: index 1 is engine 1002 and index 2 engine 1003. The lock keeps its
// track when the selection moves, and each text search says which of the two it wants.
TEST_F(PlayerSearchTest, ButtonsSearchTheSelectedTrackOrTheLockedOne) {
    readyAt10();
    // Track 2 ("Cam 5", engine 1002) selected; the lock on track 3 (engine 1003).
    player->SelectSearchTrack(1);
    player->SearchButtonClick(3);
    EXPECT_EQ(onlySent("0023").fields.at(5), CommonLib::IntegerToStr(1002));
    socket().deliver(searchAnswer(pair(-1, 0)));

    // Locks the track at index 2 and then selects index 0, so the engine number in the request
    // shows which of them was used.
    player->SelectSearchTrack(2);
    player->TSLockSet();
    player->SelectSearchTrack(0);
    player->SetTextSearchFilter("Receipts", "RCPT*", true, true);
    sent();
    // The first argument is the direction, true for backward; the second chooses the locked track.
    // The later call with true and false therefore goes to 08:00 on the selected track.
    player->SearchTextButtonClick(false, true);
    Sent m = onlySent("0026");
    EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1003));
    EXPECT_EQ(m.fields.at(10), "RCPT*") << "a named filter sends its definition";
    EXPECT_EQ(m.fields.at(4), ByteString(1, '\x01'));
    socket().deliver(searchAnswer(pair(-1, 0)));

    // A typed filter, without the lock: the selected track.
    player->SetTextSearchFilter("", "", false, false);
    // With the named filter cleared, the typed text itself becomes the search text.
    player->SetFilterText(u"VOID");
    sent();
    player->SearchTextButtonClick(true, false);
    m = onlySent("0026");
    EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1001));
    EXPECT_EQ(m.fields.at(10), "VOID");
    EXPECT_EQ(m.fields.at(3), pair(80000000, kDayCode));
}

TEST_F(PlayerSearchTest, TheLockLabelNamesTheLockedTrackOrNone) {
    toReady();
    EXPECT_EQ(player->Panel().lockText, u"TS Lock:None");
    EXPECT_EQ(player->GetTSLock(), -1);
    player->SelectSearchTrack(1);
    player->TSLockSet();
    // The lock counts tracks from 1, the selection from 0, so selecting index 1 and locking gives
    // 2. No lock is -1.
    EXPECT_EQ(player->GetTSLock(), 2);
    EXPECT_EQ(player->Panel().lockText, u"TS Lock: Cam 5");
    // A lock on a track whose receiver went back: the buttons do nothing and
    // the label says None at the next lock command.
    host.FreeReceiverControl(player->GetReceiver(2));
    sent();
    player->SearchTextButtonClick(false, true);
    EXPECT_TRUE(sent().empty());
    player->TSLockSet();
    player->TSLockClear();
    EXPECT_EQ(player->GetTSLock(), -1);
    EXPECT_EQ(player->Panel().lockText, u"TS Lock:None");
    // A lock that a profile sets is kept as it is until the label is updated.
    player->SetTSLock(7);
    // There is no track 7 here, yet the number comes back unchanged: setting a lock doesn't check
    // it against the tracks.
    EXPECT_EQ(player->GetTSLock(), 7);
}

// Captions with values in them are made from parts, so a new language has to put them together
// again from the current speed, state and lock.
TEST_F(PlayerSearchTest, ALanguageChangeRemakesTheValueCaptionsWithTheSameValues) {
    toReady();
    player->SelectSearchTrack(1);
    player->TSLockSet();
    player->SpeedSliderChanged(3);
    // The captions with the speed, the play button's state and the lock.
    struct Captions {
        std::u16string speed, play, lock;
    };
    // Built anew at each call from the language selected at that moment, so the same check serves
    // before and after the change.
    const auto expected = [] {
        const std::string speed = playback::SpeedText(3);
        return Captions{u" " + Translation::GetText(131) + u" " +
                            std::u16string(speed.begin(), speed.end()) + u" ",
                        Translation::GetText(132), Translation::GetText(133) + u" Cam 5"};
    };
    const auto expectCaptions = [&](const char* when) {
        SCOPED_TRACE(when);
        const Captions want = expected();
        EXPECT_EQ(player->Panel().speedCaption, want.speed);
        EXPECT_EQ(player->Panel().playCaption, want.play);
        EXPECT_EQ(player->Panel().lockText, want.lock);
    };
    expectCaptions("English");
    const int shown = view.panelShows;
    Translation::SelectLanguage(2);
    player->LoadLanguage();
    expectCaptions("Estonian");
    // The expected captions come from the same translations, so they would also match if the
    // language had never changed. A word known to be Estonian rules that out.
    EXPECT_NE(player->Panel().speedCaption.find(u"Kiirus"), std::u16string::npos);
    EXPECT_GT(view.panelShows, shown) << "shown at once";
    // Only the words changed: the speed, the lock and the state stay.
    EXPECT_EQ(player->Panel().speed, 3);
    EXPECT_EQ(player->GetTSLock(), 2);
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    // The search's Cancel follows the language too.
    player->SearchButtonClick(2);
    ASSERT_EQ(player->Panel().playCaption, Translation::GetText(70));
    // The language is chosen through a static call and isn't tied to this player. The test ends on
    // the one it began with.
    Translation::SelectLanguage(1);
    player->LoadLanguage();
    EXPECT_EQ(player->Panel().playCaption, u"Cancel");
    EXPECT_EQ(player->Panel().lockText, u"TS Lock: Cam 5");
}

// The key codes are the letters' own: 79 is O, 77 is M and 80 is P. For a search begun on a tile,
// the player passes the repeat to that monitor, so the host sees the call and the socket sends
// nothing.
TEST_F(PlayerSearchTest, RepeatKeysGoThroughTheMonitorThatStartedTheSearch) {
    readyAt10();
    // Tile 2 shows this player's second receiver.
    player->SearchNextFrame(2, 1002, 2);
    // Ends the search, as a repeat is only possible on a ready player. The tile that started it
    // stays remembered.
    socket().deliver(searchAnswer(pair(-1, 0)));
    sent();
    EXPECT_TRUE(player->PlayButtonKey(79));  // O: previous frame
    EXPECT_TRUE(player->PlayButtonKey(77));  // M: motion search again
    EXPECT_TRUE(host.called("repeat frame 2 3"));
    EXPECT_TRUE(host.called("repeat motion 2 0"));
    EXPECT_TRUE(sent().empty()) << "the monitor searches, not the player";

    // The tile now shows something else: nothing happens.
    host.monitor(2).receiver = 99;
    // Clears the calls recorded so far, so an empty list below means the keys really did nothing.
    // The remembered tile must still show one of this player's receivers.
    host.calls.clear();
    player->PlayButtonKey(80);
    player->RepeatMDSearch();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(sent().empty());

    // A search started in the window repeats on the selected track.
    player->SearchNextFrame(-1, 1001, 3);
    socket().deliver(searchAnswer(pair(-1, 0)));
    // The search ran on engine 1001. Selecting another track before the key shows that the repeat
    // takes the track selected now, not the one searched last.
    player->SelectSearchTrack(2);
    sent();
    player->PlayButtonKey(80);  // P: next frame
    const Sent m = onlySent("0023");
    // P repeats forward, which is type 2, although the search before it was type 3: the key sets
    // the type.
    EXPECT_EQ(m.fields.at(4), ByteString(1, '\x02'));
    EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1003));
    socket().deliver(searchAnswer(pair(-1, 0)));
    player->RepeatMDSearch();
    EXPECT_TRUE(sent().empty()) << "M repeats only a monitor's search";
}

// Receivers are numbered from 1 and the search track from 0, so the third receiver selects index
// 2. A receiver that isn't this player's leaves the selection as it was.
TEST_F(PlayerSearchTest, ClickingATileOfThePlayerSelectsItsTrack) {
    toReady();
    player->SetActiveReceiver(player->GetReceiver(3));
    EXPECT_EQ(player->Panel().searchTrack, 2);
    player->SetActiveReceiver(12345);
    EXPECT_EQ(player->Panel().searchTrack, 2);
}

}  // namespace
}  // namespace ostrel
