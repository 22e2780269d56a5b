// Files under faults and hostile folders: two runs in one folder, temporary files, write
// protection, files that are not regular ones, and lines without a sane end.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "countrydata/country_data.h"
#include "countrydata/country_list.h"
#include "countrydata/text_file.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "process_runner.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::kHawaii;
using testing::kJapan;
using testing::kUsa;
using testing::LinesOf;
using testing::ListFileOf;
using testing::RecordingHost;
using testing::RootCollator;
using Lines = std::vector<std::string>;
namespace plist = testing::plist;
namespace fs = std::filesystem;

// Runs the country data code in a temporary folder prepared with a fault, then checks both the
// error text and that the files there are as they should be. The tests work at three levels:
// FolderLock and CountryList::SaveToFile directly, CountryData in this process, and a separate
// runner program where two processes or two users must meet. For a start-up, CreateCountryList is
// called before RefreshCountryList, which takes the remembered time of the list file. The record
// K0 serves as a marker: it survives one exclude pass with "*K" but not two.
const char* const kK0 = "K0;K;United States;NA;37.53;91.67;True;";

// The shared three countries with the exact entry K0 before Hawaii.
std::string CountryFile() {
  // Converted, this gives the records of Japan, K, K0 and Hawaii in that order; after one exclude
  // pass with "*K", Japan, K0 and Hawaii are left.
  return plist::File({plist::kJapan, plist::kUsa,
                      plist::FullEntry("K0", "K", "United States", "NA", "37.53", "91.67", true),
                      plist::kHawaii});
}

// Platform difference: the system's reason for a file that may not be written, and for a folder
// opened as a file.
#ifdef _WIN32
const std::string kAccessDenied = "Access denied.";
const std::string kFolderReason = "Access denied.";
#else
const std::string kAccessDenied = "Permission denied";
const std::string kFolderReason = "Is a directory";

// Uses lstat, so for a symbolic link it reports the link itself and not its target. The mask keeps
// the permission bits with set-user-ID, set-group-ID and sticky, and drops the file type.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}
#endif

// True when no one may write the file: no write bit (Linux), the read-only attribute (Windows).
bool WriteProtected(const fs::path& path) {
  // Reads the mode instead of trying to write, because root may write a file that has no write bit
  // at all.
  const fs::perms writable =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (fs::status(path).permissions() & writable) == fs::perms::none;
}

class FileSafety : public testing::WorkFolderTest {
 protected:
  // Declared before data_, whose constructor takes it: members are initialised in the order of
  // their declaration.
  RecordingHost host_;
  CountryData data_{AppDir(), host_, RootCollator()};
};

// ---- One run at a time in a folder ----

// Starts the country data runner on the folder.
std::unique_ptr<testing::Process> StartRunner(const std::string& folder, const char* command) {
  // The process runs from the construction of the returned object, so the caller can start a
  // second one before it waits for the first.
  testing::ProcessSetup setup;
  setup.program = CORVANE_COUNTRY_DATA_RUNNER;
  setup.arguments = {folder, command};
  return std::make_unique<testing::Process>(setup);
}

TEST_F(FileSafety, TwoRunsInOneFolderApplyEachCorrectionOnce) {
  // With "*K" the exclude pass deletes the record K. Applied a second time to the list that a
  // first run left, it would delete K0 too.
  const struct {
    const char* name;
    const char* first;
    const char* second;
  } cases[] = {
      {"two rebuilds", "rebuild", "rebuild"},
      {"a rebuild, then a start that converts", "rebuild", "refresh"},
      {"a start that converts, then a rebuild", "refresh", "rebuild"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the list that the previous case left, so that a refresh has to convert the country
    // file.
    fs::remove(PathOf("ctylist.txt"));
    Write("cty.plist", CountryFile());
    Write("pfx-excludes.txt", "*K\r\n");
    const auto first = StartRunner(folder_.string(), c.first);
    // The second starts while the first converts, before the first applies the corrections.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto second = StartRunner(folder_.string(), c.second);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    // K is gone and K0 is there only if the second run waited and converted afresh. Had it
    // corrected the first run's list, only Japan and Hawaii would be left.
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kK0, kHawaii}));
  }
}

