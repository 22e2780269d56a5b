#pragma once

// Files of the working folder: reading, replacing whole, existence and the time of a change.
// Paths are the engine's bytes (platform/text_encoding.h); on Windows they are turned into wide
// paths from the ANSI code page, and "\\" and "/" both separate folders.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::platform {

// How a failure to open or read a file is worded.
enum class ReadErrors {
  // The tool's text files: "File not found", "File access denied", "I/O error <code>", the code
  // being errno on Linux and GetLastError on Windows.
  TextFile,
  // The list file: "Cannot open file "<path>". <the system's reason>".
  ListFile,
  // The system's reason alone, for a caller that names the file in its own words.
  Reason,
};

// A regular file open for reading, read in blocks. Errors are thrown as Error, worded by
// ReadErrors; those worded for a text file carry the path as Error::Path. Anything else of that
// name (a FIFO, a device such as /dev/zero, a socket, also through a link) is refused with "Cannot
// open file "<path>". It is a <kind>, not a regular file" (with ReadErrors::Reason only "It is a
// <kind>, not a regular file"), without waiting for a writer of a FIFO.
class InputFile {
 public:
  InputFile(const std::string& path, ReadErrors errors);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to size bytes into buffer; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t size);

 private:
  [[noreturn]] void Fail(int error) const;
  [[noreturn]] void FailNotRegular(const char* kind) const;

#ifdef _WIN32
  void* handle_ = nullptr;  // a HANDLE
#else
  int fd_ = -1;
#endif
  std::string path_;
  ReadErrors errors_;
};

// Whether ReplaceFileContent makes the new content durable before it takes the file's place.
enum class Durability {
  // Flushed to the disk, then renamed, then the folder flushed: a power cut leaves the old or
  // the new content, never an empty file.
  Synced,
  // Renamed without waiting for the disk: for files that nothing reads back, such as a dump.
  Unsynced,
};

// Replaces the whole content of a file, or creates it. The bytes go to a new temporary file
// beside it, "<path>.tmp-<random>", created exclusively (a link or file already of that name is
// never followed or reused), that is then renamed over it, so the file is never left half
// written. A replaced regular file keeps its permission bits. Throws Error "Cannot create file
// "<path>". <the system's reason>" and leaves the old file as it was: also when the file has
// no write permission bit at all (as a read-only attribute would; decided from the mode, so
// also for root), and when it is a folder, a FIFO or a device. A link is replaced by the file,
// its target left alone. Windows: CreateFileW with CREATE_NEW, then MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; a file with the read-only attribute is
// not replaced.
void ReplaceFileContent(const std::string& path, std::string_view bytes,
                        Durability durability = Durability::Synced);

// Removes the temporary files that ReplaceFileContent leaves beside `path` when its process is
// killed while writing. Only for a caller that alone writes that file (see FolderLock).
void RemoveStaleTemporaries(const std::string& path);

// Where FileReplacement may write.
enum class Target {
  // Only a regular file (or none yet) is replaced; anything else is refused as
  // ReplaceFileContent refuses it.
  RegularFile,
  // Also "-", standard output, and an existing file that is no regular file (a device, a FIFO,
  // a link to one): these are written straight, as the bytes come, never replaced.
  AnyFile,
};

// A file's new content written piece by piece, put in place only when complete: the bytes go to
// a temporary file beside it, as ReplaceFileContent's, that Commit renames over it. A temporary
// not committed is removed by the destructor, and also when the run is interrupted (SIGINT or
// SIGTERM; Windows: Ctrl+C, Ctrl+Break or the console closing). Before writing, temporaries of
// the same file older than this run, left by a run that was killed, are removed. Errors are
// thrown as Error "Cannot create file "<path>". <the system's reason>" (or "Cannot write
// file"); the old file then stays as it was.
class FileReplacement {
 public:
  FileReplacement(const std::string& path, Durability durability, Target target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Write(std::string_view bytes);
  // Puts the new content in place (or ends writing straight).
  void Commit();
  // True when the file is written straight, not through a temporary.
  bool Straight() const { return temporary_.empty(); }
  // The temporary file that holds the new content until Commit; empty when written straight.
  // The bytes written so far can be read from it, for a check before they take the file's place.
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  [[noreturn]] void Fail(const char* what, unsigned long error) const;
  void Discard();

  std::string path_;
  std::string temporary_;
  Durability durability_;
  int slot_ = -1;  // where the temporary is noted for an interruption
  bool committed_ = false;
  bool ownHandle_ = false;
#ifdef _WIN32
  void* handle_ = nullptr;  // a HANDLE
#else
  int fd_ = -1;
#endif
};

// True when something of that name exists (a folder too: opening it then fails with an error).
bool FileExists(const std::string& path);

// The local time of day of the file's last change, cut to even seconds as a DOS file time
// keeps it, in the user's time format (Linux: LC_TIME's "%X"; Windows: the user's long time
// format, GetTimeFormatEx). Empty when the file does not exist.
std::string FileTimeOfDay(const std::string& path);

// Throws Error "Cannot enter folder "<folder>". <the system's reason>" when the folder does not
// exist, is no folder, or may not be entered.
void CheckFolderCanBeEntered(const std::string& folder);

// The current folder followed by "/" (Windows: "\"), which is always added.
std::string CurrentFolder();

// What tells one version of a file from another without reading it.
struct FileIdentity {
  std::string FullPath;  // absolute, links resolved (Windows: the full path name)
  // Changes whenever the content may have: the size, the times of the last change and the
  // file's number (Linux: size, mtime and ctime in nanoseconds, device and inode; Windows: size,
  // last write time, change time (FILE_BASIC_INFO.ChangeTime), volume serial number and file
  // index). The change times cannot be set back, so a file rewritten in place at the same size
  // with its write time set back still shows as changed.
  std::string Version;
};
// The identity of an existing file; empty when it cannot be found or read.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The user's folder for files the tool can make again: $XDG_CACHE_HOME/corvane, else
// ~/.cache/corvane (Windows: %LOCALAPPDATA%\corvane), followed by its separator. Empty when
// neither is known.
std::string UserCacheFolder();

// Creates the folder and the missing ones above it, for the user only (mode 0700 on Linux);
// true when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

// The names in a folder, without "." and ".."; empty when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder);

// Removes a file (a link itself, not its target); false when it cannot.
bool RemoveFile(const std::string& path);

}  // namespace corvane::platform
