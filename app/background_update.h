#pragma once

// The window's update: `corvane-cli update`'s engine run on a thread of its own, so that the
// window goes on while the file downloads and converts. The window's list, count box and data
// release change only when the outcome comes back, with the new list in place.

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "update/update.h"

namespace corvane {

struct UpdateOutcome {
  // The country file's update; nothing when it failed.
  std::optional<update::CountryFileUpdate> CountryFile;
  // Club Log's, when a key is set and it did not fail.
  std::optional<update::ClubLogUpdate> ClubLog;
  // What failed, one line for each; empty when nothing did. The key is never in it.
  std::string Errors;
};

class BackgroundUpdate {
 public:
  BackgroundUpdate() = default;
  ~BackgroundUpdate();  // waits for a running update to end
  BackgroundUpdate(const BackgroundUpdate&) = delete;
  BackgroundUpdate& operator=(const BackgroundUpdate&) = delete;

  bool Running() const { return running_; }
  // Updates the country data of `appDir` (and Club Log's file with a key) as corvane-cli update
  // does; `done` is called with the outcome on `context`'s thread, unless `context` is gone.
  void Start(QObject* context, const std::string& appDir, const update::UpdateOptions& options,
             std::function<void(const UpdateOutcome&)> done);

 private:
  std::thread thread_;
  bool running_ = false;
};

// The outcome for the operator: "The country file is already current." or "The country data
// was updated: 24052 entries." with Club Log's line when it was fetched.
std::string UpdateOutcomeText(const UpdateOutcome& outcome);

}  // namespace corvane
