// The display check that runs before Qt loads its platform plugin.

#include <QTest>
#include <cstdlib>

#include "platform/desktop/display.h"

// Checks DisplayAvailable() against combinations of three environment variables. For each data row
// the test saves the variables, sets the row's values, asks once, restores the environment and
// only then compares.
class DisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void displayAvailable_data();
  void displayAvailable();
};

namespace {

// In the same order as values in the test, which pairs the two by index.
const char* const kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

}  // namespace

void DisplayCheckTest::displayAvailable_data() {
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("wayland");
  QTest::addColumn<QByteArray>("platform");
  QTest::addColumn<bool>("available");

  // "-" leaves the variable unset.
  QTest::newRow("nothing set") << QByteArray("-") << QByteArray("-") << QByteArray("-") << false;
  // A variable that is set but empty counts like an unset one.
  QTest::newRow("all empty") << QByteArray("") << QByteArray("") << QByteArray("") << false;
  QTest::newRow("X11") << QByteArray(":0") << QByteArray("-") << QByteArray("-") << true;
  QTest::newRow("Wayland") << QByteArray("-") << QByteArray("wayland-0") << QByteArray("-") << true;
  QTest::newRow("forced platform, no display")
      << QByteArray("-") << QByteArray("-") << QByteArray("offscreen") << true;
  QTest::newRow("forced platform empty")
      << QByteArray("") << QByteArray("-") << QByteArray("") << false;
}

void DisplayCheckTest::displayAvailable() {
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, wayland);
  QFETCH(QByteArray, platform);
  QFETCH(bool, available);

  QByteArray saved[3];
  bool wasSet[3];
  const QByteArray values[3] = {display, wayland, platform};
  for (int i = 0; i < 3; ++i) {
    // Kept beside the value, so that an unset variable is unset again afterwards and not left
    // empty.
    wasSet[i] = qEnvironmentVariableIsSet(kVariables[i]);
    saved[i] = qgetenv(kVariables[i]);
    if (values[i] == "-") {
      qunsetenv(kVariables[i]);
    } else {
      qputenv(kVariables[i], values[i]);
    }
  }
  // Held until the variables are restored: QCOMPARE returns from the function on a mismatch and
  // would skip the restoring.
  const bool result = corvane::platform::DisplayAvailable();
  for (int i = 0; i < 3; ++i) {
    if (wasSet[i]) {
      qputenv(kVariables[i], saved[i]);
    } else {
      qunsetenv(kVariables[i]);
    }
  }
  QCOMPARE(result, available);
}

// Runs on a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
