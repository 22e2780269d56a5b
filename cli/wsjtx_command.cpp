// corvane-cli wsjtx: listens for the UDP datagrams of the WSJT-X decoder and writes one record
// per decode.

#include "cli/wsjtx_command.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "cli/context.h"
#include "cli/record_output.h"
#include "cli/station_records.h"
#include "platform/numbers.h"
#include "platform/udp_socket.h"
#include "station/band_plan.h"
#include "station/decoded_message.h"
#include "station/worked.h"
#include "station/wsjtx_datagram.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli wsjtx [--dir DIR] [--grid LOC] [--units km|mi|nmi] [--log LOG.adi]
                         [--port PORT] [--address A] [--multicast GROUP] [--count N]
                         [--timeout SECONDS] [--format text|tsv|csv|json] [--header]
      Listens for the UDP datagrams of WSJT-X (its Settings > Reporting > UDP Server,
      127.0.0.1 port 2237) and writes one record per decode: its time, SNR, delta time,
      audio frequency and message, the DX call taken from the message ("CQ DX K1ABC FN42",
      "W9XYZ K1ABC -12", "<PJ4/K1ABC>"), and that call's entity, DXCC number, continent,
      zones, bearing and distance. Status messages give the band, QSO Logged messages add
      the QSO to what the log has worked for the rest of the run; other message types are
      skipped. A datagram that does not read is counted and reported on standard error,
      and the run goes on. Ctrl+C or SIGTERM ends the run; a summary goes to standard error.
        --dir DIR          the working folder; by default the current folder
        --log LOG.adi      an ADIF log: each decode then says whether its entity is new
                           overall, new on the band and new in the data modes
        --port PORT        the UDP port (default 2237; 0: a free one, which the first line
                           on standard error names)
        --address A        the IPv4 address to listen on (default 127.0.0.1)
        --multicast GROUP  listens on every interface and joins this multicast group, as
                           WSJT-X sends to when its UDP Server is a group address
        --count N          ends after N datagrams
        --timeout SECONDS  ends when no datagram has come for SECONDS
)";
constexpr const char* kColumnsText =
    R"(      Columns: time (HHMMSS UTC), snr (dB), delta_time (s), audio_frequency (Hz),
      frequency (Hz: the dial's, from the last Status, plus the audio frequency), band,
      mode, message, call, status (resolved, not resolvable, maritime mobile, aeronautical
      mobile, no call, error), entity, dxcc, continent, cq_zone, itu_zone, bearing,
      distance, new_entity, new_band, new_mode (empty without --log), error.
)";

// Positions in a record's field list. The order must match the nine names that Wsjtx passes to
// WithStationColumns, because values and column names are paired by position alone. kOwnColumns
// comes last and so equals 9, the index at which the station's fields begin.
enum Column : std::size_t {
  kTime,
  kSnr,
  kDeltaTime,
  kAudioFrequency,
  kFrequency,
  kBand,
  kMode,
  kMessage,
  kCall,
  kOwnColumns
};

// The most malformed datagrams reported one by one; later ones are only counted.
constexpr std::size_t kReportedMalformed = 10;
// The most clients whose dial frequencies are kept.
constexpr std::size_t kClientsKept = 64;

// The initial values are what a run uses for options left out. The port is a plain int so that its
// range can be checked before Wsjtx narrows it to 16 bits.
struct WsjtxOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  bool header = false;
  std::optional<std::string> log;
  int port = 2237;
  std::string address = "127.0.0.1";
  std::string multicast;
  std::optional<long long> count;
  std::optional<double> timeout;
};

// datagrams counts whatever was received, malformed ones included. Heartbeats and Status messages
// fall under none of the other counts, so those may add up to less than datagrams.
struct Counts {
  std::size_t datagrams = 0;
  std::size_t decodes = 0;
  std::size_t logged = 0;
  std::size_t skipped = 0;
  std::size_t malformed = 0;
};

// "0.2" with the locale's decimal separator.
std::string OneDecimal(double value) {
  // A large double can need over 300 characters in this format. snprintf cuts such a text to the
  // 31 that fit before the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string result(text);
  for (char& c : result) {
    if (c == '.') c = platform::DecimalSeparator();
  }
  return result;
}

