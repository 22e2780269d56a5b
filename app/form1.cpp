#include "app/form1.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <optional>

#include "app/link_label.h"
#include "app/rotator_keys.h"
#include "app/window_texts.h"
#include "base/error.h"
#include "countrydata/banner.h"
#include "platform/desktop/desktop.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt/text_conversion.h"
#include "platform/qt/version.h"
#include "platform/settings.h"
#include "platform/settings_store.h"
#include "platform/station_settings.h"
#include "update/update_settings.h"

namespace corvane {

namespace {

const char* const kDocumentFileName = "Corvane2.pdf";
constexpr int kWindowHeight = 250;  // with the frame, as the settings store it
constexpr int kClientHeight = 211;  // the design's client area, before the frame is known

// Thrown out of a wait for another run when the operator closed the window meanwhile: what
// waited ends quietly.
struct WaitAbandoned {};

QString Text(const std::string& bytes) { return platform::FromEngineText(bytes); }
std::string Bytes(const QString& text) { return platform::ToEngineText(text); }

// Shows and stores every letter typed in upper case, character by character: a letter whose
// upper case is one character of its own is replaced by it, any other (such as ß) stays, so the
// text keeps its length and the caret its place.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& /*position*/) const override {
    for (QChar& character : input) character = character.toUpper();
    return Acceptable;
  }
};

// Alt with a character key types nothing; AltGr, which some systems report as Ctrl+Alt, does.
bool TypesNothing(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  return (held & Qt::AltModifier) && !(held & Qt::ControlModifier) && !event.text().isEmpty();
}

// The character a key press types, as the callsign box's key handler sees it: a printable
// character, or one of the control characters Enter (13), Backspace (8), Escape (27) and Ctrl
// with a letter (Ctrl+I is 9). Tab moves the focus; Delete and other keys type nothing.
std::optional<char> TypedCharacter(const QKeyEvent& event) {
  if (TypesNothing(event)) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return '\r';
    case Qt::Key_Escape:
      return '\x1b';
    case Qt::Key_Backspace:
      return '\b';
    default:
      break;
  }
  if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    return static_cast<char>(event.key() - Qt::Key_A + 1);
  }
  const QString text = event.text();
  if (text.isEmpty() || !text.front().isPrint()) return std::nullopt;
  const std::string bytes = platform::ToEngineText(text);
  if (bytes.empty()) return std::nullopt;
  return bytes.front();
}

// Named colours of the design.
const QColor kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);
const QColor kPurple(128, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kTeal(0, 128, 128);
const QColor kGreen(0, 128, 0);

// The window's own colours, whatever the desktop's: black text, white boxes, light grey buttons,
// and a white face under the captions, on which the teal and purple ones keep a contrast of at
// least 4.5:1 (teal has 4.2:1 on the usual grey face).
QPalette DesignPalette() {
  const QColor face(Qt::white);
  const QColor buttonFace(240, 240, 240);
  QPalette palette;
  const std::pair<QPalette::ColorRole, QColor> colours[] = {
      {QPalette::Window, face},
      {QPalette::WindowText, Qt::black},
      {QPalette::Base, Qt::white},
      {QPalette::AlternateBase, QColor(245, 245, 245)},
      {QPalette::Text, Qt::black},
      {QPalette::PlaceholderText, QColor(110, 110, 110)},
      {QPalette::Button, buttonFace},
      {QPalette::ButtonText, Qt::black},
      {QPalette::BrightText, Qt::white},
      {QPalette::Light, Qt::white},
      {QPalette::Midlight, QColor(227, 227, 227)},
      {QPalette::Mid, QColor(160, 160, 160)},
      {QPalette::Dark, QColor(160, 160, 160)},
      {QPalette::Shadow, QColor(105, 105, 105)},
      {QPalette::Highlight, QColor(0, 120, 215)},
      {QPalette::HighlightedText, Qt::white},
      {QPalette::Link, kBlue},
      {QPalette::LinkVisited, kPurple},
      {QPalette::ToolTipBase, QColor(255, 255, 225)},
      {QPalette::ToolTipText, Qt::black},
  };
  for (const auto& [role, colour] : colours) palette.setColor(role, colour);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
  }
  return palette;
}

