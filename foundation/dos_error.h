// DOS error numbers for failed file operations. Programs stop with the
// system's error number when a file operation fails; on this host the
// failure arrives as an errno value and is translated here into the number
// DOS would have given, so the run-time error reads as it did.
#pragma once

#include <string_view>

namespace dospc {

namespace dos_error {
constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5, kInvalidHandle = 6, kNotEnoughMemory = 8;
constexpr int kInvalidAccess = 12, kNotSameDevice = 17;
constexpr int kGeneralFailure = 31, kSharingViolation = 32, kFileExists = 80;
constexpr int kDiskWriteError = 101;  // the run time's number for a full disk
}  // namespace dos_error

// The DOS number for errno value err from an operation on path. A missing
// entry is 2 (file not found) when its folder exists, else 3 (path not
// found); a full disk is 101; anything without a DOS counterpart is 31
// (general failure).
int dos_error_from_errno(int err, std::string_view path);

}  // namespace dospc
