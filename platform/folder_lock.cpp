// The texts of the folder lock, the same on every system.

#include "platform/folder_lock.h"

namespace corvane::platform {

std::string WaitText(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  if (ms % 1000 != 0) return std::to_string(ms) + " ms";
  const long long seconds = ms / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string FolderLockWaitingText(const std::string& folder, std::chrono::milliseconds limit) {
  return "Another run of Corvane is working in the folder \"" + folder + "\"; waiting up to " +
         WaitText(limit) + " for it to finish";
}

}  // namespace corvane::platform
