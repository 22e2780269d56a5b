// How the window looks and how it is reached without a mouse: its colours under a dark desktop
// palette, the links from the keyboard and through the accessibility interface, the guide link,
// and captions that keep apart. The application runs in the Fusion style with a dark palette
// set before any window is made, as a dark desktop theme would set it.

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <memory>

#include "app/form1.h"
#include "platform/files.h"
#include "tests/window/window_support.h"

using corvane::TForm1;
using corvane::testing::DropSizeHintWarnings;
using corvane::testing::previousMessageHandler;
using corvane::testing::UrlRecorder;

namespace {

// What a screen reader is told: each event's control, and the text a text event inserts.
struct Announcement {
  QObject* control;
  QString inserted;
};
QList<Announcement> announcements;

void RecordAnnouncement(QAccessibleEvent* event) {
  QString inserted;
  if (event->type() == QAccessible::TextUpdated) {
    inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
  } else if (event->type() == QAccessible::TextInserted) {
    inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
  }
  announcements << Announcement{event->object(), inserted};
}

// A dark desktop palette: light text on dark grey, as dark themes set it.
QPalette DarkPalette() {
  QPalette dark;
  const QColor grey(53, 53, 53);
  const QColor darker(35, 35, 35);
  for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase}) {
    dark.setColor(role, grey);
  }
  dark.setColor(QPalette::Base, darker);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                          QPalette::BrightText, QPalette::HighlightedText}) {
    dark.setColor(role, Qt::white);
  }
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  return dark;
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(const QColor& colour) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& first, const QColor& second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The rectangle a label's text covers: the font's bounding rectangle of the text placed by the
// label's alignment inside its contents rectangle, in the parent's coordinates.
QRect PaintedTextRect(const QLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  const QRect area = label.contentsRect();
  const Qt::Alignment alignment =
      QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  const int advance = metrics.horizontalAdvance(label.text());
  int x = area.left();
  if (alignment & Qt::AlignRight) x = area.right() + 1 - advance;
  if (alignment & Qt::AlignHCenter) x = area.left() + (area.width() - advance) / 2;
  int top = area.top();
  if (alignment & Qt::AlignBottom) top = area.bottom() + 1 - metrics.height();
  if (alignment & Qt::AlignVCenter) top = area.top() + (area.height() - metrics.height()) / 2;
  const QPoint baseline(x, top + metrics.ascent());
  return metrics.boundingRect(label.text()).translated(baseline).translated(label.pos());
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  // Dark desktops.
  void textsAreReadableUnderADarkPalette();

  // Links from the keyboard, and the window for screen readers.
  void linksAreActivatedByEnterAndSpace_data();
  void linksAreActivatedByEnterAndSpace();
  void clickOnALinkLeavesTheFocusWhereItWas();
  void linksHaveAPressAction_data();
  void linksHaveAPressAction();
  void boxesAreLabelledByTheirCaptions_data();
  void boxesAreLabelledByTheirCaptions();
  void windowIsAFrame();
  void lookupAnnouncesTheResultLine();

  // The guide.
  void guideLinksOpenTheGuideOrSayWhatIsMissing_data();
  void guideLinksOpenTheGuideOrSayWhatIsMissing();
  void desktopSaysWhetherItOpenedADocument();

  // Room for the captions.
  void captionsDoNotOverlap_data();
  void captionsDoNotOverlap();

 private:
  void Start();
  void WriteFile(const QString& name, const QByteArray& bytes);
  QString WorkPath(const QString& name) const { return work_->filePath(name); }

  QString startFolder_;
  std::unique_ptr<QTemporaryDir> work_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TForm1> form_;
  QStringList errors_;
  QStringList messages_;
  std::unique_ptr<QTemporaryDir> installed_;  // the installed program's shared files
  bool viewer_ = true;                        // whether the desktop opens documents
  QStringList opened_;                        // the documents the desktop was asked to open
};

