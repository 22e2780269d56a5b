#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/error.h"
#include "platform/folder_lock.h"

namespace corvane::platform {

namespace {

std::string LockError(const std::string& folder, const std::string& reason) {
  return "Cannot lock the folder \"" + folder + "\". " + reason;
}

int OpenLockFile(const std::string& path, int flags) {
  int fd = -1;
  do {
    // O_NONBLOCK so that a FIFO planted at the name cannot stall the open.
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += kFolderLockFileName;

  int fd = OpenLockFile(path, O_RDWR | O_CREAT);
  // A lock file that is there but may not be written still locks: flock needs no write access.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = OpenLockFile(path, O_RDONLY);
  }
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
        error == ENOTDIR) {
      return;  // a folder this run cannot write in: nothing to protect (see the header)
    }
    throw Error(LockError(folder, std::strerror(error)));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw Error(LockError(folder, "\"" + path + "\" is not a regular file"));
  }

  // flock has no timeout: try without blocking, and again after a short sleep, until the end.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (error == EWOULDBLOCK) {
        const long ms = static_cast<long>(wait.count());
        const std::string waited =
            ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms";
        throw Error(LockError(folder, "Another run of Corvane is still working in it after " +
                                          waited + "; try again when it has finished"));
      }
      throw Error(LockError(folder, std::strerror(error)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fd_ = fd;
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvane::platform
