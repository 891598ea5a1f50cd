#pragma once

// Track creation and the text count of a playback session.

#include "server/server_messages.h"

namespace ostrel::server {

class Connection;

// "0005": one playback engine per source id of field 2 (unknown ids get
// none), replacing the session's engines; answered by "0006" with the
// track count (field 5), the engine entries (100 ..) and the track entries
// (200 ..).
void handleCreateTracks(Connection& connection, const Request& request);

// "0027": field 5 names an engine of the session or a source. Each tenth of
// the recorded lines gone through is told by "0014"; then "0028" carries the
// number of lines of the period matching each definition (0 for a source
// without text). Fault items: count-fields, missing-count, progress-value.
void handleTextCount(Connection& connection, const Request& request);

}  // namespace ostrel::server
