/*
 * Converts between Qt's UTF-16 texts and the engine's byte strings: through the ANSI code page on
 * Windows, as UTF-8 elsewhere, the same encoding in both directions.
 */
#include "platform/qt/text_conversion.h"

#include <QByteArray>

namespace corvane::platform {

QString FromEngineText(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
#ifdef _WIN32
  return QString::fromLocal8Bit(bytes.data(), size);  // the ANSI code page
#else
  return QString::fromUtf8(bytes.data(), size);
#endif
}

std::string ToEngineText(const QString& text) {
#ifdef _WIN32
  return text.toLocal8Bit().toStdString();
#else
  return text.toUtf8().toStdString();
#endif
}

}  // namespace corvane::platform
