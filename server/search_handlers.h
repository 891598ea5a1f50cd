#pragma once

// The player's searches and activity graph, computed from the recordings
// (activity.h) on a job thread and told as a job of the connection:
// progress "0014" at each tenth of the run, then the answer. A whole day
// takes about a second times the time scale. The source fields name an
// engine of the session (whose span the search keeps to) or a source id.
// Requests before a login are logged and dropped; without the playback
// right they are answered as for a source that recorded nothing.

namespace ostrel::server {

class Connection;
struct Request;

// "0008": n slots (field 7, at most 4096; 0 or less, or field 6 = 0, give
// none) of [field 8, field 9); "0009" carries the three series.
void handleGraphRequest(Connection& connection, const Request& request);
// "0023": from field 2 toward field 3 (backward when it is earlier), the
// first frame whose motion in the area of fields 11-14 reaches field 16.
// Types 0 to 3 search alike; fields 6 and 15 are only logged.
void handleMotionSearch(Connection& connection, const Request& request);
// "0026": the first recorded text line from field 2 toward field 3 that
// contains field 10, case-sensitively only when field 4 is 1.
void handleTextSearch(Connection& connection, const Request& request);
// "0029": the frame of an export. Field 5 names an engine of the session or
// a source, field 2 the moment. "0030" carries in field 3 the id of the
// latest frame recorded at or before the moment on its day (the first one
// after it when there is none; 0 when the source recorded nothing that
// day), in field 4 the source's data type, and in field 2 the frame's data,
// left out when the id equals the request's field 3 (the last id the client
// has). Fault items: export-data-type, export-first-id, repeat-frame-id,
// corrupt-jpeg:0030, huge-jpeg-header.
void handleFrameDataRequest(Connection& connection, const Request& request);
// "0025": ends the running search and answers "0024" not found at once.
void handleCancel(Connection& connection, const Request& request);

}  // namespace ostrel::server
