// Measures the peak memory of `corvane-cli lookup` over the full country list against the same
// lookup over an empty list (the fixed cost of the process with its libraries loaded), and
// relates the difference to the size of the list file.
//
// Usage: lookup_memory CORVANE_CLI COUNTRY_FILE
//
// A child's peak resident size as the kernel reports it is at least its parent's size when it
// was started, so this measuring program is kept small and apart from the benchmarks.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs a command with its output discarded; its peak resident size in KiB, or -1 on failure.
long Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lookup_memory CORVANE_CLI COUNTRY_FILE\n");
    return 2;
  }
  const std::string cli = argv[1];
  const fs::path root = fs::temp_directory_path() / "corvane-lookup-memory";
  const fs::path full = root / "full";
  const fs::path empty = root / "empty";
  fs::create_directories(full);
  fs::create_directories(empty);
  fs::copy_file(argv[2], full / "cty.plist", fs::copy_options::overwrite_existing);
  std::ofstream(empty / "ctylist.txt").close();

  if (Run({cli, "rebuild", "--dir", full.string()}) < 0) {
    std::fprintf(stderr, "lookup_memory: corvane-cli rebuild failed\n");
    return 1;
  }
  auto lookup = [&cli](const fs::path& dir) {
    return Run({cli, "lookup", "--dir", dir.string(), "--grid", "JO01", "--tsv", "JA", "VK9X"});
  };
  const long withList = lookup(full);
  const long fixed = lookup(empty);
  if (withList < 0 || fixed < 0) {
    std::fprintf(stderr, "lookup_memory: corvane-cli lookup failed\n");
    return 1;
  }
  const double listKiB = static_cast<double>(fs::file_size(full / "ctylist.txt")) / 1024;
  const double ratio = static_cast<double>(withList - fixed) / listKiB;
  std::printf(
      "Peak memory of corvane-cli lookup: %ld KiB over the full list, %ld KiB over an empty "
      "list.\nThe list costs %.2fx the size of its file (%.0f KiB)  (goal < 4x) %s\n",
      withList, fixed, ratio, listKiB, ratio < 4 ? "met" : "NOT MET");
  fs::remove_all(root);
  return 0;
}
