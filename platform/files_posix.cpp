#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <utility>

#include "base/error.h"
#include "platform/files.h"
#include "platform/temporary_name.h"
#include "platform/user_locale.h"

namespace corvane::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// The kind of a file that is not a regular one, for an error message.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  if (S_ISSOCK(mode)) return "socket";
  return "special file";
}

std::string NotRegular(const char* kind) {
  return std::string("It is a ") + kind + ", not a regular file";
}

// Splits a path into its folder (with "/", or "./") and its file name.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"./", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Flushes the folder's entries to the disk, so that a rename in it lasts. A folder that cannot
// be flushed (some file systems refuse it) is left as it is: the rename itself has succeeded.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

InputFile::InputFile(const std::string& path, ReadErrors errors) : path_(path), errors_(errors) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; regular files ignore it.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) Fail(errno);
  struct stat info {};
  const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error == 0 && S_ISREG(info.st_mode)) return;
  // A constructor that throws leaves no object whose destructor would close the file.
  ::close(fd_);
  fd_ = -1;
  if (error != 0) Fail(error);
  FailNotRegular(KindOf(info.st_mode));
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno);
  }
}

void InputFile::FailNotRegular(const char* kind) const {
  if (errors_ == ReadErrors::Reason) throw Error(NotRegular(kind));
  throw Error("Cannot open file \"" + path_ + "\". " + NotRegular(kind));
}

void InputFile::Fail(int error) const {
  if (errors_ == ReadErrors::Reason) throw Error(SystemReason(error));
  if (errors_ == ReadErrors::ListFile) {
    throw Error("Cannot open file \"" + path_ + "\". " + SystemReason(error));
  }
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw Error("File not found", path_);
    case EACCES:
    case EPERM:
    case EISDIR:
      throw Error("File access denied", path_);
    default:
      throw Error("I/O error " + std::to_string(error), path_);
  }
}

namespace {

// Temporaries to remove when the run is interrupted: a fixed table that a signal handler can
// read. A slot is free (0), being filled (1) or holds a path (2).
struct InterruptSlot {
  std::atomic<int> state{0};
  char path[PATH_MAX];
};
InterruptSlot interruptSlots[8];

extern "C" void RemoveTemporariesAndStop(int signal) {
  for (InterruptSlot& slot : interruptSlots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
  // Ended as the signal ends a run, so that the caller sees why.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void CatchInterrupts() {
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // a run started to ignore it goes on doing so
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

// Notes a temporary for removal on an interruption; -1 when the table is full or the path too
// long (the temporary is then only removed by a later run).
int RemoveOnInterrupt(const std::string& path) {
  static std::once_flag caught;
  std::call_once(caught, CatchInterrupts);
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(interruptSlots)); ++i) {
    InterruptSlot& slot = interruptSlots[i];
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(2);
    return i;
  }
  return -1;
}

void ForgetOnInterrupt(int slot) {
  if (slot >= 0) interruptSlots[slot].state.store(0);
}

// Holds SIGINT and SIGTERM back while it lives: a temporary created in that time is noted for an
// interruption before one can end the run, which a signal held back then does.
class InterruptsHeldBack {
 public:
  InterruptsHeldBack() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~InterruptsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  InterruptsHeldBack(const InterruptsHeldBack&) = delete;
  InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