TEST_F(FileSafety, SecondLockWaitsAndThenFailsNamingTheFolder) {
  // A limit of zero means one try without waiting. The lock also shuts out a second FolderLock in
  // the same process, which is what lets most tests here do without a runner.
  const platform::FolderLock first(AppDir(), std::chrono::milliseconds(0));
  ASSERT_TRUE(first.Held());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf([&] { platform::FolderLock second(AppDir(), std::chrono::milliseconds(300)); }),
            "Cannot lock the folder \"" + AppDir() +
                "\". Another run of Corvane is still working in it after 300 ms; try again when "
                "it has finished");
  // Shows that the failure came after the full limit and not at the first refused try.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(FileSafety, LockIsFreeAgainWhenItsHolderEnds) {
  { const platform::FolderLock first(AppDir(), std::chrono::milliseconds(0)); }
  // With a limit of zero this would throw if the destructor of the first lock had not released it.
  // The lock file itself may stay in the folder: what blocks others is the hold on it, not its
  // presence.
  const platform::FolderLock second(AppDir(), std::chrono::milliseconds(0));
  EXPECT_TRUE(second.Held());
}

TEST_F(FileSafety, RebuildWaitsForTheLockHolder) {
  Write("cty.plist", CountryFile());
  Write("pfx-excludes.txt", "*K\r\n");
  std::thread holder;
  {
    // Taken here and not inside the thread, so that the lock is surely held before the rebuild
    // starts; the thread only gets the ownership and releases it later.
    auto lock = std::make_unique<platform::FolderLock>(AppDir(), std::chrono::milliseconds(0));
    holder = std::thread([lock = std::move(lock)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lock.reset();
    });
  }
  const auto start = std::chrono::steady_clock::now();
  data_.RebuildCountryList();
  // Less than the 300 ms of the holder, because the clock is read after the thread was started and
  // part of its sleep may have passed by then.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  holder.join();
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kK0, kHawaii}));
}

TEST_F(FileSafety, FolderThatCannotHoldALockFileIsNotLocked) {
  const platform::FolderLock lock(AppDir() + "missing/", std::chrono::milliseconds(0));
  // No exception here: where no lock file can be made, the object exists without a lock, and the
  // caller learns it from Held(). A lock file that is there but cannot be used is an error
  // instead.
  EXPECT_FALSE(lock.Held());
}

TEST_F(FileSafety, WaitIsToldAfterASecondAndThenAtEveryRetry) {
  std::thread holder;
  {
    auto lock = std::make_unique<platform::FolderLock>(AppDir(), std::chrono::milliseconds(0));
    holder = std::thread([lock = std::move(lock)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(1400));
      lock.reset();
    });
  }
  std::vector<std::chrono::milliseconds> told;
  // The limit is far above the 1400 ms for which the lock is held, so this constructor returns
  // with the lock and the callback only reports the wait.
  const platform::FolderLock second(
      AppDir(), std::chrono::seconds(20),
      [&](std::chrono::milliseconds waited, std::chrono::milliseconds limit) {
        EXPECT_EQ(limit, std::chrono::seconds(20));
        told.push_back(waited);
      });
  holder.join();
  EXPECT_TRUE(second.Held());
  // Reports start at one second and the lock comes free at about 1.4 seconds, so two or more of
  // them mean that the retries lie well under 400 ms apart.
  ASSERT_GE(told.size(), 2U);
  EXPECT_GE(told.front(), std::chrono::milliseconds(1000));
  EXPECT_LT(told.front(), std::chrono::milliseconds(1400));
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(platform::FolderLockWaitingText("/data/", std::chrono::seconds(30)),
            "Another run of Corvane is working in the folder \"/data/\"; waiting up to 30 "
            "seconds for it to finish");
}

