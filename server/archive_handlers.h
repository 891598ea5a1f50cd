#pragma once

// The archive browser's four requests: the files of a source ("0015" ->
// "0016"), the archive folders ("0017" -> "0018"), the files of a folder
// ("0019" -> "0020") and archiving or deleting a file ("0021" -> "0022"),
// served from the generated archive of demo_archive.h. Each needs a login;
// a request before one is dropped with a log line. The lists need the
// archive or the clean-up right (refused: an empty list), archiving the
// archive right and deleting the clean-up right (refused: result 4).

namespace ostrel::server {

class Connection;
struct Request;

void handleSrcFileRequest(Connection& connection, const Request& request);
void handleArchieveStructureRequest(Connection& connection, const Request& request);
void handleArchFileRequest(Connection& connection, const Request& request);
void handleFileFunctionRequest(Connection& connection, const Request& request);

}  // namespace ostrel::server