// How a control differs from the window's font and colours.
struct Look {
  bool bold = false;
  bool italic = false;
  QColor text;        // invalid: the window's text colour
  QColor background;  // invalid: the control's usual background

  Look Bold() const { return With(&Look::bold, true); }
  Look Italic() const { return With(&Look::italic, true); }
  Look In(QColor colour) const { return With(&Look::text, colour); }
  Look On(QColor colour) const { return With(&Look::background, colour); }

 private:
  template <typename Value>
  Look With(Value Look::*member, Value value) const {
    Look look = *this;
    look.*member = value;
    return look;
  }
};

// Places controls given in design pixels, scaled across and down to screen pixels.
class Placer {
 public:
  Placer(QWidget& form, double across, double down) : form_(form), across_(across), down_(down) {}

  QLabel* Label(const char* name, int left, int top, const QString& caption, Look look = {}) {
    return Caption(new QLabel(caption, &form_), name, left, top, look);
  }

  LinkLabel* Link(const char* name, int left, int top, const QString& caption, Look look = {}) {
    return Caption(new LinkLabel(caption, &form_), name, left, top, look);
  }

  QLineEdit* Edit(const char* name, QRect place, const QString& text, const QString& hint,
                  Look look = {}) {
    auto* edit = Named(new QLineEdit(text, &form_), name, look);
    edit->setGeometry(Scaled(place));
    edit->setToolTip(hint);
    if (look.background.isValid()) SetColour(*edit, QPalette::Base, look.background);
    return edit;
  }

  QLineEdit* ReadOnlyEdit(const char* name, QRect place, const QString& text, const QString& hint,
                          Look look = {}) {
    auto* edit = Edit(name, place, text, hint, look);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);  // selectable by mouse, not in the Tab cycle
    return edit;
  }

  QPushButton* Button(const char* name, QRect place, const QString& caption, Look look = {}) {
    auto* button = Named(new QPushButton(caption, &form_), name, look);
    button->setGeometry(Scaled(place));
    return button;
  }

  QCheckBox* CheckBox(const char* name, QRect place, const QString& caption) {
    auto* box = Named(new QCheckBox(caption, &form_), name, {});
    box->setGeometry(Scaled(place));
    return box;
  }

  QFrame* Line(const char* name, QRect place, const QColor& colour) {
    auto* line = Named(new QFrame(&form_), name, {});
    line->setGeometry(Scaled(place));
    line->setAutoFillBackground(true);
    SetColour(*line, QPalette::Window, colour);
    return line;
  }

 private:
  template <typename Label>
  Label* Caption(Label* label, const char* name, int left, int top, const Look& look) {
    Named(label, name, look);
    label->move(Across(left), Down(top));
    if (look.background.isValid()) {
      label->setAutoFillBackground(true);
      SetColour(*label, QPalette::Window, look.background);
    }
    if (look.text.isValid()) SetColour(*label, QPalette::WindowText, look.text);
    label->adjustSize();
    return label;
  }

  template <typename Control>
  Control* Named(Control* control, const char* name, const Look& look) {
    control->setObjectName(QLatin1String(name));
    if (look.bold || look.italic) {
      QFont font = control->font();
      font.setBold(look.bold);
      font.setItalic(look.italic);
      control->setFont(font);
    }
    return control;
  }

  int Across(int pixels) const { return qRound(pixels * across_); }
  int Down(int pixels) const { return qRound(pixels * down_); }
  QRect Scaled(QRect place) const {
    return {Across(place.left()), Down(place.top()), Across(place.width()), Down(place.height())};
  }

  static void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
  }

  QWidget& form_;
  double across_;
  double down_;
};

// The rectangle a caption's text covers in its parent: the font's bounding rectangle of the
// text, placed by the label's alignment inside its contents.
QRect CaptionTextRect(const QLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  const QRect area = label.contentsRect();
  const Qt::Alignment alignment =
      QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  const int advance = metrics.horizontalAdvance(label.text());
  int left = area.left();
  if (alignment & Qt::AlignRight) left = area.right() + 1 - advance;
  if (alignment & Qt::AlignHCenter) left = area.left() + (area.width() - advance) / 2;
  int top = area.top();
  if (alignment & Qt::AlignBottom) top = area.bottom() + 1 - metrics.height();
  if (alignment & Qt::AlignVCenter) top = area.top() + (area.height() - metrics.height()) / 2;
  return metrics.boundingRect(label.text())
      .translated(left, top + metrics.ascent())
      .translated(label.pos());
}

