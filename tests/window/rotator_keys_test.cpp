// Alt+J and Alt+L: the bearing shown sent to the real rotctld with its dummy rotator, started
// and stopped here on 127.0.0.1, beside the window, and the tooltip that says where it went.

#include "app/rotator_keys.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "base/error.h"
#include "process_runner.h"

namespace corvane {

namespace {

// A port on 127.0.0.1 that nothing listens on just now.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The braces left sin_port at zero, which asks the kernel to pick a free port at bind.
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return 0;
  }
  // The address still holds port zero here, so the port picked is read back from the socket before
  // it is closed.
  socklen_t size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(s);
  // Given in host byte order: the callers print it as a decimal number or turn it back with htons.
  return ntohs(address.sin_port);
}

// Both directions in one text, the long path opposite the short one: 33 + 180 = 213. Alt+J must
// send the first number and Alt+L the second.
const QString kBearing =
    QStringLiteral("33") + QChar(0x00B0) + QStringLiteral(" / 213") + QChar(0x00B0);

}  // namespace

class RotatorKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(std::filesystem::exists("/usr/bin/rotctld"),
             "rotctld is missing: run scripts/install-dependencies");
    port_ = FreePort();
    testing::ProcessSetup setup;
    setup.program = "/usr/bin/rotctld";
    // Model 1 is Hamlib's dummy rotator, so no hardware is needed; -T and -t set the address and
    // port to listen on.
    setup.arguments = {"-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)};
    daemon_.emplace(setup);
    // Until it listens: the keys' first turn would fail otherwise.
    for (int tries = 0; tries < 100; ++tries) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(port_));
      // Only a connection that succeeds proves that the daemon listens. Each try takes a new
      // socket, and 100 tries with 100 ms between them give it about ten seconds.
      const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(s);
      if (up) return;
      QTest::qWait(100);
    }
    QFAIL("rotctld did not start listening");
  }
  void cleanupTestCase() {
    // Empty when initTestCase left at its first check, before the daemon was started.
    if (!daemon_) return;
    // The signal has to come before the wait, as rotctld serves until it is told to end.
    daemon_->Signal(SIGTERM);
    daemon_->Wait();
  }

  void ShortAndLongPathGoToRotctldWithoutWaiting() {
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setToolTip(QStringLiteral("Calculated bearing from reference Grid"));
    box->setText(kBearing);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Declared after the window, so it is destroyed first, while the window and its box still
    // exist.
    RotatorKeys keys(window, *box, {"127.0.0.1", port_}, 0);
    QSignalSpy told(&keys, &RotatorKeys::Told);

    // Shortcuts answer in the active window.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(box, Qt::Key_J, Qt::AltModifier);
    // Nothing is told before rotctld answers: the window went on at once.
    QCOMPARE(told.count(), 0);
    // The wait runs the event loop, which lets the answer arrive, for at most 20 seconds.
    QVERIFY(told.wait(20000));
    const QString shortPath = told.at(0).at(0).toString();
    // Only the start is compared, so whatever follows the port is left open. The bearing 33 goes
    // out as azimuth 33.00 with elevation 0.00.
    QVERIFY2(shortPath.startsWith(QStringLiteral("Beam sent: short path 33") + QChar(0x00B0) +
                                  QStringLiteral(", P 33.00 0.00 to rotctld at 127.0.0.1:") +
                                  QString::number(port_)),
             qPrintable(shortPath));
    QCOMPARE(box->toolTip(),
             QStringLiteral("Calculated bearing from reference Grid\n") + shortPath);

    QTest::keyClick(box, Qt::Key_L, Qt::AltModifier);
    QVERIFY(told.wait(20000));
    // The spy keeps the first turn's signal at index 0, so the second turn is at index 1.
    const QString longPath = told.at(1).at(0).toString();
    QVERIFY2(longPath.contains(QStringLiteral("long path 213") + QChar(0x00B0) +
                               QStringLiteral(", P 213.00 0.00")),
             qPrintable(longPath));
    // The box's own tooltip stays, with only the last turn after it.
    QCOMPARE(box->toolTip(), QStringLiteral("Calculated bearing from reference Grid\n") + longPath);
  }

  void SaysWhyNoBeamWasSent() {
    QWidget window;
    auto* box = new QLineEdit(&window);
    RotatorKeys keys(window, *box, {"127.0.0.1", port_}, 0);
    QSignalSpy told(&keys, &RotatorKeys::Told);
    keys.Turn(false);  // no bearing shown
    // This refusal is told within the call itself, so no wait is needed, unlike the failed
    // connection below.
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(),
             QStringLiteral("Beam not sent: look up a callsign with My Grid set first"));

    box->setText(kBearing);
    // The running daemon holds port_, so the kernel picks another one, where a connection finds no
    // listener.
    const int silent = FreePort();
    RotatorKeys nowhere(window, *box, {"127.0.0.1", silent}, 0);
    QSignalSpy toldNowhere(&nowhere, &RotatorKeys::Told);
    nowhere.Turn(false);
    QVERIFY(toldNowhere.wait(20000));
    const QString text = toldNowhere.at(0).at(0).toString();
    QVERIFY2(text.startsWith(QStringLiteral("Beam not sent (short path 33") + QChar(0x00B0) +
                             QStringLiteral("): Cannot connect to 127.0.0.1:") +
                             QString::number(silent) + ": "),
             qPrintable(text));
  }

  void KeysOnlyWhenARotatorIsSet() {
    QWidget window;
    QLineEdit box(&window);
    QVERIFY(RotatorKeysFor(window, box, {}) == nullptr);
    QVERIFY(RotatorKeysFor(window, box, {"127.0.0.1:4533", "-180"}) != nullptr);
    try {
      // An offset that is no number must throw; if it does not, the next line fails the test.
      RotatorKeysFor(window, box, {"127.0.0.1:4533", "south"});
      QFAIL("no error");
    } catch (const Error& error) {
      QCOMPARE(QString(error.what()),
               QStringLiteral("'south' is no number of degrees from -360 to 360"));
    }
  }

 private:
  int port_ = 0;
  // Optional because the process can start only once its port is known.
  std::optional<testing::Process> daemon_;
};

}  // namespace corvane

QTEST_MAIN(corvane::RotatorKeysTest)
#include "rotator_keys_test.moc"
