// The archive browser's lines, totals and state, with a fake session and pool.

#include "client/playback/browser/browser_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/foundation/core/translation.h"
#include "client/playback/browser/browser_services.h"

namespace ostrel {
namespace {

// Drives the browser functions through gtest: first the formatting of file and total lines, then a
// BrowserState passed by value through one step after another. Each browser function returns a
// step, and the fixture hands it to SendRequest with a fake session, whose result replaces the old
// state. The fake session logs requests as text and the fake pool supplies the receivers, so a
// test checks both the state and what was sent. Answers are played in by hand, and the order
// matters: files are shown only if a request for the list now chosen went out before.
constexpr std::int32_t kMB = 1048576;

// Dates are packed as year, month, day and times as hours, minutes, seconds, milliseconds, so the
// defaults run from 08:00:00.000 to 08:59:59.999 on 1 March 2026. The size comes second here but
// last in the item, which lets most cases give only a name and a size.
ArchiveFileItem file(const char* name, std::int32_t size, std::int32_t startDate = 20260301,
                     std::int32_t startTime = 80000000, std::int32_t endDate = 20260301,
                     std::int32_t endTime = 85959999) {
    return {name, startDate, startTime, endDate, endTime, size};
}

TEST(BrowserLines, OneLinePerFile) {
    struct Case {
        ArchiveFileItem file;
        const char* line;
        std::int64_t megabytes;
    };
    // Megabytes are rounded down and never fall below zero: one byte short of a megabyte gives 0,
    // 2147483647 bytes give 2047 and a negative size gives 0. The size column is padded too, so
    // the dates start at the same position in each row.
    const Case cases[] = {
        {file("00130108.AVI", 5 * kMB),
         "00130108.AVI   5MB      01.03.2026 08:00:00 - 01.03.2026 08:59:59", 5},
        // Longer names are cut to 12, shorter ones padded to 15.
        {file("00130111_continuous.avi", 40 * kMB),
         "00130111_con   40MB     01.03.2026 08:00:00 - 01.03.2026 08:59:59", 40},
        {file("a.avi", 0), "a.avi          0MB      01.03.2026 08:00:00 - 01.03.2026 08:59:59", 0},
        {file("small.avi", kMB - 1),
         "small.avi      0MB      01.03.2026 08:00:00 - 01.03.2026 08:59:59", 0},
        {file("big.avi", 2147483647),
         "big.avi        2047MB   01.03.2026 08:00:00 - 01.03.2026 08:59:59", 2047},
        {file("bad.avi", -5 * kMB),
         "bad.avi        0MB      01.03.2026 08:00:00 - 01.03.2026 08:59:59", 0},
        // Milliseconds are dropped; dates across days and years.
        {file("x", 3 * kMB + 1, 20251231, 235959999, 20260102, 5007),
         "x              3MB      31.12.2025 23:59:59 - 02.01.2026 00:00:05", 3},
    };
    // The line and the number are checked apart, because the number also feeds the totals.
    for (const Case& c : cases) {
        EXPECT_EQ(browser::FileLine(c.file), c.line) << c.file.FileName;
        EXPECT_EQ(browser::FileMegabytes(c.file), c.megabytes) << c.file.FileName;
    }
}

TEST(BrowserLines, TotalLineInBothLanguages) {
    struct Case {
        // Element 0 is an empty placeholder that is neither counted nor summed, so a vector
        // holding just that element stands for no files and gives an empty text.
        std::vector<ArchiveFileItem> files;  // from element 1
        const char16_t* english;
        const char16_t* estonian;
    };
    // Each size is rounded down before it is added: 2047 + 5 + 0 gives 2052, while adding the
    // bytes first would give 2053. The sum also passes the 32-bit byte range, which the largest
    // file alone already fills.
    const Case cases[] = {
        {{{}}, u"", u""},
        {{{}, file("a", kMB - 1)}, u"Total 0MB in 1 files.", u"Kokku 0MB 1 failis."},
        {{{}, file("a", 2147483647), file("b", 5 * kMB), file("c", kMB - 1)},
         u"Total 2052MB in 3 files.",
         u"Kokku 2052MB 3 failis."},
    };
    for (const Case& c : cases) {
        Translation::SelectLanguage(1);
        EXPECT_EQ(browser::TotalLine(c.files), c.english);
        Translation::SelectLanguage(2);
        EXPECT_EQ(browser::TotalLine(c.files), c.estonian);
    }
    // The chosen language is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    Translation::SelectLanguage(1);
}

// --- state ---------------------------------------------------------------------------

struct FakeRequests : BrowserSessionServices {
    // The result of all four requests. A refused request is still logged, so a test can tell
    // "tried and refused" from "never asked".
    bool send = true;
    std::vector<std::string> log;
    bool BrowserSrcFileRequest(std::int16_t source, bool flag) override {
        log.push_back("src " + std::to_string(source) + (flag ? " 1" : " 0"));
        return send;
    }
    bool BrowserArchStructure() override {
        log.push_back("structure");
        return send;
    }
    bool BrowserArchFileRequest(ByteView folder) override {
        log.push_back("folder " + ByteString(folder));
        return send;
    }
    bool BrowserFileFunction(ByteView path, std::uint8_t function) override {
        log.push_back("function " + ByteString(path) + " " + std::to_string(function));
        return send;
    }
    // Returns the log and leaves it empty, so an expectation sees just the requests made since the
    // previous call.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

struct FakeReceiver {
    bool inUse;
    bool playerOwned;
    const char* name;
    std::int16_t id;
};

// Receivers are numbered from 1 up to and including LastReceiver. A number outside that range
// makes vector::at throw, which fails the test instead of reading a wrong entry.
struct FakeSources : BrowserSources {
    std::vector<FakeReceiver> pool;  // receiver n at element n - 1
    std::int16_t LastReceiver() const override { return static_cast<std::int16_t>(pool.size()); }
    const FakeReceiver& at(std::int16_t n) const {
        return pool.at(static_cast<std::size_t>(n - 1));
    }
    bool IsReceiverInUse(std::int16_t n) const override { return at(n).inUse; }
    bool IsReceiverOwnedByPlayer(std::int16_t n) const override { return at(n).playerOwned; }
    ByteString GetSrcName(std::int16_t n) const override { return at(n).name; }
    std::int16_t GetSrcID(std::int16_t n) const override { return at(n).id; }
};

class BrowserStateTest : public ::testing::Test {
protected:
    // Receivers 2 and 3 must be left out of the list, so list index, receiver number and id all
    // differ: Parking is index 1, receiver 4, id 14. Code that mixes them up sends a visibly wrong
    // id.
    void SetUp() override {
        Translation::SelectLanguage(1);
        sources.pool = {{true, false, "Entrance", 11},
                        {false, false, "Free", 12},
                        {true, true, "Played", 13},
                        {true, false, "Parking", 14},
                        {true, false, "Till 1", 15}};
    }
    // The two end dates differ from each other and from the start date, so a test notices when the
    // wrong date or the wrong file is picked.
    std::vector<ArchiveFileItem> twoFiles() const {
        return {{},
                file("00130108.AVI", 8 * kMB, 20260301, 80000000, 20260302, 85959999),
                file("00130109.AVI", 9 * kMB, 20260301, 90000000, 20260303, 95959999)};
    }
    void show(const std::vector<ArchiveFileItem>& files) { showFiles(state, files); }

