#include "foundation/dos_error.h"

#include <cerrno>
#include <filesystem>
#include <string>

namespace dospc {
namespace {

// Whether the folder that would hold path exists.
bool folder_exists(std::string_view path) {
  std::filesystem::path folder = std::filesystem::path(std::string(path)).parent_path();
  if (folder.empty()) return true;  // the current folder
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec);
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
