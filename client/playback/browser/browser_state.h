#pragma once

// The archive browser's state and everything it decides, without widgets:
// the window (browser.h) only shows a BrowserState and forwards the user's
// clicks to the functions below.
//
// The functions send nothing: each returns the new state and, where the
// user's step needs one, the request for the main window's session (the
// files of a live source "SRC\<source name>", the archive folders, the
// files of a folder "ARC\<folder>", a file function: 0 archive, 1 delete).
// The window sends it through its services and hands back, through
// browser::RequestSent, whether the session sent it; the answers come back
// through ShowFiles, SetArchieveDirs and FileFunctionCompleted.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/browser/archive_file_item.h"

namespace ostrel {

// The receiver pool as the browser lists the live sources: receivers from 1
// to LastReceiver.
class BrowserSources {
public:
    virtual ~BrowserSources() = default;
    virtual std::int16_t LastReceiver() const = 0;
    virtual bool IsReceiverInUse(std::int16_t receiver) const = 0;
    virtual bool IsReceiverOwnedByPlayer(std::int16_t receiver) const = 0;
    virtual ByteString GetSrcName(std::int16_t receiver) const = 0;
    virtual std::int16_t GetSrcID(std::int16_t receiver) const = 0;
};

// The live sources: the receivers in use that no player owns, in pool order.
std::vector<std::int16_t> LiveSourceReceivers(const BrowserSources& sources);

enum class BrowserMode : std::uint8_t { Archive = 0, Select = 1, Delete = 2 };

enum class BrowserOption : std::uint8_t { Sources, Archive };

struct BrowserState {
    BrowserMode Mode = BrowserMode::Archive;
    BrowserOption Option = BrowserOption::Sources;
    // The browsing controls' flag (SetEnabled): false while a request is out.
    bool Enabled = false;
    // The live sources' names and the archive folders, as the two lists show
    // them, from 0; -1 chooses none.
    std::vector<ByteString> Sources;
    int ChosenSource = -1;
    std::vector<ByteString> Folders;
    int ChosenFolder = -1;
    // The file list: lines from 0, the chosen line (-1 none), the total line.
    std::vector<ByteString> Lines;
    int ChosenLine = -1;
    std::u16string Total;
    // What the total line counts, kept to write it again in another language.
    std::int64_t TotalMegabytes = 0;
    std::int64_t TotalFiles = 0;
    // Element i for line i counted from 1 (element 0 stays empty): the
    // file's path as the server names it, and its end DateCode.
    std::vector<ByteString> FilePaths = std::vector<ByteString>(1);
    std::vector<std::int32_t> FileDates = std::vector<std::int32_t>(1);
    bool ActionEnabled = false;
    // The folder of the file-list request this browser has out, so that an
    // answer is shown only under the list it was asked for.
    std::optional<ByteString> RequestedFolder;
};

// Which controls take input, derived from the state.
struct BrowserControls {
    bool browsing = false;  // the frames, the Sources option and the file list
    bool archiveOption = false;
    bool sourceList = false;
    bool folderList = false;
    bool action = false;
};

// A file chosen in select mode, for the player setup dialog.
struct SelectedFile {
    ByteString path;
    std::int32_t endDate = 0;
};

// The wanted folder's prefixes.
inline constexpr char kSourceFolderPrefix[] = "SRC\\";
inline constexpr char kArchiveFolderPrefix[] = "ARC\\";

// A request for the main window's session.
struct BrowserRequest {
    enum class Kind : std::uint8_t { SourceFiles, ArchiveStructure, ArchiveFiles, FileFunction };
    Kind kind = Kind::SourceFiles;
    // SourceFiles: the source id, and whether the file is wanted for a
    // player's file track (select mode).
    std::int16_t source = 0;
    bool forPlayer = false;
    // ArchiveFiles: the folder's name; FileFunction: the file's path.
    ByteString name;
    // FileFunction: 0 archives, 1 deletes.
    std::uint8_t function = 0;
    // SourceFiles and ArchiveFiles: the list the answer is shown under.
    ByteString listFolder;
};

// What a step of the browser gives: the new state, the request to send (at
// most one) and, in select mode, the file chosen for the player setup dialog.
struct BrowserStep {
    BrowserState state;
    std::optional<BrowserRequest> request;
    std::optional<SelectedFile> selected;
};

namespace browser {

// --- lines -------------------------------------------------------------------------

// A file's line: the name cut to 12 bytes and padded to 15, the size in
// whole megabytes with "MB" padded to 9, then start and end as
// "DD.MM.YYYY HH:MM:SS" joined by " - ".
ByteString FileLine(const ArchiveFileItem& file);
// The whole megabytes a file shows and adds to the total; a negative size
// (a faulty answer) counts as none.
std::int64_t FileMegabytes(const ArchiveFileItem& file);
// Texts 128, the total megabytes, 129, the number of files, 130; empty
// without files. `files` from element 1.
std::u16string TotalLine(const std::vector<ArchiveFileItem>& files);
// The total line of so many megabytes in so many files, in the current
// language; empty without files.
std::u16string TotalLine(std::int64_t megabytes, std::int64_t files);

// Caption text ids of the action and the close button in a mode.
int ActionCaption(BrowserMode mode);
int CloseCaption(BrowserMode mode);

// --- state changes -----------------------------------------------------------------

BrowserControls ControlsOf(const BrowserState& state);
// "SRC\" and the chosen source, "ARC\" and the chosen folder, or nothing.
std::optional<ByteString> ChosenFolder(const BrowserState& state);

// Opens the browser in mode 0, 1 or 2 on the live sources; nothing for any
// other mode.
std::optional<BrowserStep> Run(const BrowserState& state, std::uint8_t mode,
                               const BrowserSources& sources);
BrowserState SetEnabled(const BrowserState& state, bool flag);
// The Sources option: the list refilled from the pool and the first source's
// files asked for.
BrowserStep ClickSources(const BrowserState& state, const BrowserSources& sources);
// Source k (from 0) chosen: its files asked for.
BrowserStep ChooseSource(const BrowserState& state, int k, const BrowserSources& sources);
// The archive option (never in archive mode): the folders asked for.
BrowserStep ClickArchive(const BrowserState& state);
// The folders answer, names from element 1.
BrowserStep SetArchieveDirs(const BrowserState& state, const std::vector<ByteString>& dirs);
BrowserStep ChooseFolder(const BrowserState& state, int k);
// A file-list answer (files from element 1).
BrowserStep ShowFiles(const BrowserState& state, const std::vector<ArchiveFileItem>& files,
                      const BrowserSources& sources);
BrowserState ChooseLine(const BrowserState& state, int line);
// The action on the chosen line: the file function in modes 0 and 2, or the
// file for the player setup dialog in mode 1 (the browser then hides).
BrowserStep Act(const BrowserState& state);
// The end of a file function: the chosen list asked for again.
BrowserStep FileFunctionCompleted(const BrowserState& state, const BrowserSources& sources);

// Whether the session sent a step's request: a list request that went out
// waits for its answer with the controls disabled; one the session did not
// send gets no answer, so the controls come back at once and the user can
// ask again.
BrowserState RequestSent(const BrowserState& state, const BrowserRequest& request, bool sent);

}  // namespace browser

}  // namespace ostrel
