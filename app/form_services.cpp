#include "app/form_services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <thread>

#include "platform/desktop/desktop.h"

namespace corvane {

namespace {

// The application's name as the operator knows it, the title of its error boxes. It is not
// set as Qt's application display name, which Qt would append to the window's caption.
const char* const kApplicationName = "Corvane";

// Room in a title bar besides the title: the window manager's icon and its three buttons, with
// their margins, at 96 dots per inch.
constexpr int kTitleBarExtra = 160;

// The box is made at least as wide as its title needs, which a window manager would otherwise
// cut short ("Cor… ne"); a message box takes no minimum width of its own, so its grid is given
// a spacer of that width across all its columns.
void FitTitle(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);  // most window managers set titles in bold
  const int needed = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                     qRound(kTitleBarExtra * box.logicalDpiX() / 96.0);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

bool DesktopOpenDocument(const std::string& path) { return platform::OpenDocument(path); }

std::string DesktopInstalledDataFolder() { return platform::InstalledDataFolder(); }

FormServices DesktopFormServices() {
  FormServices services;
  services.ShowError = [](const QString& text) {
    QMessageBox box(QMessageBox::Critical, QLatin1String(kApplicationName), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    FitTitle(box);
    box.exec();
  };
  services.ShowMessage = [](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    FitTitle(box);
    box.exec();
  };
  services.Wait = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
  // exit(), unlike quit(), does not close the windows first, so no close handler runs.
  services.Quit = [] { QApplication::exit(0); };
  return services;
}

}  // namespace corvane