TEST_F(FileSafety, ShortWaitIsNotTold) {
  std::thread holder;
  {
    auto lock = std::make_unique<platform::FolderLock>(AppDir(), std::chrono::milliseconds(0));
    holder = std::thread([lock = std::move(lock)]() mutable {
      // Below the one second after which the first report is due, so the callback must not run at
      // all.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lock.reset();
    });
  }
  int told = 0;
  const platform::FolderLock second(AppDir(), std::chrono::seconds(20),
                                    [&](auto, auto) { ++told; });
  holder.join();
  EXPECT_EQ(told, 0);
}

TEST_F(FileSafety, RefreshThatCannotLockChangesNothingAndLoadsTheListAsItStands) {
  Write("ctylist.txt", ListFileOf({kJapan, kUsa, kK0}));
  Write("pfx-excludes.txt", "*K\r\n");
  const platform::FolderLock holder(AppDir(), std::chrono::milliseconds(0));
  // Shortens the wait so that the refresh gives up soon; the number returns in the error text as
  // "200 ms".
  data_.SetFolderLockWait(std::chrono::milliseconds(200));
  data_.CreateCountryList();
  // Passing the current time of the list file means that the list has not changed since it was
  // remembered, so the refresh keeps it and does not convert.
  EXPECT_EQ(ErrorOf([&] { data_.RefreshCountryList(data_.ListFileTime()); }),
            "Cannot lock the folder \"" + AppDir() +
                "\". Another run of Corvane is still working in it after 200 ms; try again "
                "when it has finished");
  // The refresh throws, yet the list is loaded and its count told to the host, so the program can
  // go on with the old data. K is still there, which shows that the corrections need the lock.
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kUsa, kK0})) << "no exclude pass";
  EXPECT_EQ(host_.countTexts.back(), "3");
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa, kK0}));
}

TEST_F(FileSafety, LockFileThatIsNoRegularFileIsNamedAndNothingChanges) {
  const std::string lockFile = PathOf(".corvane.lock").string();
  const struct {
    const char* name;
    // Returns void because ASSERT_EQ, used for the FIFO, can only stand in a function without a
    // result.
    std::function<void()> make;
    std::string what;
  } cases[] = {
      {"a folder", [&] { MakeFolder(".corvane.lock"); }, "is a folder, not a regular file"},
#ifndef _WIN32  // a symbolic link needs a privilege on Windows
      {"a link to a regular file",
       [&] {
         // The target is a regular file, yet the lock is refused: the kind is judged on the link
         // itself, without following it.
         Write("elsewhere", "");
         fs::create_symlink(PathOf("elsewhere"), lockFile);
       },
       "is a symbolic link, not a regular file"},
      {"a dangling link", [&] { fs::create_symlink(PathOf("nowhere"), lockFile); },
       "is a symbolic link, not a regular file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0); },
       "is a FIFO, not a regular file"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all is needed for the folder case; for a link it removes the link and leaves the
    // target.
    fs::remove_all(lockFile);
    Write("ctylist.txt", ListFileOf({kJapan, kUsa}));
    Write("cty.plist", CountryFile());
    c.make();
    const std::string expected =
        "Cannot lock the folder \"" + AppDir() + "\". The lock file \"" + lockFile + "\" " + c.what;
    // The lock comes before any work, so a rebuild that fails here has not touched the list file,
    // although a country file to convert is present.
    EXPECT_EQ(ErrorOf([&] { data_.RebuildCountryList(); }), expected);
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa}));
    data_.CreateCountryList();
    EXPECT_EQ(ErrorOf([&] { data_.RefreshCountryList(data_.ListFileTime()); }), expected);
    EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kUsa})) << "the list as it stands";
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa}));
  }
}

#ifndef _WIN32  // POSIX modes, umask and users
TEST_F(FileSafety, LockFileIsMadeReadableByEveryoneWhateverTheUmask) {
  // With this umask a file created as 0644 would end as 0600, and another user's run could not
  // open it. The old umask is put back before the check, since it applies to the whole process.
  const mode_t previous = ::umask(077);
  { const platform::FolderLock lock(AppDir(), std::chrono::milliseconds(0)); }
  ::umask(previous);
  EXPECT_EQ(ModeOf(PathOf(".corvane.lock")), 0644U);
}