void WindowLookTest::initTestCase() {
  previousMessageHandler = qInstallMessageHandler(DropSizeHintWarnings);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(DarkPalette());
  startFolder_ = QDir::currentPath();
}

void WindowLookTest::init() {
  work_ = std::make_unique<QTemporaryDir>();
  config_ = std::make_unique<QTemporaryDir>();
  QVERIFY(work_->isValid() && config_->isValid());
  QVERIFY(QDir::setCurrent(work_->path()));
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  errors_.clear();
  messages_.clear();
  installed_ = std::make_unique<QTemporaryDir>();
  QVERIFY(installed_->isValid());
  viewer_ = true;
  opened_.clear();
}

void WindowLookTest::cleanup() {
  form_.reset();
  QDir::setCurrent(startFolder_);
  work_.reset();
  config_.reset();
  installed_.reset();
}

// Starts on a list file of two records, remembered as unchanged so that it is loaded as it is.
void WindowLookTest::Start() {
  WriteFile(QStringLiteral("ctylist.txt"),
            "JA;JA;Japan;AS;35.68;-139.77;False;\r\nVK;VK;Australia;OC;-33.87;-151.21;False;\r\n");
  QFile settings(config_->filePath(QStringLiteral("ZELTOX.conf")));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[ZELTOX]\nKelvo2LastFile=" +
                 QByteArray::fromStdString(corvane::platform::FileTimeOfDay(
                     WorkPath(QStringLiteral("ctylist.txt")).toStdString())) +
                 "\n");
  settings.close();
  corvane::FormServices services;
  services.ShowError = [this](const QString& text) { errors_ << text; };
  services.ShowMessage = [this](const QString& title, const QString& text) {
    messages_ << title + QStringLiteral(": ") + text;
  };
  services.Wait = [](std::chrono::milliseconds) {};
  services.Quit = [] {};
  services.InstalledDataFolder = [this] { return installed_->path().toStdString() + '/'; };
  services.OpenDocument = [this](const std::string& path) {
    opened_ << QString::fromStdString(path);
    return viewer_;
  };
  form_ = std::make_unique<TForm1>(services);
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QCOMPARE(form_->Edit5->text(), QStringLiteral("2"));
}

void WindowLookTest::WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(WorkPath(name));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Dark desktops ------------------------------------------------------------------------------

// Every caption and box, with text in every box, is measured twice: from the colours its palette
// paints its text and background with, and from the window's grabbed pixels, where the
// background is the colour filling most of the text's rectangle and the text the pixel that
// differs most from it.
void WindowLookTest::textsAreReadableUnderADarkPalette() {
  Start();
  form_->Edit4->setText(QStringLiteral("VK: Australia"));  // first, as it empties Edit1
  for (QLineEdit* box : form_->findChildren<QLineEdit*>()) {
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("VK 123.45"));
  }
  const QImage window = form_->grab().toImage();
  if (qEnvironmentVariableIsSet("CORVANE_LOOK_PICTURE")) {
    window.save(qEnvironmentVariable("CORVANE_LOOK_PICTURE"));
  }

  QStringList unreadable;
  QStringList measured;
  for (QWidget* control : form_->findChildren<QWidget*>()) {
    QColor text;
    QColor background;
    QRect area;
    if (auto* label = qobject_cast<QLabel*>(control)) {
      if (label->text().isEmpty()) continue;
      text = label->palette().color(label->foregroundRole());
      background = (label->autoFillBackground() ? label->palette() : form_->palette())
                       .color(QPalette::Window);
      area = PaintedTextRect(*label);
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
      text = box->palette().color(QPalette::Text);
      background = box->palette().color(QPalette::Base);
      area = QRect(box->pos(), box->size()).adjusted(3, 3, -3, -3);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      text = check->palette().color(QPalette::WindowText);
      background = form_->palette().color(QPalette::Window);
      area = QRect(check->pos(), check->size());
      area.setLeft(area.left() + area.height() + 2);  // the caption, right of the tick box
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      text = button->palette().color(QPalette::ButtonText);
      background = button->palette().color(QPalette::Button);
      area = QRect(button->pos(), button->size()).adjusted(3, 3, -3, -3);
    } else {
      continue;
    }
    area &= window.rect();
    if (area.isEmpty()) continue;  // beyond the window's right edge at this width

    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) ++counts[window.pixel(x, y)];
    }
    QRgb painted = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
      if (it.value() > counts.value(painted)) painted = it.key();
    }
    double paintedContrast = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
      paintedContrast = std::max(paintedContrast, Contrast(QColor(it.key()), QColor(painted)));
    }
    const double paletteContrast = Contrast(text, background);
    measured << QStringLiteral("%1 %2/%3")
                    .arg(control->objectName())
                    .arg(paletteContrast, 0, 'f', 2)
                    .arg(paintedContrast, 0, 'f', 2);
    if (paletteContrast < 4.5 || paintedContrast < 4.5) unreadable << measured.back();
  }
  qInfo().noquote() << "contrast (palette/pixels):" << measured.join(QStringLiteral(", "));
  QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
}

