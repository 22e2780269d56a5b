#pragma once

// The DX station in a message that the WSJT-X decoder decoded.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::station {

// The call of the station that sent a decoded message, upper-cased, or nothing:
// - "CQ K1ABC FN42", "CQ DX K1ABC FN42", "CQ POTA K1ABC", "CQ 290 K1ABC", "QRZ K1ABC": the call
//   after CQ (or QRZ) and its modifier;
// - "W9XYZ K1ABC -12", "W9XYZ K1ABC RR73", "W9XYZ K1ABC": the second call, the sender's;
// - a call in angle brackets, as the decoder writes a call it sent as a hash, is read without
//   them; "<...>", a hash it has not heard in full, is no call;
// - free text ("TNX 73 GL") and anything else gives nothing.
std::optional<std::string> DxCallOf(std::string_view message);

}  // namespace corvane::station