// Runs the country data runner as the user "nobody", for what only another user than the lock
// file's owner meets.
std::unique_ptr<testing::Process> StartRunnerAsNobody(const std::string& folder,
                                                      const char* command, const fs::path& error) {
  testing::ProcessSetup setup;
  setup.program = "/usr/bin/setpriv";
  // --clear-groups drops root's supplementary groups, which could otherwise still grant access
  // through the group bits. The "--" ends the options of setpriv, and what follows is the command
  // to run.
  setup.arguments = {
      "--reuid=65534", "--regid=65534", "--clear-groups", "--", CORVANE_COUNTRY_DATA_RUNNER,
      folder,          command};
  setup.error = error;
  return std::make_unique<testing::Process>(setup);
}

TEST_F(FileSafety, RunThatCannotOpenTheLockFileChangesNothing) {
  // Only root may change to another user, so an ordinary test run skips this test.
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "needs root, to run the other user's process through setpriv";
  }
  // A folder the other user may change, with a lock file that only root may open (made by a
  // root run with umask 077), as a root run that holds the lock would leave it.
  fs::permissions(folder_, fs::perms::all);
  Write("cty.plist", CountryFile());
  Write("ctylist.txt", ListFileOf({kJapan}));
  Write("pfx-excludes.txt", "*K\r\n");
  for (const char* name : {"cty.plist", "ctylist.txt", "pfx-excludes.txt"}) {
    // Opens the data files to everyone, so that the mode of the lock file is the only thing left
    // that can stop the other user.
    fs::permissions(PathOf(name), fs::perms::all);
  }
  Write(".corvane.lock", "");
  fs::permissions(PathOf(".corvane.lock"), fs::perms::owner_read | fs::perms::owner_write);
  // Lies beside the work folder and not in it, so the captured error output adds nothing to the
  // folder under test.
  const fs::path error = folder_.parent_path() / (folder_.filename().string() + ".err");
  for (const char* command : {"rebuild", "refresh"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(StartRunnerAsNobody(folder_.string(), command, error)->Wait(), 1);
    // The whole error output is compared, so the run must print this one line and nothing else
    // before it ends with exit code 1.
    EXPECT_EQ(testing::ReadBytes(error),
              "Cannot lock the folder \"" + AppDir() + "\". The lock file \"" +
                  PathOf(".corvane.lock").string() + "\" cannot be opened: Permission denied\n");
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan}));
  }
  fs::remove(error);

  // A lock file that the other user may only read locks all the same: that run waits for the
  // holder and then works on the list it left.
  fs::permissions(PathOf(".corvane.lock"), fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::others_read);
  // Taken before the other run starts, so that run is certain to meet a held lock.
  auto holder = std::make_unique<platform::FolderLock>(AppDir(), std::chrono::milliseconds(0));
  const auto other = StartRunnerAsNobody(folder_.string(), "rebuild", error);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan})) << "the other run waits";
  holder.reset();
  EXPECT_EQ(other->Wait(), 0) << testing::ReadBytes(error);
  // The list held only Japan, so K0 and Hawaii show that the waiting run did its rebuild once the
  // lock came free.
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kK0, kHawaii}));
  fs::remove(error);
}
#endif

// ---- Temporary files ----

// Linux only: making a symbolic link needs a privilege on Windows; CREATE_NEW refuses any name
// that is there, a link included.
#ifndef _WIN32
TEST_F(FileSafety, LinkPlantedAtATemporaryNameIsNotFollowed) {
  Write("outside", "not yours\n");
  // The name a temporary file of this process had, and one with a random part.
  const std::string listFile = PathOf("ctylist.txt").string();
  // Links wait under names that a save could pick if it built them from the process ID. A save
  // that opened such a name would write the list through the link into "outside".
  for (const std::string& name :
       {listFile + ".tmp-" + std::to_string(::getpid()),
        PathOf("dat.txt").string() + ".tmp-" + std::to_string(::getpid())}) {
    fs::create_symlink(PathOf("outside"), name);
  }
  CountryList list(RootCollator());
  list.Add(kJapan);
  list.SaveToFile(listFile);
  list.SaveToFile(PathOf("dat.txt").string());
  EXPECT_EQ(Read("outside"), "not yours\n");
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan}));
  EXPECT_EQ(Read("dat.txt"), ListFileOf({kJapan}));
}
#endif

