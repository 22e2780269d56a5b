#pragma once

// Fixtures shared by the window tests.

#include <QList>
#include <QMessageLogContext>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace corvane::testing {

// Records the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls << url; }
};

// The message handler DropSizeHintWarnings passes the other messages on to.
inline QtMessageHandler previousMessageHandler = nullptr;

// The offscreen platform warns at every size limit the window sets; other messages pass on.
inline void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  previousMessageHandler(type, context, message);
}

}  // namespace corvane::testing
