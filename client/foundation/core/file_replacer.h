#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "base/byte_string.h"

namespace ostrel {

// The step at which replacing a file failed.
enum class FileReplaceStep {
    None,             // the file was replaced
    CreateFolder,     // the target's folder could not be made
    CreateTemporary,  // no temporary file could be made beside the target
    Write,            // writing the temporary file failed (a full disk, say)
    Sync,             // flushing the temporary file to disk or closing it failed
    Rename,           // the temporary file could not take the target's place
};

struct FileReplaceResult {
    FileReplaceStep failedStep = FileReplaceStep::None;
    int error = 0;  // the errno of the failed step

    bool ok() const { return failedStep == FileReplaceStep::None; }
    explicit operator bool() const { return ok(); }
    // The system's text for `error`, e.g. "No space left on device".
    std::string errorText() const;
};

struct FileReplaceOptions {
    // Make the target's folder (and its parents) when missing.
    bool createFolder = false;
    // Permissions of the new file, reduced by the process's umask.
    mode_t mode = 0666;
    // Tests only: stand in for ::write() and ::fsync() on the temporary file,
    // so a full disk or a failing device can be simulated. Empty: the real ones.
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
};

// Replaces `target` with `contents`: a new file with a unique name is made in
// the target's folder, written, flushed to disk and renamed over the target,
// then the folder itself is flushed so the rename survives a power loss. On
// any failure the temporary file is removed and an existing target is left
// exactly as it was; a crash leaves the old file or the new one, never a
// mixture. Two writers never share a temporary file.
FileReplaceResult ReplaceFile(const std::filesystem::path& target, ByteView contents,
                              const FileReplaceOptions& options = {});

}  // namespace ostrel