// The design stacks captions 12 to 14 pixels apart and sets some side by side 5 pixels apart;
// a font taller or wider than the design's runs them together. A caption that runs into one
// made before it moves clear of it: below it when that one is higher, else a blank's width to
// its right.
void KeepCaptionsApart(QWidget& form) {
  const QList<QLabel*> captions = form.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i < captions.size(); ++i) {
    QLabel& caption = *captions[i];
    for (qsizetype j = 0; j < i; ++j) {
      const QRect mine = CaptionTextRect(caption);
      const QRect earlier = CaptionTextRect(*captions[j]);
      if (!mine.intersects(earlier)) continue;
      if (earlier.top() < mine.top()) {
        caption.move(caption.x(), caption.y() + earlier.bottom() + 1 - mine.top());
      } else {
        const int blank = caption.fontMetrics().horizontalAdvance(QLatin1Char(' '));
        caption.move(caption.x() + earlier.right() + 1 + blank - mine.left(), caption.y());
      }
      j = -1;  // moved: compare with every earlier caption again
    }
  }
}

// The window, which a screen reader announces as an application's frame.
QAccessibleInterface* AccessibleWindow(const QString& className, QObject* object) {
  if (className != QLatin1String(TForm1::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

// Screen readers see the links as links with a press action and the window as a frame; the
// interfaces are installed once, before the first window is made.
void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(LinkLabel::AccessibleInterface);
    QAccessible::installFactory(AccessibleWindow);
    return true;
  }();
  (void)installed;
}

void SetCaption(QLabel& label, const QString& caption) {
  label.setText(caption);
  label.adjustSize();
  KeepCaptionsApart(*label.parentWidget());
}

}  // namespace

