// The real window driven by key and mouse events, in a temporary working folder (the program's
// data folder) and a temporary configuration folder (its settings), with the message boxes,
// the conversion's pause and the end of the application recorded instead of shown or done.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <random>

#include "app/form1.h"
#include "app/window_texts.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "tests/bearing_cases.h"
#include "tests/window/window_support.h"

using corvane::TForm1;
using corvane::testing::DropSizeHintWarnings;
using corvane::testing::previousMessageHandler;
using corvane::testing::UrlRecorder;

namespace {

// The list file of the lookup tests.
const QByteArrayList kRecords = {
    "G;G;England;EU;51.5;0.12;False;",         "JA;JA;Japan;AS;35.68;-139.77;False;",
    "K;K;United States;NA;40.71;74.01;False;", "VK;VK;Australia;OC;-33.87;-151.21;False;",
    "XE;XE;East Point;AF;0.0;-10.0;False;",    "XN;XN;North Point;AF;10.0;0.0;False;",
    "XS;XS;South Point;AF;-10.0;0.0;False;",   "XW;XW;West Point;AF;0.0;10.0;False;",
    "ZZ9;ZZ9;Bad Land;EU;4.5x;1.5;False;",
};

// What the result line shows after "VK: ". The grid follows from the record's position, whose
// longitude is stored positive to the west: -151.21 is 151.21 east. In the Maidenhead system
// (151.21 + 180) / 20 gives field 16, Q, and the remaining 11.21 / 2 gives 5; (-33.87 + 90) / 10
// gives field 5, F, and the rest gives 6, hence QF56.
const QString kAustralia =
    QStringLiteral("Australia, Main Pfx: VK, Continent: OC, Approx Grid QF56");
// The rest of the result line when the list holds no match: the labels stay, their values are
// empty, and there is no "Approx Grid" part.
const QString kNoCountry = QStringLiteral(", Main Pfx: , Continent: ");

// Builds one entry in property list form. The numbers are passed as text, so they reach the list
// file digit for digit, and the false ExactCallsign is what the tests expect as "False" at the end
// of a list record.
QByteArray PlistEntry(const char* key, const char* country, const char* prefix,
                      const char* continent, const char* lat, const char* lon) {
  // The chain has to begin with a QByteArray: two plain char pointers cannot be added.
  return QByteArray("\t<key>") + key + "</key>\n\t<dict>\n" +                //
         "\t\t<key>Country</key>\n\t\t<string>" + country + "</string>\n" +  //
         "\t\t<key>Prefix</key>\n\t\t<string>" + prefix + "</string>\n" +    //
         "\t\t<key>Continent</key>\n\t\t<string>" + continent + "</string>\n" +
         "\t\t<key>Latitude</key>\n\t\t<real>" + lat + "</real>\n" +  //
         "\t\t<key>Longitude</key>\n\t\t<real>" + lon + "</real>\n" +
         "\t\t<key>ExactCallsign</key>\n\t\t<false/>\n\t</dict>\n";
}

// A country file of three entries.
QByteArray CountryFile() {
  // The entries stand in the order VK, JA, G, while the tests expect G, JA, VK in the list file,
  // so a conversion that merely kept the order of the country file would fail.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
         PlistEntry("VK", "Australia", "VK", "OC", "-33.87", "-151.21") +
         PlistEntry("JA", "Japan", "JA", "AS", "35.68", "-139.77") +
         PlistEntry("G", "England", "G", "EU", "51.5", "0.12") + "</dict>\n</plist>\n";
}

}  // namespace

// Runs one window per test function or data row. QtTest calls the private slots by name:
// initTestCase once, init before and cleanup after each test, and a slot ending in _data to supply
// the rows of its namesake. The helpers are no slots, so they are not run as tests. A test writes
// its files and settings first, then calls Start(), drives the window and compares boxes, files
// and the recorded lists. QVERIFY and QCOMPARE return from the function they stand in, so Start()
// hands its result back for the test to check.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  // Lookups.
  void lookupFillsResultBoxes_data();
  void lookupFillsResultBoxes();
  void bearingAndDistanceFromMyGrid_data();
  void bearingAndDistanceFromMyGrid();
  void placeModeWritesOnlyTheResultLine();
  void triggerKeys_data();
  void triggerKeys();
  void keyAfterTenCharactersLooksUpTheTen_data();
  void keyAfterTenCharactersLooksUpTheTen();
  void deleteKeyEmptiesCallsignBox();
  void keysThatTypeNoCharacter_data();
  void keysThatTypeNoCharacter();
  void upperCasingKeepsEveryCharacter_data();
  void upperCasingKeepsEveryCharacter();
  void doubleClickEmptiesCallsignAndResultBoxes();
  void errorInLookupIsReportedAndWindowGoesOn();

  // My Grid, size and focus.
  void myGridConvertsAtFourSixAndEightCharacters();
  void minimumWidthFollowsMyGridAtNextResize();
  void heightIsFixedAndWidthBounded();
  void tabCyclesThroughTheFiveControlsThenTheLinks();
  void controlsHaveAccessibleNamesAndDescriptions_data();
  void controlsHaveAccessibleNamesAndDescriptions();

  // Links and ReBuild.
  void weblinkCopiesTheAddress();
  void documentLinksOpenThePdfInTheWorkingFolder();
  void rebuildConvertsTheCountryFile();
  void countBoxIsSeenEmptyDuringTheConversionPause();
  void updateFromTheWebLinksMenuOrCtrlUReplacesTheListWhenInPlace();
  void failedUpdateSaysWhatFailedAndKeepsTheList();

  // Start-up.
  void firstRunInEmptyFolder();
  void startupConvertsAndCorrectsWhenTimesDiffer();
  void startupReportsMissingCountryFile();
  void bannerFromCopyrightFile();
  void unreadableCopyrightFileLeavesBanner();
  void settingsAreRestored();
  void unusableSettingsGiveDefaults();
  void corruptSettingsFileIsSetAsideAndReplaced_data();
  void corruptSettingsFileIsSetAsideAndReplaced();
  void plainSettingsFileWithCommentsIsRead();
  void outerGeometryIsStoredAndRestored();
  void positionOffEveryScreenGivesDefault();
  void positionNearTheIntegerLimits_data();
  void positionNearTheIntegerLimits();
  void waitForAnotherRunIsShownAndTheWindowStaysResponsive();
  void failedWaitStillLoadsTheListFile();
  void closingDuringTheWaitEndsIt();

  // Shutdown.
  void exitSavesOnceAndQuits();
  void closingSavesOnce();
  void failedSaveIsReportedAndWindowStillCloses();
  void closingBeforeStartUpSavesNothing();
  void errorBoxesAreTitledWithTheApplicationName();
  void messageBoxesAreWideEnoughForTheirTitle_data();
  void messageBoxesAreWideEnoughForTheirTitle();

 private:
  bool Start();
  void StartWithList(const QString& grid = {}, const QByteArrayList& records = kRecords);
  void Lookup(const QString& typed);
  void TypeGrid(const QString& grid);
  void WriteFile(const QString& name, const QByteArray& bytes);
  QByteArray ReadFile(const QString& name) const;
  QString WorkPath(const QString& name) const { return work_->filePath(name); }
  QString SettingsPath() const { return config_->filePath(QStringLiteral("ZELTOX.conf")); }
  void WriteSettings(const QStringList& lines);
  QMap<QString, QString> StoredSettings() const;
  std::string ListFileTime() const;
  // Design pixels to screen pixels across, as the window scales them.
  int Across(int designPixels) const;

  // The folder the test program was started in; cleanup() returns to it before the working folder
  // is deleted.
  QString startFolder_;
  // Both folders are made anew by init(); destroying a QTemporaryDir deletes the folder with its
  // contents, so no file carries over from one test to the next.
  std::unique_ptr<QTemporaryDir> work_;
  std::unique_ptr<QTemporaryDir> config_;
  // The window under test. Its services capture this object and write to the members below, so the
  // window has to be gone before they are.
  std::unique_ptr<TForm1> form_;
  QStringList errors_;
  QStringList messages_;
  // The length in milliseconds of each pause the window asked for, in order; the pauses themselves
  // are not slept through.
  QList<qint64> waits_;
  std::function<void()> onWait_;  // what the test looks at during the conversion's pause
  // How often the window asked for the end of the application. Exit does so; closing the window
  // does not.
  int quits_ = 0;
  // Read by Start() when it fills the services, so a test that wants a shorter wait sets it before
  // starting.
  std::chrono::milliseconds folderLockWait_ = corvane::kFolderLockWait;
};

// Sets what holds for the whole run and needs no renewal between tests.
void WindowTest::initTestCase() {
  // The handler that was in place until now is kept, because DropSizeHintWarnings hands on to it
  // whatever it does not drop.
  previousMessageHandler = qInstallMessageHandler(DropSizeHintWarnings);
  // Several tests close the window, and the same application object serves the tests after them.
  // With Qt's default, closing the last window would ask the application to quit.
  QApplication::setQuitOnLastWindowClosed(false);
  // Has to be read before the first init() changes the current folder.
  startFolder_ = QDir::currentPath();
}

