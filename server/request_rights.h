#pragma once

// Which right of the login answer each request needs: the bits the client
// tests before it enables the command that sends the request (its archive
// browser, Player, export, report wizard, archiving and clean-up). A request
// without an entry needs a login only. A refused request is answered as the
// protocol answers one for something the server does not have (server/
// README.md, "Rights"), and logged.

#include <cstdint>
#include <string>

#include "receiver/protocol/message_catalogue.h"

namespace ostrel::server {

// Bits of the rights word, with the values the client gives them.
inline constexpr std::int32_t kRightArchive = 1;
inline constexpr std::int32_t kRightCleanup = 2;
inline constexpr std::int32_t kRightReports = 4;
inline constexpr std::int32_t kRightPlayback = 32;

struct RequestRight {
    qmp::MessageCode code;
    std::int32_t anyOf;  // the request is allowed with any one of these bits
};

// Archiving and deleting ("0021" function 0 and 1) need the archive and the
// clean-up right respectively; following a playback engine with "0003"
// needs the playback right (live sources need none).
inline constexpr RequestRight kRequestRights[] = {
    {qmp::MessageCode::SrcFileRequest, kRightArchive | kRightCleanup},
    {qmp::MessageCode::ArchieveStructureRequest, kRightArchive | kRightCleanup},
    {qmp::MessageCode::ArchFileRequest, kRightArchive | kRightCleanup},
    {qmp::MessageCode::CreateTracksRequest, kRightPlayback | kRightReports},
    {qmp::MessageCode::FrameRequest, kRightPlayback},
    {qmp::MessageCode::GraphRequest, kRightPlayback},
    {qmp::MessageCode::MDRequest, kRightPlayback},
    {qmp::MessageCode::TextSearchRequest, kRightPlayback},
    {qmp::MessageCode::FrameDataRequest, kRightPlayback},
    {qmp::MessageCode::TextCountRequest, kRightReports},
};

// The bits a request needs (any one of them); 0 when a login is enough.
constexpr std::int32_t rightsNeeded(qmp::MessageCode code) {
    for (const RequestRight& entry : kRequestRights) {
        if (entry.code == code) return entry.anyOf;
    }
    return 0;
}

// "archive or clean-up", for log lines.
std::string rightNames(std::int32_t bits);

}  // namespace ostrel::server
