// The folder lock on Windows: LockFileEx on the lock file.

#include <windows.h>

#include <thread>

#include "base/error.h"
#include "platform/folder_lock.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

std::string LockError(const std::string& folder, const std::string& reason) {
  return "Cannot lock the folder \"" + folder + "\". " + reason;
}

std::string SystemReason(DWORD error) { return "System error " + std::to_string(error); }

// Why the lock file at `path` cannot be used: what is there when it is a folder or a link, else
// the system's reason.
std::string Unusable(const std::string& path, DWORD attributes, DWORD error) {
  const std::string name = "The lock file \"" + path + "\" ";
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      return name + "is a symbolic link, not a regular file";
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return name + "is a folder, not a regular file";
  }
  return name + "cannot be opened: " + SystemReason(error);
}

std::string Unusable(const std::string& path, DWORD error) {
  return Unusable(path, GetFileAttributesW(Wide(path).c_str()), error);
}

// Opens the lock file, creating it when it is not there; nullptr when it is not there and the
// folder does not let this run create it.
HANDLE OpenOrCreate(const std::string& folder, const std::string& path) {
  const std::wstring widePath = Wide(path);
  // Shared for reading and writing, so that the other runs can open it and wait in LockFileEx;
  // a link at the name is opened itself, not followed, and then refused.
  auto open = [&widePath](DWORD access, DWORD disposition) {
    return CreateFileW(widePath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  };
  for (;;) {
    HANDLE handle = open(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    // A lock file that may be read but not written locks all the same.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
      handle = open(GENERIC_READ, OPEN_EXISTING);
    }
    if (handle != INVALID_HANDLE_VALUE) return handle;
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) return nullptr;  // no such folder
    if (error != ERROR_FILE_NOT_FOUND) throw Error(LockError(folder, Unusable(path, error)));
    handle = open(GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    error = GetLastError();
    if (error == ERROR_FILE_EXISTS) continue;  // another run made it meanwhile: open that one
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
        error == ERROR_PATH_NOT_FOUND) {
      return nullptr;
    }
    throw Error(LockError(folder, Unusable(path, error)));
  }
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait,
                       const FolderLockWaiting& waiting) {
  std::string path = folder;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '\\';
  path += kFolderLockFileName;

  HANDLE handle = OpenOrCreate(folder, path);
  if (handle == nullptr) return;  // a folder this run cannot write in (see the header)
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0 ||
      GetFileType(handle) != FILE_TYPE_DISK) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    throw Error(LockError(folder, Unusable(path, information.dwFileAttributes, error)));
  }

  // LockFileEx waits without a timeout: try without waiting, and again after a short sleep.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
      break;
    }
    const DWORD error = GetLastError();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (error != ERROR_LOCK_VIOLATION || waited >= wait) {
      CloseHandle(handle);
      if (error == ERROR_LOCK_VIOLATION) {
        throw Error(LockError(folder, "Another run of Corvane is still working in it after " +
                                          WaitText(wait) + "; try again when it has finished"));
      }
      throw Error(LockError(folder, SystemReason(error)));
    }
    if (waiting && waited >= kFolderLockNoticeAfter) {
      try {
        waiting(waited, wait);
      } catch (...) {
        CloseHandle(handle);
        throw;
      }
    }
    std::this_thread::sleep_for(kFolderLockRetry);
  }
  handle_ = handle;
}

FolderLock::~FolderLock() {
  // Closing the handle releases the lock, as the end of the process does.
  if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace corvane::platform