TForm1::TForm1(FormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  InstallAccessibleInterfaces();
  CreateControls();
  WireEvents();
  Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Amateur Radio Corvane V2  "));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  setFont(font);
  setPalette(DesignPalette());
  setAutoFillBackground(true);

  // The design's widths are those of an 8-point font narrower than most sans-serif faces:
  // across, everything is stretched as far as this font is wider, measured on the longest
  // plain caption, 298 pixels wide in the design.
  const QString longestCaption =
      QStringLiteral("( Click link to copy URL to clipboard then open browser, paste )");
  widthScale_ =
      std::max(logicalDpiX() / 96.0, QFontMetricsF(font).horizontalAdvance(longestCaption) / 298);
  heightScale_ = logicalDpiY() / 96.0;
  Placer place(*this, widthScale_, heightScale_);
  const Look bold = Look().Bold();
  const Look italic = Look().Italic();
  const Look yellowBold = bold.On(kYellow);
  const Look aquaBold = bold.On(kAqua);

  // Callsign entry.
  Label7 = place.Label("Label7", 24, 1, QStringLiteral("PREFIX:"));
  CheckBox2 = place.CheckBox("CheckBox2", {24, 14, 65, 17}, QStringLiteral("Place"));
  Edit1 = place.Edit("Edit1", {96, 2, 113, 21}, {},
                     QStringLiteral("Enter the desired callsign and either press Enter or use "
                                    "the Lookup button"),
                     yellowBold);
  Edit1->setValidator(new UpperCaseValidator(Edit1));
  Label12 = place.Label("Label12", 220, 7, QStringLiteral("< Enter >"), bold);
  Label17 =
      place.Label("Label17", 10, 34, QStringLiteral("{ 1 char minimum, up to full callsign }"));
  Label25 = place.Label("Label25", 10, 47,
                        QStringLiteral("( IF no valid result, reduce chars in prefix box)"),
                        Look().In(kPurple));
  Label29 = place.Label("Label29", 260, 43, QStringLiteral("Label29"), Look().In(kTeal));
  Button3 = place.Button("Button3", {344, 8, 81, 25}, QStringLiteral("Exit"), bold);
  Button3->setToolTip(QStringLiteral("Exit the application"));

  // Result.
  Edit4 = place.ReadOnlyEdit("Edit4", {8, 64, 481, 21}, QStringLiteral(" "),
                             QStringLiteral("Results: Callsign country name and (continental "
                                            "area)"),
                             aquaBold);

  // Destination position.
  Label3 = place.Label("Label3", 136, 96, QStringLiteral("Lat"), bold);
  Edit7 = place.ReadOnlyEdit("Edit7", {160, 96, 65, 21}, {},
                             QStringLiteral("Destination country's latitude value"), bold);
  Label4 = place.Label("Label4", 128, 128, QStringLiteral("Long"), bold);
  Edit8 = place.ReadOnlyEdit("Edit8", {160, 128, 65, 21}, {},
                             QStringLiteral("Destination country's longtitude value"), bold);
  Label10 = place.Label("Label10", 232, 96, QStringLiteral("+ = North"), italic);
  Label24 = place.Label("Label24", 232, 110, QStringLiteral("- = South"), italic);
  Label13 = place.Label("Label13", 233, 126, QStringLiteral("+ = East"), italic);
  Label14 = place.Label("Label14", 232, 138, QStringLiteral("- = West"), italic);

  // Bearing and distance.
  Label11 = place.Label("Label11", 288, 104, QStringLiteral("App. Bearings"), bold);
  Edit11 = place.ReadOnlyEdit("Edit11", {376, 96, 81, 21}, {},
                              QStringLiteral("Calculated bearing from reference Grid"), aquaBold);
  Label18 = place.Label("Label18", 304, 136, QStringLiteral("Approx Dist."), bold);
  Edit12 = place.ReadOnlyEdit("Edit12", {376, 128, 81, 21}, {},
                              QStringLiteral("Calculated distance from reference Grid"), aquaBold);

  // The operator's locator and position.
  Label6 = place.Label("Label6", 464, 24, QStringLiteral("My Grid"));
  Edit2 = place.Edit("Edit2", {504, 16, 73, 21}, {},
                     QStringLiteral("Enter your Maidenhead grid locator here and press Enter or "
                                    "use the Go button"),
                     yellowBold);
  Edit2->setValidator(new UpperCaseValidator(Edit2));
  Label5 = place.Label("Label5", 504, 40, QString(25, QLatin1Char('.')));
  Label8 = place.Label("Label8", 504, 56, QStringLiteral("My Lat"));
  Edit9 = place.ReadOnlyEdit("Edit9", {504, 72, 73, 21}, {},
                             QStringLiteral("Latitude converted from MyGrid locator value"));
  Label9 = place.Label("Label9", 501, 95, QStringLiteral("My Long"));
  Edit10 = place.ReadOnlyEdit("Edit10", {504, 112, 73, 21}, {},
                              QStringLiteral("Longtitude converted from MyGrid locator value"));
  Label15 = place.Label("Label15", 496, 136, QStringLiteral("+ = East"), italic);
  Label16 = place.Label("Label16", 536, 136, QStringLiteral("- = West"), italic);

  // Country list size and rebuild.
  Button5 = place.Button("Button5", {5, 92, 57, 17}, QStringLiteral("ReBuild"));
  Label1 = place.Label("Label1", 5, 112, QStringLiteral("File 'cty.plist'"));
  Label2 = place.Label("Label2", 5, 124, QStringLiteral("converted to"));
  Edit5 = place.ReadOnlyEdit("Edit5", {13, 140, 57, 21}, QStringLiteral("0"),
                             QStringLiteral("This is the number of effective prefix records "
                                            "created from the current CTY.DAT file"));
  Label22 = place.Label("Label22", 12, 161, QStringLiteral("entries."));

  // Separator and links.
  Shape1 = place.Line("Shape1", {78, 154, 480, 1}, kGreen);
  Label20 = place.Label("Label20", 88, 160, QStringLiteral("Download current 'cty-3xxx.zip' via"),
                        Look().In(kBlue));
  Label19 = place.Link("Label19", 264, 160, QStringLiteral("Weblink"),
                       bold.In(kPurple).On(palette().color(QPalette::Base)));
  Label21 = place.Label("Label21", 88, 176, longestCaption, Look().In(kBlue));
  Label23 = place.Label("Label23", 88, 192, QStringLiteral("Full details on procedure in"));
  Label27 = place.Link("Label27", 218, 191, QStringLiteral(" Corvane2 PDF"), bold.In(kBlue));
  Label28 = place.Link("Label28", 320, 192, QStringLiteral("{link}"));
  // The update, beside the web link's click: Ctrl+U, and the link's context menu.
  UpdateAction = new QAction(QStringLiteral("Update the country data now"), this);
  UpdateAction->setObjectName(QStringLiteral("UpdateAction"));
  UpdateAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  addAction(UpdateAction);
  Label19->addAction(UpdateAction);
  Label19->setContextMenuPolicy(Qt::ActionsContextMenu);
  Label19->setToolTip(
      QStringLiteral("Click: copy the download address to the clipboard.\n"
                     "Right-click or Ctrl+U: update the country data now."));

  KeepCaptionsApart(*this);
  NameControls();

  // Tab cycle; the read-only boxes take the focus only by mouse.
  setTabOrder(Edit1, Button3);
  setTabOrder(Button3, Edit2);
  setTabOrder(Edit2, Button5);
  setTabOrder(Button5, CheckBox2);
  // The links follow.
  setTabOrder(CheckBox2, Label19);
  setTabOrder(Label19, Label27);
  setTabOrder(Label27, Label28);

  // Design position and size; fixed height, bounded width. The client area starts at the
  // design's 211 pixels; once the window is shown and its frame known, the client height is
  // set so that the window with its frame is 250 high.
  move(189, 132);
  setFixedHeight(Down(kClientHeight));
  setMinimumWidth(Across(300));
  setMaximumWidth(Across(630));
  resize(Across(606), Down(kClientHeight));
}

