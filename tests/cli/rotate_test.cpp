// corvane-cli rotate against rotctld: the real daemon with its dummy rotator, started and
// stopped here on 127.0.0.1, and small fake daemons in this test for the failures a real one
// seldom shows (a refused command, a rotator with a narrow range, no answer at all).

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "cli/cli_process.h"
#include "platform/tcp_connection.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::CliResult;
using namespace std::chrono_literals;

#ifdef _WIN32
using Socket = SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
int Receive(Socket s, char* buffer, int size) { return ::recv(s, buffer, size, 0); }
void SendAll(Socket s, const std::string& text) {
  ::send(s, text.data(), static_cast<int>(text.size()), 0);
}
// Winsock refuses socket calls until WSAStartup has run, so constructing this object has to come
// before the first socket.
struct SocketsStarted {
  SocketsStarted() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};
#else
using Socket = int;
void CloseSocket(Socket s) { ::close(s); }
int Receive(Socket s, char* buffer, int size) {
  return static_cast<int>(::recv(s, buffer, static_cast<std::size_t>(size), 0));
}
// MSG_NOSIGNAL matters when the CLI has already closed its end: without it the write would raise
// SIGPIPE and end the whole test process.
void SendAll(Socket s, const std::string& text) {
  ::send(s, text.data(), text.size(), MSG_NOSIGNAL);
}
// Empty, so that the static in ListenOnFreePort compiles here too, where sockets need no start.
struct SocketsStarted {};
#endif

// A listening socket on 127.0.0.1 at a port that the system chose.
Socket ListenOnFreePort(int& port) {
  // A function-local static is built once, on the first call, and so before the first ::socket
  // below.
  [[maybe_unused]] static SocketsStarted started;
  const Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system to pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s, 4) != 0) {
    ADD_FAILURE() << "no listening socket on 127.0.0.1";
  }
  socklen_t size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return s;
}

// A free port on 127.0.0.1 for a daemon to listen on.
int FreePort() {
  int port = 0;
  // The listener is closed before the number is returned, so a daemon can bind the port, or a test
  // can use it as one where nobody listens.
  CloseSocket(ListenOnFreePort(port));
  return port;
}

// A fake rotctld: answers each line received with what `reply` gives for it (nothing: no
// answer), one connection after another, and keeps the lines it received.
class FakeRotctld {
 public:
  explicit FakeRotctld(std::function<std::string(const std::string& line)> reply)
      : reply_(std::move(reply)), listener_(ListenOnFreePort(port_)) {
    // Started in the body, when all members are initialised, since Serve uses them at once.
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeRotctld() {
    // Set before the wake-up connection: Serve then reads end of stream from it, closes it and
    // finds stop_ true at the loop head. In the other order it could go back to accept and the
    // join would hang.
    stop_ = true;
    // Wakes the accept with a connection of its own, closed at once.
    { corvane::platform::TcpConnection wake("127.0.0.1", port_, 1000ms); }
    thread_.join();
    // Only after the join, because the serving thread uses the listener until it ends.
    CloseSocket(listener_);
  }

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, as the serving thread may still be appending.
  std::vector<std::string> Received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Runs on thread_. Connections are served strictly in turn; a second client waits in the listen
  // backlog until the first one closes.
  void Serve() {
    while (!stop_) {
      const Socket client = ::accept(listener_, nullptr, nullptr);
      std::string pending;
      char buffer[1024];
      for (;;) {
        const int got = Receive(client, buffer, static_cast<int>(sizeof buffer));
        // 0 means the client closed its end, a negative value an error; both end this connection
        // and lead on to the next accept.
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        // TCP keeps no line boundaries, so one read may hold several lines or part of one. From
        // "p\nP 2" this takes "p" and leaves "P 2" in pending until the rest arrives.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
          const std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          {
            // The line is stored before the answer goes out, so a client that has its answer finds
            // its line already in Received(). The lock is released before reply_ runs.
            const std::lock_guard lock(mutex_);
            received_.push_back(line);
          }
          const std::string answer = reply_(line);
          if (!answer.empty()) SendAll(client, answer);
        }
      }
      CloseSocket(client);
    }
  }

