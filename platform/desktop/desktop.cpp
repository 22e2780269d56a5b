/*
 * Thin wrappers over Qt's desktop services, which turn the engine's byte strings into Qt's types
 * on the way in and keep no state of their own. The clipboard and the list of screens belong to
 * QGuiApplication, so one must exist before either is asked for.
 */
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
  if (width <= 0 || height <= 0) return false;
  // In 64 bits: near the integer limits a QRect's right or bottom edge would overflow and
  // wrap round onto the screen.
  using Wide = long long;
  const Wide right = Wide{left} + width;
  const Wide bottom = Wide{top} + height;
  return std::ranges::any_of(QGuiApplication::screens(), [&](const QScreen* screen) {
    const QRect place = screen->geometry();
    // Edges that only touch are no overlap: on a screen at x 0, 1920 wide, left 1919 passes and
    // left 1920 fails.
    return left < Wide{place.x()} + place.width() && right > place.x() &&
           top < Wide{place.y()} + place.height() && bottom > place.y();
  });
}

void RepaintNow(QWidget& widget) { widget.repaint(); }

}  // namespace corvane::platform
