// The texts the window composes: the data banner and the error report.

#include "app/window_texts.h"

#include <QTest>

class WindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void dataBanner_data();
  void dataBanner();
  void noBannerWithoutTheMark_data();
  void noBannerWithoutTheMark();
  void errorText_data();
  void errorText();
};

void WindowTextsTest::dataBanner_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QByteArray>("banner");

  QTest::newRow("mark, blank, version and date")
      << QByteArray("The Contest Country Files 3519 - released on 02 May 2023")
      << QByteArray("Pfx Data: 3519 @ 02 May 2023");
  QTest::newRow("no \"on \": date from the 3rd character")
      << QByteArray("The Contest Country Files 3520 - 2023-05-02")
      << QByteArray("Pfx Data: 3520 @ 20 - 2023-05-02");
  QTest::newRow("\"on \" ending a word")
      << QByteArray("The Contest Country Files 3521 edition 9 Jun")
      << QByteArray("Pfx Data: 3521 @ 9 Jun");
  QTest::newRow("counted from the line's start, not the mark")
      << QByteArray("Data: The Contest Country Files 3519 on 1 May")
      << QByteArray("Pfx Data: Files @ 1 May");
  QTest::newRow("at most 50 characters after the mark")
      << QByteArray("The Contest Country Files 3522 on ") + QByteArray(60, 'x')
      << QByteArray("Pfx Data: 3522 @ ") + QByteArray(42, 'x');
  QTest::newRow("line shorter than 27")
      << QByteArray("The Contest Country Files") << QByteArray("Pfx Data:  @ ");
}

void WindowTextsTest::dataBanner() {
  QFETCH(QByteArray, line);
  QFETCH(QByteArray, banner);
  const auto result = corvane::DataBanner(line.toStdString());
  QVERIFY(result.has_value());
  QCOMPARE(QByteArray::fromStdString(*result), banner);
}

void WindowTextsTest::noBannerWithoutTheMark_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("other text") << QByteArray("Prefix data 3519 released on 02 May 2023");
  QTest::newRow("mark in other case") << QByteArray("the contest country files 3519 on 1 May");
  QTest::newRow("empty") << QByteArray();
}

void WindowTextsTest::noBannerWithoutTheMark() {
  QFETCH(QByteArray, line);
  QVERIFY(!corvane::DataBanner(line.toStdString()).has_value());
}

void WindowTextsTest::errorText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("shown");
  QTest::newRow("letter gets a full stop")
      << QByteArray("File not found") << QByteArray("File not found.");
  QTest::newRow("full stop stays single") << QByteArray("Done.") << QByteArray("Done.");
  QTest::newRow("code below the full stop") << QByteArray("Why!") << QByteArray("Why!");
  QTest::newRow("slash is above it") << QByteArray("C:/") << QByteArray("C:/.");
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
