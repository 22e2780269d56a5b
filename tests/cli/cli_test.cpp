// corvane-cli run as the operator runs it: a process with arguments, standard input and a
// working folder, judged by its output and exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_process.h"
#include "cli/command_line.h"
#include "platform/folder_lock.h"
#include "platform/text_encoding.h"

namespace {

namespace fs = std::filesystem;

// Two countries and an exact callsign, in the shape of the downloaded country file.
constexpr const char* kCountryFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>JA</key>
	<dict>
		<key>Country</key>
		<string>Japan</string>
		<key>Prefix</key>
		<string>JA</string>
		<key>Continent</key>
		<string>AS</string>
		<key>Latitude</key>
		<real>36.40</real>
		<key>Longitude</key>
		<real>-138.38</real>
		<key>ExactCallsign</key>
		<false/>
	</dict>
	<key>VK</key>
	<dict>
		<key>Country</key>
		<string>Australia</string>
		<key>Prefix</key>
		<string>VK</string>
		<key>Continent</key>
		<string>OC</string>
		<key>Latitude</key>
		<real>-33.87</real>
		<key>Longitude</key>
		<real>-151.21</real>
		<key>ExactCallsign</key>
		<false/>
	</dict>
	<key>VK9XX</key>
	<dict>
		<key>Country</key>
		<string>Christmas Island</string>
		<key>Prefix</key>
		<string>VK9X</string>
		<key>Continent</key>
		<string>OC</string>
		<key>Latitude</key>
		<real>-10.48</real>
		<key>Longitude</key>
		<real>-105.63</real>
		<key>ExactCallsign</key>
		<true/>
	</dict>
</dict>
</plist>
)";

using Result = corvane::testing::CliResult;
using corvane::testing::ReadAll;

// The degree sign as files and pipes get it: UTF-8, on Windows too, where the engine's text
// holds the ANSI byte 0xB0 (platform/text_encoding.h).
const std::string kDegree = "\xC2\xB0";

// The sample country file that the messages about a missing country file name.
const std::string kSample = corvane::cli::kSampleCountryFile;

// Platform difference: the system's reasons for a plain file and a missing folder given as --dir
// (FormatMessage's texts under Wine on Windows).
#ifdef _WIN32
const std::string kNotAFolder = "Path not found.";
const std::string kNoSuchFolder = "File not found.";
#else
// The C library's texts for ENOTDIR and ENOENT. They match word for word because CliSetup runs the
// program with LC_ALL set to C, so a translated system changes nothing.
const std::string kNotAFolder = "Not a directory";
const std::string kNoSuchFolder = "No such file or directory";
#endif

#ifdef _WIN32
// The registry key the command line reads the settings from.
constexpr const wchar_t* kSettingsKey = L"Software\\ZELTOX";
#endif

// Gives each test a folder of its own, which is also the working folder of the program. A test
// puts its input files there with Write or StoreGrid, starts the program with Run, and compares
// the output, the exit status and the files left behind. Since CliSetup keeps .stdin, .stdout,
// .stderr and .cache in the same folder, a second Run in a test overwrites the output files of the
// first, but finds the lists and kept zones it left.
class CorvaneCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart, and the test name keeps
    // the tests of one program apart.
    dir_ = fs::temp_directory_path() /
           ("corvane-cli-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a killed run can have this very name. Its
    // old lists would change the results. A folder that does not exist is no error for remove_all.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Cleared before the test as well as after it, because a run that was killed had no TearDown.
    // On Linux this does nothing: the settings file lies in the folder just emptied.
    corvane::testing::ForgetCliStoredGrid();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    corvane::testing::ForgetCliStoredGrid();
  }

  // Replaces a file of that name. Binary mode keeps CR LF and LF as the test spells them on both
  // platforms. The stream is a temporary, so the file is closed and complete when Write returns
  // and a following Run reads all of it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // The My Grid the window would have saved: in the settings file that XDG_CONFIG_HOME points
  // to on Linux, in the registry on Windows.
  void StoreGrid(const std::string& grid) {
#ifdef _WIN32
    // Widens byte by byte, which is right for ASCII text such as a locator and would garble UTF-8.
    const std::wstring value(grid.begin(), grid.end());
    // The size is in bytes and counts the closing null: "qg62" gives (4 + 1) * 2 = 10. A failed
    // ASSERT here leaves StoreGrid but not the test that called it, which goes on with its failure
    // recorded.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"Kelvo2Grid", REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
#else
    Write("ZELTOX.conf", "[ZELTOX]\nKelvo2Grid=" + grid + "\n");
#endif
  }

  // Runs corvane-cli in the fixture folder (see RunCli).
  Result Run(const std::string& arguments, const std::string& input = "") {
    // Uses the default timeout; a test that needs a shorter one calls RunCli itself.
    return corvane::testing::RunCli(dir_, arguments, input);
  }

  // A full path. Because the program also starts in this folder, "--dir ." names the same place,
  // and messages then show "./" instead of a path that differs from run to run.
  fs::path dir_;
};

