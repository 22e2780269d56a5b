/*
 * Two window shortcuts start a turn: the bearing is read from the box on the window's thread, a
 * worker thread talks to rotctld, and the outcome comes back as a queued call that shows it. busy_
 * is set from the start of the worker until that call, so a second key press meanwhile is refused.
 * A finished worker stays in worker_ until the next turn or the destructor deletes it.
 */
#include "app/rotator_keys.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QThread>
#include <chrono>
#include <cmath>

#include "base/error.h"
#include "lookup/display.h"
#include "platform/numbers.h"
#include "platform/qt/text_conversion.h"
#include "rotator/rotctld_client.h"

namespace corvane {

namespace {

constexpr std::chrono::milliseconds kTimeout{5000};
const QChar kDegree(0x00B0);

QString Degrees(double value) { return QString::number(value, 'f', 0) + kDegree; }

}  // namespace

RotatorKeys::RotatorKeys(QWidget& window, QLineEdit& bearingBox, RotctldAddress address,
                         double offset)
    : QObject(nullptr),
      bearingBox_(bearingBox),
      boxTip_(bearingBox.toolTip()),
      address_(std::move(address)),
      offset_(offset) {
  // The window owns the shortcuts as their parent, while the connections have this object as
  // context and end with it.
  auto* shortPath = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_J), &window);
  auto* longPath = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_L), &window);
  connect(shortPath, &QShortcut::activated, this, [this] { Turn(false); });
  connect(longPath, &QShortcut::activated, this, [this] { Turn(true); });
}

RotatorKeys::~RotatorKeys() {
  // The worker posts its answer to this object, so it has to end first; an answer still queued is
  // dropped with the object.
  if (worker_ != nullptr) worker_->wait();
  delete worker_;
}

void RotatorKeys::Tell(const QString& text) {
  // Built from the box's own tip each time, so a new message replaces the last one instead of
  // adding to it.
  bearingBox_.setToolTip(boxTip_ + "\n" + text);
  emit Told(text);
}

void RotatorKeys::Turn(bool longPath) {
  if (busy_) {
    Tell(QStringLiteral("Beam not sent: the rotator is still being told the last bearing"));
    return;
  }
  const std::optional<double> shown =
      BearingOfText(platform::ToEngineText(bearingBox_.text()), platform::DecimalSeparator());
  if (!shown) {
    Tell(QStringLiteral("Beam not sent: look up a callsign with My Grid set first"));
    return;
  }
  // The remainder keeps the reverse below 360: 250 gives 430, then 70.
  const double bearing = longPath ? std::fmod(*shown + 180, 360) : *shown;
  const QString path = longPath ? QStringLiteral("long path") : QStringLiteral("short path");
  // Deleting a QThread that is still running would abort the program.
  if (worker_ != nullptr) worker_->wait();  // past its answer: ending, if not ended
  delete worker_;
  busy_ = true;
  worker_ = QThread::create([this, bearing, path, address = address_, offset = offset_] {
    QString text;
    // An exception leaving the thread's function would end the program, so a failed turn becomes a
    // text like any other outcome.
    try {
      const RotatorTurn turn = TurnToBearing(address, kTimeout, bearing, offset);
      text = QStringLiteral("Beam sent: %1 %2, %3 to rotctld at %4; rotator at %5")
                 .arg(path, Degrees(bearing), QString::fromStdString(turn.Command),
                      QString::fromStdString(turn.Peer), Degrees(turn.Reported.Azimuth));
    } catch (const std::exception& error) {
      text = QStringLiteral("Beam not sent (%1 %2): %3")
                 .arg(path, Degrees(bearing), QString::fromStdString(error.what()));
    }
    // Queued to this object's thread, so busy_ and the tooltip are not touched from the worker and
    // need no lock.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
          busy_ = false;
          Tell(text);
        },
        Qt::QueuedConnection);
  });
  worker_->start();
}

std::unique_ptr<RotatorKeys> RotatorKeysFor(QWidget& window, QLineEdit& bearingBox,
                                            const platform::StationSettings& settings) {
  if (settings.RotatorAddress.empty()) return nullptr;
  const double offset =
      settings.RotatorOffset.empty() ? 0 : RotatorOffsetNamed(settings.RotatorOffset);
  return std::make_unique<RotatorKeys>(window, bearingBox,
                                       RotctldAddressNamed(settings.RotatorAddress), offset);
}

}  // namespace corvane
