// corvane-cli wsjtx run as a process, fed by a sender in the test that writes datagrams exactly
// as WSJT-X does to 127.0.0.1 on the port the run picked: records per decode, new ones updated by
// logged QSOs, malformed datagrams counted, a clean end on SIGTERM.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "cli/cli_process.h"
#include "cli/station_fixture.h"
#include "platform/udp_socket.h"
#include "wsjtx_bytes.h"

namespace {

using corvane::testing::CliLines;
using corvane::testing::ReadAll;
using corvane::testing::WsjtxBytes;

// Holds the running process between the calls of a test: Start, then Send as often as needed, then
// Finish. The process writes to .stdout and .stderr in the test's folder, and the helpers learn
// its state from these files.
class Wsjtx : public corvane::testing::StationFolder {
 protected:
  // Starts corvane-cli wsjtx on a free port and gives the port, once it says that it listens on
  // `address` (that of 127.0.0.1, or a multicast group that the arguments name).
  std::uint16_t Start(const std::string& arguments, const std::string& address = "127.0.0.1") {
    // Port 0 lets the system choose, so tests running side by side do not collide. emplace also
    // replaces the process of an earlier Start, as the signal test needs for its second round.
    process_.emplace(corvane::testing::CliSetup(dir_, "wsjtx --port 0 " + arguments));
    const std::string listening = "listening on " + address + ":";
    const auto until = std::chrono::steady_clock::now() + corvane::testing::kCliTimeout;
    while (std::chrono::steady_clock::now() < until) {
      const std::string err = ReadAll(dir_ / ".stderr");
      const std::size_t at = err.find(listening);
      // The file can be read while the line is still being written. Waiting for the line's end
      // keeps a port such as 51234 from being taken as 512.
      if (at != std::string::npos && err.find('\n', at) != std::string::npos) {
        // stoi stops at the line break after the digits, so whatever follows does not matter.
        return static_cast<std::uint16_t>(std::stoi(err.substr(at + listening.size())));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // ASSERT macros cannot be used in a function that returns a value. The 0 tells the caller to
    // stop, hence the ASSERT_NE after each Start.
    ADD_FAILURE() << "wsjtx does not say where it listens: " << ReadAll(dir_ / ".stderr");
    return 0;
  }
  static void Send(std::uint16_t port, const std::string& datagram,
                   const std::string& address = "127.0.0.1") {
    corvane::platform::SendDatagram(address, port, datagram);
    // One after another, as the decoder sends them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  corvane::testing::CliResult Finish() {
    // Waits first, because the two files are complete only once the process has ended. The run
    // therefore needs a count, a timeout or a signal that ends it.
    const int status = process_->Wait();
    EXPECT_EQ(process_->Failure(), "");
    return {status, CliLines(ReadAll(dir_ / ".stdout")), CliLines(ReadAll(dir_ / ".stderr"))};
  }

  // Empty until Start; Finish and Signal use it without a check. Tests that expect the run to fail
  // at once go through RunCli and leave it empty.
  std::optional<corvane::testing::Process> process_;
};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

TEST_F(Wsjtx, RecordPerDecodeWithNewOnesAndMalformedCounted) {
  // The count covers every datagram, including the malformed and the skipped: eleven are sent
  // below, and the run ends by itself after the last. The timeout ends it if one gets lost.
  const std::uint16_t port =
      Start("--grid JO01 --log log.adi --count 11 --timeout 60 --format json");
  ASSERT_NE(port, 0);
  using namespace corvane::testing;
  Send(port, WsjtxHeartbeat(3));
  // Gives the dial frequency to which each decode's audio offset is added: 14074000 + 1234 =
  // 14075234 in the first record.
  Send(port, WsjtxStatus(2, 14074000));
  // The time is in milliseconds since midnight: 45255000 is 45255 seconds, or 12:34:15, shown as
  // "123415".
  Send(port, WsjtxDecode(2, 45255000, -12, 0.2, 1234, "CQ JA1ABC PM95"));
  Send(port, WsjtxDecode(3, 45270000, -3, -0.1, 800, "G4XYZ DL1ABC -12"));
  // A Decode cut inside its message, and bytes that are no datagram of the decoder.
  Send(port, WsjtxDecode(3, 45270000, -3, -0.1, 800, "G4XYZ DL1ABC -12").substr(0, 60));
  Send(port, "hello");
  Send(port, WsjtxBytes(2, 3).Bytes());  // Clear: skipped
  // Has to come after the first Japanese decode and before the second: JA1ABC is still a new band
  // and mode, JA2XYZ no longer is.
  Send(port, WsjtxQsoLogged(3, "JA1XYZ", 14075500, "FT8"));
  Send(port, WsjtxDecode(3, 45285000, 1, 0.0, 1500, "CQ DX <JA2XYZ> PM95"));
  // A message without a call still gives a record, with an empty call and null for the new ones.
  Send(port, WsjtxDecode(2, 45300000, 0, 0.3, 600, "TNX 73 GL"));
  Send(port, WsjtxDecode(2, 45315000, -20, 1.1, 2100, "K1ABC VK2ABC QF56"));
  const auto result = Finish();
  EXPECT_EQ(result.status, 0) << result.err;
  // In datagram 5 the message's length stands at byte 48 and takes four bytes, so its 16
  // characters would end at byte 68, past the 60 that were sent. In datagram 6 the first four
  // letters of "hello" are read as the magic number. The summary names nine of the eleven; the
  // heartbeat and the status are the other two.
  EXPECT_EQ(result.err,
            "corvane-cli: listening on 127.0.0.1:" + std::to_string(port) + "\n" +
                "corvane-cli: datagram 5 (60 bytes) does not read: byte 48: message: a text of 16 "
                "bytes runs past the datagram's end (60 bytes)\n"
                "corvane-cli: datagram 6 (5 bytes) does not read: byte 0: magic number "
                "0x68656c6c is not 0xadbccbda\n"
                "corvane-cli: 11 datagrams: 5 decodes, 1 QSOs logged, 1 skipped, 2 malformed\n");
  const std::vector<nlohmann::json> records = JsonLines(result.out);
  ASSERT_EQ(records.size(), 5U) << result.out;
  const struct {
    const char *time, *call, *status;
    long long frequency;
    nlohmann::json newEntity, newBand, newMode;
  } expected[] = {
      {"123415", "JA1ABC", "resolved", 14075234, false, true, true},
      {"123430", "DL1ABC", "resolved", 14074800, false, false, false},
      // Japan on 20m FT8 since the logged QSO.
      {"123445", "JA2XYZ", "resolved", 14075500, false, false, false},
      {"123500", "", "no call", 14074600, nullptr, nullptr, nullptr},
      {"123515", "VK2ABC", "resolved", 14076100, true, true, true},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]["time"], expected[i].time);
    EXPECT_EQ(records[i]["call"], expected[i].call);
    EXPECT_EQ(records[i]["status"], expected[i].status);
    EXPECT_EQ(records[i]["frequency"], expected[i].frequency);
    EXPECT_EQ(records[i]["band"], "20m");
    EXPECT_EQ(records[i]["new_entity"], expected[i].newEntity);
    EXPECT_EQ(records[i]["new_band"], expected[i].newBand);
    EXPECT_EQ(records[i]["new_mode"], expected[i].newMode);
  }
  EXPECT_EQ(records[0]["snr"], -12);
  EXPECT_EQ(records[0]["delta_time"], 0.2);
  EXPECT_EQ(records[0]["audio_frequency"], 1234);
  EXPECT_EQ(records[0]["message"], "CQ JA1ABC PM95");
  EXPECT_EQ(records[0]["entity"], "Japan");
  EXPECT_EQ(records[0]["dxcc"], 339);
  EXPECT_EQ(records[0]["bearing"], 33);
  EXPECT_EQ(records[0]["distance"], 9388);
}

// No status datagram is sent, so the decode has no dial frequency, and its line shows the audio
// offset alone. The logged QSO brings its own frequency, 7075500 Hz, which gives 40m.
TEST_F(Wsjtx, TextLineAsTheDecoderShowsIt) {
  const std::uint16_t port = Start("--grid JO01 --count 2 --timeout 60");
  ASSERT_NE(port, 0);
  Send(port, corvane::testing::WsjtxDecode(3, 45255000, -12, 0.2, 1234, "CQ POTA VK2ABC QF56"));
  Send(port, corvane::testing::WsjtxQsoLogged(2, "VK2ABC", 7075500, "FT8"));
  const auto result = Finish();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "123415  -12   0.2  1234 ~  CQ POTA VK2ABC QF56  "
            "[Australia, DXCC 150, OC, CQ 30, ITU 59, bearing 72, 14853 km]\n"
            "logged VK2ABC 40m FT8\n");
}