TEST_F(FileSafety, NextLockedRunRemovesStaleTemporaries) {
  Write("cty.plist", CountryFile());
  Write("outside", "kept\n");
  for (const char* name :
       {"ctylist.txt.tmp-4242", "ctylist.txt.tmp-a1b2c3d4e5", "dat.txt.tmp-17"}) {
    Write(name, "half a list");
  }
#ifndef _WIN32  // a symbolic link needs a privilege on Windows
  // Cleaning up must delete this link and not what it points to, which the content of "outside"
  // shows below.
  fs::create_symlink(PathOf("outside"), PathOf("ctylist.txt.tmp-99"));
#endif
  // Ends like a temporary but belongs to neither ctylist.txt nor dat.txt, so the cleaning has to
  // leave it.
  Write("other.txt.tmp-1", "not ours");
  data_.RebuildCountryList();
  EXPECT_EQ(FolderContent(),
            (Lines{".corvane.lock", "cty.plist", "ctylist.txt", "other.txt.tmp-1", "outside"}));
  EXPECT_EQ(Read("outside"), "kept\n");

  Write("ctylist.txt.tmp-5", "half a list");
  data_.CreateCountryList();
  data_.RefreshCountryList(data_.ListFileTime());
  EXPECT_FALSE(Exists("ctylist.txt.tmp-5")) << "the start-up refresh removes them too";
}

// ---- Write protection and modes ----

TEST_F(FileSafety, ListFileWithoutWriteBitsIsNotReplaced) {
  // Decided from the mode, as a read-only attribute would be, so also when run as root.
  for (const char* name : {"ctylist.txt", "dat.txt"}) {
    SCOPED_TRACE(name);
    Write(name, "OLD;\r\n");
    fs::permissions(PathOf(name),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CountryList list(RootCollator());
    list.Add(kJapan);
    // A temporary file renamed over the target would succeed despite the missing write bits, since
    // renaming depends on the folder's permissions; the save therefore has to look at the mode of
    // the target itself.
    EXPECT_EQ(ErrorOf([&] { list.SaveToFile(PathOf(name).string()); }),
              "Cannot create file \"" + PathOf(name).string() + "\". " + kAccessDenied);
    EXPECT_EQ(Read(name), "OLD;\r\n");
    EXPECT_TRUE(WriteProtected(PathOf(name)));
#ifndef _WIN32
    EXPECT_EQ(ModeOf(PathOf(name)), 0444U);
#endif
  }
  EXPECT_EQ(FolderContent(), (Lines{"ctylist.txt", "dat.txt"})) << "no temporary is left";
}

TEST_F(FileSafety, RefreshOfAWriteProtectedListFileFailsAtTheSave) {
  Write("ctylist.txt", ListFileOf({kJapan, kUsa}));
  Write("pfx-excludes.txt", "*K\r\n");
  // With the remove option only the write bits are taken away and the others stay as they are.
  fs::permissions(PathOf("ctylist.txt"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  data_.CreateCountryList();
  // Because the time matches, nothing is converted; the exclude pass removes K from the list in
  // memory, and only the save that follows meets the protection. The file therefore still holds
  // both records.
  EXPECT_EQ(ErrorOf([&] { data_.RefreshCountryList(data_.ListFileTime()); }),
            "Cannot create file \"" + PathOf("ctylist.txt").string() + "\". " + kAccessDenied);
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa}));
}