// The country file holds JA, VK and VK9XX. The include line adds ZZ1 and the exclude line takes
// out VK, so 3 + 1 - 1 = 3 is printed: the count after the corrections. The exclude line hits the
// key VK alone; VK9XX, which begins with it, stays.
TEST_F(CorvaneCli, RebuildConvertsCorrectsAndPrintsTheFinalCount) {
  Write("cty.plist", kCountryFile);
  Write("pfx-includes.txt", "*ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;\n");
  Write("pfx-excludes.txt", "*VK;\n");
  const Result result = Run("rebuild");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "3\n");
  // ReadAll leaves the bytes as they are, so the CR LF of the list is checked on Linux too. The
  // coordinates keep the spelling of the country file, 36.40 and not 36.4, and the sign, in which
  // east is negative.
  EXPECT_EQ(ReadAll(dir_ / "ctylist.txt"),
            "JA;JA;Japan;AS;36.40;-138.38;False;\r\n"
            "VK9XX;VK9X;Christmas Island;OC;-10.48;-105.63;True;\r\n"
            "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;\r\n");
}

// The cases lie on the two sides of the second after which a waiting run speaks. In both the
// rebuild must still succeed once the lock is gone, with the same count as an undisturbed run.
TEST_F(CorvaneCli, RebuildSaysOnceThatItWaitsForAnotherRun) {
  Write("cty.plist", kCountryFile);
  const struct {
    const char* name;
    int heldMs;  // from before the run starts; 0: until the run has said that it waits
    std::string err;
  } cases[] = {
      {"held for half a second: nothing said", 500, ""},
      // Held until said, not for a fixed time: a start under Wine on a loaded machine can take
      // longer than the second after which the run speaks.
      {"held past the first second: said once", 0,
       "corvane-cli: Another run of Corvane is working in the folder \"./\"; waiting up to 30 "
       "seconds for it to finish\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The holder thread below polls this file for the word "waiting". A notice left by an earlier
    // run would make it let go of the lock too soon.
    std::filesystem::remove(dir_ / ".stderr");
    std::thread holder;
    {
      // Taken in this thread, before the run is started, so the run is sure to find the folder
      // locked. Were it taken inside the holder thread, the run could get there first.
      auto lock = std::make_unique<corvane::platform::FolderLock>(dir_.string() + "/",
                                                                  std::chrono::milliseconds(0));
      // The thread becomes the owner of the lock, so the lock lives until the thread drops it. The
      // lambda is mutable because reset() changes its captured pointer. The path of .stderr is
      // copied in, so the thread does not touch the fixture while Run is using it.
      holder =
          std::thread([lock = std::move(lock), ms = c.heldMs, said = dir_ / ".stderr"]() mutable {
            if (ms > 0) {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            } else {
              // At most a minute, so that a run that never says it waits fails rather than hangs.
              for (int i = 0; i < 600 && ReadAll(said).find("waiting") == std::string::npos; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              // Held a little longer, so that a second notice would show.
              std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            }
            // Destroying the lock is what lets the waiting run go on; Run in the main thread does
            // not return before that, unless the run gives up or is killed.
            lock.reset();
          });
    }
    const Result result = Run("rebuild --dir .");
    // A thread that is still joinable when its object is destroyed ends the whole test program. No
    // ASSERT stands between the start of the thread and this line, so a failed run reaches the
    // join as well.
    holder.join();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "3\n");
    EXPECT_EQ(corvane::testing::CliLines(result.err), c.err);
  }
}

// The warning needs twice the new count to be below the old one. With 2 new entries, 4 old ones
// are exactly twice as many and pass in silence, while 5 are more and bring the warning.
TEST_F(CorvaneCli, RebuildWarnsWhenTheNewListHoldsLessThanHalfTheOld) {
  // The country file gives 2 entries; the list replaced held `before`.
  struct Case {
    const char* name;
    // -1 stands for no list file at all, which differs from 0, an empty file.
    int before;
    bool warns;
  };
  const Case cases[] = {
      {"no list before", -1, false},
      {"twice as many before", 4, false},
      {"more than twice as many before", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("cty.plist", kCountryFile);
    // Without VK the country file leaves JA and VK9XX, the 2 entries that each case counts on.
    Write("pfx-excludes.txt", "*VK;\n");
    // Each rebuild leaves a list behind. Removing it lets the case without a list find none,
    // wherever it stands in the table.
    fs::remove(dir_ / "ctylist.txt");
    std::string list;
    for (int i = 0; i < c.before; ++i) {
      // The number makes the keys differ, K0 to K4 for five entries, so the old list holds as many
      // different records as lines. The country name occurs nowhere in the country file, so it
      // marks the old list in the check at the end.
      list += "K" + std::to_string(i) + ";K;United States;NA;37.53;91.67;False;\r\n";
    }
    if (c.before >= 0) Write("ctylist.txt", list);
    const Result result = Run("rebuild --dir .");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");
    EXPECT_EQ(result.err, c.warns ? "corvane-cli: ./ctylist.txt: warning: the new list holds 2 "
                                    "entries, the list it replaced 5; check the country file\n"
                                  : "");
    // Replaced all the same: the operator asked for it.
    EXPECT_EQ(ReadAll(dir_ / "ctylist.txt").find("United States"), std::string::npos);
  }
}

// Status 1 stands for work that failed, as against 2 for wrong usage. The old list must come
// through byte for byte, so that a rebuild without its source does not cost the operator a working
// list.
TEST_F(CorvaneCli, RebuildWithoutCountryFileFailsAndKeepsTheList) {
  Write("ctylist.txt", "JA;JA;Japan;AS;36.40;-138.38;False;\r\n");
  const Result result = Run("rebuild --dir .");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "corvane-cli: ./cty.plist: File not found; copy the sample country file " +
                            kSample + " into ./, then run corvane-cli rebuild\n");
  EXPECT_EQ(ReadAll(dir_ / "ctylist.txt"), "JA;JA;Japan;AS;36.40;-138.38;False;\r\n");
}

// Each query gives one line of five fields in the order asked: the text, latitude, longitude, both
// bearings and the distance. The longitude changes sign on the way, from -151.21 in the file to
// 151.21, east positive. The second bearing is the opposite direction, 186 - 180 = 6. The unknown
// XX still gets its line with its four tabs, and the status stays 0. Grid and queries may be in
// lower case.
TEST_F(CorvaneCli, LookupPrintsTheWindowsBoxesAsTabSeparatedLines) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  const Result result = Run("lookup --tsv --grid qg62 vk ja xx");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "VK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\t-33.87\t151.21\t"
            "186" +
                kDegree + " / 6" + kDegree +
                "\t656 KM\n"
                "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96\t36.4\t138.38\t"
                "348" +
                kDegree + " / 168" + kDegree +
                "\t7295 KM\n"
                "XX: , Main Pfx: , Continent: \t\t\t\t\n");
}