    // Each step as the window takes it: its request sent on the fake session.
    bool run(BrowserState& s, std::uint8_t mode) {
        std::optional<BrowserStep> step = browser::Run(s, mode, sources);
        if (!step) return false;
        s = SendRequest(std::move(*step), requests);
        return true;
    }
    // Here k is the 0-based place in the listed sources, not a receiver number or an id.
    void chooseSource(BrowserState& s, int k) {
        s = SendRequest(browser::ChooseSource(s, k, sources), requests);
    }
    void clickArchive(BrowserState& s) { s = SendRequest(browser::ClickArchive(s), requests); }
    void setArchieveDirs(BrowserState& s, const std::vector<ByteString>& dirs) {
        s = SendRequest(browser::SetArchieveDirs(s, dirs), requests);
    }
    void showFiles(BrowserState& s, const std::vector<ArchiveFileItem>& files) {
        // The pool is needed here as well, because an answer nobody is waiting for is dropped and
        // the list asked for anew, which takes the source's id.
        s = SendRequest(browser::ShowFiles(s, files, sources), requests);
    }
    void fileFunctionCompleted(BrowserState& s) {
        s = SendRequest(browser::FileFunctionCompleted(s, sources), requests);
    }
    std::optional<SelectedFile> act(BrowserState& s) {
        BrowserStep step = browser::Act(s);
        // Copied out before the step is moved into SendRequest, since that call returns just the
        // state.
        std::optional<SelectedFile> file = step.selected;
        s = SendRequest(std::move(step), requests);
        return file;
    }