// Gives the coming test empty folders and empty records, so that what it compares stems from its
// own window alone.
void WindowTest::init() {
  // A blank in the working folder's name, as in many users' folders.
  work_ =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/corvane work-XXXXXX"));
  // Kept apart from the working folder, so that the settings file does not turn up among the data
  // files.
  config_ = std::make_unique<QTemporaryDir>();
  QVERIFY(work_->isValid() && config_->isValid());
  // Start() tells the window no path: it finds ctylist.txt, cty.plist and the others through the
  // current folder, and WorkPath() names the same files for the test.
  QVERIFY(QDir::setCurrent(work_->path()));
  // Has to be set before the window is built, so that it reads and writes the file SettingsPath()
  // names and not the settings of the user who runs the tests.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  errors_.clear();
  messages_.clear();
  waits_.clear();
  onWait_ = nullptr;
  quits_ = 0;
  // Undoes the shorter wait that failedWaitStillLoadsTheListFile sets.
  folderLockWait_ = corvane::kFolderLockWait;
}

// Runs after a failed test too, so it copes with a window or folder that was not made: reset() on
// an empty pointer does nothing. The order matters: hook, window, current folder, then the folders
// themselves.
void WindowTest::cleanup() {
  // The hook may refer to local variables of the test, which are gone by now; the window must not
  // be able to call it while it is being destroyed.
  onWait_ = nullptr;
  // The window goes while its files and settings folder still exist.
  form_.reset();
  // The process leaves the working folder before that is deleted; otherwise it would be left in a
  // folder that no longer exists.
  QDir::setCurrent(startFolder_);
  work_.reset();
  config_.reset();
}

// Opens the window with services that record instead of showing or doing. The start-up sequence
// begins when the window is activated, not when it is built, so the function waits for that while
// handling events. It returns false if the window does not become active in time. Files, settings,
// onWait_ and folderLockWait_ that the start-up is to see must be in place before the call.
bool WindowTest::Start() {
  corvane::FormServices services;
  services.ShowError = [this](const QString& text) { errors_ << text; };
  services.ShowMessage = [this](const QString& title, const QString& text) {
    // Title and text are joined into one string, as in "Weblink: Link copied to clipboard, paste
    // into browser", so a single comparison covers both.
    messages_ << title + QStringLiteral(": ") + text;
  };
  services.Wait = [this](std::chrono::milliseconds duration) {
    waits_ << duration.count();
    // Runs inside the window's pause, the one moment a test can look at the window in the middle
    // of a conversion. It is empty in most tests, and calling an empty std::function would throw.
    if (onWait_) onWait_();
  };
  services.Quit = [this] { ++quits_; };
  services.FolderLockWait = folderLockWait_;
  form_ = std::make_unique<TForm1>(services);
  form_->show();
  return QTest::qWaitForWindowActive(form_.get());
}

// Starts on the fixture list file, remembered as unchanged so that it is loaded as it is.
void WindowTest::StartWithList(const QString& grid, const QByteArrayList& records) {
  // Lines end in CR LF, the last one included, which is the form the tests expect the program to
  // write as well.
  WriteFile(QStringLiteral("ctylist.txt"), records.join("\r\n") + "\r\n");
  // The order matters: the time is read from the file just written. If the remembered time
  // differed, the start-up would convert the country file, as
  // startupConvertsAndCorrectsWhenTimesDiffer shows, and without a cty.plist it would report an
  // error.
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime()),
                 QStringLiteral("Kelvo2Grid=") + grid});
  QVERIFY(Start());
  // The count box shows that the records were loaded: 9 for kRecords.
  QCOMPARE(form_->Edit5->text(), QString::number(records.size()));
}

// Types at the caret, so text left in the box would come first. The text should not exceed ten
// characters: the key after the tenth starts a lookup of its own, as
// keyAfterTenCharactersLooksUpTheTen shows.
void WindowTest::Lookup(const QString& typed) {
  QTest::keyClicks(form_->Edit1, typed);
  QTest::keyClick(form_->Edit1, Qt::Key_Return);
}

// Empties the box first, then sends real key events, because the grid is converted to a position
// while it is being typed.
void WindowTest::TypeGrid(const QString& grid) {
  form_->Edit2->clear();
  QTest::keyClicks(form_->Edit2, grid);
}

// Replaces the whole file. It is opened without the Text flag, so CR LF pairs arrive unchanged on
// disk, and it is closed when the function returns, so the window can read it straight afterwards.
void WindowTest::WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(WorkPath(name));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Returns "<missing>" for a file that cannot be opened, which keeps it apart from one that is
// there but empty; firstRunInEmptyFolder relies on the difference.
QByteArray WindowTest::ReadFile(const QString& name) const {
  QFile file(WorkPath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the settings file by one section holding the given lines. They are written as they
// stand, so a caller has to put a value in quotes where the INI format needs it.
void WindowTest::WriteSettings(const QStringList& lines) {
  QFile file(SettingsPath());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("[ZELTOX]\n" + lines.join(QLatin1Char('\n')).toUtf8() + "\n");
}

// Reads the file through a new QSettings object, independent of the window. Keys come out as
// "section/key", for example "ZELTOX/Kelvo2Left". The map sorts them, so the lists that tests
// compare with keys() have to be in alphabetical order.
QMap<QString, QString> WindowTest::StoredSettings() const {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  QMap<QString, QString> values;
  for (const QString& group : settings.childGroups()) {
    // Has to be paired with endGroup(), or the next section would be looked up inside this one.
    settings.beginGroup(group);
    for (const QString& key : settings.childKeys()) {
      values.insert(group + QLatin1Char('/') + key, settings.value(key).toString());
    }
    settings.endGroup();
  }
  return values;
}

// The list file's time in the form that Kelvo2LastFile remembers. It belongs to the file as it is
// now, so it has to be asked for again after the file is rewritten.
std::string WindowTest::ListFileTime() const {
  return corvane::platform::FileTimeOfDay(WorkPath(QStringLiteral("ctylist.txt")).toStdString());
}

// Takes the scale from the window's largest width, which is 630 design pixels: with a maximum of
// 945 the scale is 1.5, and 350 design pixels give 525. The window must exist.
int WindowTest::Across(int designPixels) const {
  return qRound(designPixels * form_->maximumWidth() / 630.0);
}

// Lookups ------------------------------------------------------------------------------------

void WindowTest::lookupFillsResultBoxes_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("boxes");  // Edit4, Edit7, Edit8, Edit11, Edit12

  // Typed in small letters and shown in capitals. The record's longitude -151.21 appears as
  // 151.21, since the box counts east as positive.
  QTest::newRow("without My Grid no bearing")
      << QString() << "vk" << QStringList{"VK: " + kAustralia, "-33.87", "151.21", "", ""};
  // QG62 stands for the corner at latitude -28, longitude 152. Sydney's region lies almost due
  // south of it, hence 186°, and the way back is 186 - 180 = 6°.
  QTest::newRow("with My Grid bearing and distance")
      << "QG62"
      << "vk" << QStringList{"VK: " + kAustralia, "-33.87", "151.21", "186° / 6°", "656 KM"};
  // Enter in an empty box still runs a lookup: the callsign before the colon is empty and nothing
  // follows it, not even the labels of kNoCountry.
  QTest::newRow("empty box")  //
      << "QG62"
      << "" << QStringList{": ", "", "", "", ""};
  QTest::newRow("no country: no position, no bearing")
      << "QG62"
      << "QQ" << QStringList{"QQ: " + kNoCountry, "", "", "", ""};
}

void WindowTest::lookupFillsResultBoxes() {
  QFETCH(QString, grid);
  QFETCH(QString, typed);
  QFETCH(QStringList, boxes);
  StartWithList(grid);

  Lookup(typed);

  const TForm1& form = *form_;
  QCOMPARE((QStringList{form.Edit4->text(), form.Edit7->text(), form.Edit8->text(),
                        form.Edit11->text(), form.Edit12->text()}),
           boxes);
  // A lookup that succeeds empties the callsign box, ready for the next one;
  // errorInLookupIsReportedAndWindowGoesOn covers one that fails.
  QCOMPARE(form.Edit1->text(), QString());
  QVERIFY(errors_.isEmpty());
}

void WindowTest::bearingAndDistanceFromMyGrid_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QString>("callsign");
  QTest::addColumn<QString>("bearing");
  QTest::addColumn<QString>("distance");

  // The index ties a row to its record: BearingKey(i) is the callsign to type and BearingRecord(i)
  // the line that the test below puts into the list for it.
  for (std::size_t i = 0; i < std::size(corvane::testing::kBearingCases); ++i) {
    const corvane::testing::BearingCase& c = corvane::testing::kBearingCases[i];
    const QByteArray name = QByteArray(c.grid) + " to " + c.lat + " " + c.lon;
    QTest::newRow(name.constData())
        << QString::fromLatin1(c.grid) << QString::fromStdString(corvane::testing::BearingKey(i))
        << QStringLiteral("%1° / %2°").arg(c.bearing).arg(c.reciprocal)
        << QStringLiteral("%1 KM").arg(c.distance);
  }
}

