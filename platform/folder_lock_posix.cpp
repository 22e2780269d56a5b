#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "base/error.h"
#include "platform/folder_lock.h"

namespace corvane::platform {

namespace {

// Everyone may open the lock file for reading, which is all that flock needs.
constexpr mode_t kLockFileMode = 0644;

std::string LockError(const std::string& folder, const std::string& reason) {
  return "Cannot lock the folder \"" + folder + "\". " + reason;
}

int OpenLockFile(const std::string& path, int flags) {
  int fd = -1;
  do {
    // O_NOFOLLOW: a link at the name is refused, not followed. O_NONBLOCK so that a FIFO
    // planted at the name cannot stall the open.
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Why the lock file at `path` cannot be used: what is there when it is no regular file, else
// the system's reason.
std::string Unusable(const std::string& path, int error) {
  const std::string name = "The lock file \"" + path + "\" ";
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISLNK(info.st_mode)) return name + "is a symbolic link, not a regular file";
    if (S_ISDIR(info.st_mode)) return name + "is a folder, not a regular file";
    if (S_ISFIFO(info.st_mode)) return name + "is a FIFO, not a regular file";
    return name + "is a special file, not a regular file";
  }
  return name + "cannot be opened: " + std::strerror(error);
}

bool CannotWriteInFolder(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

// Opens the lock file, creating it when it is not there; -1 when it is not there and the folder
// does not let this run create it.
int OpenOrCreate(const std::string& folder, const std::string& path) {
  for (;;) {
    int fd = OpenLockFile(path, O_RDWR);
    // A lock file that may be read but not written locks all the same.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      fd = OpenLockFile(path, O_RDONLY);
    }
    if (fd >= 0) return fd;
    if (errno != ENOENT) throw Error(LockError(folder, Unusable(path, errno)));
    fd = OpenLockFile(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0) {
      // The mode given to open is cut by the umask; a lock file that other users could not
      // open would let their runs go on unlocked.
      ::fchmod(fd, kLockFileMode);
      return fd;
    }
    if (errno == EEXIST) continue;  // another run made it meanwhile: open that one
    if (CannotWriteInFolder(errno)) return -1;
    throw Error(LockError(folder, Unusable(path, errno)));
  }
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait,
                       const FolderLockWaiting& waiting) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += kFolderLockFileName;

  const int fd = OpenOrCreate(folder, path);
  if (fd < 0) return;  // a folder this run cannot write in: nothing to protect (see the header)
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    throw Error(LockError(folder, Unusable(path, error)));
  }

  // flock has no timeout: try without blocking, and again after a short sleep, until the end.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (error != EWOULDBLOCK || waited >= wait) {
      ::close(fd);
      if (error == EWOULDBLOCK) {
        throw Error(LockError(folder, "Another run of Corvane is still working in it after " +
                                          WaitText(wait) + "; try again when it has finished"));
      }
      throw Error(LockError(folder, std::strerror(error)));
    }
    if (waiting && waited >= kFolderLockNoticeAfter) {
      try {
        waiting(waited, wait);
      } catch (...) {
        ::close(fd);
        throw;
      }
    }
    std::this_thread::sleep_for(kFolderLockRetry);
  }
  fd_ = fd;
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvane::platform
