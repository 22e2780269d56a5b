#pragma once

// Datagrams of the WSJT-X decoder written field by field as its QDataStream writes them:
// big-endian numbers, one byte for a bool, IEEE doubles, texts as a quint32 length and their
// bytes (0xffffffff for a null text), QTime as milliseconds since midnight and QDateTime as
// julian day, QTime and time kind.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::testing {

class WsjtxBytes {
 public:
  // The header: magic number, schema, message type and the client's id.
  WsjtxBytes(std::uint32_t schema, std::uint32_t type, std::string_view id = "WSJT-X") {
    U32(0xadbccbda).U32(schema).U32(type).Text(id);
  }

  WsjtxBytes& U8(std::uint8_t value) { return Big(value, 1); }
  WsjtxBytes& Bool(bool value) { return U8(value ? 1 : 0); }
  WsjtxBytes& U32(std::uint32_t value) { return Big(value, 4); }
  WsjtxBytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  WsjtxBytes& U64(std::uint64_t value) { return Big(value, 8); }
  WsjtxBytes& I64(std::int64_t value) { return U64(static_cast<std::uint64_t>(value)); }
  WsjtxBytes& Double(double value) { return U64(std::bit_cast<std::uint64_t>(value)); }
  WsjtxBytes& Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_ += text;
    return *this;
  }
  WsjtxBytes& NullText() { return U32(0xffffffff); }
  // QDateTime in UTC (time kind 1).
  WsjtxBytes& DateTimeUtc(std::int64_t julianDay, std::uint32_t milliseconds) {
    return I64(julianDay).U32(milliseconds).U8(1);
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  WsjtxBytes& Big(std::uint64_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
      bytes_ += static_cast<char>((value >> shift) & 0xff);
    }
    return *this;
  }

  std::string bytes_;
};

// A Decode (type 2): new, time, SNR, delta time, delta frequency, mode, message, low
// confidence, off air.
inline std::string WsjtxDecode(std::uint32_t schema, std::uint32_t milliseconds, int snr,
                               double deltaTime, std::uint32_t audio, std::string_view message,
                               std::string_view id = "WSJT-X") {
  return WsjtxBytes(schema, 2, id)
      .Bool(true)
      .U32(milliseconds)
      .I32(snr)
      .Double(deltaTime)
      .U32(audio)
      .Text("~")
      .Text(message)
      .Bool(false)
      .Bool(false)
      .Bytes();
}

// A Status (type 1) of a version that sends the fields up to the DE grid and the ones after.
inline std::string WsjtxStatus(std::uint32_t schema, std::uint64_t dialHz,
                               std::string_view id = "WSJT-X") {
  return WsjtxBytes(schema, 1, id)
      .U64(dialHz)
      .Text("FT8")
      .Text("K1ABC")
      .Text("-12")
      .Text("FT8")
      .Bool(true)
      .Bool(false)
      .Bool(true)
      .U32(1500)
      .U32(1200)
      .Text("G4XYZ")
      .Text("IO91")
      .Text("FN42")
      .Bool(false)
      .NullText()
      .Bool(false)
      .U8(0)
      .U32(20)
      .U32(15)
      .Text("Default")
      .Text("")
      .Bytes();
}

// A QSO Logged (type 5) with every field of a recent version.
inline std::string WsjtxQsoLogged(std::uint32_t schema, std::string_view call, std::uint64_t txHz,
                                  std::string_view mode, std::string_view id = "WSJT-X") {
  return WsjtxBytes(schema, 5, id)
      .DateTimeUtc(2461390, 45300000)
      .Text(call)
      .Text("PM95")
      .U64(txHz)
      .Text(mode)
      .Text("-10")
      .Text("-14")
      .Text("100")
      .Text("")
      .NullText()
      .DateTimeUtc(2461390, 45240000)
      .Text("")
      .Text("G4XYZ")
      .Text("IO91")
      .Text("")
      .Text("")
      .Text("")
      .Bytes();
}

// A Heartbeat (type 0): maximum schema, version, revision.
inline std::string WsjtxHeartbeat(std::uint32_t schema) {
  return WsjtxBytes(schema, 0).U32(3).Text("2.6.1").Text("abc123").Bytes();
}

}  // namespace corvane::testing