  std::function<std::string(const std::string&)> reply_;
  // Must stay declared before listener_: members are initialised in this order, and
  // ListenOnFreePort writes the port here while listener_ is initialised. Declared later, the = 0
  // would wipe it out.
  int port_ = 0;
  Socket listener_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

// The answer of a rotctld whose rotator turns from `minAzimuth` to `maxAzimuth`, that answers
// "P" with `report` and "p" with the azimuth last sent.
std::function<std::string(const std::string&)> RotatorAnswers(double minAzimuth, double maxAzimuth,
                                                              const std::string& report) {
  // Shared, because std::function copies the lambda and a lambda's captures are const: every copy
  // sees the same azimuth, and "P" can still change it.
  auto azimuth = std::make_shared<std::string>("0.00");
  return [=](const std::string& line) -> std::string {
    if (line == "\\dump_caps") {
      return "Caps dump for model:\t1\nMin Azimuth:\t\t" + std::to_string(minAzimuth) +
             "\nMax Azimuth:\t\t" + std::to_string(maxAzimuth) +
             "\nMin Elevation:\t\t0.00\nMax Elevation:\t\t90.00\nRPRT 0\n";
    }
    if (line.starts_with("P ")) {
      // In "P 33.00 0.00" the second space is at index 7, so substr(2, 5) gives "33.00". A refused
      // command leaves the azimuth as it was.
      if (report == "RPRT 0") *azimuth = line.substr(2, line.find(' ', 2) - 2);
      return report + "\n";
    }
    if (line == "p") return *azimuth + "\n0.00\n";
    // Any other line gets an error code, so a command that the test does not expect is not
    // answered as a success.
    return "RPRT -4\n";
  };
}

class Rotate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // directory.
    dir_ = fs::temp_directory_path() /
           ("corvane-rotate-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    corvane::testing::ForgetCliStoredGrid();
    // Two entries for the calls used below: Japan with a position (east is negative here) and
    // Nowhere with empty coordinates, for QQ1A. Binary mode keeps the \r\n as written on every
    // platform.
    std::ofstream(dir_ / "ctylist.txt", std::ios::binary)
        << "JA;JA;Japan;AS;36.40;-138.38;False;\r\nQQ;QQ;Nowhere;EU;;;False;\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  CliResult Run(const std::string& arguments) {
    return corvane::testing::RunCli(dir_, "rotate " + arguments);
  }

  fs::path dir_;
};