// Links from the keyboard, and the window for screen readers -----------------------------------

void WindowLookTest::linksAreActivatedByEnterAndSpace_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("activates");
  const std::pair<const char*, int> keys[] = {
      {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
  for (const char* link : {"Label19", "Label27", "Label28"}) {
    for (const auto& [name, key] : keys) {
      QTest::addRow("%s, %s", link, name) << QString::fromLatin1(link) << key << true;
    }
    QTest::addRow("%s, a letter", link) << QString::fromLatin1(link) << int(Qt::Key_A) << false;
  }
}

// The web link copies the address and says so; a guide link opens the guide.
void WindowLookTest::linksAreActivatedByEnterAndSpace() {
  QFETCH(QString, link);
  QFETCH(int, key);
  QFETCH(bool, activates);
  Start();
  WriteFile(QStringLiteral("Corvane2.pdf"), "%PDF-1.4\n");
  auto* label = form_->findChild<QLabel*>(link);
  QVERIFY(label);
  label->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), label);

  QTest::keyClick(label, static_cast<Qt::Key>(key));

  const bool web = link == QLatin1String("Label19");
  QCOMPARE(messages_.size(), activates && web ? 1 : 0);
  QCOMPARE(opened_.size(), activates && !web ? 1 : 0);
  QVERIFY(errors_.isEmpty());
}

void WindowLookTest::clickOnALinkLeavesTheFocusWhereItWas() {
  Start();
  WriteFile(QStringLiteral("Corvane2.pdf"), "%PDF-1.4\n");
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);

  for (QLabel* link : {form_->Label19, form_->Label27, form_->Label28}) {
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  }
  QCOMPARE(messages_.size() + opened_.size(), 3);
}

void WindowLookTest::linksHaveAPressAction_data() {
  QTest::addColumn<QString>("link");
  QTest::newRow("web link") << "Label19";
  QTest::newRow("guide link") << "Label27";
  QTest::newRow("second guide link") << "Label28";
}

void WindowLookTest::linksHaveAPressAction() {
  QFETCH(QString, link);
  Start();
  WriteFile(QStringLiteral("Corvane2.pdf"), "%PDF-1.4\n");
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(form_->findChild<QLabel*>(link));
  QVERIFY(accessible);
  QCOMPARE(accessible->role(), QAccessible::Link);
  QVERIFY(accessible->state().focusable);
  QAccessibleActionInterface* actions = accessible->actionInterface();
  QVERIFY(actions);
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

  actions->doAction(QAccessibleActionInterface::pressAction());

  QTRY_COMPARE(messages_.size() + opened_.size(), 1);
  QCOMPARE(messages_.size(), link == QLatin1String("Label19") ? 1 : 0);
  QVERIFY(errors_.isEmpty());
}

