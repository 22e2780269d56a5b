#include <QCoreApplication>
#include <QDir>

#include "platform/desktop/desktop.h"
#include "platform/qt/text_conversion.h"

namespace corvane::platform {

// The guide is shipped beside the program.
std::string InstalledDataFolder() {
  return ToEngineText(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                      QLatin1Char('\\'));
}

}  // namespace corvane::platform
