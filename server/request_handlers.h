#pragma once

// One handler per request code. The table grows with the server: playback,
// search, export, counts and the archive get their own entries.

#include <string>

#include "server/server_messages.h"

namespace ostrel::server {

class Connection;

using RequestHandler = void (*)(Connection&, const Request&);

// The handler of a request code, or null when the server does not serve it.
RequestHandler handlerFor(qmp::MessageCode code);

// Answers with a "0002" carrying the corporate configuration as it stands,
// and marks the connection as one that follows its replacements.
void sendStreamList(Connection& connection);

// Bytes from the network made safe for a log line: printable ASCII kept,
// anything else as \xNN, cut to a reasonable length.
std::string printable(ByteView bytes);

}  // namespace ostrel::server
