#pragma once

// Track creation for players and the text-count wizard: "0005" (after a
// login) starts one playback engine per track, the sources in the order of
// field 2 and then the files of field 3, and "0006" answers with one entry
// per track (both its TrackEntry and its EngineEntry, at most 100). A source
// the server does not have, a file its archive does not hold, a track beyond
// the session's engine cap, and every track of a user without the playback
// or reports right get the engine id -1. A request before a login is dropped
// with a log line.

namespace ostrel::server {

class Connection;
struct Request;

void handleCreateTracks(Connection& connection, const Request& request);

// "0007" positions the connection's engines (field 2, time then date) and,
// with a field 4, lets them play on at |interval| ms a step (backward when
// negative) until the next one. Before a login, or on a connection without
// engines, it is logged and dropped. No answer comes on the session.
void handleFrameRequest(Connection& connection, const Request& request);

// "0027": field 5 names an engine of the session or a source. Counted on a
// job thread; then ten "0014" and "0028" with the number of lines of the
// period matching each definition (0 for a source without text, or without
// the reports right) go out together, and the session's later requests wait
// for them. Fault items: count-fields, missing-count, progress-value.
void handleTextCount(Connection& connection, const Request& request);

}  // namespace ostrel::server
