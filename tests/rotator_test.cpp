// rotctld's text protocol: reports, limits, addresses, and the azimuth sent for a bearing.

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "rotator/rotctld_protocol.h"

namespace corvane {
namespace {

// Feeds inputs to the functions around rotctld and compares exact results, with SCOPED_TRACE
// naming the failing row of a table. ReadLimitLine fills the same RotatorLimits type that
// AzimuthFor takes to choose a turn. Bearings and addresses that cannot be used must throw Error,
// whose message is compared word for word, so rewording a message means changing its row here.
TEST(AzimuthFor, TurnsTheBearingIntoTheRotatorsRange) {
  struct Case {
    const char* name;
    double bearing;
    double offset;
    RotatorLimits limits;
    double expected;
  };
  // The offset is added to the bearing, then whole turns until the sum fits: 20 - 180 = -160
  // becomes 200. If several turns fit, the one from 0 to just below 360 wins, so 33 beats 393 and
  // 360 becomes 0. The last row keeps 180.004 despite the limit of 180, though -179.996 would fit
  // too.
  const Case cases[] = {
      {"north-centred, 0 to 360", 270, 0, {0, 360, 0, 90}, 270},
      {"centred on south, -180 to 180", 270, 0, {-180, 180, 0, 90}, -90},
      {"overlap: the turn within 0 to 360 first", 33, 0, {-180, 450, 0, 90}, 33},
      {"only past north", 30, 0, {180, 540, 0, 90}, 390},
      {"own 0 pointing south", 20, -180, {0, 360, 0, 90}, 200},
      {"own 0 pointing south, past it", 200, 180, {0, 360, 0, 90}, 20},
      {"the limit itself, as printed", 360, 0, {0, 360, 0, 90}, 0},
      {"a limit rounded when printed", 180.004, 0, {-180, 180, 0, 90}, 180.004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(AzimuthFor(c.bearing, c.offset, c.limits), c.expected);
  }
}

TEST(AzimuthFor, SaysWhenNoTurnFitsTheRange) {
  struct Case {
    double bearing;
    double offset;
    RotatorLimits limits;
    const char* message;
  };
  // The message names the azimuth within 0 to 360, here 90 + 100 = 190, and leaves out an offset
  // of 0.
  const Case cases[] = {
      {270,
       0,
       {0, 180, 0, 90},
       "Azimuth 270.00 (bearing 270.00) is outside the rotator's range, 0.00 to 180.00"},
      {90,
       100,
       {0, 180, 0, 90},
       "Azimuth 190.00 (bearing 90.00, offset 100.00) is outside the rotator's range, 0.00 to "
       "180.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      AzimuthFor(c.bearing, c.offset, c.limits);
      // Without this, a call that returned normally would go unnoticed. It does not end the loop,
      // so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(RotctldProtocol, ReadsReportsPositionsAndLimits) {
  EXPECT_EQ(ReportCode("RPRT 0"), 0);
  EXPECT_EQ(ReportCode("RPRT -9"), -9);
  EXPECT_EQ(ReportCode("RPRT x"), std::nullopt);
  EXPECT_EQ(ReportCode("33.00"), std::nullopt);
  EXPECT_EQ(ReportMeaning(-1), "invalid parameter");
  EXPECT_EQ(ReportMeaning(-9), "command rejected by the rotator");
  EXPECT_EQ(ReportMeaning(-99), "error -99");
  EXPECT_EQ(SetPositionCommand(-90, 0), "P -90.00 0.00\n");
  EXPECT_DOUBLE_EQ(PositionNumber("27.63"), 27.63);
  EXPECT_THROW(PositionNumber("RPRT -1"), Error);

  // As rotctld prints them, with tabs.
  RotatorLimits limits;
  for (const char* line : {"Min Azimuth:\t\t-180.00", "Max Azimuth:\t\t450.00",
                           "Min Elevation:\t\t0.00", "Max Elevation:\t\t90.00"}) {
    EXPECT_TRUE(ReadLimitLine(line, limits)) << line;
  }
  EXPECT_FALSE(ReadLimitLine("Model name:\t\tDummy", limits));
  // A known label without a number is refused too, and the checks below show that the -180 read
  // earlier stays.
  EXPECT_FALSE(ReadLimitLine("Min Azimuth:\t\tnone", limits));
  EXPECT_EQ(limits.MinAzimuth, -180);
  EXPECT_EQ(limits.MaxAzimuth, 450);
  EXPECT_EQ(LevelElevation(limits), 0);
  EXPECT_EQ(LevelElevation({0, 360, 10, 90}), 10);
}

TEST(RotctldAddressNamed, TakesHostAndPort) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  // A missing port means 4533. Brackets keep the colons of an IPv6 address apart from the one
  // before the port, and are not part of Host.
  const Case cases[] = {{"127.0.0.1:4533", "127.0.0.1", 4533},
                        {"shack.local", "shack.local", 4533},
                        {"[::1]:4600", "::1", 4600},
                        {"[::1]", "::1", 4533}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RotctldAddress address = RotctldAddressNamed(c.text);
    EXPECT_EQ(address.Host, c.host);
    EXPECT_EQ(address.Port, c.port);
  }
  struct Wrong {
    const char* text;
    const char* message;
  };
  // A colon calls for a port: "host:" does not fall back to 4533, and "45x" is not read as 45.
  const Wrong wrongs[] = {
      {":4533", "':4533' is no rotctld address (HOST:PORT): the host is empty"},
      {"host:0", "'host:0' is no rotctld address (HOST:PORT): the port is not 1 to 65535"},
      {"host:", "'host:' is no rotctld address (HOST:PORT): the port is not 1 to 65535"},
      {"host:45x", "'host:45x' is no rotctld address (HOST:PORT): the port is not 1 to 65535"},
      {"[::1", "'[::1' is no rotctld address (HOST:PORT): no ']' after the IPv6 address"},
  };
  for (const Wrong& w : wrongs) {
    SCOPED_TRACE(w.text);
    try {
      RotctldAddressNamed(w.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), w.message);
    }
  }
}

}  // namespace
}  // namespace corvane
