// The headless host: input from a script (or standard input typed as keys),
// output as snapshots, time virtual. For tests and batch use.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace dospc {

struct HeadlessOptions {
  std::string script_path;   // empty: standard input typed as keys
  std::string snapshot_dir;  // empty: no snapshots
  int input_fd = 0;          // where typed keys come from without a script
  bool print_screen = true;  // print the last text screen on standard output
  bool text_png = false;     // NAME.png shows the text screen too, while text is on
};

// Builds the host. Returns nullptr and sets error when the script cannot be
// read or has a bad line.
std::unique_ptr<Host> make_headless_host(const HeadlessOptions& options, std::string& error);

}  // namespace dospc
