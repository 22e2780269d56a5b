#pragma once

// DX-cluster spots as clusters print them to a telnet client:
//
//   DX de W3LPL:     14025.0  JA1ABC       CW 599                         1234Z
//   DX de SP9UOH:    14074.0  VK2ABC       FT8 -12 dB from QF56           2153Z JO90
//   DX de DL8LAS-#:   7012.1  UA9ABC       CW 18 dB 25 WPM CQ             0916Z
//   DX de PA3ABC-#:14025.0 JA1ABC ...      (a long spotter's name meets the frequency)
//     14025.0  JA1ABC      15-Dec-2026 1234Z  CW 599                     <W3LPL>
//
// the last being the form of a listing of past spots. Everything else a cluster sends
// (announcements "To ALL de ...", WWV and WCY reports, talk, prompts) is no spot.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::station {

struct Spot {
  std::string Spotter;        // as written, with any "-#" or SSID
  std::string FrequencyText;  // kHz, as written
  double Kilohertz = 0;
  std::string Call;     // upper-cased
  std::string Comment;  // trimmed, blanks inside as written
  std::string Time;     // "HHMM" UTC, or empty when the line has none
  std::string Date;     // "15-Dec-2026" in a listing, else empty
  std::string Locator;  // the locator after the time, as some clusters add it, upper-cased
};

// The line without the bell, ANSI escape sequences (ESC "[" ... up to a letter, or ESC and one
// byte) and the other control bytes but tab, and without trailing blanks.
std::string CleanClusterLine(std::string_view line);

// The spot on a cleaned line, or nothing for a line that is no spot. A frequency must be a
// number of kHz from 100 to 300,000,000, and a call LooksLikeCall.
std::optional<Spot> ParseSpot(std::string_view line);

// True for a callsign's shape: 3 to 20 bytes of letters, digits and "/", with a letter after a
// digit (K1ABC, 4U1UN, VK9/W1ABC; not FN42, RR73 or 599).
bool LooksLikeCall(std::string_view text);

// The words of a text: runs of bytes between blanks, as views into it.
std::vector<std::string_view> Words(std::string_view text);

}  // namespace corvane::station
