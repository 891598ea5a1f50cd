#include "client/foundation/core/file_replacer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "client/foundation/core/unique_fd.h"

namespace ostrel {

namespace {

// A name no other writer uses: random letters, as mkstemp() makes them, with
// a process-wide counter mixed in so two writes in a row never draw the same
// name. The name is short and independent of the target's, so a target whose
// name is as long as the file system allows can still be replaced; it starts
// with a dot so it stays out of folder listings while it exists.
std::string temporaryName() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (static_cast<std::uint64_t>(::getpid()) << 32)};
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t bits = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string name = ".ostrel-";
    for (int i = 0; i < 10; ++i) {
        name += kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return name;
}

// Flushes the folder's entry list, so the rename itself reaches the disk.
// Best effort: the new file is already in place, and some file systems
// refuse to flush a folder.
void syncFolder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::string FileReplaceResult::errorText() const {
    return std::error_code(error, std::generic_category()).message();
}

FileReplaceResult ReplaceFile(const std::filesystem::path& target, ByteView contents,
                              const FileReplaceOptions& options) {
    const auto failed = [](FileReplaceStep step, int error) {
        return FileReplaceResult{step, error};
    };
    if (target.empty() || !target.has_filename())
        return failed(FileReplaceStep::CreateTemporary, ENOENT);

    const std::filesystem::path folder = target.parent_path();
    if (options.createFolder && !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return failed(FileReplaceStep::CreateFolder, error.value());
    }

    std::filesystem::path temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = folder / temporaryName();
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode));
        if (!fd.valid() && errno != EEXIST) break;
    }
    if (!fd.valid()) return failed(FileReplaceStep::CreateTemporary, errno);

    // From here on every failure removes the temporary file.
    const auto giveUp = [&](FileReplaceStep step, int error) {
        fd.reset();
        ::unlink(temporary.c_str());
        return failed(step, error);
    };

    std::size_t written = 0;
    while (written < contents.size()) {
        const void* data = contents.data() + written;
        const std::size_t size = contents.size() - written;
        const ssize_t n =
            options.write ? options.write(fd.get(), data, size) : ::write(fd.get(), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return giveUp(FileReplaceStep::Write, errno);
        }
        // A write that takes nothing would loop for ever: the device is full.
        if (n == 0) return giveUp(FileReplaceStep::Write, ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    const int synced = options.sync ? options.sync(fd.get()) : ::fsync(fd.get());
    if (synced != 0) return giveUp(FileReplaceStep::Sync, errno);
    if (fd.close() != 0) return giveUp(FileReplaceStep::Sync, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return giveUp(FileReplaceStep::Rename, errno);
    syncFolder(folder);
    return {};
}

}  // namespace ostrel