// The list holds the records of all cases, not just the one of the row, so the lookup also has to
// pick the right one among them.
void WindowTest::bearingAndDistanceFromMyGrid() {
  QFETCH(QString, grid);
  QFETCH(QString, callsign);
  QFETCH(QString, bearing);
  QFETCH(QString, distance);
  QByteArrayList records;
  for (std::size_t i = 0; i < std::size(corvane::testing::kBearingCases); ++i) {
    records << QByteArray::fromStdString(corvane::testing::BearingRecord(i));
  }
  // Starts without a stored grid, so that the bearing comes from the grid typed next and not from
  // the settings.
  StartWithList({}, records);

  // Typed in small letters; the comparison of the box with the table's own spelling then covers
  // the conversion to capitals too.
  TypeGrid(grid.toLower());
  Lookup(callsign);

  QCOMPARE(form_->Edit2->text(), grid);
  QCOMPARE(form_->Edit11->text(), bearing);
  QCOMPARE(form_->Edit12->text(), distance);
}

void WindowTest::placeModeWritesOnlyTheResultLine() {
  StartWithList(QStringLiteral("JO01"));
  // Fills the position and bearing boxes with Japan's values, so that a place lookup that touched
  // them would be noticed.
  Lookup(QStringLiteral("JA"));
  const QStringList before{form_->Edit7->text(), form_->Edit8->text(), form_->Edit11->text(),
                           form_->Edit12->text()};
  QTest::mouseClick(form_->CheckBox2, Qt::LeftButton);
  // Without the mode switched on, the next lookup would search for a callsign.
  QVERIFY(form_->CheckBox2->isChecked());

  // A piece from the middle of "Australia": a place is found by any part of its name, in whatever
  // case it is typed.
  Lookup(QStringLiteral("stral"));

  QCOMPARE(form_->Edit4->text(), QStringLiteral("OC: Country: Australia, Main Prefix: VK"));
  QCOMPARE((QStringList{form_->Edit7->text(), form_->Edit8->text(), form_->Edit11->text(),
                        form_->Edit12->text()}),
           before);
  // Had the boxes been empty to begin with, finding them unchanged would prove little.
  QVERIFY(!before.contains(QString()));
  QCOMPARE(form_->Edit1->text(), QString());
}

void WindowTest::triggerKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("looksUp");
  QTest::addColumn<QString>("callsignAfter");

  QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << "";
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "";
  QTest::newRow("Ctrl+I types a tab") << int(Qt::Key_I) << int(Qt::ControlModifier) << true << "";
  QTest::newRow("Tab only moves on") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false << "VK";
  QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << "VK";
  QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false << "V";
  QTest::newRow("letter") << int(Qt::Key_Z) << int(Qt::NoModifier) << false << "VKZ";
}

void WindowTest::triggerKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, looksUp);
  QFETCH(QString, callsignAfter);
  StartWithList();
  // Two characters, well below ten, so that a lookup can come from the tested key alone.
  QTest::keyClicks(form_->Edit1, QStringLiteral("VK"));

  QTest::keyClick(form_->Edit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

  // A single blank is what the result box holds from the start until the first lookup; it is not
  // the empty text that a double click leaves.
  QCOMPARE(form_->Edit4->text(), looksUp ? "VK: " + kAustralia : QStringLiteral(" "));
  QCOMPARE(form_->Edit1->text(), callsignAfter);
}

void WindowTest::keyAfterTenCharactersLooksUpTheTen_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("callsignAfter");

  // The ten characters are looked up and removed first, then the letter is typed into the empty
  // box as the start of the next callsign.
  QTest::newRow("letter stays alone in the box") << int(Qt::Key_X) << "X";
  // The box has already been emptied by the lookup when the key takes effect, so there is nothing
  // left for it to delete.
  QTest::newRow("Backspace deletes nothing") << int(Qt::Key_Backspace) << "";
  QTest::newRow("Escape") << int(Qt::Key_Escape) << "";
  QTest::newRow("Enter") << int(Qt::Key_Return) << "";
}

void WindowTest::keyAfterTenCharactersLooksUpTheTen() {
  QFETCH(int, key);
  QFETCH(QString, callsignAfter);
  StartWithList();
  QTest::keyClicks(form_->Edit1, QStringLiteral("G3ABCDEFGH"));
  QCOMPARE(form_->Edit4->text(), QStringLiteral(" "));  // ten characters start nothing

  QTest::keyClick(form_->Edit1, Qt::Key(key));

  // No country, although the list holds G: this callsign is not matched by its first letter.
  QCOMPARE(form_->Edit4->text(), "G3ABCDEFGH: " + kNoCountry);
  QCOMPARE(form_->Edit1->text(), callsignAfter);
}

void WindowTest::deleteKeyEmptiesCallsignBox() {
  StartWithList();
  QTest::keyClicks(form_->Edit1, QStringLiteral("VK1ABC"));
  // With the caret at the start, a plain line edit would delete just the V and leave "K1ABC"; here
  // Delete empties the whole box.
  QTest::keyClick(form_->Edit1, Qt::Key_Home);

  QTest::keyClick(form_->Edit1, Qt::Key_Delete);

  QCOMPARE(form_->Edit1->text(), QString());
}

void WindowTest::keysThatTypeNoCharacter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");  // the key's text, as the keyboard gives it
  QTest::addColumn<bool>("looksUp");
  QTest::addColumn<QString>("callsignAfter");

  // Exactly ten characters, the length at which the next typed character starts a lookup.
  const QString ten = QStringLiteral("G3ABCDEFGH");
  const int none = int(Qt::NoModifier);
  const int alt = int(Qt::AltModifier);
  // Delete arrives with a text of its own, character 127, so a test for "the key has text" would
  // take it for typing.
  QTest::newRow("Delete after ten: no lookup, emptied on release")
      << ten << int(Qt::Key_Delete) << none << "\x7f" << false << "";
  // The event carries "x" although Alt is down. Whether a key types something therefore cannot be
  // judged by its text alone; the modifiers count as well.
  QTest::newRow("Alt+letter after ten: no lookup, nothing typed")
      << ten << int(Qt::Key_X) << alt << "x" << false << ten;
  QTest::newRow("Alt+letter below ten types nothing")
      << "VK" << int(Qt::Key_X) << alt << "x" << false << "VK";
  QTest::newRow("Alt+digit below ten types nothing")
      << "VK" << int(Qt::Key_1) << alt << "1" << false << "VK";
  // A character beyond ASCII counts as typing and starts the lookup like any letter.
  QTest::newRow("sharp s after ten looks up and stays alone")
      << ten << int(Qt::Key_ssharp) << none << "\u00df" << true << "\u00df";
  QTest::newRow("sharp s below ten is typed")
      << "VK" << int(Qt::Key_ssharp) << none << "\u00df" << false << "VK\u00df";
}

void WindowTest::keysThatTypeNoCharacter() {
  QFETCH(QString, typed);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  QFETCH(bool, looksUp);
  QFETCH(QString, callsignAfter);
  StartWithList();
  QTest::keyClicks(form_->Edit1, typed);

  // Sends press and release with the text spelled out, which keyClick would derive from the key by
  // itself; the rows need to control key, text and modifiers separately.
  QTest::sendKeyEvent(QTest::Click, form_->Edit1, Qt::Key(key), text,
                      Qt::KeyboardModifiers(modifiers));

  QCOMPARE(form_->Edit4->text(), looksUp ? typed + ": " + kNoCountry : QStringLiteral(" "));
  QCOMPARE(form_->Edit1->text(), callsignAfter);
}

void WindowTest::upperCasingKeepsEveryCharacter_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");

  QTest::newRow("callsign box") << "Edit1"
                                << "stra\u00dfe"
                                << "STRA\u00dfE";
  // The capital of the last letter, U+00FF, is U+0178, which lies outside Latin-1 and would be
  // lost in any step that went through single bytes.
  QTest::newRow("callsign box, accented letters") << "Edit1"
                                                  << "\u00e9\u00fc\u00ff"
                                                  << "\u00c9\u00dc\u0178";
  QTest::newRow("My Grid") << "Edit2"
                           << "jo\u00df1"
                           << "JO\u00df1";
}