// Linux only: POSIX modes and FIFOs, which Windows files do not have.
#ifndef _WIN32
TEST_F(FileSafety, ReplacedFileKeepsItsMode) {
  // 0200 is the special one: the write bit allows the replacement although the owner may not read
  // the file. The mode is set back to 0644 after each check so that the content can be compared
  // and the next round can write.
  for (const mode_t mode : {0600U, 0640U, 0664U, 0200U}) {
    SCOPED_TRACE(mode);
    Write("ctylist.txt", "OLD;\r\n");
    ::chmod(PathOf("ctylist.txt").c_str(), mode);
    CountryList list(RootCollator());
    list.Add(kJapan);
    list.SaveToFile(PathOf("ctylist.txt").string());
    EXPECT_EQ(ModeOf(PathOf("ctylist.txt")), mode);
    ::chmod(PathOf("ctylist.txt").c_str(), 0644);
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan}));
  }
}

// ---- Files that are not regular files ----

TEST_F(FileSafety, FifoOrDeviceIsAnErrorNotAHang) {
  // Opening a FIFO for reading blocks until a writer comes, and reading /dev/zero never reaches an
  // end, so the kind of file has to be checked before any read.
  const struct {
    const char* name;
    const char* file;
    bool fifo;  // a FIFO, else a link to /dev/zero
    std::string kind;
  } cases[] = {
      {"country file as FIFO", "cty.plist", true, "FIFO"},
      {"country file linked to /dev/zero", "cty.plist", false, "character device"},
      {"include file as FIFO", "pfx-includes.txt", true, "FIFO"},
      {"exclude file linked to /dev/zero", "pfx-excludes.txt", false, "character device"},
      {"list file linked to /dev/zero", "ctylist.txt", false, "character device"},
      {"list file as FIFO", "ctylist.txt", true, "FIFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"cty.plist", "ctylist.txt", "pfx-includes.txt", "pfx-excludes.txt"}) {
      fs::remove(PathOf(name));
    }
    Write("ctylist.txt", ListFileOf({kJapan, kUsa}));
    Write("pfx-includes.txt", std::string("*") + kHawaii + "\r\n");
    // Clears the name for the FIFO or link, since neither can be made where a file exists.
    fs::remove(PathOf(c.file));
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(PathOf(c.file).c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", PathOf(c.file));
    }
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.CreateCountryList();
    // "converts" is no time that the list file can have, so the refresh has to read the country
    // file. For the other files the true time keeps the list, and the refresh goes on to read that
    // list and the corrections.
    const std::string remembered =
        std::string(c.file) == "cty.plist" ? "converts" : data.ListFileTime();
    EXPECT_EQ(ErrorOf([&] { data.RefreshCountryList(remembered); }),
              "Cannot open file \"" + PathOf(c.file).string() + "\". It is a " + c.kind +
                  ", not a regular file");
  }
}

TEST_F(FileSafety, FifoAsListFileIsNotReplaced) {
  ASSERT_EQ(::mkfifo(PathOf("ctylist.txt").c_str(), 0644), 0);
  CountryList list(RootCollator());
  list.Add(kJapan);
  EXPECT_EQ(ErrorOf([&] { list.SaveToFile(PathOf("ctylist.txt").string()); }),
            "Cannot create file \"" + PathOf("ctylist.txt").string() +
                "\". It is a FIFO, not a regular file");
  // The FIFO must still be there: a rename would have put a regular file in its place without any
  // error.
  EXPECT_TRUE(fs::is_fifo(PathOf("ctylist.txt")));
}
#endif

TEST_F(FileSafety, LineLongerThanOneMiBNamesFileAndLine) {
  const std::string tooLong(kMaxLineLength + 1, 'x');
  const std::string justRight(kMaxLineLength, 'y');
  const struct {
    const char* name;
    const char* file;
    std::string content;
  } cases[] = {
      {"include file", "pfx-includes.txt",
       "# mine\r\n*" + justRight.substr(1) + "\r\n\r\n" + tooLong + "\r\n"},
      {"exclude file", "pfx-excludes.txt", "\n\n\n" + tooLong},
      {"list file", "ctylist.txt", std::string(kJapan) + "\r\n" + justRight + "\r\n\r\n" + tooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"ctylist.txt", "pfx-includes.txt", "pfx-excludes.txt"}) {
      fs::remove(PathOf(name));
    }
    Write("ctylist.txt", ListFileOf({kJapan, kUsa}));
    // Written after the ordinary list, because in the last case it replaces that list. Blank lines
    // count in all three texts, which puts the long line fourth each time.
    Write(c.file, c.content);
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.CreateCountryList();
    EXPECT_EQ(ErrorOf([&] { data.RefreshCountryList(data.ListFileTime()); }),
              "Line 4 of \"" + PathOf(c.file).string() + "\" is longer than 1 MiB");
  }
}