    BrowserState state;
    FakeRequests requests;
    FakeSources sources;
};

TEST_F(BrowserStateTest, ControlsFollowTheFlagTheModeAndTheOption) {
    struct Case {
        BrowserMode mode;
        BrowserOption option;
        bool flag;
        BrowserControls expected;  // browsing, archive option, sources, folders, action
    };
    const Case cases[] = {
        {BrowserMode::Archive, BrowserOption::Sources, true, {true, false, true, false, true}},
        {BrowserMode::Archive, BrowserOption::Sources, false, {false, false, false, false, false}},
        {BrowserMode::Select, BrowserOption::Sources, true, {true, true, true, false, true}},
        {BrowserMode::Select, BrowserOption::Archive, true, {true, true, false, true, true}},
        {BrowserMode::Delete, BrowserOption::Archive, true, {true, true, false, true, true}},
        {BrowserMode::Delete, BrowserOption::Archive, false, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        BrowserState s;
        s.Mode = c.mode;
        s.Option = c.option;
        // Set in every row, so an action that comes out false is due to the flag alone.
        s.ActionEnabled = true;
        s = browser::SetEnabled(s, c.flag);
        const BrowserControls got = browser::ControlsOf(s);
        const auto label = std::to_string(int(c.mode)) + "/" + std::to_string(int(c.option)) + "/" +
                           std::to_string(c.flag);
        EXPECT_EQ(got.browsing, c.expected.browsing) << label;
        EXPECT_EQ(got.archiveOption, c.expected.archiveOption) << label;
        EXPECT_EQ(got.sourceList, c.expected.sourceList) << label;
        EXPECT_EQ(got.folderList, c.expected.folderList) << label;
        EXPECT_EQ(got.action, c.expected.action) << label;
    }
}

TEST_F(BrowserStateTest, ListedSourcesAreTheReceiversInUseThatNoPlayerOwns) {
    // Running also chooses the first listed source and asks for its files; the controls stay off
    // until the answer arrives.
    ASSERT_TRUE(run(state, 0));
    EXPECT_EQ(state.Sources, (std::vector<ByteString>{"Entrance", "Parking", "Till 1"}));
    EXPECT_EQ(state.ChosenSource, 0);
    EXPECT_FALSE(state.Enabled);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 11 0"}));

    show(twoFiles());
    chooseSource(state, 2);
    // The old lines go as soon as another source is chosen, before its answer, so no action can
    // hit a file of the previous source.
    EXPECT_TRUE(state.Lines.empty());
    EXPECT_FALSE(browser::ControlsOf(state).action);
    show(twoFiles());
    chooseSource(state, 1);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 15 0", "src 14 0"}));
}

TEST_F(BrowserStateTest, TheFlagIsSetOnlyInSelectMode) {
    for (std::uint8_t mode : {0, 1, 2}) {
        BrowserState s;
        ASSERT_TRUE(run(s, mode));
        EXPECT_EQ(requests.take(), (std::vector<std::string>{mode == 1 ? "src 11 1" : "src 11 0"}));
    }
    // An unknown mode is turned down before the sources are even listed.
    EXPECT_FALSE(run(state, 3));
    EXPECT_TRUE(requests.take().empty());
    EXPECT_TRUE(state.Sources.empty());
}

TEST_F(BrowserStateTest, NoLiveSourceSendsNothing) {
    sources.pool = {{false, false, "Free", 1}, {true, true, "Played", 2}};
    ASSERT_TRUE(run(state, 0));
    EXPECT_TRUE(state.Sources.empty());
    EXPECT_TRUE(state.Lines.empty());
    // With no request out, no answer would ever come to switch the controls back on, so they must
    // stay on.
    EXPECT_TRUE(state.Enabled);
    EXPECT_TRUE(requests.take().empty());
}

TEST_F(BrowserStateTest, ShownFilesCarryTheirPathsAndEndDates) {
    run(state, 0);
    show(twoFiles());
    ASSERT_EQ(state.Lines.size(), 2u);
    // Lines count from 0, while the files, paths and dates keep the placeholder at element 0: line
    // n belongs to element n + 1.
    EXPECT_EQ(state.Lines[0], browser::FileLine(twoFiles()[1]));
    EXPECT_EQ(state.FilePaths, (std::vector<ByteString>{"", "SRC\\Entrance\\00130108.AVI",
                                                        "SRC\\Entrance\\00130109.AVI"}));
    EXPECT_EQ(state.FileDates, (std::vector<std::int32_t>{0, 20260302, 20260303}));
    EXPECT_EQ(state.Total, u"Total 17MB in 2 files.");
    // The counts stay with the state, so another language writes the same line.
    Translation::SelectLanguage(2);
    EXPECT_EQ(browser::TotalLine(state.TotalMegabytes, state.TotalFiles), u"Kokku 17MB 2 failis.");
    Translation::SelectLanguage(1);
    EXPECT_EQ(state.ChosenLine, 0);
    EXPECT_TRUE(browser::ControlsOf(state).action);
    EXPECT_TRUE(state.Enabled);

    // The answer of a request that timed out: an empty list.
    fileFunctionCompleted(state);
    show({{}});
    EXPECT_TRUE(state.Lines.empty());
    EXPECT_TRUE(state.Total.empty());
    EXPECT_TRUE(browser::TotalLine(state.TotalMegabytes, state.TotalFiles).empty());
    EXPECT_TRUE(state.Enabled);
    EXPECT_FALSE(browser::ControlsOf(state).action);
}

TEST_F(BrowserStateTest, FoldersAreOfferedOutsideArchiveMode) {
    run(state, 0);
    show(twoFiles());
    requests.take();
    clickArchive(state);  // archive mode: source folders only
    EXPECT_EQ(state.Option, BrowserOption::Sources);
    EXPECT_TRUE(requests.take().empty());

    run(state, 2);
    show(twoFiles());
    requests.take();
    clickArchive(state);
    EXPECT_EQ(state.Option, BrowserOption::Archive);
    EXPECT_FALSE(state.Enabled);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"structure"}));