// Names for screen readers: a box is named by its label, a link by what it does. A control's
// hint is its accessible description already.
void TForm1::NameControls() {
  const std::pair<QWidget*, const char*> names[] = {
      {Edit1, "Prefix"},
      {Edit4, "Result"},
      {Edit7, "Lat"},
      {Edit8, "Long"},
      {Edit11, "Bearing"},
      {Edit12, "Distance"},
      {Edit2, "My Grid"},
      {Edit9, "My Lat"},
      {Edit10, "My Long"},
      {Edit5, "Entries"},
      {Label19, "Copy the download address to the clipboard"},
      {Label27, "Open the Corvane2 PDF document"},
      {Label28, "Open the Corvane2 PDF document"},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QLatin1String(name));
  const std::pair<QWidget*, const char*> descriptions[] = {
      {CheckBox2, "Look up by country name instead of callsign"},
      {Button5, "Convert the country file 'cty.plist' again"},
      {Label19, "The country-file provider's search page, to paste into a browser"},
      {Label27, "Opens Corvane2.pdf from the working folder, else the installed one"},
      {Label28, "Opens Corvane2.pdf from the working folder, else the installed one"},
  };
  for (const auto& [control, text] : descriptions) {
    control->setAccessibleDescription(QLatin1String(text));
  }
  // Each box is labelled by its caption, which a reader then does not announce again.
  const std::pair<QLabel*, QWidget*> captions[] = {
      {Label7, Edit1},   {Label3, Edit7}, {Label4, Edit8},  {Label11, Edit11},
      {Label18, Edit12}, {Label6, Edit2}, {Label8, Edit9},  {Label9, Edit10},
      {Label1, Edit5},   {Label2, Edit5}, {Label22, Edit5},
  };
  for (const auto& [caption, box] : captions) caption->setBuddy(box);
}

// A frame smaller than the window is one the window manager has not made yet: none.
QSize TForm1::FrameSize() const {
  const QSize frame = frameGeometry().size() - size();
  return frame.width() < 0 || frame.height() < 0 ? QSize(0, 0) : frame;
}

void TForm1::FitOuterHeight() {
  if (!isVisible()) return;  // the frame is not known before the window is shown
  const int clientHeight = Down(kWindowHeight) - FrameSize().height();
  if (minimumHeight() != clientHeight || maximumHeight() != clientHeight) {
    setFixedHeight(clientHeight);
  }
}

void TForm1::PlaceOuter(QPoint topLeft, int outerWidth) {
  placedAt_ = topLeft;
  placedWidth_ = outerWidth;
  placedFrame_ = FrameSize();
  move(topLeft);
  resize(outerWidth - placedFrame_.width(), height());
  FitOuterHeight();
}