void WindowTest::upperCasingKeepsEveryCharacter() {
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  StartWithList();
  // The boxes are found by object name because the data rows carry the name as text.
  auto* edit = form_->findChild<QLineEdit*>(box);
  QVERIFY(edit);

  for (const QChar character : typed) {  // as a keyboard types it, beyond ASCII too
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(character.toUpper().unicode()),
                        QString(character), Qt::NoModifier);
  }

  QCOMPARE(edit->text(), shown);
  // Replacing the text by its capitals must not move the caret away from the end.
  QCOMPARE(edit->cursorPosition(), shown.size());
  // Typed in the middle, the character lands where the caret stood.
  QTest::keyClick(edit, Qt::Key_Left);
  // Worked for "STRAßE", six characters: two steps left put the caret at 4, Q goes between "STRA"
  // and "ßE", and the caret ends at 5, one less than the old length.
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, 'q');
  QCOMPARE(edit->text(), shown.left(shown.size() - 2) + "Q" + shown.right(2));
  QCOMPARE(edit->cursorPosition(), shown.size() - 1);
}

void WindowTest::doubleClickEmptiesCallsignAndResultBoxes() {
  StartWithList(QStringLiteral("QG62"));
  Lookup(QStringLiteral("VK"));
  // Typed but not looked up, so that the callsign box too has something to lose.
  QTest::keyClicks(form_->Edit1, QStringLiteral("JA"));

  QTest::mouseDClick(form_->Edit1, Qt::LeftButton);

  const TForm1& form = *form_;
  for (const QLineEdit* box :
       {form.Edit1, form.Edit4, form.Edit7, form.Edit8, form.Edit11, form.Edit12}) {
    QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
  }
  // My Grid, the position converted from it and the number of entries are no results of a lookup
  // and stay.
  QCOMPARE((QStringList{form.Edit2->text(), form.Edit9->text(), form.Edit10->text(),
                        form.Edit5->text()}),
           (QStringList{"QG62", "-28", "152", QString::number(kRecords.size())}));
}

void WindowTest::errorInLookupIsReportedAndWindowGoesOn() {
  StartWithList(QStringLiteral("QG62"));
  Lookup(QStringLiteral("VK"));

  // The record's latitude is "4.5x", which fails when the lookup turns it into a number.
  Lookup(QStringLiteral("ZZ9"));

  QCOMPARE(errors_, QStringList{"'4.5x' is not a valid floating point value."});
  // What was written before the error stays; the callsign box keeps its text.
  QCOMPARE(form_->Edit4->text(), "VK: " + kAustralia);
  QCOMPARE(form_->Edit7->text(), QStringLiteral("-33.87"));
  // The lookup of VK had filled both boxes, since My Grid is set. They are empty now while the
  // result line still shows VK, so a lookup clears bearing and distance before the step that
  // fails.
  QCOMPARE(form_->Edit11->text(), QString());
  QCOMPARE(form_->Edit12->text(), QString());
  QCOMPARE(form_->Edit1->text(), QStringLiteral("ZZ9"));

  // Needed because the failed callsign is still in the box: without it the next lookup would be
  // for "ZZ9JA".
  QTest::keyClick(form_->Edit1, Qt::Key_Delete);
  Lookup(QStringLiteral("JA"));

  QCOMPARE(form_->Edit4->text(),
           QStringLiteral("JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM95"));
  // Still the one error from before; the good lookup added none.
  QCOMPARE(errors_.size(), 1);
}

// My Grid, size and focus --------------------------------------------------------------------

void WindowTest::myGridConvertsAtFourSixAndEightCharacters() {
  StartWithList();
  // One grid typed through to its full length, so that the lengths in between are tried as well.
  const QString grid = QStringLiteral("QG62LN12");
  QList<int> convertedAt;
  QStringList positions;
  for (int length = 1; length <= grid.size(); ++length) {
    // A marker that no conversion produces. It is set again before every key, so a conversion that
    // gives the same position as the last one is noticed too.
    form_->Edit9->setText(QStringLiteral("x"));
    form_->Edit10->setText(QStringLiteral("x"));
    QTest::keyClick(form_->Edit2, grid.at(length - 1).toLatin1());
    if (form_->Edit9->text() != QStringLiteral("x")) {
      convertedAt << length;
      positions << form_->Edit9->text() + QLatin1Char(' ') + form_->Edit10->text();
    }
  }
  QCOMPARE(convertedAt, (QList<int>{4, 6, 8}));
  // QG62 is the corner at -28, 152. LN adds 13/24 of a degree north and 22/24 east, giving
  // -27.4583 and 152.9166, shown cut to three decimals. The last pair, 12, starts a conversion but
  // does not change the position.
  QCOMPARE(positions, (QStringList{"-28 152", "-27.458 152.916", "-27.458 152.916"}));
}

void WindowTest::minimumWidthFollowsMyGridAtNextResize() {
  StartWithList();
  const int narrow = form_->minimumWidth();
  // 350 design pixels is the least width while My Grid is empty; with a grid it is 460.
  QCOMPARE(narrow, Across(350));

  TypeGrid(QStringLiteral("JO01"));
  QCOMPARE(form_->minimumWidth(), narrow);  // typing alone changes nothing

  // Asks for the old minimum. The limit is worked out anew during this resize, so the window ends
  // up wider than it was asked to be.
  form_->resize(narrow, form_->height());
  QTRY_COMPARE(form_->minimumWidth(), Across(460));
  QCOMPARE(form_->width(), Across(460));  // widened at once

  form_->Edit2->clear();
  QCOMPARE(form_->minimumWidth(), Across(460));
  // First to a width above the present limit of 460. Asking for the narrow width at once would be
  // held at 460, the width the window already has, so nothing would be resized and the limit would
  // stay.
  form_->resize(Across(500), form_->height());
  QTRY_COMPARE(form_->minimumWidth(), narrow);
  form_->resize(narrow, form_->height());
  QTRY_COMPARE(form_->width(), narrow);
}

void WindowTest::heightIsFixedAndWidthBounded() {
  StartWithList();
  const int height = form_->height();

  // Larger than the limits both ways: the width stops at 630 design pixels and the height does not
  // move.
  form_->resize(5000, height + 100);
  QTRY_COMPARE(form_->width(), Across(630));
  QCOMPARE(form_->height(), height);

  form_->resize(10, 10);
  // My Grid is empty here, so the lower bound is 350 and not 460.
  QTRY_COMPARE(form_->width(), Across(350));
  QCOMPARE(form_->height(), height);
  QCOMPARE(form_->minimumHeight(), form_->maximumHeight());
}

// unused
void WindowTest::tabCyclesThroughTheFiveControlsThenTheLinks() {
  StartWithList();
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  QTest::keyClicks(form_->Edit1, QStringLiteral("VK"));

  QStringList forward;
  // Eight steps pass the seven other stops and come back to the callsign box. Each key goes to
  // whatever has the focus at that moment, as from a real keyboard.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << QApplication::focusWidget()->objectName();
  }
  // One step back from the callsign box lands on the last link, so the cycle is closed in this
  // direction too.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);

  QCOMPARE(forward, (QStringList{"Button3", "Edit2", "Button5", "CheckBox2", "Label19", "Label27",
                                 "Label28", "Edit1"}));
  QCOMPARE(QApplication::focusWidget(), form_->Label28);
  QCOMPARE(form_->Edit1->text(), QStringLiteral("VK"));  // no tab typed, no lookup
  QCOMPARE(form_->Edit4->text(), QStringLiteral(" "));
}

// The texts are compared letter for letter, spelling included, so a change of wording in the
// window needs the same change here.
void WindowTest::controlsHaveAccessibleNamesAndDescriptions_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");

  QTest::newRow("callsign") << "Edit1"
                            << "Prefix"
                            << "Enter the desired callsign and either press Enter or use the "
                               "Lookup button";
  QTest::newRow("place") << "CheckBox2"
                         << "Place"
                         << "Look up by country name instead of callsign";
  QTest::newRow("exit") << "Button3"
                        << "Exit"
                        << "Exit the application";
  QTest::newRow("result") << "Edit4"
                          << "Result"
                          << "Results: Callsign country name and (continental area)";
  QTest::newRow("lat") << "Edit7"
                       << "Lat"
                       << "Destination country's latitude value";
  QTest::newRow("long") << "Edit8"
                        << "Long"
                        << "Destination country's longtitude value";
  QTest::newRow("bearing") << "Edit11"
                           << "Bearing"
                           << "Calculated bearing from reference Grid";
  QTest::newRow("distance") << "Edit12"
                            << "Distance"
                            << "Calculated distance from reference Grid";
  QTest::newRow("my grid") << "Edit2"
                           << "My Grid"
                           << "Enter your Maidenhead grid locator here and press Enter or use "
                              "the Go button";
  QTest::newRow("my lat") << "Edit9"
                          << "My Lat"
                          << "Latitude converted from MyGrid locator value";
  QTest::newRow("my long") << "Edit10"
                           << "My Long"
                           << "Longtitude converted from MyGrid locator value";
  QTest::newRow("rebuild") << "Button5"
                           << "ReBuild"
                           << "Convert the country file 'cty.plist' again";
  QTest::newRow("entries") << "Edit5"
                           << "Entries"
                           << "This is the number of effective prefix records created from "
                              "the current CTY.DAT file";
  // An empty description marks a link: for it the test checks just that a description exists, not
  // its words.
  QTest::newRow("web link") << "Label19"
                            << "Copy the download address to the clipboard"
                            << "";
  QTest::newRow("document link") << "Label27"
                                 << "Open the Corvane2 PDF document"
                                 << "";
  QTest::newRow("second document link") << "Label28"
                                        << "Open the Corvane2 PDF document"
                                        << "";
}

