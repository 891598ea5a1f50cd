#include "server/archive_handlers.h"

#include <string>
#include <vector>

#include "receiver/protocol/messages.h"
#include "server/connection.h"
#include "server/demo_archive.h"
#include "server/request_handlers.h"

namespace ostrel::server {

namespace {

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
    const std::vector<ArchiveFile> files =
        demoArchiveOf(connection.core()).sourceFiles(ask.sourceId);
    connection.reply("0016", fileList<qmp::SrcFilesResponse>(files, checked(connection)));
}

void handleArchieveStructureRequest(Connection& connection, const Request&) {
    if (!loggedIn(connection, "archive structure request")) return;
    const std::vector<std::string> folders = demoArchiveOf(connection.core()).folders();
    qmp::ArchieveStructureResponse answer;
    for (const std::string& folder : folders) answer.folders.push_back(folder);
    connection.reply("0018", qmp::buildMessage(answer, checked(connection)));
}

void handleArchFileRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "archive file request")) return;
    const auto ask = qmp::parseMessage<qmp::ArchFileRequest>(request.fields);
    const std::vector<ArchiveFile> files =
        demoArchiveOf(connection.core()).folderFiles(std::string(ask.folder));
    connection.reply("0020", fileList<qmp::ArchFilesResponse>(files, checked(connection)));
}

void handleFileFunctionRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "file function request")) return;
    const auto ask = qmp::parseMessage<qmp::FileFunctionRequest>(request.fields);
    const std::string name(ask.filePath);
    const FileFunctionOutcome outcome =
        demoArchiveOf(connection.core()).apply(name, ask.function, connection.user()->rights);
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
