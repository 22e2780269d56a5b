#include "platform/qt/version.h"

#include <QString>
#include <QVersionNumber>

namespace corvane::platform {

std::array<std::uint16_t, 4> GetVersionNumbers() {
  std::array<std::uint16_t, 4> numbers{};
#ifdef CORVANE_VERSION
  const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(CORVANE_VERSION));
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Segments the text lacks read as 0: "1.2" gives 1, 2, 0, 0.
    const int part = version.segmentAt(static_cast<qsizetype>(i));
    numbers[i] = part >= 0 && part <= 0xFFFF ? static_cast<std::uint16_t>(part) : 0;
  }
#endif
  return numbers;
}

std::string GetVersionString() {
  const auto numbers = GetVersionNumbers();
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(numbers[i]);
  }
  return text;
}

}  // namespace corvane::platform
