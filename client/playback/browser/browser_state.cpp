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
constexpr int kSizeColumn = 9;

std::u16string decimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

void clearList(BrowserState& state) {
    state.Lines.clear();
    state.ChosenLine = -1;
    state.ActionEnabled = false;
    state.Total.clear();
    state.FilePaths.assign(1, ByteString());
    state.FileDates.assign(1, 0);
}

// The receiver of the k-th listed source (from 0): the k-th receiver from 1
// that is in use and owned by no player. -1 when the pool has fewer.
std::int16_t receiverOfListedSource(const BrowserSources& sources, int k) {
    int seen = 0;
    for (std::int16_t i = 1; i <= sources.LastReceiver(); ++i) {
        if (!sources.IsReceiverInUse(i) || sources.IsReceiverOwnedByPlayer(i)) continue;
        if (seen == k) return i;
        ++seen;
    }
    return -1;
}

// A file-list request that went out waits for its answer with the controls
// disabled; one the session did not send gets no answer, so the controls
// come back at once and the user can ask again.
void afterListRequest(BrowserState& state, bool sent, ByteString folder) {
    if (sent) {
        state.RequestedFolder = std::move(folder);
    } else {
        BrowserSetEnabled(state, true);
    }
}

void askForChosenList(BrowserState& state, BrowserRequests& requests,
                      const BrowserSources& sources) {
    if (state.Option == BrowserOption::Sources && state.ChosenSource >= 0) {
        return BrowserChooseSource(state, state.ChosenSource, requests, sources);
    }
    if (state.Option == BrowserOption::Archive && state.ChosenFolder >= 0) {
        return BrowserChooseFolder(state, state.ChosenFolder, requests);
    }
    clearList(state);
    BrowserSetEnabled(state, true);
}

}  // namespace

// --- lines -------------------------------------------------------------------------

std::int64_t BrowserFileMegabytes(const ArchiveFileItem& file) {
    return file.FileSize > 0 ? file.FileSize / kMegabyte : 0;
}

ByteString BrowserFileLine(const ArchiveFileItem& file) {
    const ByteView name = ByteView(file.FileName).substr(0, kNameShown);
    return OstrelLibNew::PadRight(name, kNameColumn, " ") +
           OstrelLibNew::PadRight(std::to_string(BrowserFileMegabytes(file)) + "MB", kSizeColumn,
                                  " ") +
           OstrelLibNew::CodesToText(file.StartDate, file.StartTime, false) + " - " +
           OstrelLibNew::CodesToText(file.EndDate, file.EndTime, false);
}

std::u16string BrowserTotalLine(const std::vector<ArchiveFileItem>& files) {
    if (files.size() < 2) return {};
    std::int64_t total = 0;
    for (std::size_t i = 1; i < files.size(); ++i) total += BrowserFileMegabytes(files[i]);
    return Translation::GetText(128) + decimalText(total) + Translation::GetText(129) +
           decimalText(static_cast<std::int64_t>(files.size() - 1)) + Translation::GetText(130);
}