void WindowTest::controlsHaveAccessibleNamesAndDescriptions() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  StartWithList();
  auto* widget = form_->findChild<QWidget*>(control);
  QVERIFY(widget);

  // The interface belongs to Qt, which keeps it in its cache; the test must not delete it.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);

  QVERIFY(accessible);
  QCOMPARE(accessible->text(QAccessible::Name), name);
  if (!description.isEmpty()) {
    QCOMPARE(accessible->text(QAccessible::Description), description);
  } else {  // a link's description says where it leads
    QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
  }
}

// Links and ReBuild --------------------------------------------------------------------------

void WindowTest::weblinkCopiesTheAddress() {
  StartWithList();
  // Taken from the program's own function, so the expected addresses follow the host it is built
  // with.
  const QString host = QString::fromUtf8(corvane::ProviderHost());
  QCOMPARE(form_->Label19->text(), "https://" + host + " weblink");

  QTest::mouseClick(form_->Label19, Qt::LeftButton);

  // What is copied is the search address, longer than the text the link shows.
  QCOMPARE(QApplication::clipboard()->text(), "https://" + host + "/?s=cty-35&submit=Search");
  QCOMPARE(messages_, QStringList{"Weblink: Link copied to clipboard, paste into browser"});
}

void WindowTest::documentLinksOpenThePdfInTheWorkingFolder() {
  // Declared before the guard below, so that it is destroyed after the handler has been removed
  // and Qt does not keep a pointer to a dead object.
  UrlRecorder recorder;
  // Catches addresses of the scheme "file" instead of starting a viewer. Qt calls the slot by the
  // name in the string, so renaming UrlRecorder::Open means changing it here as well.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  // A guard, so that the handler is also removed when a check fails and leaves the function early.
  const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
  StartWithList();
  WriteFile(QStringLiteral("Corvane2.pdf"), "%PDF-1.4\n");

  QTest::mouseClick(form_->Label27, Qt::LeftButton);
  QTest::mouseClick(form_->Label28, Qt::LeftButton);

  const QUrl document = QUrl::fromLocalFile(WorkPath(QStringLiteral("Corvane2.pdf")));
  // Makes sure that the blank in the working folder's name is really part of the path, so that the
  // comparison below covers such a path.
  QVERIFY(document.toLocalFile().contains(QLatin1Char(' ')));
  QCOMPARE(recorder.urls, (QList<QUrl>{document, document}));
  QVERIFY(errors_.isEmpty());
}

void WindowTest::rebuildConvertsTheCountryFile() {
  StartWithList();
  // Written after the start, so that the conversion can come from the button alone; the count
  // going from 9 to 3 then shows that it ran.
  WriteFile(QStringLiteral("cty.plist"), CountryFile());

  QTest::mouseClick(form_->Button5, Qt::LeftButton);

  QCOMPARE(form_->Edit5->text(), QStringLiteral("3"));
  // The entries are sorted by key, the key is repeated as the prefix, and the sign of the
  // longitude is kept as it stands in the country file.
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")),
           QByteArray("G;G;England;EU;51.5;0.12;False;\r\n"
                      "JA;JA;Japan;AS;35.68;-139.77;False;\r\n"
                      "VK;VK;Australia;OC;-33.87;-151.21;False;\r\n"));
  // One pause of a second for one conversion.
  QCOMPARE(waits_, QList<qint64>{1000});
}

// The update runs on its own thread: the window's count box and list change only when the new
// list is in place. The settings name a file as the mirror (the HTTP cases are corvane-cli's).
void WindowTest::updateFromTheWebLinksMenuOrCtrlUReplacesTheListWhenInPlace() {
  // A folder of its own, apart from the working folder, so that the new country file has to be
  // fetched and is not already in place.
  const QTemporaryDir mirror;
  const QString newFile = mirror.filePath(QStringLiteral("cty.plist"));
  {
    QFile file(newFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(CountryFile());
  }
  // One entry against three in the new file, so the count box tells which list is loaded.
  const QByteArray oldList = "G;G;England;EU;51.5;0.12;False;\r\n";
  WriteFile(QStringLiteral("ctylist.txt"), oldList);
  WriteFile(QStringLiteral("cty.plist"), "the old country file\n");
  // The list's own time is remembered, so the start-up loads it as it is and leaves the unreadable
  // old country file alone.
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime()),
                 QStringLiteral("UpdateUrl=") + newFile});
  QVERIFY(Start());
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1"));
  // Where an operator finds it: the link's context menu, a shortcut, a tooltip naming both.
  QCOMPARE(form_->Label19->contextMenuPolicy(), Qt::ActionsContextMenu);
  QVERIFY(form_->Label19->actions().contains(form_->UpdateAction));
  QCOMPARE(form_->UpdateAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
  QVERIFY(form_->Label19->toolTip().contains(QStringLiteral("Right-click or Ctrl+U")));

  // Sent to the window, not to the link: the shortcut works without the link having the focus.
  QTest::keyClick(form_.get(), Qt::Key_U, Qt::ControlModifier);
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1"));  // the window went on at once

  // Handles events while waiting, which the result needs in order to get from the update's thread
  // to the window.
  QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 20000);
  QCOMPARE(messages_, QStringList{"Update: The country data was updated: 3 entries."});
  QCOMPARE(form_->Edit5->text(), QStringLiteral("3"));
  QCOMPARE(ReadFile(QStringLiteral("cty.plist")), CountryFile());
  // The replaced country file is kept under a second name.
  QCOMPARE(ReadFile(QStringLiteral("cty.plist.previous")), QByteArray("the old country file\n"));
  Lookup(QStringLiteral("VK"));  // in the new list, which names each key
  QCOMPARE(form_->Edit4->text(), "VK: " + kAustralia);
  // The window has not been closed yet, so the update itself stored the entry; it is not part of
  // what is saved at the end.
  QVERIFY(StoredSettings().contains(QStringLiteral("ZELTOX/LastUpdate")));
  QVERIFY(errors_.isEmpty());
}

void WindowTest::failedUpdateSaysWhatFailedAndKeepsTheList() {
  const QByteArray oldList = "G;G;England;EU;51.5;0.12;False;\r\n";
  WriteFile(QStringLiteral("ctylist.txt"), oldList);
  WriteFile(QStringLiteral("cty.plist"), "the old country file\n");
  // Neither the folder nor the file exists, so the update fails at reading, before it has anything
  // to put in place.
  const QString missing = WorkPath(QStringLiteral("no such folder/cty.plist"));
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime()),
                 QStringLiteral("UpdateUrl=") + missing});
  QVERIFY(Start());

  form_->UpdateAction->trigger();

  QTRY_COMPARE_WITH_TIMEOUT(errors_.size(), 1, 20000);
  QVERIFY2(errors_[0].startsWith("Cannot read " + missing), qPrintable(errors_[0]));
  QVERIFY2(errors_[0].endsWith(QStringLiteral("Nothing was changed.")), qPrintable(errors_[0]));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("1"));
  // List and country file are compared byte for byte: a failed update must leave both as they
  // were, to back up what the message says.
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")), oldList);
  QCOMPARE(ReadFile(QStringLiteral("cty.plist")), QByteArray("the old country file\n"));
  QVERIFY(messages_.isEmpty());
  // The action can be used again for another try.
  QVERIFY(form_->UpdateAction->isEnabled());
}

