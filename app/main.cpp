#include <QApplication>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  corvane::TForm1 Form1;
  Form1.show();
  // Start-up runs at the first activation; ask for it also where no window manager gives it.
  Form1.activateWindow();
  return QApplication::exec();
}
