#pragma once

// The archive browser's state and everything it decides, without widgets:
// the window (browser.h) only shows a BrowserState and forwards the user's
// clicks to the functions below.
//
// The browser sends nothing itself. It asks the main window's session for
// the files of a live source ("SRC\<source name>"), the archive folders, the
// files of a folder ("ARC\<folder>") and the file functions (0 archive,
// 1 delete); the answers come back through ShowFiles, SetArchieveDirs and
// FileFunctionCompleted.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/browser/archive_file_item.h"

namespace ostrel {

// The requests the main window sends for the browser on its session. Each
// returns whether it was sent: the session sends only while it is ready
// (logged in, no other request outstanding).
class BrowserRequests {
public:
    virtual ~BrowserRequests() = default;
    // flag: the file is wanted for a player's file track.
    virtual bool BrowserSrcFileRequest(std::int16_t source, bool flag) = 0;
    virtual bool BrowserArchStructure() = 0;
    virtual bool BrowserArchFileRequest(ByteView folder) = 0;
    // function 0 archives, 1 deletes.
    virtual bool BrowserFileFunction(ByteView path, std::uint8_t function) = 0;
};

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

// --- lines -------------------------------------------------------------------------

// A file's line: the name cut to 12 bytes and padded to 15, the size in
// whole megabytes with "MB" padded to 9, then start and end as
// "DD.MM.YYYY HH:MM:SS" joined by " - ".
ByteString BrowserFileLine(const ArchiveFileItem& file);
// The whole megabytes a file shows and adds to the total; a negative size
// (a faulty answer) counts as none.
std::int64_t BrowserFileMegabytes(const ArchiveFileItem& file);
// Texts 128, the total megabytes, 129, the number of files, 130; empty
// without files. `files` from element 1.
std::u16string BrowserTotalLine(const std::vector<ArchiveFileItem>& files);

// Caption text ids of the action and the close button in a mode.
int BrowserActionCaption(BrowserMode mode);
int BrowserCloseCaption(BrowserMode mode);

// --- state changes -----------------------------------------------------------------

BrowserControls BrowserControlsOf(const BrowserState& state);
// "SRC\" and the chosen source, "ARC\" and the chosen folder, or nothing.
std::optional<ByteString> BrowserChosenFolder(const BrowserState& state);

// Opens the browser in mode 0, 1 or 2 on the live sources; false (and no
// change) for any other mode.
bool BrowserRun(BrowserState& state, std::uint8_t mode, BrowserRequests& requests,
                const BrowserSources& sources);
void BrowserSetEnabled(BrowserState& state, bool flag);
// The Sources option: the list refilled from the pool and the first source's
// files asked for.
void BrowserClickSources(BrowserState& state, BrowserRequests& requests,
                         const BrowserSources& sources);
// Source k (from 0) chosen: its files asked for.
void BrowserChooseSource(BrowserState& state, int k, BrowserRequests& requests,
                         const BrowserSources& sources);
// The archive option (never in archive mode): the folders asked for.
void BrowserClickArchive(BrowserState& state, BrowserRequests& requests);
// The folders answer, names from element 1.
void BrowserSetArchieveDirs(BrowserState& state, const std::vector<ByteString>& dirs,
                            BrowserRequests& requests);
void BrowserChooseFolder(BrowserState& state, int k, BrowserRequests& requests);
// A file-list answer (files from element 1).
void BrowserShowFiles(BrowserState& state, const std::vector<ArchiveFileItem>& files,
                      BrowserRequests& requests, const BrowserSources& sources);
void BrowserChooseLine(BrowserState& state, int line);
// The action on the chosen line: the file function in modes 0 and 2, or the
// file for the player setup dialog in mode 1 (the browser then hides).
std::optional<SelectedFile> BrowserAct(BrowserState& state, BrowserRequests& requests);
// The end of a file function: the chosen list asked for again.
void BrowserFileFunctionCompleted(BrowserState& state, BrowserRequests& requests,
                                  const BrowserSources& sources);

}  // namespace ostrel
