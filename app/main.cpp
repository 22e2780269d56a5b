#include <QApplication>
#include <cstdio>

#include "app/form1.h"
#include "platform/desktop/display.h"

int main(int argc, char* argv[]) {
  // Without a display Qt would abort with a message about its platform plugin.
  if (!corvane::platform::DisplayAvailable()) {
    std::fputs(
        "corvane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "corvane-cli works without one.\n",
        stderr);
    return 2;
  }
  QApplication application(argc, argv);
  corvane::TForm1 Form1;
  Form1.show();
  // Start-up runs at the first activation; ask for it also where no window manager gives it.
  Form1.activateWindow();
  return QApplication::exec();
}
