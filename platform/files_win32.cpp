// Files on Windows: wide paths from the ANSI code page, errors from GetLastError.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/files.h"
#include "platform/temporary_name.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

// The system's own text for an error code, without its line end.
std::string SystemReason(DWORD error) {
  std::string text = SystemMessage(error);
  if (text.empty()) return "System error " + std::to_string(error);
  return text;
}

// Splits a path into its folder (with its separator, or ".\") and its file name.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {".\\", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The kind of a file that is not a regular one, from GetFileType, for an error message.
const char* KindOf(DWORD type) {
  if (type == FILE_TYPE_PIPE) return "FIFO";
  if (type == FILE_TYPE_CHAR) return "character device";
  return "special file";
}

}  // namespace

InputFile::InputFile(const std::string& path, ReadErrors errors) : path_(path), errors_(errors) {
  // A folder cannot be opened this way (no FILE_FLAG_BACKUP_SEMANTICS): access denied.
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail(static_cast<int>(GetLastError()));
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_DISK) {
    handle_ = handle;
    return;
  }
  // A constructor that throws leaves no object whose destructor would close the file.
  CloseHandle(handle);
  FailNotRegular(KindOf(type));
}

InputFile::~InputFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, wanted, &got, nullptr)) Fail(static_cast<int>(GetLastError()));
  return got;
}

void InputFile::FailNotRegular(const char* kind) const {
  const std::string reason = std::string("It is a ") + kind + ", not a regular file";
  if (errors_ == ReadErrors::Reason) throw Error(reason);
  throw Error("Cannot open file \"" + path_ + "\". " + reason);
}

void InputFile::Fail(int error) const {
  if (errors_ == ReadErrors::Reason) throw Error(SystemReason(static_cast<DWORD>(error)));
  if (errors_ == ReadErrors::ListFile) {
    throw Error("Cannot open file \"" + path_ + "\". " + SystemReason(static_cast<DWORD>(error)));
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      throw Error("File not found", path_);
    case ERROR_ACCESS_DENIED:
      throw Error("File access denied", path_);
    default:
      throw Error("I/O error " + std::to_string(error), path_);
  }
}

namespace {

// Temporaries to remove when the run is interrupted: a fixed table that the console's control
// handler, which runs on a thread of its own, can read. A slot is free (0), being filled (1) or
// holds a path (2). The temporaries are opened with FILE_SHARE_DELETE, so that DeleteFileW
// removes them once the ending process has closed them.
struct InterruptSlot {
  std::atomic<int> state{0};
  wchar_t path[MAX_PATH * 4];
};
InterruptSlot interruptSlots[8];

// Held from a temporary's creation until it is noted in a slot, and by the handler while it
// removes: an interruption in between waits for the note instead of leaving the file behind.
std::mutex creatingTemporary;

BOOL WINAPI RemoveTemporariesOnInterrupt(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    const std::lock_guard noted(creatingTemporary);
    for (InterruptSlot& slot : interruptSlots) {
      if (slot.state.load() == 2) DeleteFileW(slot.path);
    }
  }
  return FALSE;  // the run then ends as it would have
}

// Installs the handler, once; before the first temporary is created.
void CatchInterrupts() {
  static std::once_flag caught;
  std::call_once(caught, [] { SetConsoleCtrlHandler(RemoveTemporariesOnInterrupt, TRUE); });
}

int RemoveOnInterrupt(const std::wstring& path) {
  CatchInterrupts();
  if (path.size() >= std::size(interruptSlots[0].path)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(interruptSlots)); ++i) {
    InterruptSlot& slot = interruptSlots[i];
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    std::copy(path.c_str(), path.c_str() + path.size() + 1, slot.path);
    slot.state.store(2);
    return i;
  }
  return -1;
}

void ForgetOnInterrupt(int slot) {
  if (slot >= 0) interruptSlots[slot].state.store(0);
}

// When this run began: temporaries changed before it are no one's.
const ULONGLONG kRunStart = [] {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}();

// Removes the temporaries of `path` that a run killed before this one began left behind.
void RemoveTemporariesLeftBefore(const std::string& path) {
  const auto [folder, name] = FolderAndName(path);
  const std::wstring mark = Wide(name + std::string(kTemporaryMark));
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((Wide(folder) + mark + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring found = entry.cFileName;
    const ULONGLONG changed = (static_cast<ULONGLONG>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                              entry.ftLastWriteTime.dwLowDateTime;
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        IsTemporaryNameOf(Narrow(found), name) && changed < kRunStart) {
      DeleteFileW((Wide(folder) + found).c_str());
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, Durability durability, Target target)
    : path_(path), durability_(durability) {
  if (target == Target::AnyFile && path == "-") {
    handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
    return;
  }
  const std::wstring widePath = Wide(path);
  // What stands at the path now decides whether it may be replaced. A link (a reparse point) is
  // replaced itself, its target left alone, as MoveFileExW does.
  const DWORD present = GetFileAttributesW(widePath.c_str());
  if (present != INVALID_FILE_ATTRIBUTES && (present & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    if ((present & FILE_ATTRIBUTE_DIRECTORY) != 0) Fail("create", ERROR_ACCESS_DENIED);
    if ((present & FILE_ATTRIBUTE_READONLY) != 0) Fail("create", ERROR_ACCESS_DENIED);
  }
  if (target == Target::AnyFile && present != INVALID_FILE_ATTRIBUTES) {
    // A device or a pipe (NUL, CON, \\.\pipe\...) is written straight, never replaced.
    HANDLE existing =
        CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
      if (GetFileType(existing) != FILE_TYPE_DISK) {
        handle_ = existing;
        ownHandle_ = true;
        return;
      }
      CloseHandle(existing);
    }
  }

  RemoveTemporariesLeftBefore(path);
  CatchInterrupts();
  const std::lock_guard noting(creatingTemporary);
  // CREATE_NEW fails on any name already there, a planted link included.
  std::wstring wideTemporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temporary_ = TemporaryName(path);
    wideTemporary = Wide(temporary_);
    handle = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      temporary_.clear();
      Fail("create", GetLastError());
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_.clear();
    Fail("create", ERROR_FILE_EXISTS);
  }
  handle_ = handle;
  ownHandle_ = true;
  slot_ = RemoveOnInterrupt(wideTemporary);
}

FileReplacement::~FileReplacement() {
  if (!committed_) Discard();
}

void FileReplacement::Discard() {
  if (ownHandle_ && handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(Wide(temporary_).c_str());
  ForgetOnInterrupt(slot_);
  slot_ = -1;
}

void FileReplacement::Fail(const char* what, unsigned long error) const {
  throw Error(std::string("Cannot ") + what + " file \"" + path_ + "\". " +
              SystemReason(static_cast<DWORD>(error)));
}

void FileReplacement::Write(std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1U << 30));
    DWORD n = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data() + written, chunk, &n, nullptr)) {
      Fail(Straight() ? "write" : "create", GetLastError());
    }
    written += n;
  }
}

