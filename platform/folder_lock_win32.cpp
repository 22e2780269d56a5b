// The folder lock on Windows: LockFileEx on the lock file.

#include <windows.h>

#include <thread>

#include "platform/error.h"
#include "platform/folder_lock.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

std::string LockError(const std::string& folder, const std::string& reason) {
  return "Cannot lock the folder \"" + folder + "\". " + reason;
}

std::string SystemReason(DWORD error) { return "System error " + std::to_string(error); }

}  // namespace

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait) {
  std::string path = folder;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '\\';
  path += kFolderLockFileName;

  // Shared for reading and writing, so that the other runs can open it and wait in LockFileEx.
  const std::wstring widePath = Wide(path);
  auto open = [&widePath](DWORD access) {
    return CreateFileW(widePath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE handle = open(GENERIC_READ | GENERIC_WRITE);
  // A lock file that is there but may not be written still locks: LockFileEx needs no write
  // access.
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    handle = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
        error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return;  // a folder this run cannot write in: nothing to protect (see the header)
    }
    throw Error(LockError(folder, SystemReason(error)));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw Error(LockError(folder, "\"" + path + "\" is not a regular file"));
  }

  // LockFileEx waits without a timeout: try without waiting, and again after a short sleep.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(handle);
      if (error == ERROR_LOCK_VIOLATION) {
        const long ms = static_cast<long>(wait.count());
        const std::string waited =
            ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms";
        throw Error(LockError(folder, "Another run of Corvane is still working in it after " +
                                          waited + "; try again when it has finished"));
      }
      throw Error(LockError(folder, SystemReason(error)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  handle_ = handle;
}

FolderLock::~FolderLock() {
  // Closing the handle releases the lock, as the end of the process does.
  if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace corvane::platform
