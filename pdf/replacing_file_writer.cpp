/*
 * Hands the bytes to ReplaceFile and reduces the errno value of a failure to one of four error
 * codes, so callers deal with no system error numbers.
 */
#include "pdf/replacing_file_writer.h"

#include <cerrno>

#include "client/foundation/core/file_replacer.h"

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
        // Whatever is not listed, such as EIO, ends here, so a failed write is still reported as
        // an error.
        default:
            return ScrivelerErrc::PathFileAccessError;
    }
}

}  // namespace

ScrivelerStatus writeFileReplacing(const std::string& path, ByteView bytes) {
    // An empty path is answered here, without calling ReplaceFile.
    if (path.empty()) return {ScrivelerErrc::PathNotFound};
    const FileReplaceResult result = ReplaceFile(path, bytes);
    if (!result.ok()) return {errcFromErrno(result.error)};
    return {};
}

}  // namespace ostrel::scrivel
