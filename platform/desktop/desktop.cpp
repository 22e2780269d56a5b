#include "platform/desktop/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "platform/qt/text_conversion.h"

namespace corvane::platform {

void SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromEngineText(text));
}

void OpenDocument(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

bool OverlapsAnyScreen(int left, int top, int width, int height) {
  const QRect area(left, top, width, height);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->geometry().intersects(area)) return true;
  }
  return false;
}

void RepaintNow(QWidget& widget) { widget.repaint(); }

}  // namespace corvane::platform
