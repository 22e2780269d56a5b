// libcurl is loaded when the first download starts; a system without it, or with a library of
// that name that is not libcurl, gets an error that says what to install.

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "platform/http_fetch_web.h"

namespace corvane::platform {
namespace {

TEST(LibcurlTest, TheSystemsLibcurlLoads) { EXPECT_NO_THROW(CheckLibcurl(kLibcurlName)); }

TEST(LibcurlTest, AMissingOrWrongLibrarySaysWhatToInstall) {
  struct Case {
    std::string library;
    std::string says;
  };
  const Case cases[] = {
      {"libcorvane-no-such-library.so.4", "libcurl cannot be loaded (libcorvane-no-such-library"},
      // A library that loads but is no libcurl.
      {"libz.so.1", "libz.so.1 lacks libcurl's curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    try {
      CheckLibcurl(c.library);
      ADD_FAILURE() << "loaded";
    } catch (const Error& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      EXPECT_NE(text.find("downloads need libcurl 7.85 or later installed"), std::string::npos)
          << text;
    }
  }
}

}  // namespace
}  // namespace corvane::platform
