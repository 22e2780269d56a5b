#pragma once

// One run at a time in a working folder.

#include <chrono>
#include <string>

namespace corvane::platform {

// An exclusive lock on a working folder, held from construction to destruction, so that runs
// of the tool (windows and command lines, in any processes) that change the folder's files take
// turns. What the rest may rely on, on every system:
// - While one FolderLock on a folder exists, a FolderLock on the same folder in any other
//   process, or another one in the same process, waits.
// - The lock ends with the object, and with its process however that ends (also kill -9), so a
//   crashed run never leaves the folder locked.
// - The lock lives in a file ".corvane.lock" in the folder, which stays there, empty; nothing
//   else is in it.
// - A folder in which the lock file cannot be created (no write permission, a read-only file
//   system, a folder that does not exist) is not locked, and the run goes on: it cannot change
//   the folder's files either, and fails with its own error when it tries.
// POSIX: flock on the lock file. Windows: LockFileEx on the same file.
class FolderLock {
 public:
  // Takes the lock on `folder` (with or without a trailing "/"), waiting up to `wait` while
  // another holds it. Throws Error "Cannot lock the folder "<folder>". ..." when the wait ends
  // without the lock or the lock file cannot be used.
  FolderLock(const std::string& folder, std::chrono::milliseconds wait);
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

}  // namespace corvane::platform