void TForm1::KeepPlace() {
  // Also when the window manager took the place as the client area's, not the frame's.
  const bool clientAtPlace = geometry().topLeft() == placedAt_ && pos() != placedAt_;
  if (FrameSize() != placedFrame_ || clientAtPlace) PlaceOuter(placedAt_, placedWidth_);
}

void TForm1::WireEvents() {
  Edit1->installEventFilter(this);
  const std::pair<LinkLabel*, void (TForm1::*)()> links[] = {
      {Label19, &TForm1::Label19Click},
      {Label27, &TForm1::Label27Click},
      {Label28, &TForm1::Label28Click},
  };
  for (const auto& link : links) {
    const auto handler = link.second;
    connect(link.first, &LinkLabel::activated, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit4Change(); }); });
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit2Change(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Guarded([this] { Button5Click(); }); });
  connect(UpdateAction, &QAction::triggered, this,
          [this] { Guarded([this] { UpdateActionTriggered(); }); });
}

template <typename Handler>
void TForm1::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    services_.ShowError(Text(ErrorText(error.what())));
  } catch (const WaitAbandoned&) {
  }
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
    activated_ = true;
    Guarded([this] { FormActivate(); });
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitOuterHeight();
  Guarded([this] { FormResize(); });
}

// A window manager that adds or changes the frame moves the client area.
void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterHeight();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterHeight();
}

void TForm1::closeEvent(QCloseEvent* event) {
  closed_ = true;  // a wait for another run that holds the folder ends
  Guarded([this] { FormClose(); });
  event->accept();  // the window closes, and the application ends, also after an error
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto& keyEvent = *static_cast<QKeyEvent*>(event);
        if (TypesNothing(keyEvent)) return true;  // the box does not take it either
        // Seen before the box takes the character, which it then takes as usual.
        if (const auto key = TypedCharacter(keyEvent)) {
          Guarded([this, key] { Edit1KeyPress(*key); });
        }
        break;
      }
      case QEvent::KeyRelease:
        if (const auto* keyEvent = static_cast<QKeyEvent*>(event); !keyEvent->isAutoRepeat()) {
          Guarded([this, keyEvent] { Edit1KeyUp(keyEvent->key()); });
        }
        break;
      case QEvent::MouseButtonDblClick:
        Guarded([this] { Edit1DblClick(); });
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate() { settingsStore_ = std::make_unique<platform::SettingsStore>(); }

void TForm1::FormActivate() {
  setWindowTitle(Text(WindowTitle(platform::GetVersionString())));
  appDir_ = platform::CurrentFolder();
  if (const auto banner = ReadDataBanner(appDir_)) SetCaption(*Label29, Text(*banner));
  webLinkUrl_ = WebLinkUrl();
  SetCaption(*Label19, Text(WebLinkCaption()));
  countryData_ = std::make_unique<CountryData>(appDir_, *this);
  countryData_->SetFolderLockWait(services_.FolderLockWait);
  // The start-up order: the list is created (noting the list file's time) before the settings
  // are read, and refreshed after them; the refresh takes the remembered time read with the
  // settings, so it cannot run before them.
  countryData_->CreateCountryList();
  LoadSettings();
  platform::RepaintNow(*this);
  {
    const auto endWaiting = qScopeGuard([this] { EndWaitingForFolder(); });
    countryData_->RefreshCountryList(lastFileTime_);
  }
  Edit1->setFocus();
  StartUpUpdate();
  rotatorKeys_ = RotatorKeysFor(*this, *Edit11, platform::ReadStationSettings(*settingsStore_));
}

void TForm1::FormResize() { setMinimumWidth(Across(Edit2->text().isEmpty() ? 350 : 460)); }

void TForm1::FormClose() {
  // Closed before start-up ran: no list to release, and no settings read that could be saved.
  if (!countryData_) return;
  Data().List().Clear();  // the list is released before the settings are saved
  SaveSettings();
}

void TForm1::Edit1KeyPress(char key) {
  // Past 10 characters any key looks up: a whole callsign typed fast needs no Enter.
  if (key != '\r' && key != '\t' && Edit1->text().size() < 10) return;
  LookupBoxes boxes = ReadLookupBoxes();
  // What was written before an error stays shown.
  const auto writeBack = qScopeGuard([&] { WriteLookupBoxes(boxes); });
  EnterLookup(Data().List(), boxes, platform::DecimalSeparator());
}

