#include "process_runner.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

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

HANDLE OpenInherited(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Process::Process(const ProcessSetup& setup) {
  std::wstring commandLine = Quoted(setup.program.wstring());
  for (const std::string& argument : setup.arguments) commandLine += L" " + Quoted(Wide(argument));
  for (const auto& [name, value] : setup.environment) {
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());  // inherited below
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput =
      setup.input.empty() ? GetStdHandle(STD_INPUT_HANDLE) : OpenInherited(setup.input, false);
  startup.hStdOutput =
      setup.output.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : OpenInherited(setup.output, true);
  startup.hStdError =
      setup.error.empty() ? GetStdHandle(STD_ERROR_HANDLE) : OpenInherited(setup.error, true);
  PROCESS_INFORMATION process{};
  const std::wstring folder = setup.folder.wstring();
  if (CreateProcessW(setup.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
  }
  if (!setup.input.empty()) CloseHandle(startup.hStdInput);
  if (!setup.output.empty()) CloseHandle(startup.hStdOutput);
  if (!setup.error.empty()) CloseHandle(startup.hStdError);
  for (const auto& entry : setup.environment) {
    SetEnvironmentVariableW(Wide(entry.first).c_str(), nullptr);
  }
}

int Process::Wait() {
  if (waited_) return status_;
  waited_ = true;
  if (handle_ == nullptr) return status_;
  DWORD code = 0;
  if (WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(handle_, &code)) {
    status_ = static_cast<int>(code);
  }
  CloseHandle(handle_);
  handle_ = nullptr;
  return status_;
}

#else

Process::Process(const ProcessSetup& setup) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
  if (!setup.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, setup.input.c_str(), O_RDONLY, 0);
  }
  if (!setup.output.empty()) {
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
  for (const auto& [name, value] : setup.environment) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string program = setup.program.string();
  std::vector<std::string> arguments = setup.arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
}

void Process::Signal(int signal) {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

int Process::Wait() {
  if (waited_) return status_;
  waited_ = true;
  if (pid_ <= 0) return status_;
  int raw = 0;
  if (::waitpid(pid_, &raw, 0) == pid_ && WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
  return status_;
}

#endif

Process::~Process() { Wait(); }

}  // namespace corvane::testing