TEST_F(CorvaneCli, APipeGetsTheDegreeSignAsUtf8) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  corvane::testing::ProcessSetup setup = corvane::testing::CliSetup(dir_, "lookup --grid qg62 vk");
  // RunCli sends standard output to a file. This test sets up the process itself to put a pipe in
  // its place, and reads the text from Output() after Wait().
  setup.pipeOutput = true;
  corvane::testing::Process process(setup);
  EXPECT_EQ(process.Wait(), 0) << process.Failure();
  EXPECT_NE(process.Output().find("186\xC2\xB0 / 6\xC2\xB0"), std::string::npos)
      << process.Output();
}

// The position of JA is still printed; just the bearing and distance stay empty. An incomplete
// locator from the settings is passed over like this, while one typed after --grid is a usage
// error.
TEST_F(CorvaneCli, LookupWithoutUsableGridGivesNoBearing) {
  Write("cty.plist", kCountryFile);
  // An ASSERT, because without the list the lookup below would fail for a reason that has nothing
  // to do with the grid.
  ASSERT_EQ(Run("rebuild").status, 0);
  // Five characters remembered by the window do not fill My Lat, so no bearing is computed.
  StoreGrid("QG62L");
  const Result result = Run("lookup --tsv JA");
  EXPECT_EQ(result.out,
            "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96\t36.4\t138.38\t\t\n");
}