    // No folder: nothing asked, the controls back.
    setArchieveDirs(state, {""});
    EXPECT_TRUE(state.Folders.empty());
    EXPECT_TRUE(state.Enabled);
    EXPECT_TRUE(requests.take().empty());

    clickArchive(state);
    // Folder 0 is element 1 of the answer, after the placeholder; it is chosen and its files are
    // requested without a further click.
    setArchieveDirs(state, {"", "2026-02", "2026-01"});
    EXPECT_EQ(state.ChosenFolder, 0);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"structure", "folder 2026-02"}));
    show(twoFiles());
    EXPECT_EQ(state.FilePaths[2], "ARC\\2026-02\\00130109.AVI");
}

TEST_F(BrowserStateTest, EachModesAction) {
    // Archive: file function 0 on the chosen line, controls off until the end.
    run(state, 0);
    show(twoFiles());
    state = browser::ChooseLine(state, 1);
    requests.take();
    // Only select mode hands a file back; in the other modes the result is empty even though the
    // action was sent.
    EXPECT_FALSE(act(state));
    EXPECT_FALSE(state.Enabled);
    EXPECT_EQ(requests.take(),
              (std::vector<std::string>{"function SRC\\Entrance\\00130109.AVI 0"}));
    EXPECT_FALSE(act(state));  // no second one while it is out
    EXPECT_TRUE(requests.take().empty());
    fileFunctionCompleted(state);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 11 0"}));

    // Delete in a folder: file function 1; the end asks for the folder again.
    run(state, 2);
    clickArchive(state);
    setArchieveDirs(state, {"", "2026-02"});
    show(twoFiles());
    requests.take();
    EXPECT_FALSE(act(state));
    fileFunctionCompleted(state);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"function ARC\\2026-02\\00130108.AVI 1",
                                                         "folder 2026-02"}));

    // Select: the file and its end date for the player, nothing sent.
    run(state, 1);
    show(twoFiles());
    state = browser::ChooseLine(state, 1);
    requests.take();
    const std::optional<SelectedFile> chosen = act(state);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, "SRC\\Entrance\\00130109.AVI");
    EXPECT_EQ(chosen->endDate, 20260303);
    EXPECT_TRUE(requests.take().empty());

    // Without a chosen line there is nothing to act on.
    state = browser::ChooseLine(state, -1);
    EXPECT_FALSE(act(state));
    state = browser::ChooseLine(state, 7);
    EXPECT_FALSE(act(state));
    EXPECT_TRUE(requests.take().empty());
}

