#include "platform/desktop/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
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

void RepaintNow(QWidget& widget) { widget.repaint(); }

}  // namespace corvane::platform
