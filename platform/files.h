#pragma once

// Files of the working folder: reading, replacing whole, existence and the time of a change.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::platform {

// How a failure to open or read a file is worded.
enum class ReadErrors {
  // The tool's text files: "File not found", "File access denied", "I/O error <errno>".
  TextFile,
  // The list file: "Cannot open file "<path>". <the system's reason>".
  ListFile,
};

// A file open for reading, read in blocks. Errors are thrown as Error, worded by ReadErrors.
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

  int fd_ = -1;
  std::string path_;
  ReadErrors errors_;
};

// Replaces the whole content of a file, or creates it. The bytes go to a temporary file beside
// it that is then renamed over it, so the file is never left half written. Throws Error
// "Cannot create file "<path>". <the system's reason>" and leaves the old file as it was.
void ReplaceFileContent(const std::string& path, std::string_view bytes);

// True when something of that name exists (a folder too: opening it then fails with an error).
bool FileExists(const std::string& path);

// The local time of day of the file's last change, cut to even seconds as a DOS file time
// keeps it, in the user's time format (LC_TIME). Empty when the file does not exist.
std::string FileTimeOfDay(const std::string& path);

// The current folder followed by "/", which is always added.
std::string CurrentFolder();

}  // namespace corvane::platform