TEST_F(CorvaneCli, LookupTakesMyGridFromTheWindowsSettings) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  StoreGrid("qg62");
  EXPECT_EQ(Run("lookup --tsv VK").out,
            "VK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\t-33.87\t151.21\t"
            "186" +
                kDegree + " / 6" + kDegree + "\t656 KM\n");
  // A locator given on the command line wins.
  EXPECT_EQ(Run("lookup --tsv --grid JJ00 VK").out,
            "VK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\t-33.87\t151.21\t"
            "144" +
                kDegree + " / 324" + kDegree + "\t15185 KM\n");
}

// With no text on the command line the queries come from standard input, one to a line, ending in
// CR LF or LF. VK9XX is marked as an exact callsign, so the shorter vk9x does not find it, nor
// does it fall back to the record VK, which is in the list.
TEST_F(CorvaneCli, LookupReadsQueriesFromStandardInput) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  const Result result = Run("lookup --tsv", "vk9xx\r\nvk9x\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "VK9XX: Christmas Island, Main Pfx: VK9X, Continent: OC, Approx Grid OH29\t-10.48\t"
            "105.63\t\t\n"
            "VK9X: , Main Pfx: , Continent: \t\t\t\t\n");
}

// Part of a country's name is enough for a match. The line of a search without a match holds four
// tabs and not even the query, so it can be told to its query by its place alone.
TEST_F(CorvaneCli, PlaceSearchWritesOnlyTheResultLine) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  const Result result = Run("lookup --place --tsv austral nowhere");
  EXPECT_EQ(result.out, "OC: Country: Australia, Main Prefix: VK\t\t\t\t\n\t\t\t\t\n");
}

// Two states need two different next steps: with neither file the operator must first fetch a
// country file, with a country file a rebuild is enough. Each of the three commands that read the
// list goes through both.
TEST_F(CorvaneCli, WithoutListTheMessageSaysWhatToDoNext) {
  const std::string noCountryFile =
      "corvane-cli: No country list in ./ and no country file to make one from: copy the sample "
      "country file " +
      kSample + " into ./, then run corvane-cli rebuild\n";
  const std::string noList = "corvane-cli: No country list in ./: run corvane-cli rebuild first\n";
  Write("log.adi", "<CALL:6>DL1ABC <EOR>\n");
  for (const char* command :
       {"lookup --dir . JA", "resolve --dir . DL1ABC", "check --dir . log.adi"}) {
    SCOPED_TRACE(command);
    // The command before this one left the country file in place; the first state needs it gone.
    fs::remove(dir_ / "cty.plist");
    const Result empty = Run(command);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, noCountryFile);
    Write("cty.plist", kCountryFile);
    const Result unconverted = Run(command);
    EXPECT_EQ(unconverted.status, 1);
    EXPECT_EQ(unconverted.err, noList);
    // A command that reads the list must not quietly make one itself.
    EXPECT_FALSE(fs::exists(dir_ / "ctylist.txt"));
  }
}

// The list is written directly, so that the latitude 36.4.0 reaches the lookup. The bad record
// costs its query the text as well as the position, the next query is answered as usual, and the
// status 1 remains as the sign of the error.
TEST_F(CorvaneCli, LookupReportsABadPositionAndGoesOn) {
  Write("ctylist.txt",
        "JA;JA;Japan;AS;36.4.0;-138.38;False;\r\nVK;VK;Australia;OC;-33.87;-151.21;False;\r\n");
  const Result result = Run("lookup --tsv ja vk");
  EXPECT_EQ(result.status, 1);
  // Without --dir the message gives the folder's full path, not "./".
  EXPECT_EQ(result.err, "corvane-cli: " + (dir_ / "ctylist.txt").string() +
                            ": query 'ja', record 'JA': '36.4.0' is not a valid floating point "
                            "value\n");
  EXPECT_EQ(result.out,
            "\t\t\t\t\nVK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\t"
            "-33.87\t151.21\t\t\n");
}