void TForm1::Edit1KeyUp(int key) {
  if (key == Qt::Key_Delete) Edit1->clear();
}

void TForm1::Edit1DblClick() {
  for (QLineEdit* box : {Edit1, Edit4, Edit7, Edit8, Edit11, Edit12}) box->clear();
}

void TForm1::Edit4Change() { Edit1->clear(); }

void TForm1::Edit2Change() {
  if (const auto position = ConvertMyGrid(Bytes(Edit2->text()), platform::DecimalSeparator())) {
    Edit9->setText(Text(position->Lat));
    Edit10->setText(Text(position->Long));
  }
}

void TForm1::Label19Click() {
  platform::SetClipboardText(webLinkUrl_);
  services_.ShowMessage(QStringLiteral("Weblink"),
                        QStringLiteral("Link copied to clipboard, paste into browser"));
}

// The guide in the working folder, else the installed one.
void TForm1::Label27Click() {
  const std::string installedFolder = services_.InstalledDataFolder();
  std::string guide = appDir_ + kDocumentFileName;
  if (!platform::FileExists(guide)) guide = installedFolder + kDocumentFileName;
  if (!platform::FileExists(guide)) {
    throw Error(GuideMissingText(kDocumentFileName, appDir_, installedFolder));
  }
  if (!services_.OpenDocument(guide)) throw Error(GuideNotOpenedText(guide));
}

void TForm1::Label28Click() { Label27Click(); }

void TForm1::Button3Click() {
  Guarded([this] { SaveSettings(); });  // a failed save is reported, and the program still ends
  services_.Quit();
}

void TForm1::Button5Click() {
  const auto endWaiting = qScopeGuard([this] { EndWaitingForFolder(); });
  Data().RebuildCountryList();
}

void TForm1::UpdateActionTriggered() { StartUpdate(false); }

void TForm1::StartUpdate(bool quiet) {
  if (update_.Running()) return;
  const update::UpdateOptions options = update::ReadUpdateOptions(*settingsStore_);
  UpdateAction->setEnabled(false);
  update_.Start(this, Data().AppDir(), options, [this, quiet](const UpdateOutcome& outcome) {
    Guarded([this, &outcome, quiet] { UpdateFinished(outcome, quiet); });
  });
}

void TForm1::UpdateFinished(const UpdateOutcome& outcome, bool quiet) {
  UpdateAction->setEnabled(true);
  if (outcome.CountryFile) {
    if (!outcome.CountryFile->Current) {
      Data().List().LoadFromFile(Data().AppDir() + kListFileName);
      CountChanged(outcome.CountryFile->Count);
      if (outcome.CountryFile->Banner) SetCaption(*Label29, Text(*outcome.CountryFile->Banner));
    }
    settingsStore_->WriteString(update::kLastUpdateSetting,
                                std::to_string(QDateTime::currentSecsSinceEpoch()));
    settingsStore_->Flush();
  }
  if (!outcome.Errors.empty()) throw Error(outcome.Errors);
  if (!quiet) services_.ShowMessage(QStringLiteral("Update"), Text(UpdateOutcomeText(outcome)));
}

void TForm1::StartUpUpdate() {
  const int days = settingsStore_->ReadInteger(update::kUpdateAfterDaysSetting, 0);
  if (days <= 0) return;
  const std::string last = settingsStore_->ReadString(update::kLastUpdateSetting, "0");
  const qint64 lastUpdate = QString::fromStdString(last).toLongLong();
  if (QDateTime::currentSecsSinceEpoch() - lastUpdate >= qint64{days} * 24 * 3600) {
    StartUpdate(true);
  }
}

