#include "platform/desktop/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace corvane::platform {

void SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(text));
}

void OpenDocument(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
}

bool OverlapsAnyScreen(int left, int top, int width, int height) {
  const QRect area(left, top, width, height);
  return std::ranges::any_of(QGuiApplication::screens(), [&](const QScreen* screen) {
    return screen->geometry().intersects(area);
  });
}

void RepaintNow(QWidget& widget) { widget.repaint(); }

}  // namespace corvane::platform
