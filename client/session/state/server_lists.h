#pragma once

#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "client/playback/browser/archive_file_item.h"

namespace ostrel {

// The lists the server sent last: the stream sources of the stream list and
// the files of the archive browser, each with its element 0 empty.
class ServerLists {
public:
    const std::vector<StreamInfoRecord>& Streams() const { return streams_; }
    void SetStreams(std::vector<StreamInfoRecord> streams) { streams_ = std::move(streams); }

    const std::vector<ArchiveFileItem>& ArchiveFileList() const { return archiveFiles_; }
    // Only element 0 left.
    void ClearArchiveFileList() { archiveFiles_.assign(1, ArchiveFileItem{}); }
    void AddArchiveFile(ArchiveFileItem file) { archiveFiles_.push_back(std::move(file)); }

private:
    std::vector<StreamInfoRecord> streams_ = std::vector<StreamInfoRecord>(1);
    std::vector<ArchiveFileItem> archiveFiles_ = std::vector<ArchiveFileItem>(1);
};

}  // namespace ostrel