TEST_F(Wsjtx, PortInUseIsAnError) {
  // Keeps its port bound until the end of the test, so the run started below finds it taken.
  corvane::platform::UdpReceiver taken("127.0.0.1", 0);
  const auto result =
      corvane::testing::RunCli(dir_, "wsjtx --port " + std::to_string(taken.Port()) + " --count 1");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(
                "corvane-cli: cannot listen on 127.0.0.1:" + std::to_string(taken.Port()) + ": "),
            std::string::npos)
      << result.err;
}

TEST_F(Wsjtx, EndsAfterTheTimeoutWithoutDatagrams) {
  // The line in .stderr outlasts the process, so Start finds the port even when the 0.3 seconds
  // are over before it looks.
  const std::uint16_t port = Start("--timeout 0.3");
  ASSERT_NE(port, 0);
  const auto result = Finish();
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("corvane-cli: 0 datagrams: 0 decodes"), std::string::npos);
}

TEST_F(Wsjtx, NoMulticastGroupIsAnError) {
  const auto result = corvane::testing::RunCli(dir_, "wsjtx --port 0 --multicast 10.0.0.1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "corvane-cli: '10.0.0.1' is not a multicast group (224.0.0.0 to 239.255.255.255)\n");
}

#ifndef _WIN32
// A group of the organisation-local scope, looped back to this machine by its own kernel; where
// the machine has no route for multicast at all, the test cannot send and is skipped.
TEST_F(Wsjtx, ReceivesFromTheMulticastGroupItJoins) {
  const std::string group = "239.255.0.1";
  // The run reports the group as its listening address, so Start has to look for that and not for
  // 127.0.0.1.
  const std::uint16_t port =
      Start("--multicast " + group + " --count 1 --timeout 20 --format tsv", group);
  ASSERT_NE(port, 0);
  try {
    Send(port, corvane::testing::WsjtxDecode(2, 0, 0, 0, 0, "CQ DL1ABC JO31"), group);
  } catch (const corvane::Error& error) {
    // The process is still waiting for its datagram; this lets it run into its 20 seconds before
    // the test is left.
    Finish();
    GTEST_SKIP() << "no multicast here: " << error.what();
  }
  const auto result = Finish();
  EXPECT_EQ(result.status, 0) << result.err;
  // A time of 0 is written as "000000", the first column. substr gives an empty text when there is
  // no output, so the check fails without an exception.
  EXPECT_EQ(result.out.substr(0, 7), "000000\t") << result.out;
}
#endif

#ifndef _WIN32
TEST_F(Wsjtx, SigtermEndsTheRunWithItsSummary) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // Started without count or timeout, so the signal is what ends the run.
    const std::uint16_t port = Start("--format tsv");
    ASSERT_NE(port, 0);
    Send(port, corvane::testing::WsjtxDecode(2, 0, 0, 0, 0, "CQ DL1ABC JO31"));
    // The record shows that the datagram was read before the signal comes.
    const auto until = std::chrono::steady_clock::now() + corvane::testing::kCliTimeout;
    while (ReadAll(dir_ / ".stdout").empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    process_->Signal(signal);
    const auto result = Finish();
    // The process handles the signal and leaves with status 0 after its summary.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, 7), "000000\t") << result.out;
    EXPECT_NE(result.err.find("corvane-cli: 1 datagrams: 1 decodes"), std::string::npos)
        << result.err;
  }
}
#endif

}  // namespace
