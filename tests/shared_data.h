#pragma once

// The full-size data shared beside the checkout (../shared/data, named by CORVANE_SHARED_DATA at
// build time), which some tests need. Where it is missing such a test is skipped and says why;
// under CI (the environment's CI=true) it fails instead, so that CI cannot pass by skipping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::testing {

// `name` in the shared data folder.
inline std::filesystem::path SharedDataFile(const std::string& name) {
  return std::filesystem::path(CORVANE_SHARED_DATA) / name;
}

// True when `file` (from SharedDataFile) is there. Otherwise the running test is marked skipped
// with the reason, or failed under CI, and the test returns: `if (!HaveSharedData(f)) return;`.
inline bool HaveSharedData(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) return true;
  const std::string why = file.string() +
                          " is not there: this test needs the full-size shared data "
                          "(../shared/data beside the checkout)";
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true") {
    // Fatal, so that a fixture's SetUp that calls this keeps the test's body from running.
    [&why] { FAIL() << why << "; under CI (CI=true) a missing file fails the test"; }();
  } else {
    [&why] { GTEST_SKIP() << why; }();
  }
  return false;
}

}  // namespace corvane::testing
