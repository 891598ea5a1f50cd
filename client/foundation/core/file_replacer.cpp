#include "client/foundation/core/file_replacer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>
#include <utility>

#include "base/system_random.h"
#include "client/foundation/core/unique_fd.h"

namespace ostrel {

namespace {

// The letters of a temporary name, which the leftover sweep also goes by.
constexpr std::string_view kTemporaryNameAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A name no other writer uses: random letters, as mkstemp() makes them, with
// a process-wide counter mixed in so two writes in a row never draw the same
// name. The name is short and independent of the target's, so a target whose
// name is as long as the file system allows can still be replaced; it starts
// with a dot so it stays out of folder listings while it exists.
std::string temporaryName() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{SystemRandom64().value_or(0) ^
                                        (static_cast<std::uint64_t>(::getpid()) << 32)};
    std::uint64_t bits = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string name(kTemporaryNamePrefix);
    for (std::size_t i = 0; i < kTemporaryNameLetters; ++i) {
        name += kTemporaryNameAlphabet[bits % kTemporaryNameAlphabet.size()];
        bits /= kTemporaryNameAlphabet.size();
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

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        options_ = std::move(other.options_);
        fd_ = std::move(other.fd_);
        size_ = std::exchange(other.size_, 0);
        failure_ = std::exchange(other.failure_, {});
    }
    return *this;
}

FileReplaceResult ReplacementFile::fail(FileReplaceStep step, int error) {
    discard();
    failure_ = FileReplaceResult{step, error};
    return failure_;
}

void ReplacementFile::discard() {
    if (!fd_.valid()) return;
    fd_.reset();
    ::unlink(temporary_.c_str());
}

FileReplaceResult ReplacementFile::open(const std::filesystem::path& target,
                                        const FileReplaceOptions& options) {
    discard();
    target_ = target;
    temporary_.clear();
    options_ = options;
    size_ = 0;
    failure_ = {};
    if (target.empty() || !target.has_filename())
        return fail(FileReplaceStep::CreateTemporary, ENOENT);

    const std::filesystem::path folder = target.parent_path();
    if (options.createFolder && !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return fail(FileReplaceStep::CreateFolder, error.value());
    }

    // O_EXCL: a name that exists (a file, a link planted there) is never
    // opened, another is drawn.
    for (int attempt = 0; attempt < 100 && !fd_.valid(); ++attempt) {
        temporary_ = folder / temporaryName();
        fd_.reset(
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode));
        if (!fd_.valid() && errno != EEXIST) break;
    }
    if (!fd_.valid()) return fail(FileReplaceStep::CreateTemporary, errno);
    return {};
}

FileReplaceResult ReplacementFile::writeAll(ByteView bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const void* data = bytes.data() + written;
        const std::size_t size = bytes.size() - written;
        const ssize_t n =
            options_.write ? options_.write(fd_.get(), data, size) : ::write(fd_.get(), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(FileReplaceStep::Write, errno);
        }
        // A write that takes nothing would loop for ever: the device is full.
        if (n == 0) return fail(FileReplaceStep::Write, ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    return {};
}

FileReplaceResult ReplacementFile::write(ByteView bytes) {
    if (!fd_.valid())
        return failure_.ok() ? FileReplaceResult{FileReplaceStep::Write, EBADF} : failure_;
    const FileReplaceResult result = writeAll(bytes);
    if (result) size_ += bytes.size();
    return result;
}

FileReplaceResult ReplacementFile::writeAt(std::uint64_t offset, ByteView bytes) {
    if (!fd_.valid())
        return failure_.ok() ? FileReplaceResult{FileReplaceStep::Write, EBADF} : failure_;
    if (offset > size_ || bytes.size() > size_ - offset)
        return fail(FileReplaceStep::Write, EINVAL);
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        return fail(FileReplaceStep::Write, errno);
    if (FileReplaceResult result = writeAll(bytes); !result) return result;
    if (::lseek(fd_.get(), static_cast<off_t>(size_), SEEK_SET) < 0)
        return fail(FileReplaceStep::Write, errno);
    return {};
}

FileReplaceResult ReplacementFile::commit() {
    if (!fd_.valid())
        return failure_.ok() ? FileReplaceResult{FileReplaceStep::Write, EBADF} : failure_;
    const int synced = options_.sync ? options_.sync(fd_.get()) : ::fsync(fd_.get());
    if (synced != 0) return fail(FileReplaceStep::Sync, errno);
    if (fd_.close() != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        failure_ = FileReplaceResult{FileReplaceStep::Sync, error};
        return failure_;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        failure_ = FileReplaceResult{FileReplaceStep::Rename, error};
        return failure_;
    }
    syncFolder(target_.parent_path());
    return {};
}

FileReplaceResult ReplaceFile(const std::filesystem::path& target, ByteView contents,
                              const FileReplaceOptions& options) {
    ReplacementFile file;
    if (FileReplaceResult result = file.open(target, options); !result) return result;
    if (FileReplaceResult result = file.write(contents); !result) return result;
    return file.commit();
}

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryNamePrefix.size() + kTemporaryNameLetters ||
        !name.starts_with(kTemporaryNamePrefix))
        return false;
    return name.substr(kTemporaryNamePrefix.size()).find_first_not_of(kTemporaryNameAlphabet) ==
           std::string_view::npos;
}

std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                      std::chrono::seconds minimumAge) {
    std::size_t removed = 0;
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (!IsTemporaryFileName(entry->path().filename().native())) continue;
        // Not through links: the file itself is looked at. Should it change
        // into something else before the unlink, unlink still removes only
        // the name (a link, never what it points to; a folder not at all).
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (minimumAge.count() > 0 &&
            (status.st_mtime > now || now - status.st_mtime < minimumAge.count()))
            continue;
        if (::unlink(entry->path().c_str()) == 0) ++removed;
    }
    return removed;
}

LeftoverSweep::LeftoverSweep(const std::filesystem::path& lockFile,
                             const std::vector<std::filesystem::path>& folders,
                             std::chrono::seconds minimumAge)
    : lock_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (!lock_.valid()) return;
    auto lock = [this](int operation) {
        int result;
        do {
            result = ::flock(lock_.get(), operation);
        } while (result != 0 && errno == EINTR);
        return result == 0;
    };
    if (lock(LOCK_EX | LOCK_NB)) {
        swept_ = true;
        for (const std::filesystem::path& folder : folders)
            removed_ += RemoveLeftoverTemporaries(folder, minimumAge);
    }
    // From exclusive to shared, or shared beside the other holders (waiting
    // at most for another one's sweep).
    if (!lock(LOCK_SH)) lock_.reset();
}

}  // namespace ostrel
