#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/unique_fd.h"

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

// A file written in steps and put in place of `target` only when complete:
// the one writer behind ReplaceFile, for files too large to hold in memory
// (an exported recording). It is created under a new unique name in the
// target's folder, exclusively (never through an existing file or link);
// `commit` flushes it to disk, closes it and renames it over the target.
// Until then an existing target stays exactly as it was. Any failed step
// removes the temporary file, and so do `discard` and the destructor of a
// file that was not committed; after a failure every further call repeats
// that failure.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { discard(); }
    ReplacementFile(ReplacementFile&& other) noexcept = default;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the temporary file for `target` (and its folder when the options
    // say so). A file already open here is discarded first.
    FileReplaceResult open(const std::filesystem::path& target,
                           const FileReplaceOptions& options = {});
    bool isOpen() const { return fd_.valid(); }
    // Appends at the end of what was written.
    FileReplaceResult write(ByteView bytes);
    // Overwrites bytes already written, from `offset` on; the end stays where
    // it was (a write past the end is refused with EINVAL).
    FileReplaceResult writeAt(std::uint64_t offset, ByteView bytes);
    // Flushes, closes and renames over the target, then flushes the folder.
    FileReplaceResult commit();
    // Closes and removes the temporary file; nothing when none is open.
    void discard();

    // Bytes written so far.
    std::uint64_t size() const { return size_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }

private:
    FileReplaceResult fail(FileReplaceStep step, int error);
    FileReplaceResult writeAll(ByteView bytes);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileReplaceOptions options_;
    UniqueFd fd_;
    std::uint64_t size_ = 0;
    FileReplaceResult failure_;  // the first failure, repeated after it
};

// Replaces `target` with `contents`: a new file with a unique name is made in
// the target's folder, written, flushed to disk and renamed over the target,
// then the folder itself is flushed so the rename survives a power loss. On
// any failure the temporary file is removed and an existing target is left
// exactly as it was; a crash leaves the old file or the new one, never a
// mixture. Two writers never share a temporary file.
FileReplaceResult ReplaceFile(const std::filesystem::path& target, ByteView contents,
                              const FileReplaceOptions& options = {});

// --- what a crash leaves behind ---------------------------------------------------------

// The temporary files are named ".ostrel-" and ten letters or digits. A
// process that dies between creating one and its rename or removal (a crash,
// a kill -9, a power loss) leaves it behind, as large as what was written.
inline constexpr std::string_view kTemporaryNamePrefix = ".ostrel-";
inline constexpr std::size_t kTemporaryNameLetters = 10;
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files left in `folder` itself: regular files with a
// temporary name only (links, folders, other names and subfolders' contents
// stay), and of those only the ones last written at least `minimumAge` ago
// (a time stamp in the future is no age at all). Returns how many were
// removed; a folder that cannot be read gives 0. Only safe when no other
// process may be writing there: see LeftoverSweep.
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                      std::chrono::seconds minimumAge = {});

// The name of the client's lock file in each folder it sweeps: the same in
// every folder, so that a folder that is both one client's data folder and
// another's settings folder has one lock.
inline constexpr const char* kClientLockFileName = "Ostrel2.lock";

// The lock of the processes that write into some folders, and the sweep of
// what earlier ones left there. Each such process holds `lockFile` (a shared
// flock, created when missing) for as long as it lives; the system lets go
// of it when the process ends, however it ends, so a lock file left by a dead
// process blocks nothing. A process that finds no other holder takes the lock
// exclusively, removes the leftover temporary files of `folders` and then
// holds it shared like the others; a process that finds another holder sweeps
// nothing, since that one's files may be in progress. Where writers that do
// not hold the lock may also be at work, `minimumAge` spares the temporary
// files written more recently than that.
class LeftoverSweep {
public:
    LeftoverSweep(const std::filesystem::path& lockFile,
                  const std::vector<std::filesystem::path>& folders,
                  std::chrono::seconds minimumAge = {});
    LeftoverSweep(const LeftoverSweep&) = delete;
    LeftoverSweep& operator=(const LeftoverSweep&) = delete;

    // Whether the lock file is held (false when it cannot be opened; then
    // nothing is swept either).
    bool locked() const { return lock_.valid(); }
    // Whether no other process held the lock, so the folders were swept.
    bool swept() const { return swept_; }
    // The temporary files removed.
    std::size_t removed() const { return removed_; }

private:
    UniqueFd lock_;
    bool swept_ = false;
    std::size_t removed_ = 0;
};

}  // namespace ostrel