// Runs until a stop request, the datagram count or the idle timeout ends the loop. Problems with
// single calls are reported and remembered as kFailure without ending the run; malformed datagrams
// leave the exit status alone.
int Wsjtx(const WsjtxOptions& options) {
  RecordContext context(options.dir, options.grid, options.units, options.format);
  std::optional<station::Worked> worked;
  // The log is read before the socket opens, so no datagrams pile up there during a long read.
  if (options.log) worked = ReadWorked(*options.log, context.resolver);
  const bool text = context.format == RecordFormat::Text;
  const std::vector<std::string> columns =
      WithStationColumns({"time", "snr", "delta_time", "audio_frequency", "frequency", "band",
                          "mode", "message", "call"});

  platform::AskToStopOnInterrupt();
  // The cast keeps the value because the option's check has limited it to 0 to 65535.
  platform::UdpReceiver receiver(options.address, static_cast<std::uint16_t>(options.port),
                                 options.multicast);
  // The port is asked of the receiver, not taken from the options: with --port 0 the number is
  // known only once the socket is bound.
  std::cerr << "corvane-cli: listening on "
            << (options.multicast.empty() ? options.address : options.multicast) << ':'
            << receiver.Port() << std::endl;
  RecordWriter& writer = context.StartWriting(std::cout, columns, options.header && !text);
  // Sends out a header at once; the first datagram may be a long time coming.
  std::cout.flush();
  // The records get a pointer to the same Worked that the logged lambda adds to, so a QSO logged
  // during the run counts for the decodes after it. Without --log the pointer is null.
  const StationRecords records(context.resolver, context.myGrid, context.unit,
                               worked ? &*worked : nullptr);

  int status = kSuccess;
  Counts counts;
  std::map<std::string, std::uint64_t> dials;  // by client id, from its last Status
  std::vector<Field> fields;
  // 65,536 bytes hold the largest IPv4 UDP payload, 65,507 bytes, so no datagram is cut.
  std::vector<char> buffer(std::size_t{1} << 16);
  using Clock = std::chrono::steady_clock;
  // The idle time also runs before the first datagram, and a steady clock keeps it unaffected by
  // changes to the system time.
  auto lastDatagram = Clock::now();
  // Kept as a double so that fractions count. The loop looks about every 200 ms, so a timeout of
  // 0.5 seconds ends the run after about 0.6.
  const auto timeout = options.timeout ? std::optional<std::chrono::duration<double>>(
                                             std::chrono::duration<double>(*options.timeout))
                                       : std::nullopt;

  auto decode = [&](const station::WsjtxDatagram& datagram, const station::WsjtxDecode& heard) {
    ++counts.decodes;
    // Shrinks the list back to nine empty fields. Without this the station fields appended for the
    // last decode would stay, and values not set this time would be carried over.
    fields.assign(kOwnColumns, Field());
    if (heard.Milliseconds) fields[kTime] = station::WsjtxTimeText(*heard.Milliseconds);
    fields[kSnr] = static_cast<long long>(heard.Snr);
    fields[kDeltaTime] = heard.DeltaTime;
    fields[kAudioFrequency] = static_cast<long long>(heard.DeltaFrequency);
    std::optional<std::string_view> band;
    // Until this client has sent a Status with a dial frequency above 0, both frequency and band
    // stay empty.
    if (const auto dial = dials.find(datagram.Id); dial != dials.end() && dial->second > 0) {
      // In Hz: a dial at 14074000 and an audio frequency of 1200 give 14075200. The band is looked
      // up from the dial alone, in kHz, here 14074.
      fields[kFrequency] = static_cast<long long>(dial->second + heard.DeltaFrequency);
      band = station::BandOf(static_cast<double>(dial->second) / 1000);
      if (band) fields[kBand] = std::string(*band);
    }
    fields[kMode] = heard.Mode;
    fields[kMessage] = heard.Message;
    // A message without a DX call gives an empty call and still goes through Append, so that each
    // decode yields a record.
    const std::string call = station::DxCallOf(heard.Message).value_or(std::string());
    fields[kCall] = call;
    // After an error the record is still written below; only the exit status changes.
    if (const auto error = records.Append(call, band, station::ModeGroup::Data, fields)) {
      ReportError(context.listFile + ": call '" + call + "': " + *error);
      status = kFailure;
    }
    if (text) {
      char head[64];
      // Gives for example "123015   -5   0.2  1200 ~  ". The strings behind the c_str() calls are
      // temporaries that last until the snprintf statement ends, so the pointers must not be kept.
      std::snprintf(head, sizeof head, "%-6s %4d %5s %5u ~  ",
                    heard.Milliseconds ? station::WsjtxTimeText(*heard.Milliseconds).c_str() : "",
                    static_cast<int>(heard.Snr), OneDecimal(heard.DeltaTime).c_str(),
                    static_cast<unsigned>(heard.DeltaFrequency));
      std::cout << head << Readable(heard.Message) << "  "
                << Readable(records.Note(fields, kOwnColumns)) << '\n';
    } else {
      writer.Write(fields);
    }
  };

  // Writes a line in the text format only, since the other formats hold nothing but decode
  // records, then adds the QSO to what has been worked.
  auto logged = [&](const station::WsjtxQsoLogged& qso) {
    ++counts.logged;
    const auto band = station::BandOf(static_cast<double>(qso.TxFrequency) / 1000);
    if (text) {
      std::cout << "logged " << Readable(qso.DxCall) << ' ' << band.value_or("") << ' '
                << Readable(qso.Mode) << '\n';
    }
    if (!worked || qso.DxCall.empty()) return;
    try {
      // Resolved within a try so that one bad call does not end the run. A call that gives no
      // entity key is left out of the worked set.
      const Resolution r = context.resolver.Resolve(qso.DxCall);
      const std::string entity = station::EntityKey(r);
      if (!entity.empty()) worked->Add(entity, band, station::ModeGroupOfMode(qso.Mode));
    } catch (const Error& error) {
      ReportError(context.listFile + ": logged call '" + qso.DxCall + "': " + error.what());
      status = kFailure;
    }
  };

  while (!platform::StopAsked()) {
    if (options.count && static_cast<long long>(counts.datagrams) >= *options.count) break;
    if (timeout && Clock::now() - lastDatagram >= *timeout) break;
    // The short wait bounds how long a stop request or an expired timeout goes unnoticed. The
    // count is tested before waiting, so the run does not wait for one datagram more than asked.
    const auto got = receiver.Receive(buffer.data(), buffer.size(), std::chrono::milliseconds(200));
    if (!got) continue;
    ++counts.datagrams;
    // Set before the datagram is parsed, so malformed ones also restart the idle time and count
    // towards --count.
    lastDatagram = Clock::now();
    station::WsjtxDatagram datagram;
    try {
      // Only the bytes just received are passed on; the rest of the buffer may hold remains of
      // earlier, longer datagrams.
      datagram = station::ReadWsjtxDatagram(std::string_view(buffer.data(), *got));
    } catch (const Error& error) {
      if (++counts.malformed <= kReportedMalformed) {
        ReportError("datagram " + std::to_string(counts.datagrams) + " (" + std::to_string(*got) +
                    " bytes) does not read: " + error.what());
      }
      continue;
    }
    if (const auto* heard = std::get_if<station::WsjtxDecode>(&datagram.Message)) {
      decode(datagram, *heard);
    } else if (const auto* state = std::get_if<station::WsjtxStatus>(&datagram.Message)) {
      // When a 65th client appears the whole table is emptied, and the other clients' decodes lack
      // a band until their next Status. A client already in the table is updated without that.
      if (dials.size() >= kClientsKept && !dials.contains(datagram.Id)) dials.clear();
      dials[datagram.Id] = state->DialFrequency;
    } else if (const auto* qso = std::get_if<station::WsjtxQsoLogged>(&datagram.Message)) {
      logged(*qso);
    } else if (!std::holds_alternative<station::WsjtxHeartbeat>(datagram.Message)) {
      ++counts.skipped;
    }
    // Flushed after each datagram so that a program reading from a pipe sees a decode without
    // delay.
    std::cout.flush();
  }
  std::cout.flush();
  std::cerr << "corvane-cli: " << counts.datagrams << " datagrams: " << counts.decodes
            << " decodes, " << counts.logged << " QSOs logged, " << counts.skipped << " skipped, "
            << counts.malformed << " malformed" << std::endl;
  return status;
}

}  // namespace

void AddWsjtxCommand(Commands& commands) {
  // Shared with the lambda because the options are filled in and read after this function has
  // returned.
  auto options = std::make_shared<WsjtxOptions>();
  CLI::App& command =
      commands.Add("wsjtx", "annotates WSJT-X decodes received over UDP with entity and new ones",
                   std::string(kUsageText) + kRecordOptionsHelp + kColumnsText,
                   [options] { return Wsjtx(*options); });
  AddDirOption(command, options->dir);
  AddRecordOptions(command, options->grid, options->units, options->format, options->header);
  command.add_option("--log", options->log, "an ADIF log for the new ones");
  // Keeps the later cast to 16 bits exact: 70000 would otherwise turn into port 4464.
  command.add_option("--port", options->port, "the UDP port")->check(CLI::Range(0, 65535));
  command.add_option("--address", options->address, "the IPv4 address to listen on");
  command.add_option("--multicast", options->multicast, "a multicast group to join");
  command.add_option("--count", options->count, "ends after N datagrams")
      ->check(CLI::PositiveNumber);
  command.add_option("--timeout", options->timeout, "ends after SECONDS without a datagram")
      ->check(CLI::PositiveNumber);
}

}  // namespace corvane::cli
