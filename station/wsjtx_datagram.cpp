/*
 * Decodes one WSJT-X datagram from its bytes into a typed message. ReadWsjtxDatagram checks the
 * magic number and the schema, reads the type and the id, and hands the same FieldReader on to the
 * reader for that type. The FieldReader's position is the only shared state, so fields must be
 * read in wire order, unused ones included. A field that does not fit throws Error with its byte
 * offset, and no partly filled message is returned.
 */
#include "station/wsjtx_datagram.h"

#include <bit>
#include <cstdio>

namespace corvane::station {

namespace {

constexpr std::uint32_t kNull = 0xffffffff;
constexpr std::uint32_t kMillisecondsPerDay = 86'400'000;

// Reads the fields of a datagram in order, checking each against what is left.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ == bytes_.size(); }

  template <typename Unsigned>
  Unsigned Number(const char* what) {
    // Checked before the first byte is touched. The loop then shifts in the most significant byte
    // first: 00 00 01 2c gives 300.
    Need(sizeof(Unsigned), what);
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
      value = static_cast<Unsigned>((value << 8) | static_cast<unsigned char>(bytes_[at_ + i]));
    }
    at_ += sizeof(Unsigned);
    return value;
  }
  std::uint32_t U32(const char* what) { return Number<std::uint32_t>(what); }
  // The bits are kept and read as two's complement, so 0xfffffff4 becomes -12.
  std::int32_t I32(const char* what) { return static_cast<std::int32_t>(U32(what)); }
  std::uint64_t U64(const char* what) { return Number<std::uint64_t>(what); }
  std::int64_t I64(const char* what) { return static_cast<std::int64_t>(U64(what)); }
  std::uint8_t U8(const char* what) { return Number<std::uint8_t>(what); }
  bool Flag(const char* what) { return U8(what) != 0; }
  double Double(const char* what) { return std::bit_cast<double>(U64(what)); }

  std::string Text(const char* what) {
    // Kept so that an error names the offset of the length itself, not the byte after it.
    const std::size_t lengthAt = at_;
    const std::uint32_t length = U32(what);
    // Must come before the bounds check, which would refuse 0xffffffff as a length. A null text
    // and one of length zero both come out empty.
    if (length == kNull) return {};
    // Compared with what is left instead of adding to the position, so a huge length cannot
    // overflow the sum.
    if (length > bytes_.size() - at_) {
      Fail(lengthAt, std::string(what) + ": a text of " + std::to_string(length) +
                         " bytes runs past the datagram's end (" + std::to_string(bytes_.size()) +
                         " bytes)");
    }
    std::string text(bytes_.substr(at_, length));
    at_ += length;
    return text;
  }

  std::optional<std::uint32_t> Time(const char* what) {
    const std::size_t timeAt = at_;
    const std::uint32_t milliseconds = U32(what);
    if (milliseconds == kNull) return std::nullopt;
    // The last valid value is 86,399,999, one millisecond before midnight.
    if (milliseconds >= kMillisecondsPerDay) {
      Fail(timeAt, std::string(what) + ": " + std::to_string(milliseconds) +
                       " ms is past the end of a day");
    }
    return milliseconds;
  }

  WsjtxDateTime DateTime(const char* what) {
    WsjtxDateTime value;
    value.JulianDay = I64(what);
    value.Milliseconds = Time(what);
    const std::size_t kindAt = at_;
    value.TimeKind = U8(what);
    switch (value.TimeKind) {
      case 0:
      case 1:
        break;
      case 2:
        value.OffsetSeconds = I32(what);
        break;
      case 3:
        // Read and dropped: without this step the next field would start inside the zone's id.
        Text(what);  // the time zone's id
        break;
      default:
        Fail(kindAt, std::string(what) + ": unknown time kind " + std::to_string(value.TimeKind));
    }
    return value;
  }

  [[noreturn]] static void Fail(std::size_t offset, const std::string& problem) {
    throw Error("byte " + std::to_string(offset) + ": " + problem);
  }