void TForm1::LoadSettings() {
  platform::Settings defaults;
  defaults.Width = Across(defaults.Width);
  defaults.Height = Down(defaults.Height);
  const platform::Settings settings = platform::ReadSettings(*settingsStore_, defaults);
  // Position and size are the window's with its frame; a window that would lie off every
  // screen, with the width it can have, opens at the default position.
  // Any int may be stored: the sums are taken in 64 bits. The height is fixed.
  const QSize frame = FrameSize();
  const auto clientWidth = static_cast<int>(
      std::clamp(static_cast<long long>(settings.Width) - frame.width(),
                 static_cast<long long>(minimumWidth()), static_cast<long long>(maximumWidth())));
  QPoint topLeft(settings.Left, settings.Top);
  if (!platform::OverlapsAnyScreen(settings.Left, settings.Top, clientWidth + frame.width(),
                                   Down(kWindowHeight))) {
    topLeft = QPoint(defaults.Left, defaults.Top);
  }
  PlaceOuter(topLeft, clientWidth + frame.width());
  // The frame may come later than the activation that runs this: the place is checked again
  // for the first second.
  for (const int ms : {50, 100, 200, 400, 700, 1000}) {
    QTimer::singleShot(ms, this, [this] { KeepPlace(); });
  }
  Edit2->setText(Text(settings.Grid));
  SetCaption(*Label5, Text(settings.Location));
  lastFileTime_ = settings.LastFile;
}

void TForm1::SaveSettings() {
  const QRect outer = frameGeometry();
  platform::Settings settings;
  settings.Left = outer.x();
  settings.Top = outer.y();
  settings.Width = outer.width();
  settings.Height = Down(kWindowHeight);  // the height is fixed
  settings.Grid = Bytes(Edit2->text());
  settings.Location = Bytes(Label5->text());
  // Once a time is remembered it stays; the first run remembers the list file's time.
  if (lastFileTime_.empty()) lastFileTime_ = Data().ListFileTime();
  settings.LastFile = lastFileTime_;
  platform::WriteSettings(*settingsStore_, settings);
}

LookupBoxes TForm1::ReadLookupBoxes() const {
  LookupBoxes boxes;
  boxes.callsign = Bytes(Edit1->text());
  boxes.placeMode = CheckBox2->isChecked();
  boxes.myGrid = Bytes(Edit2->text());
  boxes.result = Bytes(Edit4->text());
  boxes.lat = Bytes(Edit7->text());
  boxes.lon = Bytes(Edit8->text());
  boxes.myLat = Bytes(Edit9->text());
  boxes.bearing = Bytes(Edit11->text());
  boxes.distance = Bytes(Edit12->text());
  return boxes;
}

void TForm1::WriteLookupBoxes(const LookupBoxes& boxes) {
  for (auto [box, text] : {std::pair{Edit7, &boxes.lat}, std::pair{Edit8, &boxes.lon},
                           std::pair{Edit4, &boxes.result}}) {
    box->setText(Text(*text));
    platform::RepaintNow(*box);
  }
  Edit11->setText(Text(boxes.bearing));
  Edit12->setText(Text(boxes.distance));
  Edit1->setText(Text(boxes.callsign));
}

int TForm1::Across(int designPixels) const { return qRound(designPixels * widthScale_); }

int TForm1::Down(int designPixels) const { return qRound(designPixels * heightScale_); }

CountryData& TForm1::Data() {
  if (!countryData_) throw Error("The country list has not been created");
  return *countryData_;
}

// Shown at once, so that the box is seen empty while the conversion holds the window.
void TForm1::CountChanged(const std::string& count) {
  Edit5->setText(Text(count));
  platform::RepaintNow(*Edit5);
}

void TForm1::CountSettled() { platform::RepaintNow(*Edit5); }

void TForm1::ListRefreshed() { platform::RepaintNow(*this); }

void TForm1::PauseAfterConversion(std::chrono::milliseconds duration) { services_.Wait(duration); }

// While another run holds the folder, the result line says so, the lookup and ReBuild wait
// too, and the window goes on painting, moving and closing. Closing it ends the wait.
void TForm1::WaitingForFolder(const std::string& text, std::chrono::milliseconds /*waited*/) {
  if (!waiting_) {
    waiting_ = true;
    Edit4->setText(Text(text));
    Edit4->setCursorPosition(0);
    Edit1->setEnabled(false);
    Button5->setEnabled(false);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (closed_) throw WaitAbandoned{};
}

void TForm1::EndWaitingForFolder() {
  if (!waiting_) return;
  waiting_ = false;
  Edit4->setText(QStringLiteral(" "));
  Edit1->setEnabled(true);
  Button5->setEnabled(true);
}

}  // namespace corvane