TEST_F(Rotate, SendsTheBearingIntoTheRangeThatRotctldReports) {
  struct Case {
    const char* name;
    double minAzimuth, maxAzimuth;
    const char* arguments;
    const char* sent;
  };
  // The long path adds 180: 33 becomes 213 and 20 becomes 200. For a range of -180 to 180, 270 is
  // sent as 270 - 360 = -90. With an offset of -180, 20 moves by half a turn to 200.
  const Case cases[] = {
      {"a call, short path from JO01", 0, 360, "--grid JO01 JA1ABC", "P 33.00 0.00"},
      {"a call, long path", 0, 360, "--grid JO01 --long JA1ABC", "P 213.00 0.00"},
      {"degrees", 0, 360, "20", "P 20.00 0.00"},
      {"degrees, long path", 0, 360, "--long 20", "P 200.00 0.00"},
      {"a rotator centred on south", -180, 180, "270", "P -90.00 0.00"},
      {"a rotator whose 0 points south", 0, 360, "--offset -180 20", "P 200.00 0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRotctld rotctld(RotatorAnswers(c.minAzimuth, c.maxAzimuth, "RPRT 0"));
    // The case's arguments come last, so that its own --offset -180 follows, and overrides, the
    // --offset 0 given to all.
    const CliResult result = Run("--offset 0 --rotctld " + rotctld.Address() + " " + c.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole conversation in order: the range is asked for first, the command goes out once,
    // then the position is read back.
    EXPECT_EQ(rotctld.Received(), (std::vector<std::string>{"\\dump_caps", c.sent, "p"}));
    EXPECT_NE(result.out.find("sent: " + std::string(c.sent) + " to rotctld at " +
                              rotctld.Address() + "\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("position: "), std::string::npos) << result.out;
  }
}

TEST_F(Rotate, SaysWhatWentWrong) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> answers;
    const char* arguments;
    std::string message;  // after "corvane-cli: "; PEER stands for the fake's address
  };
  // 270 is also -90, and neither lies within 0 to 180, so no full turn can help. The 0.5 seconds
  // of --timeout come back as 500 ms in the message.
  const Case cases[] = {
      {"a refused command", RotatorAnswers(0, 360, "RPRT -9"), "20",
       "rotctld at PEER refused 'P 20.00 0.00': RPRT -9 (command rejected by the rotator)"},
      {"outside the range", RotatorAnswers(0, 180, "RPRT 0"), "270",
       "Azimuth 270.00 (bearing 270.00) is outside the rotator's range, 0.00 to 180.00"},
      {"no answer", [](const std::string&) { return std::string(); }, "--timeout 0.5 20",
       "No answer from PEER within 500 ms"},
      {"a call without a position", RotatorAnswers(0, 360, "RPRT 0"), "--grid JO01 QQ1A",
       "call 'QQ1A': Nowhere has no position"},
      {"no locator", RotatorAnswers(0, 360, "RPRT 0"), "JA1ABC",
       "no locator of your own for the bearing: give --grid LOC or set My Grid in the window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRotctld rotctld(c.answers);
    const CliResult result = Run("--offset 0 --rotctld " + rotctld.Address() + " " + c.arguments);
    EXPECT_EQ(result.status, 1);
    std::string message = c.message;
    // The fake's port is known only once it runs, so the address is filled in here; messages
    // without PEER stay as they are.
    if (const auto at = message.find("PEER"); at != std::string::npos) {
      message.replace(at, 4, rotctld.Address());
    }
    EXPECT_EQ(result.err, "corvane-cli: " + message + "\n");
  }
}

TEST_F(Rotate, SaysWhenNoRotctldListens) {
  const std::string address = "127.0.0.1:" + std::to_string(FreePort());
  const CliResult result = Run("--offset 0 --rotctld " + address + " 20");
  EXPECT_EQ(result.status, 1);
  // Only the start and the end of the message are checked, since the reason between them comes
  // from the system and differs by platform.
  EXPECT_TRUE(result.err.starts_with("corvane-cli: Cannot connect to " + address + ": "))
      << result.err;
  EXPECT_NE(result.err.find("; is rotctld running there (rotctld -m MODEL -r DEVICE -t PORT)?"),
            std::string::npos)
      << result.err;
  // A faulty command line exits with 2, a failure while running with 1.
  const CliResult wrong = Run("--rotctld host:0 20");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err,
            "corvane-cli: --rotctld: 'host:0' is no rotctld address (HOST:PORT): the port is not "
            "1 to 65535\nTry 'corvane-cli rotate --help'.\n");
  // Nothing listens at this address, yet the offset is what gets reported: the arguments are
  // checked before any connection is tried.
  const CliResult south = Run("--rotctld " + address + " --offset south 20");
  EXPECT_EQ(south.status, 2);
  EXPECT_EQ(south.err,
            "corvane-cli: --offset: 'south' is no number of degrees from -360 to 360\nTry "
            "'corvane-cli rotate --help'.\n");
}

// The azimuth that a rotctld reports; the dummy rotator turns a few degrees a second.
double ReportedAzimuth(int port) {
  corvane::platform::TcpConnection connection("127.0.0.1", port, 5000ms);
  connection.Send("p\n");
  const double azimuth = std::stod(connection.ReadLine());
  // The answer to "p" has two lines; the second, the elevation, is read and dropped.
  connection.ReadLine();
  return azimuth;
}

// The daemon itself (Debian's libhamlib-utils, which scripts/install-dependencies installs),
// with its dummy rotator, on 127.0.0.1: started and stopped here on Linux, around the tests by
// their fixture under Wine (tests/cli/rotctld-fixture.sh).
TEST_F(Rotate, TurnsTheRealRotctldsDummyRotator) {
#ifdef _WIN32
  const std::string portText = corvane::testing::ReadAll(CORVANE_ROTCTLD_PORT_FILE);
  ASSERT_FALSE(portText.empty()) << "no rotctld started by the fixture: run the tests with ctest";
  const int port = std::stoi(portText);
#else
  const fs::path rotctld = "/usr/bin/rotctld";
  ASSERT_TRUE(fs::exists(rotctld)) << "rotctld is missing: run scripts/install-dependencies";
  const int port = FreePort();
  corvane::testing::ProcessSetup setup;
  setup.program = rotctld;
  setup.arguments = {"-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)};
  setup.output = dir_ / "rotctld.out";
  setup.error = dir_ / "rotctld.err";
  corvane::testing::Process daemon(setup);
  // Declared after daemon and so destroyed before it: the process is stopped and waited for on
  // every way out, including a failed ASSERT, which returns early.
  struct Stop {
    corvane::testing::Process& daemon;
    ~Stop() {
      daemon.Signal(SIGTERM);
      daemon.Wait();
    }
  } stop{daemon};
#endif
  const std::string address = "127.0.0.1:" + std::to_string(port);
  // Until it listens.
  bool listening = false;
  // A refused connection throws corvane::Error at once, so this allows the daemon roughly ten
  // seconds to start.
  for (int tries = 0; tries < 100 && !listening; ++tries) {
    try {
      const corvane::platform::TcpConnection probe("127.0.0.1", port, 1000ms);
      listening = true;
    } catch (const corvane::Error&) {
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(listening);

  struct Case {
    const char* arguments;
    double azimuth;
  };
  // JA from JO01: 33 degrees; then a bearing typed in degrees.
  for (const Case c : {Case{"--grid JO01 JA1ABC", 33}, Case{"12.5", 12.5}}) {
    // The second case starts where the first one ended, so the rotator turns up from 0 to 33 and
    // then back down to 12.5.
    SCOPED_TRACE(c.arguments);
    const CliResult result = Run("--offset 0 --rotctld " + address + " " + c.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("sent: P "), std::string::npos) << result.out;
    double reported = ReportedAzimuth(port);
    // The CLI returns while the rotator is still turning, so the position is polled for at least
    // 60 seconds (600 times 100 ms). If that runs out, the check below fails with the last azimuth
    // seen.
    for (int tries = 0; tries < 600 && std::fabs(reported - c.azimuth) > 0.01; ++tries) {
      std::this_thread::sleep_for(100ms);
      reported = ReportedAzimuth(port);
    }
    EXPECT_NEAR(reported, c.azimuth, 0.01);
  }
}

}  // namespace
