// A write that fails half-way, as on a full disk: a child process whose
// files may not grow past a limit.
#pragma once

#include <functional>
#include <string>

namespace dospc::testing {

// Runs body in a child process whose files may grow to at most max_bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write past it fails with
// EFBIG, "File too large"). Returns what body returned, or a text starting
// "child " when the child did not end normally.
std::string with_file_size_limit(long max_bytes, const std::function<std::string()>& body);

}  // namespace dospc::testing
