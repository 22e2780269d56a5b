/*
 * Reads, replaces and inspects files, mostly through POSIX calls; a failed read or replacement is
 * thrown as an Error built from errno, while the existence and time queries answer with false or
 * an empty text. InputFile holds one descriptor from constructor to destructor, and its Read hands
 * out blocks until it returns 0. ReplaceFileContent fills a temporary first and renames it only
 * when no write or close has failed.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/error.h"
#include "platform/user_locale.h"

namespace corvane::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

InputFile::InputFile(const std::string& path, ReadErrors errors) : path_(path), errors_(errors) {
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) Fail(errno);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    // A read may give fewer bytes than asked for before the end of the file, so only 0 marks the
    // end.
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno);
  }
}

void InputFile::Fail(int error) const {
  if (errors_ == ReadErrors::ListFile) {
    throw Error("Cannot open file \"" + path_ + "\". " + SystemReason(error));
  }
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw Error("File not found");
    case EACCES:
    case EPERM:
    case EISDIR:
      throw Error("File access denied");
    default:
      throw Error("I/O error " + std::to_string(error));
  }
}

void ReplaceFileContent(const std::string& path, std::string_view bytes) {
  auto fail = [&path](int error) {
    throw Error("Cannot create file \"" + path + "\". " + SystemReason(error));
  };
  // Kept in the target's own folder, because rename cannot cross file systems.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  int fd = -1;
  do {
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errno);

  int error = 0;
  // A write may take only part of the bytes: if 4 of 10 are taken, the next call sends the
  // remaining 6.
  for (std::size_t written = 0; written < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n >= 0) {
      written += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  // EINTR from close counts as success: Linux has released the descriptor and written the data.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  // The rename swaps the name in one step, so whoever opens the path gets the old file or the
  // complete new one.
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(error);
  }
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string FileTimeOfDay(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "";
  std::tm local{};
  const std::time_t seconds = info.st_mtim.tv_sec;
  if (::localtime_r(&seconds, &local) == nullptr) return "";
  // Clearing the lowest bit rounds down: 37 becomes 36, and 36 stays.
  local.tm_sec &= ~1;  // DOS file times count seconds in steps of two

  char text[128] = "";
  const std::string name = UserLocaleName(LocaleCategory::Time);
  locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  // The length is 0 when the text does not fit, which gives an empty result.
  const std::size_t length = strftime_l(text, sizeof text, "%X", &local, locale);
  freelocale(locale);
  return std::string(text, length);
}

std::string CurrentFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) throw Error("Cannot read the current folder. " + error.message());
  return folder + '/';  // always added, so the root folder gives "//"
}

}  // namespace corvane::platform