int BrowserActionCaption(BrowserMode mode) {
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

int BrowserCloseCaption(BrowserMode mode) { return mode == BrowserMode::Select ? 70 : 2; }

// --- state changes -----------------------------------------------------------------

BrowserControls BrowserControlsOf(const BrowserState& state) {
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

std::optional<ByteString> BrowserChosenFolder(const BrowserState& state) {
    if (state.Option == BrowserOption::Sources) {
        if (state.ChosenSource < 0 || state.ChosenSource >= static_cast<int>(state.Sources.size()))
            return std::nullopt;
        return kSourceFolderPrefix + state.Sources[static_cast<std::size_t>(state.ChosenSource)];
    }
    if (state.ChosenFolder < 0 || state.ChosenFolder >= static_cast<int>(state.Folders.size()))
        return std::nullopt;
    return kArchiveFolderPrefix + state.Folders[static_cast<std::size_t>(state.ChosenFolder)];
}

bool BrowserRun(BrowserState& state, std::uint8_t mode, BrowserRequests& requests,
                const BrowserSources& sources) {
    if (mode > 2) return false;
    state.Mode = static_cast<BrowserMode>(mode);
    BrowserSetEnabled(state, true);
    BrowserClickSources(state, requests, sources);
    return true;
}

void BrowserSetEnabled(BrowserState& state, bool flag) { state.Enabled = flag; }

void BrowserClickSources(BrowserState& state, BrowserRequests& requests,
                         const BrowserSources& sources) {
    state.Option = BrowserOption::Sources;
    state.Sources.clear();
    state.ChosenSource = -1;
    for (std::int16_t i = 1; i <= sources.LastReceiver(); ++i) {
        if (sources.IsReceiverInUse(i) && !sources.IsReceiverOwnedByPlayer(i))
            state.Sources.push_back(sources.GetSrcName(i));
    }
    clearList(state);
    if (!state.Sources.empty()) BrowserChooseSource(state, 0, requests, sources);
}

void BrowserChooseSource(BrowserState& state, int k, BrowserRequests& requests,
                         const BrowserSources& sources) {
    if (k < 0 || k >= static_cast<int>(state.Sources.size())) return;
    state.ChosenSource = k;
    clearList(state);
    const std::int16_t receiver = receiverOfListedSource(sources, k);
    if (receiver < 1) {
        // The pool changed since the list was filled.
        BrowserSetEnabled(state, true);
        return;
    }
    BrowserSetEnabled(state, false);
    const bool sent = requests.BrowserSrcFileRequest(sources.GetSrcID(receiver),
                                                     state.Mode == BrowserMode::Select);
    afterListRequest(state, sent, *BrowserChosenFolder(state));
}

void BrowserClickArchive(BrowserState& state, BrowserRequests& requests) {
    // Archiving works on source folders only.
    if (state.Mode == BrowserMode::Archive) return;
    state.Option = BrowserOption::Archive;
    BrowserSetEnabled(state, false);
    if (!requests.BrowserArchStructure()) BrowserSetEnabled(state, true);
}

void BrowserSetArchieveDirs(BrowserState& state, const std::vector<ByteString>& dirs,
                            BrowserRequests& requests) {
    BrowserSetEnabled(state, true);
    state.Folders.clear();
    state.ChosenFolder = -1;
    for (std::size_t i = 1; i < dirs.size(); ++i) state.Folders.push_back(dirs[i]);
    if (state.Option != BrowserOption::Archive) return;  // the user went back to the sources
    clearList(state);
    if (!state.Folders.empty()) BrowserChooseFolder(state, 0, requests);
}

void BrowserChooseFolder(BrowserState& state, int k, BrowserRequests& requests) {
    clearList(state);
    if (k < 0 || k >= static_cast<int>(state.Folders.size())) {
        state.ChosenFolder = -1;
        return;
    }
    state.ChosenFolder = k;
    BrowserSetEnabled(state, false);
    const bool sent = requests.BrowserArchFileRequest(state.Folders[static_cast<std::size_t>(k)]);
    afterListRequest(state, sent, *BrowserChosenFolder(state));
}

void BrowserShowFiles(BrowserState& state, const std::vector<ArchiveFileItem>& files,
                      BrowserRequests& requests, const BrowserSources& sources) {
    const std::optional<ByteString> requested = std::exchange(state.RequestedFolder, std::nullopt);
    const std::optional<ByteString> chosen = BrowserChosenFolder(state);
    if (!requested || requested != chosen) {
        // Shown under another name, these files would let the action work
        // on a file of another source or folder.
        return askForChosenList(state, requests, sources);
    }
    clearList(state);
    for (std::size_t i = 1; i < files.size(); ++i) {
        state.FilePaths.push_back(*requested + "\\" + files[i].FileName);
        state.FileDates.push_back(files[i].EndDate);
        state.Lines.push_back(BrowserFileLine(files[i]));
    }
    state.Total = BrowserTotalLine(files);
    if (!state.Lines.empty()) BrowserChooseLine(state, 0);
    BrowserSetEnabled(state, true);
}

void BrowserChooseLine(BrowserState& state, int line) {
    state.ChosenLine = line >= 0 && line < static_cast<int>(state.Lines.size()) ? line : -1;
    state.ActionEnabled = state.ChosenLine >= 0;
}

std::optional<SelectedFile> BrowserAct(BrowserState& state, BrowserRequests& requests) {
    if (!BrowserControlsOf(state).action) return std::nullopt;
    const auto i = static_cast<std::size_t>(state.ChosenLine) + 1;
    if (i >= state.FilePaths.size()) return std::nullopt;
    if (state.Mode == BrowserMode::Select)
        return SelectedFile{state.FilePaths[i], state.FileDates[i]};
    BrowserSetEnabled(state, false);
    const std::uint8_t function = state.Mode == BrowserMode::Archive ? 0 : 1;
    if (!requests.BrowserFileFunction(state.FilePaths[i], function)) BrowserSetEnabled(state, true);
    return std::nullopt;
}

void BrowserFileFunctionCompleted(BrowserState& state, BrowserRequests& requests,
                                  const BrowserSources& sources) {
    askForChosenList(state, requests, sources);
}

}  // namespace ostrel
