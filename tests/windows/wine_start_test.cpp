// How the Windows tests run under Wine: without address randomization, which keeps a program's C
// heap off the fixed address where Wine maps the shared user data page (cmake/mingw-w64.cmake
// says why). Every program a test starts inherits the setting from the test itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

namespace {

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(WineStart, RunsWithoutAddressRandomization) {
  if (!UnderWine()) GTEST_SKIP() << "not under Wine: Windows places its own pages";
  // The Linux process's execution domain, in hexadecimal; ADDR_NO_RANDOMIZE is 0x0040000.
  std::ifstream in("Z:\\proc\\self\\personality");
  std::string text;
  ASSERT_TRUE(std::getline(in, text)) << "cannot read /proc/self/personality";
  constexpr unsigned long kAddressNoRandomize = 0x0040000;
  EXPECT_NE(std::stoul(text, nullptr, 16) & kAddressNoRandomize, 0u)
      << "personality " << text << ": started without setarch -R, so a program's start can fail "
      << "at random with CreateProcessW error 1359";
}

}  // namespace
