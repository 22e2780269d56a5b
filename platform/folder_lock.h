#pragma once

// One run at a time in a working folder.

#include <chrono>
#include <functional>
#include <string>

namespace corvane::platform {

// Told while a FolderLock waits for another run: the time waited so far and the longest wait.
using FolderLockWaiting =
    std::function<void(std::chrono::milliseconds waited, std::chrono::milliseconds limit)>;

// How long a FolderLock waits before it first tells its FolderLockWaiting.
inline constexpr std::chrono::milliseconds kFolderLockNoticeAfter{1000};
// How often it tries the lock again, and tells its FolderLockWaiting once it has started to.
inline constexpr std::chrono::milliseconds kFolderLockRetry{20};

// An exclusive lock on a working folder, held from construction to destruction, so that runs
// of the tool (windows and command lines, in any processes) that change the folder's files take
// turns. What the rest may rely on, on every system:
// - While one FolderLock on a folder exists, a FolderLock on the same folder in any other
//   process, or another one in the same process, waits.
// - The lock ends with the object, and with its process however that ends (also kill -9), so a
//   crashed run never leaves the folder locked.
// - The lock lives in a file ".corvane.lock" in the folder, which stays there, empty; nothing
//   else is in it. A run that creates it makes it readable by everyone, whatever its umask, and
//   a run that may only read it locks through it all the same.
// - A lock file that is there but cannot be opened (no permission, a folder, a symbolic link,
//   a FIFO...) is an error naming it: the run never goes on unlocked beside a run that holds it.
// - A folder in which the lock file does not exist and cannot be created (no write permission,
//   a read-only file system, a folder that does not exist) is not locked, and the run goes on:
//   it cannot change the folder's files either, and fails with its own error when it tries.
// POSIX: flock on the lock file. Windows: LockFileEx on the same file.
class FolderLock {
 public:
  // Takes the lock on `folder` (with or without a trailing "/"), waiting up to `wait` while
  // another holds it. Once the wait has lasted kFolderLockNoticeAfter, `waiting` (when given)
  // is called at every retry, every kFolderLockRetry, on the waiting thread. Throws Error
  // "Cannot lock the folder "<folder>". ..." when the wait ends without the lock or the lock
  // file cannot be used; an exception from `waiting` ends the wait and passes on.
  FolderLock(const std::string& folder, std::chrono::milliseconds wait,
             const FolderLockWaiting& waiting = {});
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // True when the lock is held (false for a folder that could not be locked, see above).
#ifdef _WIN32
  bool Held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;  // a HANDLE
#else
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
#endif
};

// The name of the lock file in a locked folder.
inline constexpr const char* kFolderLockFileName = ".corvane.lock";

// What a run says while it waits for the lock on `folder`: "Another run of Corvane is working in
// the folder "<folder>"; waiting up to 30 seconds for it to finish".
std::string FolderLockWaitingText(const std::string& folder, std::chrono::milliseconds limit);

// "30 seconds", or "300 ms" for a time that is no whole number of seconds.
std::string WaitText(std::chrono::milliseconds duration);

}  // namespace corvane::platform