// ---- Errors that name their file ----

TEST_F(FileSafety, ErrorOfAnUnreadableFileCarriesItsPathBesideTheText) {
  const struct {
    const char* name;
    const char* file;
    bool folder;  // made a folder, else removed
    std::string text;
    bool carriesPath;  // false where the text names the file itself
  } cases[] = {
      {"country file missing", "cty.plist", false, "File not found", true},
      {"country file a folder", "cty.plist", true, "File access denied", true},
      {"include file a folder", "pfx-includes.txt", true, "File access denied", true},
      {"exclude file a folder", "pfx-excludes.txt", true, "File access denied", true},
      {"list file a folder", "ctylist.txt", true,
       "Cannot open file \"" + PathOf("ctylist.txt").string() + "\". " + kFolderReason, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"cty.plist", "ctylist.txt", "pfx-includes.txt", "pfx-excludes.txt"}) {
      fs::remove_all(PathOf(name));
    }
    Write("cty.plist", CountryFile());
    fs::remove(PathOf(c.file));
    if (c.folder) MakeFolder(c.file);
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    const std::string path = PathOf(c.file).string();
    try {
      // The list file is read at start-up, so its case goes through the create and refresh calls;
      // the other three files are read by a rebuild.
      if (std::string(c.file) == "ctylist.txt") {
        data.CreateCountryList();
        data.RefreshCountryList(data.ListFileTime());
      } else {
        data.RebuildCountryList();
      }
      // Without this a call that throws nothing would skip the catch block and the case would pass
      // unchecked.
      ADD_FAILURE() << "no error was thrown";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.text);
      // Path() is filled only where the text does not name the file, so a caller that prints both
      // does not show the path twice.
      EXPECT_EQ(error.Path(), c.carriesPath ? path : "");
    }
  }
}

#ifndef _WIN32  // the system's texts and POSIX modes
TEST_F(FileSafety, FolderThatCannotBeEnteredIsNamedWithTheReason) {
  Write("plain", "not a folder");
  MakeFolder("inner");
  EXPECT_NO_THROW(platform::CheckFolderCanBeEntered(PathOf("inner").string() + "/"));
  // The same folder without the closing slash; both forms must be accepted.
  EXPECT_NO_THROW(platform::CheckFolderCanBeEntered(PathOf("inner").string()));
  const std::string missing = PathOf("missing").string() + "/";
  EXPECT_EQ(ErrorOf([&] { platform::CheckFolderCanBeEntered(missing); }),
            "Cannot enter folder \"" + missing + "\". No such file or directory");
  const std::string plain = PathOf("plain").string() + "/";
  EXPECT_EQ(ErrorOf([&] { platform::CheckFolderCanBeEntered(plain); }),
            "Cannot enter folder \"" + plain + "\". Not a directory");
  // Stands after the checks that hold for every user, so root still runs those; the mode below
  // would not stop root.
  if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
  // Read permission alone allows listing the names; entering a folder needs the execute bit, which
  // is missing here.
  fs::permissions(PathOf("inner"), fs::perms::owner_read);
  const std::string locked = PathOf("inner").string() + "/";
  EXPECT_EQ(ErrorOf([&] { platform::CheckFolderCanBeEntered(locked); }),
            "Cannot enter folder \"" + locked + "\". Permission denied");
  // Gives the permissions back so that the work folder can be removed after the test.
  fs::permissions(PathOf("inner"), fs::perms::owner_all);
}
#endif

}  // namespace
}  // namespace corvane
