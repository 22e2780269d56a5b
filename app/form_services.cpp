#include "app/form_services.h"

#include <QApplication>
#include <QMessageBox>
#include <thread>

#include "platform/desktop/desktop.h"

namespace corvane {

namespace {

// The application's name as the operator knows it, the title of its error boxes. It is not
// set as Qt's application display name, which Qt would append to the window's caption.
const char* const kApplicationName = "Corvane";

}  // namespace

bool DesktopOpenDocument(const std::string& path) { return platform::OpenDocument(path); }

std::string DesktopInstalledDataFolder() { return platform::InstalledDataFolder(); }

FormServices DesktopFormServices() {
  FormServices services;
  services.ShowError = [](const QString& text) {
    QMessageBox box(QMessageBox::Critical, QLatin1String(kApplicationName), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  };
  services.ShowMessage = [](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  };
  services.Wait = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
  // exit(), unlike quit(), does not close the windows first, so no close handler runs.
  services.Quit = [] { QApplication::exit(0); };
  return services;
}

}  // namespace corvane
