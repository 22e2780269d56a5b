#pragma once

// Bands and mode groups of frequencies: the amateur bands as ADIF names them, and whether a
// frequency lies where CW, phone or data is worked.

#include <optional>
#include <string_view>

namespace corvane::station {

enum class ModeGroup { Cw, Phone, Data };

// "CW", "phone" or "data".
std::string_view ModeGroupText(ModeGroup group);

// The ADIF name of the band holding the frequency in kHz ("20m", "70cm"), or empty outside
// every amateur band.
std::optional<std::string_view> BandOf(double kilohertz);

// The mode group of an ADIF MODE (and SUBMODE) as a log writes it: CW; SSB, AM, FM and digital
// voice are phone; every other mode (RTTY, FT8, MFSK, PSK...) is data. Empty for an empty mode.
std::optional<ModeGroup> ModeGroupOfMode(std::string_view mode);

// The mode group that a spot's comment names ("CW", "FT8", "SSB"... as a word of its own),
// or empty when it names none.
std::optional<ModeGroup> ModeGroupInComment(std::string_view comment);

// The mode group of the part of its band that the frequency in kHz lies in: the FT8 and FT4
// frequencies (their 3 kHz of audio above the dial) are data; then the CW part at the band's
// bottom, the data part above it, and phone above that, as the IARU band plans lay them out.
// Empty on bands without such parts and outside the bands.
std::optional<ModeGroup> ModeGroupOfFrequency(double kilohertz);

}  // namespace corvane::station