void WindowLookTest::boxesAreLabelledByTheirCaptions_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("callsign") << "Edit1" << QStringList{"Label7"};
  QTest::newRow("lat") << "Edit7" << QStringList{"Label3"};
  QTest::newRow("long") << "Edit8" << QStringList{"Label4"};
  QTest::newRow("bearing") << "Edit11" << QStringList{"Label11"};
  QTest::newRow("distance") << "Edit12" << QStringList{"Label18"};
  QTest::newRow("my grid") << "Edit2" << QStringList{"Label6"};
  QTest::newRow("my lat") << "Edit9" << QStringList{"Label8"};
  QTest::newRow("my long") << "Edit10" << QStringList{"Label9"};
  QTest::newRow("entries") << "Edit5" << QStringList{"Label1", "Label2", "Label22"};
}

void WindowLookTest::boxesAreLabelledByTheirCaptions() {
  QFETCH(QString, box);
  QFETCH(QStringList, captions);
  Start();
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(form_->findChild<QLineEdit*>(box));
  QVERIFY(accessible);

  QStringList labelledBy;
  for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
    labelledBy << other->object()->objectName();
  }

  labelledBy.sort();
  QCOMPARE(labelledBy, captions);
}

void WindowLookTest::windowIsAFrame() {
  Start();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_.get());
  QVERIFY(accessible);
  QCOMPARE(accessible->role(), QAccessible::Window);
  QCOMPARE(accessible->text(QAccessible::Name), form_->windowTitle());
}

// A screen reader is told the result line's new text.
void WindowLookTest::lookupAnnouncesTheResultLine() {
  Start();
  announcements.clear();
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(RecordAnnouncement);
  // Events are sent only while a screen reader listens.
  QPlatformAccessibility* accessibility =
      QGuiApplicationPrivate::platformIntegration()->accessibility();
  QVERIFY(accessibility);
  accessibility->setActive(true);
  const auto restore = qScopeGuard([previous, accessibility] {
    accessibility->setActive(false);
    QAccessible::installUpdateHandler(previous);
  });

  QTest::keyClicks(form_->Edit1, QStringLiteral("VK"));
  QTest::keyClick(form_->Edit1, Qt::Key_Return);

  QVERIFY(form_->Edit4->text().contains(QStringLiteral("Australia")));
  QStringList told;
  for (const Announcement& announcement : announcements) {
    if (announcement.control == form_->Edit4) told << announcement.inserted;
  }
  QVERIFY2(told.contains(form_->Edit4->text()),
           qPrintable(QStringLiteral("%1 events; for the result: %2")
                          .arg(announcements.size())
                          .arg(told.join(QStringLiteral(" | ")))));
}

// The guide ---------------------------------------------------------------------------------

void WindowLookTest::guideLinksOpenTheGuideOrSayWhatIsMissing_data() {
  QTest::addColumn<bool>("inWorkingFolder");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<bool>("viewer");
  QTest::addColumn<QString>("opened");  // "work/" or "installed/" and the guide's name
  QTest::addColumn<QString>("error");   // with "<work>" and "<installed>" for the folders

  QTest::newRow("working folder first") << true << true << true << "work/Corvane2.pdf"
                                        << "";
  QTest::newRow("working folder only") << true << false << true << "work/Corvane2.pdf"
                                       << "";
  QTest::newRow("installed guide") << false << true << true << "installed/Corvane2.pdf"
                                   << "";
  QTest::newRow("no guide") << false << false << true << ""
                            << "Cannot open the guide: \"Corvane2.pdf\" is neither in "
                               "\"<work>/\" nor in \"<installed>/\".";
  QTest::newRow("no viewer") << true << false << false << "work/Corvane2.pdf"
                             << "Cannot open the guide \"<work>/Corvane2.pdf\": no program to "
                                "open PDF files was found.";
  QTest::newRow("no viewer for the installed guide")
      << false << true << false << "installed/Corvane2.pdf"
      << "Cannot open the guide \"<installed>/Corvane2.pdf\": no program to open PDF files was "
         "found.";
}