 private:
  sigset_t before_{};
};

// When this run began: temporaries changed before it are no one's.
const timespec kRunStart = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

// Removes the temporaries of `path` that a run killed before this one began left behind.
void RemoveTemporariesLeftBefore(const std::string& path) {
  const auto [folder, name] = FolderAndName(path);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryNameOf(entry->d_name, name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    const timespec& changed = info.st_mtim;
    if (changed.tv_sec < kRunStart.tv_sec ||
        (changed.tv_sec == kRunStart.tv_sec && changed.tv_nsec < kRunStart.tv_nsec)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, Durability durability, Target target)
    : path_(path), durability_(durability) {
  if (target == Target::AnyFile && path == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  // What stands at the path now decides whether it may be replaced, and the new file's mode.
  mode_t keptMode = 0;
  bool keepMode = false;
  struct stat present {};
  struct stat followed {};
  if (::lstat(path.c_str(), &present) == 0) {
    const bool link = S_ISLNK(present.st_mode);
    if (link && ::stat(path.c_str(), &followed) == 0 && target == Target::AnyFile &&
        !S_ISREG(followed.st_mode) && !S_ISDIR(followed.st_mode)) {
      present = followed;  // a link to a device or FIFO: that is written
    }
    if (S_ISDIR(present.st_mode)) Fail("create", EISDIR);
    if (S_ISREG(present.st_mode)) {
      // No write bit at all is write protection, also for root, whom access() always allows.
      if ((present.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) Fail("create", EACCES);
      keptMode = present.st_mode & 07777;
      keepMode = true;
    } else if (!S_ISLNK(present.st_mode)) {
      if (target == Target::RegularFile) {
        throw Error("Cannot create file \"" + path + "\". " + NotRegular(KindOf(present.st_mode)));
      }
      // Written straight: a device or FIFO is never replaced by a file.
      do {
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } while (fd_ < 0 && errno == EINTR);
      if (fd_ < 0) Fail("create", static_cast<unsigned long>(errno));
      ownHandle_ = true;
      return;
    }
  }

  RemoveTemporariesLeftBefore(path);
  {
    // Between the temporary's creation and its note an interruption would leave it behind.
    const InterruptsHeldBack held;
    // O_EXCL with O_CREAT fails on any name already there, a planted link included.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
      temporary_ = TemporaryName(path);
      do {
        fd_ =
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      } while (fd_ < 0 && errno == EINTR);
      if (fd_ < 0 && errno != EEXIST) Fail("create", static_cast<unsigned long>(errno));
    }
    if (fd_ < 0) Fail("create", EEXIST);
    ownHandle_ = true;
    slot_ = RemoveOnInterrupt(temporary_);
  }
  if (keepMode && ::fchmod(fd_, keptMode) != 0) {
    const int error = errno;
    Discard();
    Fail("create", static_cast<unsigned long>(error));
  }
}

FileReplacement::~FileReplacement() {
  if (!committed_) Discard();
}

void FileReplacement::Discard() {
  if (ownHandle_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetOnInterrupt(slot_);
  slot_ = -1;
}

void FileReplacement::Fail(const char* what, unsigned long error) const {
  throw Error(std::string("Cannot ") + what + " file \"" + path_ + "\". " +
              SystemReason(static_cast<int>(error)));
}

void FileReplacement::Write(std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n >= 0) {
      written += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      Fail(Straight() ? "write" : "create", static_cast<unsigned long>(errno));
    }
  }
}

void FileReplacement::Commit() {
  int error = 0;
  if (!Straight() && durability_ == Durability::Synced && ::fsync(fd_) != 0) error = errno;
  // EINTR from close counts as success: Linux has released the descriptor and written the data.
  if (ownHandle_ && ::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
  fd_ = -1;
  if (!Straight() && error == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Discard();
    Fail(Straight() ? "write" : "create", static_cast<unsigned long>(error));
  }
  committed_ = true;
  ForgetOnInterrupt(slot_);
  if (!Straight() && durability_ == Durability::Synced) SyncFolder(FolderAndName(path_).first);
}

void ReplaceFileContent(const std::string& path, std::string_view bytes, Durability durability) {
  FileReplacement file(path, durability, Target::RegularFile);
  file.Write(bytes);
  file.Commit();
}

void RemoveStaleTemporaries(const std::string& path) {
  const auto [folder, name] = FolderAndName(path);
  const std::string mark = name + std::string(kTemporaryMark);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    // unlink removes a link itself, never its target; a folder of that name stays.
    if (std::string_view(entry->d_name).starts_with(mark)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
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
  local.tm_sec &= ~1;  // DOS file times count seconds in steps of two

  char text[128] = "";
  const std::string name = UserLocaleName(LocaleCategory::Time);
  locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  const std::size_t length = strftime_l(text, sizeof text, "%X", &local, locale);
  freelocale(locale);
  return std::string(text, length);
}

void CheckFolderCanBeEntered(const std::string& folder) {
  // The folder itself, then its "." entry: looking up a name inside needs the right to enter.
  struct stat info {};
  int error = ::stat(folder.c_str(), &info) == 0 ? 0 : errno;
  if (error == 0 && ::stat((folder + "/.").c_str(), &info) != 0) error = errno;
  if (error != 0) throw Error("Cannot enter folder \"" + folder + "\". " + SystemReason(error));
}

std::string CurrentFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) throw Error("Cannot read the current folder. " + error.message());
  return folder + '/';  // always added, so the root folder gives "//"
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  char* const full = ::realpath(path.c_str(), nullptr);
  if (full == nullptr) return std::nullopt;
  FileIdentity identity{full, {}};
  std::free(full);
  struct stat info {};
  if (::stat(identity.FullPath.c_str(), &info) != 0) return std::nullopt;
  auto nanoseconds = [](const timespec& time) {
    return std::to_string(static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec);
  };
  identity.Version = std::to_string(info.st_size) + ' ' + nanoseconds(info.st_mtim) + ' ' +
                     nanoseconds(info.st_ctim) + ' ' + std::to_string(info.st_dev) + ' ' +
                     std::to_string(info.st_ino);
  return identity;
}

std::string UserCacheFolder() {
  // As the XDG base directory rules say: a relative $XDG_CACHE_HOME counts as unset.
  const char* const cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/corvane/";
  const char* const home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/corvane/";
  return "";
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeFolders(const std::string& folder) {
  // Each level from the top; one that exists already is passed over.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (!level.empty() && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace corvane::platform
