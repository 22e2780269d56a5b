#include "process_runner.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#endif

#include <cstdio>
#include <string>
#include <utility>

namespace corvane::testing {

#ifdef _WIN32

namespace {

// One argument quoted as the C run-time's argument parser reads it back.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  return quoted + L"\"";
}

std::wstring Wide(const std::string& text) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size)));
  return wide;
}

// "error 2 (The system cannot find the file specified.)": GetLastError's code and its text.
std::string ErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message(text != nullptr ? text : "", length);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return "error " + std::to_string(error) + " (" + message + ")";
}

// Whether this runs under Wine, whose ntdll names its version.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine a start can fail before any code of the program runs: the kernel places the new
// process's C heap at random within 1 GiB above Wine's loader, and when it covers 0x7ffe0000,
// where Wine must map the shared user data page, Wine's start-up ends ("failed to map the shared
// user data"; Debian's Wine has no preloader to reserve that page first) and CreateProcessW fails
// with ERROR_INTERNAL_ERROR, about once in several thousand starts. The parent cannot choose the
// child's layout, and nothing of the program ran, so such a start, and only such a start, is made
// again, at most this often in all; each retry is said on standard error.
constexpr int kWineStartAttempts = 3;

HANDLE OpenInherited(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Process::Process(const ProcessSetup& setup) : timeout_(setup.timeout) {
  std::wstring commandLine = Quoted(setup.program.wstring());
  for (const std::string& argument : setup.arguments) commandLine += L" " + Quoted(Wide(argument));
  for (const auto& [name, value] : setup.environment) {
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());  // inherited below
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  auto open = [this](const std::filesystem::path& path, bool write, DWORD standard) {
    if (path.empty()) return GetStdHandle(standard);
    const HANDLE handle = OpenInherited(path, write);
    if (handle == INVALID_HANDLE_VALUE && failure_.empty()) {
      failure_ = "CreateFileW of " + path.string() + " failed: " + ErrorText(GetLastError());
    }
    return handle;
  };
  startup.hStdInput = open(setup.input, false, STD_INPUT_HANDLE);
  HANDLE pipeWrite = nullptr;
  if (setup.pipeOutput) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE pipeRead = nullptr;
    if (CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) {
      SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT,
                           0);  // only the writing end is the child's
      pipe_ = pipeRead;
    } else {
      failure_ = "CreatePipe failed: " + ErrorText(GetLastError());
    }
    startup.hStdOutput = pipeWrite;
  } else {
    startup.hStdOutput = open(setup.output, true, STD_OUTPUT_HANDLE);
  }
  startup.hStdError = open(setup.error, true, STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const std::wstring folder = setup.folder.wstring();
  // Not started when a file is missing: the program would only fail in a less telling way.
  for (int attempt = 1; failure_.empty(); ++attempt) {
    if (CreateProcessW(setup.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      CloseHandle(process.hThread);
      handle_ = process.hProcess;
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kWineStartAttempts || !UnderWine()) {
      failure_ = "CreateProcessW failed: " + ErrorText(error);
    } else {
      std::fprintf(stderr,
                   "process_runner: %s did not start under Wine (%s; Wine's start-up ended "
                   "before the program ran); starting it again\n",
                   setup.program.string().c_str(), ErrorText(error).c_str());
    }
  }
  const std::filesystem::path none;
  for (const auto& [path, handle] :
       {std::pair{&setup.input, startup.hStdInput},
        std::pair{setup.pipeOutput ? &none : &setup.output, startup.hStdOutput},
        std::pair{&setup.error, startup.hStdError}}) {
    if (!path->empty() && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (pipeWrite != nullptr) CloseHandle(pipeWrite);  // the child's now: its end ends the output
  if (pipe_ != nullptr) {
    reader_ = std::thread([this] {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output_.append(buffer, got);
      }
    });
  }
  for (const auto& entry : setup.environment) {
    SetEnvironmentVariableW(Wide(entry.first).c_str(), nullptr);
  }
}

int Process::Wait() {
  if (waited_) return status_;
  waited_ = true;
  WaitForExit();
  if (reader_.joinable()) reader_.join();
  if (pipe_ != nullptr) CloseHandle(pipe_);
  pipe_ = nullptr;
  return status_;
}

void Process::WaitForExit() {
  if (handle_ == nullptr) return;
  const DWORD limit = timeout_.count() == 0 ? INFINITE : static_cast<DWORD>(timeout_.count());
  DWORD waited = WaitForSingleObject(handle_, limit);
  if (waited == WAIT_TIMEOUT) {
    TerminateProcess(handle_, 1);
    WaitForSingleObject(handle_, INFINITE);
    failure_ = "killed after the timeout of " + std::to_string(timeout_.count()) + " ms";
  } else if (waited != WAIT_OBJECT_0) {
    failure_ = "WaitForSingleObject failed: " + ErrorText(GetLastError());
  }
  DWORD code = 0;
  if (!failure_.empty()) {
    // Killed, or not waited for: no status of its own.
  } else if (!GetExitCodeProcess(handle_, &code)) {
    failure_ = "GetExitCodeProcess failed: " + ErrorText(GetLastError());
  } else {
    status_ = static_cast<int>(code);
    // An exception or a status of the system (0xC0000005 and the like) rather than an exit code.
    if (code >= 0x80000000u) {
      char text[64];
      std::snprintf(text, sizeof text, "ended with the code 0x%08lX",
                    static_cast<unsigned long>(code));
      failure_ = text;
    }
  }
  CloseHandle(handle_);
  handle_ = nullptr;
}

#else

Process::Process(const ProcessSetup& setup) : timeout_(setup.timeout) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
  if (!setup.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, setup.input.c_str(), O_RDONLY, 0);
  }
  int pipeEnds[2] = {-1, -1};
  if (setup.pipeOutput) {
    if (::pipe2(pipeEnds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
      failure_ = std::string("pipe2 failed: ") + std::strerror(errno);
    }
  } else if (!setup.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, setup.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (!setup.error.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, setup.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }

  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    if (!setup.environment.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (const auto& [name, value] : setup.environment) {
    environment.emplace_back(name).append("=").append(value);
  }
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string program = setup.program.string();
  std::vector<std::string> arguments = setup.arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = failure_.empty() ? posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                                   argv.data(), envp.data())
                                     : 0;
  if (!failure_.empty()) {
    // Not started.
  } else if (error == 0) {
    pid_ = pid;
  } else {
    failure_ = std::string("posix_spawn failed: ") + std::strerror(error);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);  // the child's now: its end ends the output
  pipe_ = pipeEnds[0];
  if (pipe_ >= 0) {
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t got = ::read(pipe_, buffer, sizeof buffer);
        if (got > 0) {
          output_.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          break;
        }
      }
    });
  }
}

void Process::Signal(int signal) {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

int Process::Wait() {
  if (waited_) return status_;
  waited_ = true;
  WaitForExit();
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
  return status_;
}

void Process::WaitForExit() {
  if (pid_ <= 0) return;
  int raw = 0;
  pid_t waited = 0;
  if (timeout_.count() == 0) {
    waited = ::waitpid(pid_, &raw, 0);
  } else {
    // Looked at every few milliseconds until the deadline, then killed.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    while ((waited = ::waitpid(pid_, &raw, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (waited == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &raw, 0);
      failure_ = "killed after the timeout of " + std::to_string(timeout_.count()) + " ms";
      return;
    }
  }
  if (waited == pid_ && WIFEXITED(raw)) {
    status_ = WEXITSTATUS(raw);
  } else {
    failure_ = waited == pid_ ? "ended by a signal"
                              : std::string("waitpid failed: ") + std::strerror(errno);
  }
}

#endif

Process::~Process() { Wait(); }

}  // namespace corvane::testing
