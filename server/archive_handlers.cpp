/*
 * Answers the client's requests to list a source's files, the archive's folders and a folder's
 * files, and to archive or delete a file. Each handler first checks for a login, then the user's
 * right, asks the demo archive, and sends one reply. A request before the login is logged and gets
 * no reply, while a refused one is still answered, with an empty list or a "not allowed" result.
 */
#include "server/archive_handlers.h"

#include <string>
#include <vector>

#include "receiver/protocol/messages.h"
#include "server/connection.h"
#include "server/demo_archive.h"
#include "server/request_handlers.h"
#include "server/request_rights.h"

namespace ostrel::server {

namespace {

// On false the caller must return at once: the request has been logged and nothing more is to
// happen for it.
bool loggedIn(Connection& connection, const char* what) {
    if (connection.loggedIn()) return true;
    connection.logLine(LogLevel::Warning, std::string(what) + " before a login; dropped");
    return false;
}

bool checked(Connection& connection) { return connection.core().config.checkedFrames; }

// The FileItems view the names of `files`, which outlive the build.
template <typename Answer>
ByteString fileList(const std::vector<ArchiveFile>& files, bool checkedFrames) {
    Answer answer;
    answer.files.reserve(files.size());
    for (const ArchiveFile& f : files)
        answer.files.push_back(qmp::FileItem{f.size, f.start, f.end, f.name});
    return qmp::buildMessage(answer, checkedFrames);
}

}  // namespace

void handleSrcFileRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "source file request")) return;
    const auto ask = qmp::parseMessage<qmp::SrcFileRequest>(request.fields);
    // Refused: the empty list of a source without recordings.
    const std::vector<ArchiveFile> files =
        connection.allowed(qmp::MessageCode::SrcFileRequest)
            ? demoArchiveOf(connection.core()).sourceFiles(ask.sourceId)
            : std::vector<ArchiveFile>{};
    connection.reply("0016", fileList<qmp::SrcFilesResponse>(files, checked(connection)));
}

// The request's fields are not read, as the answer covers the whole archive.
void handleArchieveStructureRequest(Connection& connection, const Request&) {
    if (!loggedIn(connection, "archive structure request")) return;
    const std::vector<std::string> folders =
        connection.allowed(qmp::MessageCode::ArchieveStructureRequest)
            ? demoArchiveOf(connection.core()).folders()
            : std::vector<std::string>{};
    qmp::ArchieveStructureResponse answer;
    for (const std::string& folder : folders) answer.folders.push_back(folder);
    connection.reply("0018", qmp::buildMessage(answer, checked(connection)));
}

void handleArchFileRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "archive file request")) return;
    const auto ask = qmp::parseMessage<qmp::ArchFileRequest>(request.fields);
    // Same rule as for the files of a source: the right is checked before the folder is looked up,
    // and a refusal looks like an empty folder.
    const std::vector<ArchiveFile> files =
        connection.allowed(qmp::MessageCode::ArchFileRequest)
            ? demoArchiveOf(connection.core()).folderFiles(std::string(ask.folder))
            : std::vector<ArchiveFile>{};
    connection.reply("0020", fileList<qmp::ArchFilesResponse>(files, checked(connection)));
}

void handleFileFunctionRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "file function request")) return;
    const auto ask = qmp::parseMessage<qmp::FileFunctionRequest>(request.fields);
    const std::string name(ask.filePath);
    // Archiving needs the archive right, deleting the clean-up right.
    FileFunctionOutcome outcome{FileFunctionResult::NotAllowed, "Not allowed for this user"};
    const bool known = ask.function == kArchiveFunction || ask.function == kDeleteFunction;
    const std::int32_t right = ask.function == kArchiveFunction ? kRightArchive : kRightCleanup;
    // An unknown function skips the right check, because `right` would hold the clean-up right for
    // it by default. It goes on to `apply`, whose outcome becomes the answer.
    if (!known || connection.allowed(right, ask.function == kArchiveFunction ? "archiving a file"
                                                                             : "deleting a file")) {
        outcome =
            demoArchiveOf(connection.core()).apply(name, ask.function, connection.user()->rights);
    }
    // Refusals and failures are logged as well, as warnings. The path comes from the client, so it
    // goes through printable before it enters the log.
    connection.logLine(
        outcome.result == FileFunctionResult::Done ? LogLevel::Info : LogLevel::Warning,
        "file function " + std::to_string(ask.function) + " on '" + printable(ask.filePath) +
            "': " + outcome.message);
    qmp::FileFunctionResponse answer;
    answer.result = static_cast<std::uint8_t>(outcome.result);
    answer.message = outcome.message;
    connection.reply("0022", qmp::buildMessage(answer, checked(connection)));
}

}  // namespace ostrel::server