void FileReplacement::Commit() {
  DWORD error = 0;
  HANDLE handle = static_cast<HANDLE>(handle_);
  if (!Straight() && durability_ == Durability::Synced && !FlushFileBuffers(handle)) {
    error = GetLastError();
  }
  if (ownHandle_ && !CloseHandle(handle) && error == 0) error = GetLastError();
  handle_ = nullptr;
  const DWORD flags =
      MOVEFILE_REPLACE_EXISTING | (durability_ == Durability::Synced ? MOVEFILE_WRITE_THROUGH : 0);
  if (!Straight() && error == 0 &&
      !MoveFileExW(Wide(temporary_).c_str(), Wide(path_).c_str(), flags)) {
    error = GetLastError();
  }
  if (error != 0) {
    Discard();
    Fail(Straight() ? "write" : "create", error);
  }
  committed_ = true;
  ForgetOnInterrupt(slot_);
}

void ReplaceFileContent(const std::string& path, std::string_view bytes, Durability durability) {
  FileReplacement file(path, durability, Target::RegularFile);
  file.Write(bytes);
  file.Commit();
}

void RemoveStaleTemporaries(const std::string& path) {
  const auto [folder, name] = FolderAndName(path);
  const std::string pattern = folder + name + std::string(kTemporaryMark) + "*";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // A folder of that name stays; DeleteFileW removes a link itself, never its target.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileW((Wide(folder) + entry.cFileName).c_str());
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FileTimeOfDay(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return "";
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return "";
  }
  local.wSecond = static_cast<WORD>(local.wSecond & 0xFFFEU);  // DOS times count seconds in twos
  local.wMilliseconds = 0;
  wchar_t text[128];
  // No format: the user's long time format.
  const int length =
      GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, text, std::size(text));
  if (length <= 1) return "";
  return Narrow(std::wstring(text, static_cast<std::size_t>(length - 1)));
}

void CheckFolderCanBeEntered(const std::string& folder) {
  // A plain file is no folder here too: Windows would look for names inside it and find none.
  const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
  DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  if (error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) error = ERROR_DIRECTORY;
  if (error != 0) throw Error("Cannot enter folder \"" + folder + "\". " + SystemReason(error));
}

std::string CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, folder.data());
  if (length == 0 || length >= size) {
    throw Error("Cannot read the current folder. " + SystemReason(GetLastError()));
  }
  folder.resize(length);
  return Narrow(folder) + '\\';  // always added, so a drive's root ends in two backslashes
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  // No access asked for: the file's information only, whoever has it open.
  const HANDLE file =
      CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // The change time, unlike the last write time, cannot be set back by a program: it tells a
  // file rewritten in place whose write time was set back to the old one's.
  FILE_BASIC_INFO basic{};
  const bool known = GetFileInformationByHandle(file, &info) != 0 &&
                     GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  auto number = [](DWORD high, DWORD low) {
    return std::to_string((static_cast<unsigned long long>(high) << 32) | low);
  };
  return FileIdentity{Narrow(full), number(info.nFileSizeHigh, info.nFileSizeLow) + ' ' +
                                        number(info.ftLastWriteTime.dwHighDateTime,
                                               info.ftLastWriteTime.dwLowDateTime) +
                                        ' ' + std::to_string(basic.ChangeTime.QuadPart) + ' ' +
                                        std::to_string(info.dwVolumeSerialNumber) + ' ' +
                                        number(info.nFileIndexHigh, info.nFileIndexLow)};
}

std::string UserCacheFolder() {
  const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  std::wstring folder(size, L'\0');
  const DWORD length =
      size == 0 ? 0 : GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), size);
  if (length == 0 || length >= size) return "";
  folder.resize(length);
  return Narrow(folder) + "\\corvane\\";
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = Wide(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((pattern + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool MakeFolders(const std::string& folder) {
  auto isFolder = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  };
  // Each level from the top; one that exists already (a drive too) is passed over.
  for (std::size_t slash = folder.find_first_of("/\\");;
       slash = folder.find_first_of("/\\", slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (!level.empty() && level.back() != ':' && !isFolder(level) &&
        !CreateDirectoryW(Wide(level).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return isFolder(folder);
}

}  // namespace corvane::platform
