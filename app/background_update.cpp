/*
 * Runs the country data update on a worker thread and hands its outcome back through the context's
 * event loop. Start launches the worker, which collects results and error texts in an
 * UpdateOutcome and queues a call that clears the running flag and passes the outcome on.
 * UpdateOutcomeText turns the successful parts into lines for display.
 */
#include "app/background_update.h"

#include <QMetaObject>
#include <QPointer>

#include "base/error.h"
#include "platform/http_fetch.h"

namespace corvane {

namespace {

UpdateOutcome RunUpdate(const std::string& appDir, const update::UpdateOptions& options) {
  UpdateOutcome outcome;
  // The thread's own view of the folder: it shows nothing while it works.
  update::UpdateHost host;
  CountryData data(appDir, host);
  auto failed = [&](const std::exception& error) {
    if (!outcome.Errors.empty()) outcome.Errors += '\n';
    outcome.Errors += platform::HideSecret(error.what(), options.ClubLogKey);
  };
  // Each update has its own try block, so a failed country file still lets Club Log's run; two
  // failures give two lines in Errors.
  try {
    outcome.CountryFile = update::UpdateCountryFile(data, options, host);
  } catch (const std::exception& error) {
    failed(error);
  }
  if (options.ClubLogKey.empty()) return outcome;
  try {
    outcome.ClubLog = update::UpdateClubLog(data, options, host);
  } catch (const std::exception& error) {
    failed(error);
  }
  return outcome;
}

}  // namespace

BackgroundUpdate::~BackgroundUpdate() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundUpdate::Start(QObject* context, const std::string& appDir,
                             const update::UpdateOptions& options,
                             std::function<void(const UpdateOutcome&)> done) {
  if (running_) return;
  // A finished thread stays joinable, and assigning over a joinable std::thread ends the program.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  QPointer<QObject> target(context);
  // The folder and options are captured by value, as the caller's references may end before the
  // thread does.
  thread_ = std::thread([this, target, appDir, options, done = std::move(done)] {
    UpdateOutcome outcome = RunUpdate(appDir, options);
    // Delivered on the context's thread; dropped when the context is gone by then.
    if (target.isNull()) return;
    QMetaObject::invokeMethod(
        target.data(),
        [this, done, outcome = std::move(outcome)] {
          // Cleared before the callback, so that done may call Start again.
          running_ = false;
          done(outcome);
        },
        Qt::QueuedConnection);
  });
}

std::string UpdateOutcomeText(const UpdateOutcome& outcome) {
  std::string text;
  if (outcome.CountryFile) {
    text = outcome.CountryFile->Current
               ? "The country file is already current."
               : "The country data was updated: " + outcome.CountryFile->Count + " entries.";
  }
  if (outcome.ClubLog) {
    // No line break comes first when the country file's part is absent.
    if (!text.empty()) text += '\n';
    text += outcome.ClubLog->Current
                ? std::string("Club Log's cty.xml is already current.")
                : "Club Log's cty.xml was updated: " + std::to_string(outcome.ClubLog->Entities) +
                      " entities, " + std::to_string(outcome.ClubLog->Prefixes) + " prefixes.";
  }
  return text;
}

}  // namespace corvane
