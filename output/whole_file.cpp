#include "output/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dospc {
namespace {

// Temporary names stay within the file system's 255 bytes a name.
constexpr std::size_t kMaxNameInTemporary = 200;

// The mode a new file gets from fopen: rw for all, less the umask.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a symbolic link finally names; the path itself otherwise.
std::string followed(const std::string& path) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

}  // namespace

WholeFile::WholeFile(const std::string& path) : path_(path) {
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {  // a device or fifo: written in place
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) error_ = errno;
    return;
  }
  mode_t mode = exists ? st.st_mode & 07777 : new_file_mode();
  if (exists) path_ = followed(path);
  std::size_t slash = path_.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temporary_ = folder + "." + name.substr(0, kMaxNameInTemporary) + ".XXXXXX";
  int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error_ = errno;
    ::close(fd);
  }
}

WholeFile::~WholeFile() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void WholeFile::failed(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool WholeFile::commit(std::string& why) {
  if (file_) {
    if (std::fflush(file_) != 0) failed(errno);
    if (std::ferror(file_)) failed(EIO);  // a write failed whose errno nobody kept
    if (std::fclose(file_) != 0) failed(errno);
    file_ = nullptr;
  }
  if (error_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0)
    error_ = errno;
  if (error_ != 0) {
    why = std::strerror(error_);
    return false;
  }
  committed_ = true;
  return true;
}

bool write_whole_file(const std::string& path, std::string_view data, std::string& why) {
  WholeFile file(path);
  if (file.stream() && std::fwrite(data.data(), 1, data.size(), file.stream()) != data.size())
    file.failed(errno);
  return file.commit(why);
}

}  // namespace dospc
