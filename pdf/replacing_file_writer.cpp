#include "pdf/replacing_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace ostrel::scrivel {

namespace {

ScrivelerErrc errcFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ScrivelerErrc::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ScrivelerErrc::PermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ScrivelerErrc::DiskFull;
        default:
            return ScrivelerErrc::PathFileAccessError;
    }
}

// Closes the descriptor and removes the temporary file unless the rename has
// taken it over.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        Close();
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // Creates a new file in target's folder; errno is kept on failure. The
    // name is short, so a target whose name is already as long as the file
    // system allows can still be written.
    bool Create(const std::string& target) {
        static std::atomic<unsigned> counter{0};
        const std::size_t slash = target.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = folder + ".qmpdf-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter.fetch_add(1)) + ".tmp";
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    bool WriteAll(ByteView bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    bool Commit(const std::string& target) {
        if (::fsync(fd_) != 0) return false;
        if (!Close()) return false;
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

private:
    bool Close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

    int fd_ = -1;
    std::string path_;
};

}  // namespace

ScrivelerStatus writeFileReplacing(const std::string& path, ByteView bytes) {
    if (path.empty()) return {ScrivelerErrc::PathNotFound};
    TemporaryFile file;
    if (!file.Create(path) || !file.WriteAll(bytes) || !file.Commit(path)) {
        return {errcFromErrno(errno)};
    }
    return {};
}

}  // namespace ostrel::scrivel
