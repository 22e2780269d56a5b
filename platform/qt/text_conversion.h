#pragma once

// Conversion between Qt's texts and the engine's byte strings (platform/text_encoding.h).

#include <QString>
#include <string>
#include <string_view>

namespace corvane::platform {

// The engine's bytes as a Qt text.
QString FromEngineText(std::string_view bytes);
// A Qt text as the engine's bytes.
std::string ToEngineText(const QString& text);

}  // namespace corvane::platform
