/*
 * Computes each next state on a copy of the current one. Choosing a source or folder empties the
 * file list, turns Enabled off and returns a request; RequestSent then notes the list's folder in
 * RequestedFolder, and ShowFiles accepts an answer only while that folder is still the chosen one.
 * Otherwise the chosen list is asked for again. Answers count from element 1 and lines from 0, so
 * line k belongs to element k + 1 of FilePaths and FileDates. A path that turns Enabled off must
 * return a request, since its answer or its failure to go out ends the wait.
 */
#include "client/playback/browser/browser_state.h"

#include <string>
#include <utility>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/translation.h"

namespace ostrel {

namespace {

constexpr std::int64_t kMegabyte = 1048576;
constexpr int kNameShown = 12;
constexpr int kNameColumn = 15;
// An int32 size shows at most 2047 megabytes, so "2047MB" still leaves three blanks.
constexpr int kSizeColumn = 9;

std::u16string decimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Empties the list and all that depends on it, but leaves Enabled, the chosen source or folder and
// RequestedFolder to the caller. The two arrays keep their empty element 0, so that the first file
// pushed lands at 1.
void clearList(BrowserState& state) {
    state.Lines.clear();
    state.ChosenLine = -1;
    state.ActionEnabled = false;
    state.Total.clear();
    state.TotalMegabytes = 0;
    state.TotalFiles = 0;
    state.FilePaths.assign(1, ByteString());
    state.FileDates.assign(1, 0);
}

// The receiver of the k-th listed source (from 0); -1 when the pool has
// fewer live sources.
std::int16_t receiverOfListedSource(const BrowserSources& sources, int k) {
    // Counts the pool afresh: with receivers 2, 5 and 7 live, k = 1 gives 5 and k = 3 gives -1.
    const std::vector<std::int16_t> live = LiveSourceReceivers(sources);
    return k >= 0 && k < static_cast<int>(live.size()) ? live[static_cast<std::size_t>(k)] : -1;
}

BrowserStep stepOf(BrowserState state) { return {std::move(state), std::nullopt, std::nullopt}; }

// Repeats the request for the current choice. With nothing chosen no request goes out, so the list
// is emptied and Enabled turned on here.
BrowserStep askForChosenList(BrowserState state, const BrowserSources& sources) {
    if (state.Option == BrowserOption::Sources && state.ChosenSource >= 0) {
        return browser::ChooseSource(state, state.ChosenSource, sources);
    }
    if (state.Option == BrowserOption::Archive && state.ChosenFolder >= 0) {
        return browser::ChooseFolder(state, state.ChosenFolder);
    }
    clearList(state);
    state.Enabled = true;
    return stepOf(std::move(state));
}

}  // namespace

std::vector<std::int16_t> LiveSourceReceivers(const BrowserSources& sources) {
    std::vector<std::int16_t> live;
    for (std::int16_t i = 1; i <= sources.LastReceiver(); ++i) {
        if (sources.IsReceiverInUse(i) && !sources.IsReceiverOwnedByPlayer(i)) live.push_back(i);
    }
    return live;
}

namespace browser {

// --- lines -------------------------------------------------------------------------

std::int64_t FileMegabytes(const ArchiveFileItem& file) {
    // The division drops the fraction: 1572864 bytes show as 1, and a file below 1048576 bytes as
    // 0.
    return file.FileSize > 0 ? file.FileSize / kMegabyte : 0;
}

ByteString FileLine(const ArchiveFileItem& file) {
    // A name of 14 bytes loses its last two; the column of 15 keeps at least three blanks before
    // the size.
    const ByteView name = ByteView(file.FileName).substr(0, kNameShown);
    return OstrelLibNew::PadRight(name, kNameColumn, " ") +
           OstrelLibNew::PadRight(std::to_string(FileMegabytes(file)) + "MB", kSizeColumn, " ") +
           OstrelLibNew::CodesToText(file.StartDate, file.StartTime, false) + " - " +
           OstrelLibNew::CodesToText(file.EndDate, file.EndTime, false);
}

namespace {

std::int64_t totalMegabytes(const std::vector<ArchiveFileItem>& files) {
    std::int64_t total = 0;
    // Adds the rounded sizes, so the total agrees with the lines: two files of 1572864 bytes give
    // 1 + 1 = 2, not 3.
    for (std::size_t i = 1; i < files.size(); ++i) total += FileMegabytes(files[i]);
    return total;
}

std::int64_t fileCount(const std::vector<ArchiveFileItem>& files) {
    // The test also keeps size() - 1 from wrapping when the vector lacks even element 0.
    return files.size() < 2 ? 0 : static_cast<std::int64_t>(files.size() - 1);
}

}  // namespace

std::u16string TotalLine(const std::vector<ArchiveFileItem>& files) {
    return TotalLine(totalMegabytes(files), fileCount(files));
}

std::u16string TotalLine(std::int64_t megabytes, std::int64_t files) {
    if (files < 1) return {};
    return Translation::GetText(128) + decimalText(megabytes) + Translation::GetText(129) +
           decimalText(files) + Translation::GetText(130);
}

int ActionCaption(BrowserMode mode) {
    switch (mode) {
        case BrowserMode::Archive:
            return 20;
        case BrowserMode::Select:
            return 127;
        case BrowserMode::Delete:
            return 54;
    }
    return 20;
}

int CloseCaption(BrowserMode mode) { return mode == BrowserMode::Select ? 70 : 2; }

// --- state changes -----------------------------------------------------------------

BrowserControls ControlsOf(const BrowserState& state) {
    BrowserControls c;
    c.browsing = state.Enabled;
    c.archiveOption = state.Enabled && state.Mode != BrowserMode::Archive;
    c.sourceList = state.Enabled && state.Option == BrowserOption::Sources;
    c.folderList = state.Enabled && state.Option == BrowserOption::Archive;
    // Not while a request is out: a second file function would find the
    // session busy.
    c.action = state.Enabled && state.ActionEnabled;
    return c;
}

// The result serves both as the start of the file paths and as the key that matches an answer to
// its request. It goes by Option, so a folder chosen earlier does not count while Sources is on.
// Source "Gate" gives "SRC\Gate"; an index outside its list gives nothing.
std::optional<ByteString> ChosenFolder(const BrowserState& state) {
    if (state.Option == BrowserOption::Sources) {
        if (state.ChosenSource < 0 || state.ChosenSource >= static_cast<int>(state.Sources.size()))
            return std::nullopt;
        return kSourceFolderPrefix + state.Sources[static_cast<std::size_t>(state.ChosenSource)];
    }
    if (state.ChosenFolder < 0 || state.ChosenFolder >= static_cast<int>(state.Folders.size()))
        return std::nullopt;
    return kArchiveFolderPrefix + state.Folders[static_cast<std::size_t>(state.ChosenFolder)];
}

std::optional<BrowserStep> Run(const BrowserState& state, std::uint8_t mode,
                               const BrowserSources& sources) {
    if (mode > 2) return std::nullopt;
    BrowserState next = state;
    next.Mode = static_cast<BrowserMode>(mode);
    // Needed when no source is live: ClickSources then returns without a request and leaves the
    // flag as it was, perhaps false from an earlier wait.
    next.Enabled = true;
    return ClickSources(next, sources);
}

BrowserState SetEnabled(const BrowserState& state, bool flag) {
    BrowserState next = state;
    next.Enabled = flag;
    return next;
}

BrowserStep ClickSources(const BrowserState& state, const BrowserSources& sources) {
    BrowserState next = state;
    next.Option = BrowserOption::Sources;
    next.Sources.clear();
    next.ChosenSource = -1;
    // Names go in by pool order, the same order receiverOfListedSource counts in, so an index into
    // Sources also finds the receiver.
    for (const std::int16_t i : LiveSourceReceivers(sources))
        next.Sources.push_back(sources.GetSrcName(i));
    clearList(next);
    if (next.Sources.empty()) return stepOf(std::move(next));
    return ChooseSource(next, 0, sources);
}

BrowserStep ChooseSource(const BrowserState& state, int k, const BrowserSources& sources) {
    // A bad index changes nothing here, while ChooseFolder empties the list and drops the choice.
    if (k < 0 || k >= static_cast<int>(state.Sources.size())) return stepOf(state);
    BrowserState next = state;
    next.ChosenSource = k;
    clearList(next);
    const std::int16_t receiver = receiverOfListedSource(sources, k);
    if (receiver < 1) {
        // The pool changed since the list was filled.
        next.Enabled = true;
        return stepOf(std::move(next));
    }
    next.Enabled = false;
    BrowserRequest request;
    request.kind = BrowserRequest::Kind::SourceFiles;
    request.source = sources.GetSrcID(receiver);
    request.forPlayer = next.Mode == BrowserMode::Select;
    // Needs Option to be Sources, or ChosenFolder would look at the folders: ClickSources sets it,
    // askForChosenList checks it, and the source list takes input only then.
    request.listFolder = *ChosenFolder(next);
    return {std::move(next), std::move(request), std::nullopt};
}

BrowserStep ClickArchive(const BrowserState& state) {
    // Archiving works on source folders only.
    if (state.Mode == BrowserMode::Archive) return stepOf(state);
    BrowserState next = state;
    next.Option = BrowserOption::Archive;
    // The old lines stay, disabled, until SetArchieveDirs replaces them.
    next.Enabled = false;
    BrowserRequest request;
    request.kind = BrowserRequest::Kind::ArchiveStructure;
    return {std::move(next), std::move(request), std::nullopt};
}

BrowserStep SetArchieveDirs(const BrowserState& state, const std::vector<ByteString>& dirs) {
    BrowserState next = state;
    // The folders answer ends the wait of ClickArchive; ChooseFolder below starts a new one for
    // the first folder's files.
    next.Enabled = true;
    next.Folders.clear();
    next.ChosenFolder = -1;
    for (std::size_t i = 1; i < dirs.size(); ++i) next.Folders.push_back(dirs[i]);
    // The user may have gone back to the sources.
    if (next.Option != BrowserOption::Archive) return stepOf(std::move(next));
    clearList(next);
    if (next.Folders.empty()) return stepOf(std::move(next));
    return ChooseFolder(next, 0);
}

BrowserStep ChooseFolder(const BrowserState& state, int k) {
    BrowserState next = state;
    clearList(next);
    if (k < 0 || k >= static_cast<int>(next.Folders.size())) {
        next.ChosenFolder = -1;
        return stepOf(std::move(next));
    }
    next.ChosenFolder = k;
    next.Enabled = false;
    BrowserRequest request;
    request.kind = BrowserRequest::Kind::ArchiveFiles;
    // The session gets the bare name, while listFolder carries the prefix for the later
    // comparison: "May" and "ARC\May".
    request.name = next.Folders[static_cast<std::size_t>(k)];
    request.listFolder = *ChosenFolder(next);
    return {std::move(next), std::move(request), std::nullopt};
}

BrowserStep ShowFiles(const BrowserState& state, const std::vector<ArchiveFileItem>& files,
                      const BrowserSources& sources) {
    BrowserState next = state;
    // Taken out of the state, so one request accepts one answer; a further answer finds nothing
    // here and leads to a new request.
    const std::optional<ByteString> requested = std::exchange(next.RequestedFolder, std::nullopt);
    const std::optional<ByteString> chosen = ChosenFolder(next);
    // If "SRC\Gate" was asked for and "SRC\Yard" is now chosen, the files are dropped and those of
    // Yard asked for.
    if (!requested || requested != chosen) {
        // Shown under another name, these files would let the action work
        // on a file of another source or folder.
        return askForChosenList(std::move(next), sources);
    }
    clearList(next);
    for (std::size_t i = 1; i < files.size(); ++i) {
        // File i lands at element i, behind the empty one, and its line at i - 1. Folder
        // "SRC\Gate" and file "a" give the path "SRC\Gate\a".
        next.FilePaths.push_back(*requested + "\\" + files[i].FileName);
        next.FileDates.push_back(files[i].EndDate);
        next.Lines.push_back(FileLine(files[i]));
    }
    next.TotalMegabytes = totalMegabytes(files);
    next.TotalFiles = fileCount(files);
    next.Total = TotalLine(next.TotalMegabytes, next.TotalFiles);
    // Choosing the first line also turns the action on; an empty answer leaves it off.
    if (!next.Lines.empty()) next = ChooseLine(next, 0);
    next.Enabled = true;
    return stepOf(std::move(next));
}

BrowserState ChooseLine(const BrowserState& state, int line) {
    BrowserState next = state;
    // A row outside the lines, such as the -1 Qt reports for no current row, clears the choice and
    // with it the action.
    next.ChosenLine = line >= 0 && line < static_cast<int>(next.Lines.size()) ? line : -1;
    next.ActionEnabled = next.ChosenLine >= 0;
    return next;
}

BrowserStep Act(const BrowserState& state) {
    // Tests the same flag the button shows, so a call while a request is out does nothing.
    // ActionEnabled is set only together with a line from 0 up, so the cast below does not meet
    // -1.
    if (!ControlsOf(state).action) return stepOf(state);
    const auto i = static_cast<std::size_t>(state.ChosenLine) + 1;
    if (i >= state.FilePaths.size()) return stepOf(state);
    // Nothing is sent in select mode, so Enabled stays on.
    if (state.Mode == BrowserMode::Select)
        return {state, std::nullopt, SelectedFile{state.FilePaths[i], state.FileDates[i]}};
    BrowserState next = state;
    next.Enabled = false;
    BrowserRequest request;
    request.kind = BrowserRequest::Kind::FileFunction;
    request.name = state.FilePaths[i];
    // Select mode has returned above, so 1 stands for Delete alone.
    request.function = state.Mode == BrowserMode::Archive ? 0 : 1;
    return {std::move(next), std::move(request), std::nullopt};
}

// Act turned Enabled off; the new list answer turns it on again and shows the folder as the file
// function left it.
BrowserStep FileFunctionCompleted(const BrowserState& state, const BrowserSources& sources) {
    return askForChosenList(state, sources);
}

BrowserState RequestSent(const BrowserState& state, const BrowserRequest& request, bool sent) {
    BrowserState next = state;
    if (!sent) {
        next.Enabled = true;
        return next;
    }
    // Only these two kinds are answered through ShowFiles. The folder is noted after the send, so
    // a request that did not go out cannot lay claim to an answer.
    if (request.kind == BrowserRequest::Kind::SourceFiles ||
        request.kind == BrowserRequest::Kind::ArchiveFiles) {
        next.RequestedFolder = request.listFolder;
    }
    return next;
}

}  // namespace browser

}  // namespace ostrel
