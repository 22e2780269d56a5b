// The texts the window composes: the error report.

#include "app/window_texts.h"

#include <QTest>

// Checks ErrorText against a table of messages and the exact bytes expected back; Qt Test calls
// errorText once for each row that errorText_data adds.
class WindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void errorText_data();
  void errorText();
};

void WindowTextsTest::errorText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("shown");
  QTest::newRow("letter gets a full stop")
      << QByteArray("File not found") << QByteArray("File not found.");
  QTest::newRow("full stop stays single") << QByteArray("Done.") << QByteArray("Done.");
  // '!' is 0x21, below '.' at 0x2E, so nothing is added; the next row's '/' is 0x2F, just above.
  QTest::newRow("code below the full stop") << QByteArray("Why!") << QByteArray("Why!");
  QTest::newRow("slash is above it") << QByteArray("C:/") << QByteArray("C:/.");
  // The last byte, 0xB0, is negative where char is signed and would then compare below the full
  // stop.
  QTest::newRow("byte above 127") << QByteArray("10\xC2\xB0") << QByteArray("10\xC2\xB0.");
  QTest::newRow("empty") << QByteArray() << QByteArray();
}

void WindowTextsTest::errorText() {
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, shown);
  QCOMPARE(QByteArray::fromStdString(corvane::ErrorText(message.toStdString())), shown);
}

QTEST_APPLESS_MAIN(WindowTextsTest)
#include "window_texts_test.moc"