 private:
  void Need(std::size_t size, const char* what) const {
    // The position moves only after a successful check and so stays within the size; the
    // subtraction cannot wrap below zero.
    if (bytes_.size() - at_ < size) {
      Fail(at_, std::string(what) + ": the datagram ends after " + std::to_string(bytes_.size()) +
                    " bytes");
    }
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

WsjtxHeartbeat ReadHeartbeat(FieldReader& in) {
  WsjtxHeartbeat heartbeat;
  heartbeat.MaxSchema = in.U32("maximum schema");
  // The end is tested only between fields. A datagram that stops inside the version still fails in
  // Text, while one that stops before it leaves the text empty.
  if (in.AtEnd()) return heartbeat;
  heartbeat.Version = in.Text("version");
  if (in.AtEnd()) return heartbeat;
  heartbeat.Revision = in.Text("revision");
  return heartbeat;
}

WsjtxStatus ReadStatus(FieldReader& in) {
  WsjtxStatus status;
  status.DialFrequency = in.U64("dial frequency");
  status.Mode = in.Text("mode");
  status.DxCall = in.Text("DX call");
  status.Report = in.Text("report");
  status.TxMode = in.Text("Tx mode");
  status.TxEnabled = in.Flag("Tx enabled");
  status.Transmitting = in.Flag("transmitting");
  // The fields up to here are required; from here on each may be absent, and those not reached
  // keep their defaults.
  if (in.AtEnd()) return status;
  status.Decoding = in.Flag("decoding");
  if (in.AtEnd()) return status;
  // Not stored, but its four bytes must be passed to reach the DE call.
  in.U32("Rx DF");
  if (in.AtEnd()) return status;
  in.U32("Tx DF");
  if (in.AtEnd()) return status;
  status.DeCall = in.Text("DE call");
  if (in.AtEnd()) return status;
  status.DeGrid = in.Text("DE grid");
  // The fields after these say nothing that the records use.
  return status;
}

WsjtxDecode ReadDecode(FieldReader& in) {
  WsjtxDecode decode;
  decode.New = in.Flag("new");
  decode.Milliseconds = in.Time("time");
  decode.Snr = in.I32("SNR");
  decode.DeltaTime = in.Double("delta time");
  decode.DeltaFrequency = in.U32("delta frequency");
  decode.Mode = in.Text("mode");
  decode.Message = in.Text("message");
  if (in.AtEnd()) return decode;
  decode.LowConfidence = in.Flag("low confidence");
  if (in.AtEnd()) return decode;
  decode.OffAir = in.Flag("off air");
  return decode;
}

// There is no end test here, so a datagram that stops before the name is refused. Bytes after the
// name are left unread.
WsjtxQsoLogged ReadQsoLogged(FieldReader& in) {
  WsjtxQsoLogged qso;
  qso.TimeOff = in.DateTime("time off");
  qso.DxCall = in.Text("DX call");
  qso.DxGrid = in.Text("DX grid");
  qso.TxFrequency = in.U64("Tx frequency");
  qso.Mode = in.Text("mode");
  qso.ReportSent = in.Text("report sent");
  qso.ReportReceived = in.Text("report received");
  qso.TxPower = in.Text("Tx power");
  qso.Comments = in.Text("comments");
  qso.Name = in.Text("name");
  // Time on, the operator's and own calls and the exchanges follow in newer versions.
  return qso;
}

}  // namespace

WsjtxDatagram ReadWsjtxDatagram(std::string_view bytes) {
  FieldReader in(bytes);
  const std::uint32_t magic = in.U32("magic number");
  if (magic != kWsjtxMagic) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(magic));
    FieldReader::Fail(0, std::string("magic number ") + text + " is not 0xadbccbda");
  }
  WsjtxDatagram datagram;
  datagram.Schema = in.U32("schema");
  if (datagram.Schema < 1 || datagram.Schema > kWsjtxMaxSchema) {
    FieldReader::Fail(4, "schema " + std::to_string(datagram.Schema) + " is not read (1 to " +
                             std::to_string(kWsjtxMaxSchema) + ")");
  }
  datagram.Type = in.U32("message type");
  datagram.Id = in.Text("id");
  // The enum has a fixed 32-bit base, so an unknown number can be cast; it lands in the default
  // case and Message stays empty, with Schema, Type and Id filled.
  switch (static_cast<WsjtxType>(datagram.Type)) {
    case WsjtxType::Heartbeat:
      datagram.Message = ReadHeartbeat(in);
      break;
    case WsjtxType::Status:
      datagram.Message = ReadStatus(in);
      break;
    case WsjtxType::Decode:
      datagram.Message = ReadDecode(in);
      break;
    case WsjtxType::QsoLogged:
      datagram.Message = ReadQsoLogged(in);
      break;
    default:
      break;
  }
  return datagram;
}

std::string WsjtxTimeText(std::uint32_t milliseconds) {
  const std::uint32_t seconds = milliseconds / 1000;
  char text[8];
  // 45,296,000 ms is 45,296 s: 12 hours, 34 minutes, 56 seconds, so "123456". The remainders hold
  // each part to two digits, so six digits and the closing zero fit the buffer; fractions of a
  // second are cut off.
  std::snprintf(text, sizeof text, "%02u%02u%02u", static_cast<unsigned>(seconds / 3600 % 24),
                static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  return text;
}

}  // namespace corvane::station