void WindowTest::countBoxIsSeenEmptyDuringTheConversionPause() {
  StartWithList();
  WriteFile(QStringLiteral("cty.plist"), CountryFile());
  // What the screen shows of the count box, not what the box would paint if asked.
  const auto onScreen = [this] {
    // grabWindow counts from the window's corner, so the box's place is translated into window
    // coordinates.
    const QRect box(form_->Edit5->mapTo(form_.get(), QPoint(0, 0)), form_->Edit5->size());
    return form_->screen()
        ->grabWindow(form_->winId(), box.x(), box.y(), box.width(), box.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = onScreen();
  QImage duringPause;
  // Holds references to local variables, which is fine as the pause happens during the click
  // below; cleanup() removes the hook afterwards.
  onWait_ = [&] { duringPause = onScreen(); };

  QTest::mouseClick(form_->Button5, Qt::LeftButton);

  QCOMPARE(form_->Edit5->text(), QStringLiteral("3"));
  // Makes the picture to compare with. repaint() draws at once, while a mere clear() would leave
  // the drawing to a later event.
  form_->Edit5->clear();
  form_->Edit5->repaint();
  const QImage empty = onScreen();
  QVERIFY(!empty.isNull());
  // Rules out a comparison that passes because the grabbed picture is the same whatever the box
  // holds.
  QVERIFY(before != empty);
  // The box has to be drawn empty before the pause begins. Clearing its text alone would leave the
  // old number on the screen, because no events are handled meanwhile.
  QVERIFY(duringPause == empty);
}

// Start-up -----------------------------------------------------------------------------------

void WindowTest::firstRunInEmptyFolder() {
  QVERIFY(Start());

  const TForm1& form = *form_;
  QCOMPARE(form.windowTitle(), QStringLiteral("Amateur Radio Corvane V2  © ") +
                                   QString::fromUtf8(corvane::OwnerName()) +
                                   QStringLiteral("  V" CORVANE_BUILD_VERSION));
  // With neither a list nor a country file the start-up ends normally, with no entries and no
  // error.
  QCOMPARE(form.Edit5->text(), QStringLiteral("0"));
  // The list file exists now and is empty; ReadFile would have returned "<missing>" otherwise.
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")), QByteArray());
  QCOMPARE(form.Label29->text(), QStringLiteral("Label29"));
  QCOMPARE(form.Label5->text(), QString());
  QCOMPARE(QApplication::focusWidget(), form.Edit1);
  QVERIFY(waits_.isEmpty());  // no conversion
  QVERIFY(errors_.isEmpty());
}

void WindowTest::startupConvertsAndCorrectsWhenTimesDiffer() {
  WriteFile(QStringLiteral("cty.plist"), CountryFile());
  WriteFile(QStringLiteral("ctylist.txt"), "stale;\r\n");  // its time differs from none stored
  // The asterisk marks the line in the correction file and does not appear in the list: the record
  // below begins with ZZ1.
  WriteFile(QStringLiteral("pfx-includes.txt"), "*ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;\r\n");
  WriteFile(QStringLiteral("pfx-excludes.txt"), "*JA;\r\n");

  QVERIFY(Start());

  // Three entries from the country file, less JA, plus ZZ1. The stale line is gone, as the list
  // was written anew.
  QCOMPARE(form_->Edit5->text(), QStringLiteral("3"));
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")),
           QByteArray("G;G;England;EU;51.5;0.12;False;\r\n"
                      "VK;VK;Australia;OC;-33.87;-151.21;False;\r\n"
                      "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;\r\n"));
  QCOMPARE(waits_, QList<qint64>{1000});
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  QVERIFY(errors_.isEmpty());
}

void WindowTest::startupReportsMissingCountryFile() {
  const QByteArray list = kRecords.join("\r\n") + "\r\n";
  // No time is remembered for this list, so the start-up wants to convert, and there is no
  // cty.plist to convert from.
  WriteFile(QStringLiteral("ctylist.txt"), list);

  QVERIFY(Start());

  QCOMPARE(errors_, QStringList{"File not found."});
  // Empty, not 0: the conversion had cleared the box and did not get as far as a new count.
  QCOMPARE(form_->Edit5->text(), QString());
  // The failed conversion must not cost the user the list that was there.
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")), list);
}

void WindowTest::bannerFromCopyrightFile() {
  // The banner takes the number 3519 and the date from the first line; the second line is there to
  // be ignored.
  WriteFile(QStringLiteral("copyright.txt"),
            "The Contest Country Files 3519 - released on 02 May 2023\r\nsecond line\r\n");

  QVERIFY(Start());

  QCOMPARE(form_->Label29->text(), QStringLiteral("Pfx Data: 3519 @ 02 May 2023"));
  QVERIFY(form_->Label29->width() >= form_->Label29->sizeHint().width());  // grown to fit
}

void WindowTest::unreadableCopyrightFileLeavesBanner() {
  // A folder under the file's name exists but cannot be read as a file, whatever the rights of the
  // user who runs the test.
  QVERIFY(QDir(work_->path()).mkdir(QStringLiteral("copyright.txt")));

  QVERIFY(Start());

  QCOMPARE(form_->Label29->text(), QStringLiteral("Label29"));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("0"));  // the sequence went on to its end
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  QVERIFY(errors_.isEmpty());
}

void WindowTest::settingsAreRestored() {
  // The location is in quotes because QSettings reads a bare comma in an INI value as the
  // separator of a list.
  WriteSettings({"Kelvo2Left=40", "Kelvo2Top=30", "Kelvo2Width=520", "Kelvo2Height=999",
                 "Kelvo2Grid=QG62LN", "Kelvo2Location=\"Brisbane, QLD\"",
                 "Kelvo2LastFile=12:00:00"});

  QVERIFY(Start());

  const TForm1& form = *form_;
  QCOMPARE(form.pos(), QPoint(40, 30));
  QCOMPARE(form.frameGeometry().width(), 520);  // with the frame
  QCOMPARE(form.Edit2->text(), QStringLiteral("QG62LN"));
  // The restored grid is converted as a typed one would be, here at six characters.
  QCOMPARE(form.Edit9->text(), QStringLiteral("-27.458"));
  QCOMPARE(form.Edit10->text(), QStringLiteral("152.916"));
  QCOMPARE(form.Label5->text(), QStringLiteral("Brisbane, QLD"));
  // The stored size was applied while My Grid was still empty.
  QCOMPARE(form.minimumWidth(), Across(350));
}

void WindowTest::unusableSettingsGiveDefaults() {
  // A word, an empty value and a number with a letter after it: "12x" must not pass as 12.
  WriteSettings({"Kelvo2Left=left", "Kelvo2Top=", "Kelvo2Width=12x"});

  QVERIFY(Start());

  const TForm1& form = *form_;
  // The place where the window opens when no usable position is stored.
  QCOMPARE(form.pos(), QPoint(180, 150));
  QCOMPARE(form.frameGeometry().width(), Across(600));
  QCOMPARE(form.Edit2->text(), QString());
  QCOMPARE(form.Label5->text(), QString());
}

void WindowTest::corruptSettingsFileIsSetAsideAndReplaced_data() {
  QTest::addColumn<QByteArray>("garbage");

  // Bytes that no INI reader makes sense of, a line feed and a broken section among them.
  QByteArray garbage;
  // A fixed seed and unsigned arithmetic, which wraps at 32 bits by definition, give the same
  // bytes in each run.
  quint32 seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245 + 12345;
    garbage += char(seed >> 16);
  }
  garbage += "\n[ZELTOX\n\xff\xfe=\x01\n";
  QTest::newRow("a broken section") << garbage;
  // Random bytes, which Qt's reader takes without a word.
  for (const auto& [size, randomSeed] :
       {std::pair{1, 7U}, {16, 11U}, {100, 13U}, {4096, 17U}, {65536, 19U}}) {
    // The C++ standard fixes the sequence of this generator for a given seed, so a failing row can
    // be repeated elsewhere.
    std::mt19937 random(randomSeed);
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes += char(random() & 0xff);
    QTest::newRow(qPrintable(QStringLiteral("%1 random bytes").arg(size))) << bytes;
  }
  // The second line is a good setting, yet the test expects the default position: one bad line
  // makes the whole file unusable, and nothing is taken from it.
  QTest::newRow("text lines that are no settings")
      << QByteArray("[ZELTOX]\nKelvo2Left=40\nthis is not a setting\n");
  // Qt's INI reader knows comments that begin with a semicolon;
  // plainSettingsFileWithCommentsIsRead has those, and they are accepted.
  QTest::newRow("a comment Qt does not take") << QByteArray("# mine\n[ZELTOX]\nKelvo2Left=40\n");
  // The byte E9 opens a sequence of three in UTF-8, but a line feed follows.
  QTest::newRow("not UTF-8") << QByteArray("[ZELTOX]\nKelvo2Location=Caf\xe9\n");
  // The literal is split after the zero byte because \x takes as many hex digits as follow and
  // would swallow the 0 and the 1.
  QTest::newRow("a NUL in a value") << QByteArray(
      "[ZELTOX]\nKelvo2Grid=JO\x00"
      "01\n",
      24);
}

