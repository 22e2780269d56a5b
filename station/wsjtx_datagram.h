#pragma once

// The UDP datagrams of the WSJT-X decoder, in its documented format: QDataStream's big-endian
// encoding, starting with the magic number 0xadbccbda, the schema number (1 to 3, the layout
// being the same for the message types read here) and the message type, then the client's id.
//
// - quint32, qint32, quint64, qint64: big-endian; bool and quint8: one byte; double: IEEE 754,
//   big-endian.
// - utf8: a quint32 length and that many bytes; the length 0xffffffff is a null text.
// - QTime: quint32 milliseconds since midnight; 0xffffffff is a null time.
// - QDateTime: qint64 julian day, QTime, quint8 time kind (0 local, 1 UTC, 2 an offset from UTC
//   as a qint32 of seconds follows, 3 a time zone whose id follows as a length-prefixed text).
//
// Newer versions of the decoder append fields to a message: a message that ends between two
// fields after the first fields it always had is whole; one that ends inside a field, or before
// those first fields, is malformed. Nothing is trusted: every length is checked against what is
// left of the datagram.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"

namespace corvane::station {

inline constexpr std::uint32_t kWsjtxMagic = 0xadbccbda;
inline constexpr std::uint32_t kWsjtxMaxSchema = 3;

enum class WsjtxType : std::uint32_t {
  Heartbeat = 0,
  Status = 1,
  Decode = 2,
  Clear = 3,
  Reply = 4,
  QsoLogged = 5,
  Close = 6,
};

struct WsjtxDateTime {
  std::int64_t JulianDay = 0;
  std::optional<std::uint32_t> Milliseconds;  // empty for a null time
  std::uint8_t TimeKind = 1;
  std::int32_t OffsetSeconds = 0;  // for time kind 2
};

struct WsjtxHeartbeat {
  std::uint32_t MaxSchema = 0;
  std::string Version;
  std::string Revision;
};

struct WsjtxStatus {
  std::uint64_t DialFrequency = 0;  // Hz
  std::string Mode;
  std::string DxCall;
  std::string Report;
  std::string TxMode;
  bool TxEnabled = false;
  bool Transmitting = false;
  bool Decoding = false;
  std::string DeCall;  // the operator's call, when the version sends it
  std::string DeGrid;
};

struct WsjtxDecode {
  bool New = true;
  std::optional<std::uint32_t> Milliseconds;  // since midnight UTC; empty for a null time
  std::int32_t Snr = 0;                       // dB
  double DeltaTime = 0;                       // seconds
  std::uint32_t DeltaFrequency = 0;           // Hz above the dial frequency
  std::string Mode;
  std::string Message;
  bool LowConfidence = false;
  bool OffAir = false;
};

struct WsjtxQsoLogged {
  WsjtxDateTime TimeOff;
  std::string DxCall;
  std::string DxGrid;
  std::uint64_t TxFrequency = 0;  // Hz
  std::string Mode;
  std::string ReportSent;
  std::string ReportReceived;
  std::string TxPower;
  std::string Comments;
  std::string Name;
};

struct WsjtxDatagram {
  std::uint32_t Schema = 0;
  std::uint32_t Type = 0;
  std::string Id;
  // Empty for the types not read here (Clear, Reply, Close and any other).
  std::variant<std::monostate, WsjtxHeartbeat, WsjtxStatus, WsjtxDecode, WsjtxQsoLogged> Message;
};

// Reads one datagram. Throws Error for a malformed one, saying what is wrong and at which byte
// offset ("byte 12: a text of 4294967 bytes runs past the datagram's end (20 bytes)").
WsjtxDatagram ReadWsjtxDatagram(std::string_view bytes);

// "HHMMSS" of a time of day in milliseconds since midnight (below 86,400,000).
std::string WsjtxTimeText(std::uint32_t milliseconds);

}  // namespace corvane::station
