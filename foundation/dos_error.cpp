#include "foundation/dos_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace dospc {
namespace {

// Whether the folder that would hold path exists. (A plain stat: the
// C++ file system library would be most of the web page's library code.)
bool folder_exists(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return true;  // the current folder
  std::string folder(path.substr(0, slash == 0 ? 1 : slash));
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int dos_error_from_errno(int err, std::string_view path) {
  using namespace dos_error;
  switch (err) {
    case ENOENT:
      return folder_exists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EINVAL:
      return kInvalidAccess;
    case EXDEV:
      return kNotSameDevice;
    case EEXIST:
      return kFileExists;
    case EBUSY:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    default:  // EIO and the rest
      return kGeneralFailure;
  }
}

}  // namespace dospc