// Follows a bad file from the start to Exit: the window opens with defaults, keeps the old bytes
// under the name with .bad and saves a fresh file.
void WindowTest::corruptSettingsFileIsSetAsideAndReplaced() {
  QFETCH(QByteArray, garbage);
  {
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage);
  }
  QVERIFY(Start());
  QCOMPARE(form_->pos(), QPoint(180, 150));  // nothing usable was read
  // Gives the new file a value that can have come from this run alone.
  TypeGrid(QStringLiteral("JO01"));

  QTest::mouseClick(form_->Button3, Qt::LeftButton);

  QCOMPARE(errors_, QStringList());
  QFile bad(SettingsPath() + QStringLiteral(".bad"));
  QVERIFY(bad.open(QIODevice::ReadOnly));
  // The user's file is kept whole, byte for byte, so that nothing in it is lost by being replaced.
  QCOMPARE(bad.readAll(), garbage);
  const QMap<QString, QString> stored = StoredSettings();
  // Exactly the seven settings of the program: no key made from the garbage has slipped into the
  // new file.
  QCOMPARE(stored.keys(),
           (QStringList{"ZELTOX/Kelvo2Grid", "ZELTOX/Kelvo2Height", "ZELTOX/Kelvo2LastFile",
                        "ZELTOX/Kelvo2Left", "ZELTOX/Kelvo2Location", "ZELTOX/Kelvo2Top",
                        "ZELTOX/Kelvo2Width"}));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Grid"), QStringLiteral("JO01"));
  QFile clean(SettingsPath());
  QVERIFY(clean.open(QIODevice::ReadOnly));
  QVERIFY(clean.readAll().startsWith("[ZELTOX]"));
}

void WindowTest::plainSettingsFileWithCommentsIsRead() {
  QFile file(SettingsPath());
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Comments, blank lines, CR LF, indentation, blanks around the equals sign and UTF-8 are all
  // things a hand-written file may have; none of them may get it set aside.
  file.write(
      "; written by hand\r\n; with comments\r\n\r\n[ZELTOX]\r\nKelvo2Left=40\r\n"
      "  Kelvo2Top = 30\r\n\tKelvo2Location=M\xc3\xbcnchen\r\n");
  // Closed by hand, since the object lives until the end of the test and the window has to find
  // the bytes on disk.
  file.close();

  QVERIFY(Start());
  QCOMPARE(form_->frameGeometry().topLeft(), QPoint(40, 30));
  QCOMPARE(form_->Label5->text(), QString::fromUtf8("M\xc3\xbcnchen"));
  QTest::mouseClick(form_->Button3, Qt::LeftButton);
  QCOMPARE(errors_.join(QLatin1Char('|')), QString());
  QVERIFY(!QFile::exists(SettingsPath() + QStringLiteral(".bad")));
}

void WindowTest::outerGeometryIsStoredAndRestored() {
  WriteSettings({"Kelvo2Left=40", "Kelvo2Top=30", "Kelvo2Width=520", "Kelvo2Height=100"});
  QVERIFY(Start());
  QVERIFY(form_->frameGeometry() != form_->geometry());  // the offscreen frame is known

  const QRect outer = form_->frameGeometry();
  // The stored height of 100 is not used: the outer height is fixed at 250 design pixels, which
  // makes 375 at 144 dots per inch.
  QCOMPARE(outer, QRect(40, 30, 520, qRound(250 * form_->logicalDpiY() / 96.0)));
  // The client area keeps the design's layout: the bottom row of links still fits.
  QVERIFY(form_->height() >= form_->Label28->geometry().bottom());

  form_->move(60, 70);
  // resize() sets the inner width, but the settings hold the outer one. The frame stays the same,
  // so 520 + 30 = 550 is expected below.
  form_->resize(form_->width() + 30, form_->height());
  QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(60, 70));
  QVERIFY(form_->close());

  const QMap<QString, QString> stored = StoredSettings();
  QCOMPARE(stored.value("ZELTOX/Kelvo2Left"), QStringLiteral("60"));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Top"), QStringLiteral("70"));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Width"), QString::number(550));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Height"), QString::number(outer.height()));
}

void WindowTest::positionOffEveryScreenGivesDefault() {
  WriteSettings({"Kelvo2Left=-100000", "Kelvo2Top=-100000", "Kelvo2Width=520"});
  QVERIFY(Start());

  QCOMPARE(form_->frameGeometry().topLeft(), QPoint(180, 150));
  // Position and width are judged separately: the unusable position is replaced, the width still
  // applies.
  QCOMPARE(form_->frameGeometry().width(), 520);
  QVERIFY(form_->close());

  const QMap<QString, QString> stored = StoredSettings();
  // The position really used is saved, so the bad one is gone from the settings.
  QCOMPARE(stored.value("ZELTOX/Kelvo2Left"), QStringLiteral("180"));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Top"), QStringLiteral("150"));
}

void WindowTest::positionNearTheIntegerLimits_data() {
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QPoint>("opened");  // the outer top left corner

  // The default position, expected wherever the stored one would leave the window out of sight.
  const QPoint fallback(180, 150);
  // With the default width of 600 the right edge would be 2147483100 + 600 = 2147483700, above the
  // largest int, 2147483647. The check must not be fooled by a sum that has wrapped round.
  QTest::newRow("left near the upper limit")
      << QStringList{"Kelvo2Left=2147483100", "Kelvo2Top=150"} << fallback;
  QTest::newRow("top near the upper limit")
      << QStringList{"Kelvo2Left=180", "Kelvo2Top=2147483100"} << fallback;
  QTest::newRow("both at the upper limit")
      << QStringList{"Kelvo2Left=2147483647", "Kelvo2Top=2147483647"} << fallback;
  QTest::newRow("left at the lower limit")
      << QStringList{"Kelvo2Left=-2147483648", "Kelvo2Top=150", "Kelvo2Width=520"} << fallback;
  // Taken literally, this width would reach from the far left to -2147483000 + 2147483647 = 647,
  // seemingly on the screen. The window's width is bounded, so it would really end far outside.
  QTest::newRow("width at the upper limit from far left")
      << QStringList{"Kelvo2Left=-2147483000", "Kelvo2Top=150", "Kelvo2Width=2147483647"}
      << fallback;
  // A useless width does not spoil a good position.
  QTest::newRow("width at the lower limit")
      << QStringList{"Kelvo2Left=40", "Kelvo2Top=30", "Kelvo2Width=-2147483648"} << QPoint(40, 30);
  // A window that is partly visible is left where it was stored.
  QTest::newRow("partly on the screen stays")
      << QStringList{"Kelvo2Left=600", "Kelvo2Top=500", "Kelvo2Width=520"} << QPoint(600, 500);
}

void WindowTest::positionNearTheIntegerLimits() {
  QFETCH(QStringList, stored);
  QFETCH(QPoint, opened);
  WriteSettings(stored);

  QVERIFY(Start());

  QCOMPARE(form_->frameGeometry().topLeft(), opened);
  QVERIFY(form_->frameGeometry().intersects(form_->screen()->geometry()));
}

void WindowTest::waitForAnotherRunIsShownAndTheWindowStaysResponsive() {
  WriteFile(QStringLiteral("ctylist.txt"), kRecords.join("\r\n") + "\r\n");
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime())});
  // Plays the other run: takes the folder's lock before the window starts. The folder is named
  // with its closing slash, as it appears in the message below.
  auto holder = std::make_unique<corvane::platform::FolderLock>(
      QDir::currentPath().toStdString() + "/", std::chrono::milliseconds(0));
  QVERIFY(holder->Held());
  // Runs only when the window handles events while it waits; then lets it have the folder.
  QString shown;
  bool lookupUsable = true;
  bool rebuildUsable = true;
  QTimer::singleShot(1500, [&] {
    shown = form_->Edit4->text();
    lookupUsable = form_->Edit1->isEnabled();
    rebuildUsable = form_->Button5->isEnabled();
    holder.reset();
  });

  QVERIFY(Start());

  QCOMPARE(shown, QStringLiteral("Another run of Corvane is working in the folder \"") +
                      QDir::currentPath() +
                      QStringLiteral("/\"; waiting up to 30 seconds for it to finish"));
  // Lookups and ReBuild are blocked during the wait, because the list is not loaded yet.
  QVERIFY(!lookupUsable);
  QVERIFY(!rebuildUsable);
  // Makes sure that the timer has fired and the lock was released before the results are compared.
  QTRY_VERIFY(!holder);
  QCOMPARE(errors_, QStringList());
  QCOMPARE(form_->Edit5->text(), QString::number(kRecords.size()));
  // The notice is gone and the result box is back at its initial blank.
  QCOMPARE(form_->Edit4->text(), QStringLiteral(" "));
  QVERIFY(form_->Edit1->isEnabled());
  QVERIFY(form_->Button5->isEnabled());
  Lookup(QStringLiteral("VK"));
  QCOMPARE(form_->Edit4->text(), "VK: " + kAustralia);
}