// A locator gives the south-west corner of its square, not the centre: jo01 is 51 and 0. In
// ar09xx99 the last two digits are accepted but do not move the result, which is the corner of
// AR09xx. The point just south-west of 0 0 must fall in II99; rounding towards zero would put it
// in JJ00.
TEST_F(CorvaneCli, GeometryCommandsPrintTheirNumbers) {
  struct Case {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"locator QG62LN jo01 ar09xx99",
       "-27.4583333333333\t152.916666666667\n51\t0\n"
       "89.9583333333333\t-178.083333333333\n"},
      {"grid -27.47 153.03", "QG62\n"},
      {"grid -- -0.0001 -0.0001", "II99\n"},
      {"bearing FN31PR 51.5 -0.12", "52\t5414\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// The hint names the general help as long as no known command was given, and that command's own
// help afterwards. An option that exists but belongs to other commands, such as --grid for
// rebuild, is wrong usage too.
TEST_F(CorvaneCli, WrongUsageExitsWithTwoAndPointsToTheHelp) {
  struct Case {
    const char* arguments;
    const char* help;  // the help the message points to
  } cases[] = {
      {"", "corvane-cli --help"},
      {"frobnicate", "corvane-cli --help"},
      {"lookup --bogus", "corvane-cli lookup --help"},
      {"grid 1", "corvane-cli grid --help"},
      {"bearing JO01 1", "corvane-cli bearing --help"},
      {"rebuild --grid JO01", "corvane-cli rebuild --help"},
      {"lookup --dir", "corvane-cli lookup --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    // The line breaks in the searched text make sure that the hint stands on a line of its own,
    // after the message and not inside it.
    EXPECT_NE(result.err.find("\nTry '" + std::string(c.help) + "'.\n"), std::string::npos)
        << result.err;
  }
}

// The message must quote the word that was refused and name the range it should lie in, so that
// the operator sees which of the two numbers is meant.
TEST_F(CorvaneCli, NumberThatIsNoNumberIsAUsageError) {
  const Result result = Run("grid north 0");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("'north'"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("latitude from -90 to 90"), std::string::npos) << result.err;
}

// The options of the commands, each of which a command's help names only when it is its own.
const std::vector<std::string> kCommandOptions = {"--dir",    "--grid",  "--place",
                                                  "--tsv",    "--units", "--format",
                                                  "--header", "--write", "--overwrite"};

TEST_F(CorvaneCli, EachCommandsHelpShowsItsUsageAndOnlyItsOwnOptions) {
  struct Case {
    std::string command;
    std::vector<std::string> options;  // of kCommandOptions
    std::vector<std::string> texts;    // its arguments and columns
  } cases[] = {
      {"rebuild", {"--dir"}, {"pfx-includes.txt"}},
      {"lookup", {"--dir", "--grid", "--place", "--tsv"}, {"[TEXT ...]"}},
      {"resolve",
       {"--dir", "--grid", "--units", "--format", "--header"},
       {"[CALL ...]", "Columns: call, status", "The rules"}},
      {"check",
       {"--dir", "--grid", "--units", "--format", "--header", "--write", "--overwrite"},
       {"LOG.adi", "Columns: call, qso"}},
      {"locator", {}, {"LOC ...", "JO01AB23"}},
      {"grid", {}, {"LAT LONG", "-90 to 90", "-180 to 180"}},
      {"bearing", {}, {"LOC LAT LONG", "-90 to 90", "-180 to 180"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Result help = Run(c.command + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // With position 0, rfind can match at the very start of the text and nowhere else.
    EXPECT_EQ(help.out.rfind("Usage: corvane-cli " + c.command + " ", 0), 0U) << help.out;
    for (const std::string& option : kCommandOptions) {
      const bool own = std::find(c.options.begin(), c.options.end(), option) != c.options.end();
      // The two directions are checked with different strength. The command's own option must
      // occur followed by a space, as a whole word; a foreign one must not occur even as part of a
      // longer word. For rebuild, "--dir " has to be there and "--grid" must be absent in any
      // form.
      EXPECT_EQ(help.out.find(own ? option + " " : option) != std::string::npos, own) << option;
    }
    for (const std::string& text : c.texts) {
      EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    EXPECT_NE(help.out.find("man corvane-cli"), std::string::npos);
    // The other ways to ask.
    EXPECT_EQ(Run(c.command + " -h").out, help.out);
    EXPECT_EQ(Run("help " + c.command).out, help.out);
  }
  // Asking for help on an unknown command counts as wrong usage, not as a request that was met.
  const Result unknown = Run("help frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("'frobnicate'"), std::string::npos) << unknown.err;
}

// Counts the lines of a text that begin with `start`.
std::size_t LinesBeginningWith(const std::string& text, const std::string& start) {
  std::size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0) ++count;
  }
  return count;
}

TEST_F(CorvaneCli, OverviewListsEveryCommandOnceAndVersionIsTheBuilds) {
  const Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* command :
       {"rebuild", "lookup", "resolve", "check", "locator", "grid", "bearing"}) {
    // The two spaces before and the one after tie the count to the line that lists the command, so
    // a name that turns up within another line's description is not counted.
    EXPECT_EQ(LinesBeginningWith(help.out, "  " + std::string(command) + " "), 1U) << command;
  }
  // The general help leaves the options to the help of each command, so none of them may appear
  // here.
  for (const std::string& option : kCommandOptions) {
    EXPECT_EQ(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.out.find("'corvane-cli COMMAND --help'"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("'man corvane-cli'"), std::string::npos) << help.out;
  EXPECT_EQ(Run("help").out, help.out);
  EXPECT_EQ(Run("-h").out, help.out);
  // The macro has to be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(Run("--version").out, "corvane-cli " CORVANE_BUILD_VERSION "\n");
}

// Counts the lines of a text that ends with a line break.
std::size_t LineCount(const std::string& text) {
  // A last line without a line break is not counted.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A list in which the record of ZZ has a latitude that is no number, among good ones.
constexpr const char* kListWithBadRecord =
    "JA;JA;Japan;AS;36.40;-138.38;False;\r\n"
    "VK;VK;Australia;OC;-33.87;-151.21;False;\r\n"
    "ZZ;ZZ;Bad Land;EU;1.2.3;5.00;False;\r\n";

// A script that pairs output lines with its queries relies on the count: 8 queries, 8 lines,
// whatever fails. The three zz queries each give their own message, so a repeated failure is not
// folded into one. XX, which is simply not found, adds none.
TEST_F(CorvaneCli, ErroringQueryStillPrintsItsLineInOrder) {
  Write("ctylist.txt", kListWithBadRecord);
  const std::string japan =
      "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96\t36.4\t138.38\t"
      "348" +
      kDegree + " / 168" + kDegree + "\t7295 KM\n";
  const std::string australia =
      "VK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\t-33.87\t151.21\t"
      "186" +
      kDegree + " / 6" + kDegree + "\t656 KM\n";
  const std::string failed = "\t\t\t\t\n";  // the boxes as the error left them
  const Result result = Run("lookup --tsv --grid QG62", "ja\nzz\nvk\nzz\nzz\nja\nxx\nvk\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(LineCount(result.out), 8U) << result.out;
  EXPECT_EQ(result.out, japan + failed + australia + failed + failed + japan +
                            "XX: , Main Pfx: , Continent: \t\t\t\t\n" + australia);
  EXPECT_EQ(LineCount(result.err), 3U) << result.err;
}

// Without --tsv a query's answer takes several lines. Of the failing zz nothing but the single
// empty line between the answers for JA and VK is to be seen; its country name must not slip
// through. With no grid there is no bearing line either.
TEST_F(CorvaneCli, ErroringQueryKeepsItsBlockInTheReadableLayout) {
  Write("ctylist.txt", kListWithBadRecord);
  const Result result = Run("lookup ja zz vk");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96\n"
            "  Lat 36.4  Long 138.38\n"
            "\n"
            "VK: Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56\n"
            "  Lat -33.87  Long 151.21\n");
}

// The locators fail by length (3, 5, 7, 9 or 2 characters where 4, 6 or 8 are taken), by range (S
// is past the last field letter R, Y past the last subsquare letter X) or by a digit where a
// letter belongs and the reverse. A decimal comma is no number. The '' cases pass a real empty
// argument, because CliWords keeps it as a word.
TEST_F(CorvaneCli, TypedInputThatIsNotWellFormedIsAUsageError) {
  struct Case {
    const char* arguments;
    const char* expected;  // part of the message
  } cases[] = {
      {"rebuild --dir ''", "--dir"},
      {"lookup --dir '' JA", "--dir"},
      {"locator JO0", "Maidenhead locator"},
      {"locator JO01A", "Maidenhead locator"},
      {"locator JO01AB2", "Maidenhead locator"},
      {"locator JO01AB234", "Maidenhead locator"},
      {"locator SA00", "Maidenhead locator"},
      {"locator J001", "Maidenhead locator"},
      {"locator JOA1", "Maidenhead locator"},
      {"locator JO01YA", "Maidenhead locator"},
      {"locator JO01A1", "Maidenhead locator"},
      {"locator JO01AAA0", "Maidenhead locator"},
      {"locator JO01 ''", "Maidenhead locator"},
      {"grid 90.5 0", "latitude from -90 to 90"},
      {"grid -- -91 0", "latitude from -90 to 90"},
      {"grid 0 180.001", "longitude from -180 to 180"},
      {"grid -- 0 -181", "longitude from -180 to 180"},
      {"grid 0,5 0", "latitude from -90 to 90"},
      {"bearing FN 0 0", "Maidenhead locator"},
      {"bearing FN31 95 0", "latitude from -90 to 90"},
      {"bearing FN31 0 east", "longitude from -180 to 180"},
      {"lookup --grid JO0 JA", "Maidenhead locator"},
      {"lookup --grid '' JA", "Maidenhead locator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    // Nothing may be printed before all the input is checked: "locator JO01 ''" gives no line for
    // the good JO01 either.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
  // An empty folder name with a slash added would mean the root folder, so this makes sure that
  // "rebuild --dir ''" wrote no list there.
  EXPECT_FALSE(fs::exists("/ctylist.txt"));
}

// At 180 the plain arithmetic would pass the end of the letters: (180 + 180) / 20 = 18, one beyond
// R, which is 17. The upper edges therefore belong to the last square, RR99, while the lower edges
// start the first one, AA00. The longitude comes first in a locator, so "-90 180" gives RA90.
TEST_F(CorvaneCli, TypedInputAtTheLimitsIsTaken) {
  struct Case {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"grid 90 180", "RR99\n"},  // the last square, which locator reads back
      {"grid 90 -180", "AR09\n"},
      {"grid -- -90 180", "RA90\n"},
      {"grid -- -90 -180", "AA00\n"},
      {"locator rr99xx99 AA00aa00", "89.9583333333333\t179.916666666667\n-90\t-180\n"},
      {"bearing fn31pr -90 -180", "180\t14632\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// The slash after the name is added by the program; the reason that follows is the system's own
// and depends on the platform.
TEST_F(CorvaneCli, FolderThatIsNoFolderIsReportedAsSuch) {
  Write("plain", "not a folder");
  for (const char* command : {"rebuild", "lookup JA"}) {
    SCOPED_TRACE(command);
    const Result result = Run(std::string(command) + " --dir plain");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "corvane-cli: Cannot enter folder \"plain/\". " + kNotAFolder + "\n");
  }
}

// Linux only: a folder without permissions is a POSIX mode, which Windows does not have.
#ifndef _WIN32
TEST_F(CorvaneCli, FolderThatCannotBeEnteredIsReportedAsSuch) {
  // Root is not held back by the permission bits, so the folder would be entered and the test
  // would fail for no fault of the program.
  if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
  fs::create_directory(dir_ / "inner");
  fs::permissions(dir_ / "inner", fs::perms::none);
  const Result lookup = Run("lookup --dir inner JA");
  const Result rebuild = Run("rebuild --dir inner");
  // Given back before the checks, because TearDown has to open the folder in order to remove it.
  fs::permissions(dir_ / "inner", fs::perms::owner_all);
  EXPECT_EQ(lookup.status, 1);
  EXPECT_EQ(lookup.err, "corvane-cli: Cannot enter folder \"inner/\". Permission denied\n");
  EXPECT_EQ(rebuild.status, 1);
  EXPECT_EQ(rebuild.err, "corvane-cli: Cannot enter folder \"inner/\". Permission denied\n");
}

// A FIFO waits for a writer when it is opened, and a device such as /dev/zero never ends: the
// country file and the settings file are refused as the other files are, never waited on. A
// run that waits fails the test when its timeout kills it.
TEST_F(CorvaneCli, FilesThatAreNoRegularFilesAreRefusedNotWaitedOn) {
  Write("cty.plist", kCountryFile);
  // The list is made while the country file is still a regular file. The cases below then need the
  // country file for the zones alone, and lookup does not need it at all.
  ASSERT_EQ(Run("rebuild").status, 0);
  Write("log.adi", "<CALL:6>JA1ABC <QSO_DATE:8>20240315 <TIME_ON:4>1200 <EOR>\n");
  const std::string japan =
      "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96\t36.4\t138.38\t\t\n";
  const std::string zonesFifo =
      "corvane-cli: Cannot read zones from \"./cty.plist\". It is a FIFO, not a regular file; "
      "zones and UTC offsets are left empty.\n";
  const struct {
    const char* name;
    const char* file;
    const char* device;  // linked to as the file; none: the file is a FIFO
    const char* command;
    std::string err;
  } cases[] = {
      {"country file as FIFO: resolve", "cty.plist", nullptr, "resolve --dir . --format tsv JA1ABC",
       zonesFifo},
      {"country file as FIFO: check", "cty.plist", nullptr, "check --dir . --format tsv log.adi",
       zonesFifo},
      {"settings file as FIFO: lookup", "ZELTOX.conf", nullptr, "lookup --tsv JA", ""},
      {"settings file as FIFO: resolve", "ZELTOX.conf", nullptr, "resolve --format tsv JA1ABC", ""},
      {"settings file linked to /dev/zero: lookup", "ZELTOX.conf", "/dev/zero", "lookup --tsv JA",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Zones kept by an earlier case could stand in for those of the country file, and the message
    // about the FIFO might then not appear.
    fs::remove_all(dir_ / ".cache");
    // mkfifo and create_symlink both fail on a name that is taken, so the two names are freed
    // first. For a symbolic link, remove takes away the link and leaves the device alone. The
    // country file is then written anew for the cases that are about the settings file.
    fs::remove(dir_ / "cty.plist");
    fs::remove(dir_ / "ZELTOX.conf");
    if (std::string(c.file) != "cty.plist") Write("cty.plist", kCountryFile);
    if (c.device == nullptr) {
      // The owner may read and write the FIFO, so it is refused for its kind and not for its
      // permissions.
      ASSERT_EQ(::mkfifo((dir_ / c.file).c_str(), 0600), 0);
    } else {
      fs::create_symlink(c.device, dir_ / c.file);
    }
    // Twenty seconds instead of the usual 120, since a program that waits here would wait until it
    // is killed; RunCli then gives -1.
    const Result result = corvane::testing::RunCli(dir_, c.command, "", std::chrono::seconds(20));
    EXPECT_NE(result.status, -1);
    if (std::string(c.command).starts_with("lookup")) {
      EXPECT_EQ(result.out, japan);
    }
    if (std::string(c.command).starts_with("resolve")) {
      EXPECT_TRUE(result.out.starts_with("JA1ABC\tresolved\t")) << result.out;
    }
    if (std::string(c.command).starts_with("check")) {
      EXPECT_TRUE(result.out.starts_with("JA1ABC\t1\t")) << result.out;
      // The summary follows on standard error.
      EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
    } else {
      // A settings file that is refused brings no message: the run goes on as if no grid were
      // stored. A refused country file is reported, and the answer still comes.
      EXPECT_EQ(result.err, c.err);
    }
  }
}
#endif

// Three failures that need different messages: a correction file that cannot be read, a folder
// that does not exist, and a folder without a country file. The last two also show that "sub/" and
// "sub" are treated alike, with exactly one slash in the message.
TEST_F(CorvaneCli, RebuildErrorNamesTheFileThatFailed) {
  Write("cty.plist", kCountryFile);
  fs::create_directory(dir_ / "pfx-excludes.txt");  // read as a file, it fails
  const Result result = Run("rebuild --dir .");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "corvane-cli: ./pfx-excludes.txt: File access denied\n");
  const Result missing = Run("rebuild --dir sub/", "");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "corvane-cli: Cannot enter folder \"sub/\". " + kNoSuchFolder + "\n");
  fs::create_directory(dir_ / "sub");
  EXPECT_EQ(Run("rebuild --dir sub").err,
            "corvane-cli: sub/cty.plist: File not found; copy the "
            "sample country file " +
                kSample + " into sub/, then run corvane-cli rebuild\n");
}

TEST_F(CorvaneCli, TsvFieldsHoldNoTabOrLineBreak) {
  Write("cty.plist", kCountryFile);
  ASSERT_EQ(Run("rebuild").status, 0);
  // Arguments take precedence: the text on standard input yields no line here. The tab and the
  // line break inside the quoted arguments become spaces, as they would otherwise split one record
  // into more fields or lines.
  const Result result = Run("lookup --tsv 'JA\tX' 'VK\nY'", "JA\tZ\rW\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "JA X: , Main Pfx: , Continent: \t\t\t\t\n"
            "VK Y: , Main Pfx: , Continent: \t\t\t\t\n");
  // The same input without arguments is read. The LF ends the query, while the lone CR within it
  // becomes a space like the tab.
  const Result piped = Run("lookup --tsv", "JA\tZ\rW\n");
  EXPECT_EQ(piped.out, "JA Z W: , Main Pfx: , Continent: \t\t\t\t\n");
}

TEST_F(CorvaneCli, RebuildWarnsAboutIncludeLinesThatAddAnEmptyRecord) {
  Write("cty.plist", kCountryFile);
  Write("pfx-includes.txt", "# mine\r\n*ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;\r\n*\r\n*;\r\n");
  const Result result = Run("rebuild --dir .");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "6\n");  // the list itself takes both lines as before
  EXPECT_EQ(result.err,
            "corvane-cli: ./pfx-includes.txt:3: warning: the line adds a record with an empty "
            "key, which ends every lookup with no result\n"
            "corvane-cli: ./pfx-includes.txt:4: warning: the line adds a record with an empty "
            "key, which ends every lookup with no result\n");
}

}  // namespace
