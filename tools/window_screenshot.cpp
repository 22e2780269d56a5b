// Renders the real window after a lookup with a locator and saves it as a PNG:
//   corvane_window_screenshot <output.png> [my grid] [callsign]
// Run it in a folder holding the country file; it uses the settings store like the program.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() < 2) {
    std::fprintf(stderr, "usage: corvane_window_screenshot <output.png> [my grid] [callsign]\n");
    return 2;
  }
  const QString grid = arguments.value(2, QStringLiteral("JO01"));
  const QString callsign = arguments.value(3, QStringLiteral("JA"));

  corvane::FormServices services = corvane::DesktopFormServices();
  services.ShowError = [](const QString& text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
  };
  corvane::TForm1 form(services);
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) {
    std::fprintf(stderr, "the window did not become active\n");
    return 1;
  }
  form.Edit2->clear();
  QTest::keyClicks(form.Edit2, grid);
  QTest::keyClicks(form.Edit1, callsign);
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  if (!form.grab().save(arguments.at(1))) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(arguments.at(1)));
    return 1;
  }
  return 0;
}
