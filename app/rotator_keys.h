#pragma once

// The rotator from the window: Alt+J turns it to the bearing shown (the short path), Alt+L to
// its reverse (the long path), through rotctld as corvane-cli rotate does. The turn runs beside
// the window, which never waits for rotctld; the bearing box's tooltip then says where the beam
// was sent, or why it was not.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/station_settings.h"
#include "rotator/rotctld_protocol.h"

class QLineEdit;
class QThread;
class QWidget;

namespace corvane {

class RotatorKeys : public QObject {
  Q_OBJECT

 public:
  // The keys on `window`, reading the bearing from `bearingBox`.
  RotatorKeys(QWidget& window, QLineEdit& bearingBox, RotctldAddress address, double offset);
  // Waits for a turn under way (at most rotctld's timeout for each of its answers).
  ~RotatorKeys() override;

  // Turns the rotator to the bearing shown, or its reverse.
  void Turn(bool longPath);

 signals:
  // What the tooltip says after a turn or a failure.
  void Told(const QString& text);

 private:
  void Tell(const QString& text);

  QLineEdit& bearingBox_;
  QString boxTip_;  // the box's own tooltip
  RotctldAddress address_;
  double offset_;
  QThread* worker_ = nullptr;
  bool busy_ = false;  // a turn is under way: its answer has not been told yet
};

// The keys when the settings name a rotator (RotatorAddress), else none. Throws Error for an
// address or offset that cannot be used.
std::unique_ptr<RotatorKeys> RotatorKeysFor(QWidget& window, QLineEdit& bearingBox,
                                            const platform::StationSettings& settings);

}  // namespace corvane
