#pragma once

// What the archive browser asks of the program: the requests on the main
// window's session, the receiver pool, the last file list, the player setup
// dialog and the window services.

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/browser/browser_state.h"

namespace ostrel {

// The requests the main window sends for the browser on its session. Each
// returns whether it was sent: the session sends only while it is ready
// (logged in, no other request outstanding).
class BrowserSessionServices {
public:
    virtual ~BrowserSessionServices() = default;
    // flag: the file is wanted for a player's file track.
    virtual bool BrowserSrcFileRequest(std::int16_t source, bool flag) = 0;
    virtual bool BrowserArchStructure() = 0;
    virtual bool BrowserArchFileRequest(ByteView folder) = 0;
    // function 0 archives, 1 deletes.
    virtual bool BrowserFileFunction(ByteView path, std::uint8_t function) = 0;
};

class BrowserServices : public WindowServices,
                        public BrowserSources,
                        public BrowserSessionServices {
public:
    // The last file-list answer, from element 1.
    virtual const std::vector<ArchiveFileItem>& ArchiveFileList() const = 0;
    // Select mode: the chosen file for the player setup dialog, which then
    // takes the focus when it is visible.
    virtual void SetPlayerFile(ByteView path, std::int32_t endDate) = 0;
    // The close box: the browser is unloaded (its widget deleted later).
    virtual void Unload() = 0;
};

// Sends a step's request, if it has one, on the session and returns the
// browser's state after it.
BrowserState SendRequest(BrowserStep step, BrowserSessionServices& session);

}  // namespace ostrel
