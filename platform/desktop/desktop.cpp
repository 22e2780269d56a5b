#include "platform/desktop/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include "platform/qt/text_conversion.h"

namespace corvane::platform {

void SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromEngineText(text));
}

bool OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

bool OverlapsAnyScreen(int left, int top, int width, int height) {
  const QRect area(left, top, width, height);
  return std::ranges::any_of(QGuiApplication::screens(), [&](const QScreen* screen) {
    return screen->geometry().intersects(area);
  });
}

void RepaintNow(QWidget& widget) { widget.repaint(); }

}  // namespace corvane::platform