// Both guide links do the same.
void WindowLookTest::guideLinksOpenTheGuideOrSayWhatIsMissing() {
  QFETCH(bool, inWorkingFolder);
  QFETCH(bool, installed);
  QFETCH(bool, viewer);
  QFETCH(QString, opened);
  QFETCH(QString, error);
  Start();
  if (inWorkingFolder) WriteFile(QStringLiteral("Corvane2.pdf"), "%PDF-1.4\n");
  if (installed) {
    QFile guide(installed_->filePath(QStringLiteral("Corvane2.pdf")));
    QVERIFY(guide.open(QIODevice::WriteOnly));
  }
  viewer_ = viewer;
  const auto folders = [this](QString text) {
    return text.replace(QStringLiteral("<work>"), work_->path())
        .replace(QStringLiteral("<installed>"), installed_->path())
        .replace(QStringLiteral("work/"), work_->path() + QLatin1Char('/'))
        .replace(QStringLiteral("installed/"), installed_->path() + QLatin1Char('/'));
  };

  QTest::mouseClick(form_->Label27, Qt::LeftButton);
  QTest::mouseClick(form_->Label28, Qt::LeftButton);

  const QStringList expectedOpened =
      opened.isEmpty() ? QStringList() : QStringList{folders(opened), folders(opened)};
  QCOMPARE(opened_, expectedOpened);
  const QStringList expectedErrors =
      error.isEmpty() ? QStringList() : QStringList{folders(error), folders(error)};
  QCOMPARE(errors_, expectedErrors);
}

// The desktop's document opening, which the window uses unless a test replaces it: through a
// handler of file addresses when one is set (as a desktop's launcher), else through the
// platform, which offscreen has nothing that opens documents.
void WindowLookTest::desktopSaysWhetherItOpenedADocument() {
  const std::string path = WorkPath(QStringLiteral("a b/Corvane2.pdf")).toStdString();
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(QStringLiteral("does not support .*openDocument")));
  QVERIFY(!corvane::DesktopOpenDocument(path));

  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
  QVERIFY(corvane::DesktopOpenDocument(path));
  QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(path))});
}

// Room for the captions ----------------------------------------------------------------------

void WindowLookTest::captionsDoNotOverlap_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<double>("share");  // of the way from the narrowest to the widest window
  for (const char* grid : {"", "JO01"}) {
    for (const double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      QTest::addRow("grid '%s', width %d%%", grid, qRound(share * 100))
          << QString::fromLatin1(grid) << share;
    }
  }
}

// With My Grid empty the window narrows further; every label's text is compared with every
// other's where the window shows them.
void WindowLookTest::captionsDoNotOverlap() {
  QFETCH(QString, grid);
  QFETCH(double, share);
  Start();
  form_->Edit2->setText(grid);
  form_->resize(form_->minimumWidth(), form_->height());  // the minimum follows My Grid
  const int width =
      qRound(form_->minimumWidth() + share * (form_->maximumWidth() - form_->minimumWidth()));
  form_->resize(width, form_->height());
  QCOMPARE(form_->width(), width);

  const QList<QLabel*> labels = form_->findChildren<QLabel*>();
  QStringList overlaps;
  for (qsizetype i = 0; i < labels.size(); ++i) {
    const QRect first = PaintedTextRect(*labels[i]) & form_->rect();
    for (qsizetype j = i + 1; j < labels.size(); ++j) {
      const QRect second = PaintedTextRect(*labels[j]) & form_->rect();
      if (first.intersects(second)) {
        overlaps << QStringLiteral("%1 \"%2\" and %3 \"%4\"")
                        .arg(labels[i]->objectName(), labels[i]->text(), labels[j]->objectName(),
                             labels[j]->text());
      }
    }
  }
  QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
}

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