TEST_F(BrowserStateTest, ARequestTheSessionDidNotSendGivesTheControlsBack) {
    requests.send = false;
    run(state, 0);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 11 0"}));
    EXPECT_TRUE(state.Enabled);
    EXPECT_TRUE(browser::ControlsOf(state).sourceList);
    EXPECT_TRUE(state.Lines.empty());

    requests.send = true;
    // Choosing the source that is already chosen still sends a request, which makes this the way
    // to retry after a refusal.
    chooseSource(state, 0);  // the user asks again
    EXPECT_FALSE(state.Enabled);
    show(twoFiles());
    EXPECT_EQ(state.Lines.size(), 2u);

    requests.send = false;
    // The result is empty for a refused action as well as a sent one; the controls coming back
    // tell them apart.
    EXPECT_FALSE(act(state));
    EXPECT_TRUE(state.Enabled);
    run(state, 2);
    show(twoFiles());  // the browser sent nothing: asks for its list instead
    clickArchive(state);
    EXPECT_TRUE(state.Enabled);
    EXPECT_TRUE(state.Lines.empty());
}

TEST_F(BrowserStateTest, AnAnswerIsShownOnlyUnderTheListItWasAskedFor) {
    run(state, 0);
    requests.take();
    // The user chooses Parking while the Entrance answer is still out; the
    // session, busy, does not send.
    requests.send = false;
    chooseSource(state, 1);
    requests.send = true;
    requests.take();
    // Paths are built from the source chosen when the answer is shown. Accepting this answer would
    // put Entrance's files under SRC\Parking, and a later action would name the wrong file. It is
    // dropped, and Parking's list is requested now that the session sends again.
    show(twoFiles());  // Entrance's files
    EXPECT_TRUE(state.Lines.empty());
    EXPECT_FALSE(state.Enabled);
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 14 0"}));
    show(twoFiles());  // now Parking's
    EXPECT_EQ(state.FilePaths[1], "SRC\\Parking\\00130108.AVI");

    // An answer when this browser asked for nothing.
    BrowserState fresh;
    fresh.Sources = {"Entrance"};
    fresh.ChosenSource = 0;
    showFiles(fresh, twoFiles());
    EXPECT_TRUE(fresh.Lines.empty());
    EXPECT_EQ(requests.take(), (std::vector<std::string>{"src 11 0"}));
    showFiles(fresh, twoFiles());
    EXPECT_EQ(fresh.Lines.size(), 2u);

    // Nothing chosen at all: nothing shown, nothing asked.
    BrowserState none;
    showFiles(none, twoFiles());
    EXPECT_TRUE(none.Lines.empty());
    EXPECT_TRUE(none.Enabled);
    EXPECT_TRUE(requests.take().empty());
}

}  // namespace
}  // namespace ostrel
