// The first start, with no settings, under a real window manager (openbox on Xvfb, started by
// run-under-openbox.sh): the window opens at the default place with the fixed outer height,
// whatever the window manager does with its first map, and stores that place at the end.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/form1.h"

using corvane::TForm1;

// Notes the window's geometry at each move and resize, shown for a start that went wrong.
class GeometryLog : public QObject {
 public:
  QStringList lines;
  QElapsedTimer clock;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
        event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
      auto* w = static_cast<QWidget*>(watched);
      const QRect f = w->frameGeometry();
      const QRect g = w->geometry();
      lines << QStringLiteral("%1ms ev%2 spont%7 frame %3 client %4 min %5 max %6")
                   .arg(clock.elapsed())
                   .arg(int(event->type()))
                   .arg(QStringLiteral("%1x%2+%3+%4")
                            .arg(f.width())
                            .arg(f.height())
                            .arg(f.x())
                            .arg(f.y()))
                   .arg(QStringLiteral("%1x%2+%3+%4")
                            .arg(g.width())
                            .arg(g.height())
                            .arg(g.x())
                            .arg(g.y()))
                   .arg(w->minimumHeight())
                   .arg(w->maximumHeight())
                   .arg(event->spontaneous());
    }
    return false;
  }
};

class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void firstStartOpensAtTheDefaultPlaceAndSize();
};

void FirstStartTest::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
  QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
           "run under an X server with a window manager (run-under-openbox.sh)");
}

void FirstStartTest::firstStartOpensAtTheDefaultPlaceAndSize() {
  const int starts = 30;
  int wrong = 0;
  for (int start = 1; start <= starts; ++start) {
    QTemporaryDir work;
    QTemporaryDir config;
    QVERIFY(work.isValid() && config.isValid());
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    corvane::FormServices services = corvane::DesktopFormServices();
    QStringList errors;
    services.ShowError = [&errors](const QString& text) { errors << text; };
    services.Quit = [] {};
    auto form = std::make_unique<TForm1>(services);
    GeometryLog log;
    log.clock.start();
    form->installEventFilter(&log);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // What the window manager still does after the first activation is seen here too.
    // The window keeps its place against the window manager for its first second.
    QTest::qWait(1200);

    const int down = qRound(250 * form->logicalDpiY() / 96.0);
    const int across = qRound(600 * form->maximumWidth() / 630.0);
    const QRect expected(180, 150, across, down);
    const QRect outer = form->frameGeometry();
    qInfo("start %2d: outer %dx%d at %d,%d (client %dx%d)", start, outer.width(), outer.height(),
          outer.x(), outer.y(), form->width(), form->height());
    if (outer != expected) {
      ++wrong;
      for (const QString& line : log.lines) qInfo("  %s", qPrintable(line));
    }
    QCOMPARE(errors, QStringList());
    QVERIFY(form->close());
    const QSettings stored(config.filePath(QStringLiteral("ZELTOX.conf")), QSettings::IniFormat);
    const QRect storedPlace(
        stored.value("ZELTOX/Kelvo2Left").toInt(), stored.value("ZELTOX/Kelvo2Top").toInt(),
        stored.value("ZELTOX/Kelvo2Width").toInt(), stored.value("ZELTOX/Kelvo2Height").toInt());
    if (storedPlace != expected) {
      qInfo("start %2d: stored %dx%d at %d,%d", start, storedPlace.width(), storedPlace.height(),
            storedPlace.x(), storedPlace.y());
      ++wrong;
    }
    form.reset();
    QVERIFY(QDir::setCurrent(startFolder));
  }
  QCOMPARE(wrong, 0);
}

QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