void WindowTest::failedWaitStillLoadsTheListFile() {
  const QByteArray list = kRecords.join("\r\n") + "\r\n";
  WriteFile(QStringLiteral("ctylist.txt"), list);
  // A correction that would take VK out of the list. It must not be applied without the lock, so
  // VK still being found below shows that the start-up left the corrections out.
  WriteFile(QStringLiteral("pfx-excludes.txt"), "*VK\r\n");
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime())});
  // Held until the test returns, so the window's wait is bound to run out.
  const corvane::platform::FolderLock holder(QDir::currentPath().toStdString() + "/",
                                             std::chrono::milliseconds(0));
  // Short enough for a test, and set before Start(), which passes it on. The message below names
  // the same 1500 ms.
  folderLockWait_ = std::chrono::milliseconds(1500);

  QVERIFY(Start());

  QTRY_COMPARE(errors_.size(), 1);
  QVERIFY2(errors_.front().contains(
               QStringLiteral("Another run of Corvane is still working in it after 1500 ms")),
           qPrintable(errors_.front()));
  // All nine records: without the lock the list is loaded just as it stands.
  QCOMPARE(form_->Edit5->text(), QString::number(kRecords.size()));
  QVERIFY(form_->Edit1->isEnabled());
  Lookup(QStringLiteral("VK"));
  QCOMPARE(form_->Edit4->text(), "VK: " + kAustralia);
  QCOMPARE(ReadFile(QStringLiteral("ctylist.txt")), list);  // nothing changed unlocked
}

void WindowTest::closingDuringTheWaitEndsIt() {
  WriteFile(QStringLiteral("ctylist.txt"), kRecords.join("\r\n") + "\r\n");
  WriteSettings({QStringLiteral("Kelvo2LastFile=") + QString::fromStdString(ListFileTime())});
  const corvane::platform::FolderLock holder(QDir::currentPath().toStdString() + "/",
                                             std::chrono::milliseconds(0));
  // Fires while the window is still waiting for the lock, which is held to the end of the test.
  QTimer::singleShot(1300, [&] { form_->close(); });
  QElapsedTimer clock;
  clock.start();

  // The result is not checked, as the window closes in the meantime and need not be active at the
  // end.
  Start();

  QTRY_VERIFY(!form_->isVisible());
  // Well below the 30 seconds that the wait could last, so closing really cut it short.
  QVERIFY(clock.elapsed() < 10000);
  QCOMPARE(errors_, QStringList());
  // The settings are saved although the start-up had not finished;
  // closingBeforeStartUpSavesNothing shows the case in which it had not begun.
  QCOMPARE(StoredSettings().value("ZELTOX/Kelvo2Left"), QString::number(form_->x()));
}

// Shutdown -----------------------------------------------------------------------------------

void WindowTest::exitSavesOnceAndQuits() {
  StartWithList();
  // The time remembered before the start stays; the start-up saved the list file again, whose
  // time may by now be a later one.
  const QString listTime = StoredSettings().value("ZELTOX/Kelvo2LastFile");
  QVERIFY(!listTime.isEmpty());
  TypeGrid(QStringLiteral("JO01"));

  QTest::mouseClick(form_->Button3, Qt::LeftButton);

  QCOMPARE(quits_, 1);
  // The whole map is compared, so a missing setting fails the test as much as an extra one.
  const QMap<QString, QString> expected{
      {"ZELTOX/Kelvo2Left", QString::number(form_->x())},
      {"ZELTOX/Kelvo2Top", QString::number(form_->y())},
      {"ZELTOX/Kelvo2Width", QString::number(form_->frameGeometry().width())},
      {"ZELTOX/Kelvo2Height", QString::number(qRound(250 * form_->logicalDpiY() / 96.0))},
      {"ZELTOX/Kelvo2Grid", "JO01"},
      {"ZELTOX/Kelvo2Location", ""},
      {"ZELTOX/Kelvo2LastFile", listTime},
  };
  QCOMPARE(StoredSettings(), expected);

  // The window's end after Exit writes nothing more.
  QVERIFY(QFile::remove(SettingsPath()));
  form_.reset();
  // Lets events that are still queued after the window's end run, in case one of them saves.
  QCoreApplication::processEvents();
  QVERIFY(!QFile::exists(SettingsPath()));
}

void WindowTest::closingSavesOnce() {
  WriteFile(QStringLiteral("cty.plist"), CountryFile());
  WriteFile(QStringLiteral("ctylist.txt"), QByteArray());
  // Read before the start, because the conversion then rewrites the list and gives it a new time.
  const QString listTime = QString::fromStdString(ListFileTime());
  WriteSettings({"Kelvo2Location=Leeds"});
  QVERIFY(Start());

  QVERIFY(form_->close());

  // Closing the window does not go through the Quit service, unlike Exit.
  QCOMPARE(quits_, 0);
  const QMap<QString, QString> stored = StoredSettings();
  QCOMPARE(stored.keys(),
           (QStringList{"ZELTOX/Kelvo2Grid", "ZELTOX/Kelvo2Height", "ZELTOX/Kelvo2LastFile",
                        "ZELTOX/Kelvo2Left", "ZELTOX/Kelvo2Location", "ZELTOX/Kelvo2Top",
                        "ZELTOX/Kelvo2Width"}));
  QCOMPARE(stored.value("ZELTOX/Kelvo2Location"), QStringLiteral("Leeds"));
  // No time was stored, so the list file's time at start-up is.
  QCOMPARE(stored.value("ZELTOX/Kelvo2LastFile"), listTime);
  QVERIFY(!listTime.isEmpty());

  QVERIFY(QFile::remove(SettingsPath()));
  form_.reset();
  QCoreApplication::processEvents();
  QVERIFY(!QFile::exists(SettingsPath()));
}

void WindowTest::failedSaveIsReportedAndWindowStillCloses() {
  // A folder in the file's place makes the save fail, whatever rights the user has.
  QVERIFY(QDir(config_->path()).mkdir(QStringLiteral("ZELTOX.conf")));  // cannot be written
  QVERIFY(Start());

  QVERIFY(form_->close());

  // The text ends in a quote, whose code is below the full stop's: no full stop added.
  QCOMPARE(errors_, QStringList{"Cannot write the settings to \"" + SettingsPath() + "\""});
  // A failed save is reported but must not keep the user from leaving.
  QVERIFY(!form_->isVisible());
}

void WindowTest::closingBeforeStartUpSavesNothing() {
  WriteSettings({"Kelvo2Grid=JO01", "Kelvo2Location=Leeds"});
  // Read and closed inside a lambda called on the spot, before the window exists.
  const QByteArray settings = [this] {
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  corvane::FormServices services;
  services.ShowError = [this](const QString& text) { errors_ << text; };
  form_ = std::make_unique<TForm1>(services);  // never shown, so never activated

  QVERIFY(form_->close());

  QCOMPARE(errors_, QStringList());
  QFile file(SettingsPath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Compared as bytes, not as values, so that even a rewrite with the same settings would be
  // noticed.
  QCOMPARE(file.readAll(), settings);
}

void WindowTest::errorBoxesAreTitledWithTheApplicationName() {
  // The real services, whose boxes appear on the screen, in place of the recording ones from
  // Start().
  const corvane::FormServices services = corvane::DesktopFormServices();
  QString title;
  QString text;
  // Queued before the box is opened, since ShowError does not return until it is closed. The timer
  // then fires in the box's own event loop, reads title and text and accepts it, which lets the
  // test go on.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    QVERIFY(box);
    title = box->windowTitle();
    text = static_cast<QMessageBox*>(box)->text();
    static_cast<QMessageBox*>(box)->accept();
  });

  services.ShowError(QStringLiteral("File not found."));

  QCOMPARE(text, QStringLiteral("File not found."));
  QCOMPARE(title, QStringLiteral("Corvane"));
}

void WindowTest::messageBoxesAreWideEnoughForTheirTitle_data() {
  QTest::addColumn<bool>("error");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");

  QTest::newRow("File not found.") << true << "Corvane"
                                   << "File not found.";
  QTest::newRow("Weblink") << false << "Weblink"
                           << "Link copied to clipboard, paste into browser";
  // The case in which the text alone would give a box too narrow for its title.
  QTest::newRow("long title, short text") << false << "A title longer than the text of the box"
                                          << "OK.";
}

// A title bar holds, besides the title in bold, the window manager's icon and three buttons:
// at least 160 pixels at 96 dots per inch.
void WindowTest::messageBoxesAreWideEnoughForTheirTitle() {
  QFETCH(bool, error);
  QFETCH(QString, title);
  QFETCH(QString, text);
  const corvane::FormServices services = corvane::DesktopFormServices();
  int width = 0;
  int needed = 0;
  QString shownTitle;
  // As in the test above, the work is done while the box is open; its width has to be taken before
  // accept() closes it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    shownTitle = box->windowTitle();
    QFont bold = box->font();
    bold.setBold(true);
    // The 160 pixels grow with the resolution, 240 at 144 dots per inch. Multiplying before
    // dividing keeps the whole-number division exact enough.
    needed = QFontMetrics(bold).horizontalAdvance(shownTitle) + 160 * box->logicalDpiX() / 96;
    width = box->width();
    box->accept();
  });

  if (error) {
    services.ShowError(text);
  } else {
    services.ShowMessage(title, text);
  }

  // Also shows that the timer found a box; without that both widths would be 0 and the next check
  // would pass.
  QCOMPARE(shownTitle, title);
  QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

// Creates the QApplication the widgets need and runs the slots of the class. The include after it
// brings in the generated code for Q_OBJECT, which a class declared in a .cpp file needs there.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
