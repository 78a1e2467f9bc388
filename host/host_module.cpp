/*
 * Finds, opens and caches host modules, and keeps messages to be said on standard error at exit.
 * load_host_module looks each file up in a cache, and only on the first request does open_module
 * build the path with host_module_path, open the library, find its entry and call it with abi;
 * successes and failures alike are kept. tell_at_exit collects distinct messages in one list that
 * say_notices prints from an atexit handler.
 */
#include "host/host_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace dospc {
namespace {

using ModuleEntry = const void* (*)(uint32_t abi);

// table is null exactly when error holds the reason; a success has an empty error.
struct LoadResult {
  const void* table = nullptr;
  std::string error;
};

LoadResult open_module(const char* file, const char* entry, uint32_t abi) {
  const std::string path = host_module_path(file);
  if (path.empty())
    return {nullptr, std::string("the program's own path cannot be read to find ") + file};
  // RTLD_NOW: a library the module needs that is missing shows here, not
  // at the first call. RTLD_LOCAL: its symbols stay its own.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    // dlerror can return null, and the message is then built from the path.
    return {nullptr, why ? why : path + ": cannot be opened"};
  }
  auto* start = reinterpret_cast<ModuleEntry>(::dlsym(handle, entry));
  if (!start) {
    ::dlclose(handle);
    return {nullptr, path + ": not a module of this program (no " + entry + ")"};
  }
  // A null table from the entry means the module refused abi.
  const void* table = start(abi);
  if (!table) {
    ::dlclose(handle);
    return {nullptr, path + ": a module of another build of this program"};
  }
  return {table, {}};  // the handle stays open: the module's code is in use until the end
}

std::vector<std::string>& notices() {
  static std::vector<std::string> list;
  return list;
}

void say_notices() {
  for (const std::string& n : notices()) std::fprintf(stderr, "dospc: %s\n", n.c_str());
}

}  // namespace

std::string host_module_path(const char* file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  // Two levels up from the program, so /opt/x/bin/prog gives /opt/x/lib/dospc/file.
  return (self.parent_path().parent_path() / "lib" / "dospc" / file).string();
}

const void* load_host_module(const char* file, const char* entry, uint32_t abi, std::string& error) {
  // Keyed by file alone: a later call for the same file gets the first result whatever its entry
  // and abi, and a failure is not retried.
  static std::map<std::string, LoadResult> tried;  // each module is tried once
  auto it = tried.find(file);
  if (it == tried.end()) it = tried.emplace(file, open_module(file, entry, abi)).first;
  error = it->second.error;
  return it->second.table;
}

void tell_at_exit(const std::string& message) {
  std::vector<std::string>& list = notices();
  if (std::find(list.begin(), list.end(), message) != list.end()) return;
  // Registered on the first message only, after notices() has built the list, so the handler runs
  // once and before the list is destroyed.
  if (list.empty()) std::atexit(say_notices);
  list.push_back(message);
}

}  // namespace dospc
