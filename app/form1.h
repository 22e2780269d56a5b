#pragma once

// The one window of the tool, Form1: the callsign box and its results, the operator's locator,
// the country list's size, and the links.

#include <QWidget>
#include <memory>
#include <string>

#include "app/background_update.h"
#include "app/form_services.h"
#include "app/link_label.h"
#include "countrydata/country_data.h"
#include "lookup/display.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {
namespace platform {
class SettingsStore;
}
class RotatorKeys;

class TForm1 : public QWidget, public CountryDataHost {
  Q_OBJECT

 public:
  explicit TForm1(FormServices services = DesktopFormServices(), QWidget* parent = nullptr);
  ~TForm1() override;

  // Callsign entry.
  QLabel* Label7;
  QCheckBox* CheckBox2;
  QLineEdit* Edit1;
  QLabel* Label12;
  QLabel* Label17;
  QLabel* Label25;
  QLabel* Label29;
  QPushButton* Button3;
  // Result.
  QLineEdit* Edit4;
  // Destination position.
  QLabel* Label3;
  QLineEdit* Edit7;
  QLabel* Label4;
  QLineEdit* Edit8;
  QLabel* Label10;
  QLabel* Label24;
  QLabel* Label13;
  QLabel* Label14;
  // Bearing and distance.
  QLabel* Label11;
  QLineEdit* Edit11;
  QLabel* Label18;
  QLineEdit* Edit12;
  // The operator's locator and position.
  QLabel* Label6;
  QLineEdit* Edit2;
  QLabel* Label5;
  QLabel* Label8;
  QLineEdit* Edit9;
  QLabel* Label9;
  QLineEdit* Edit10;
  QLabel* Label15;
  QLabel* Label16;
  // Country list size and rebuild.
  QPushButton* Button5;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit5;
  QLabel* Label22;
  // Separator and links.
  QFrame* Shape1;
  QLabel* Label20;
  LinkLabel* Label19;
  QLabel* Label21;
  QLabel* Label23;
  LinkLabel* Label27;
  LinkLabel* Label28;
  // The update of the country data: Ctrl+U, and the web link's context menu.
  QAction* UpdateAction;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void NameControls();
  // The frame's share of the window's outer size; none before the window is shown.
  QSize FrameSize() const;
  // Fixes the client height so that the window with its frame is 250 high (design pixels).
  void FitOuterHeight();
  // Places the window with its frame at `topLeft`, `outerWidth` wide.
  void PlaceOuter(QPoint topLeft, int outerWidth);
  // Places the window again when its frame has changed since PlaceOuter, or its client area
  // stands where the frame belongs: a window manager may frame the window only after it was
  // placed (and activated), shifting it by the frame and keeping a height without it, and
  // tells the window of no move or resize when it does.
  void KeepPlace();
  void WireEvents();
  // Runs a handler; an error that leaves it is shown in a message box, and the window goes on.
  template <typename Handler>
  void Guarded(Handler&& handler);

  // Handlers.
  void FormCreate();
  void FormActivate();
  void FormResize();
  void FormClose();
  void Edit1KeyPress(char key);
  void Edit1KeyUp(int key);
  void Edit1DblClick();
  void Edit4Change();
  void Edit2Change();
  void Label19Click();
  void Label27Click();
  void Label28Click();
  void Button3Click();
  void Button5Click();
  void UpdateActionTriggered();
  // The update's outcome, back from its thread: the new list in place, or what failed.
  void UpdateFinished(const UpdateOutcome& outcome, bool quiet);
  // Starts the update when the setting asks for one at start-up and the last one is older.
  void StartUpUpdate();
  void StartUpdate(bool quiet);

  void LoadSettings();
  void SaveSettings();
  LookupBoxes ReadLookupBoxes() const;
  void WriteLookupBoxes(const LookupBoxes& boxes);
  CountryData& Data();
  // Design pixels to screen pixels, across and down.
  int Across(int designPixels) const;
  int Down(int designPixels) const;

  // What the country data shows while it works.
  void CountChanged(const std::string& count) override;
  void CountSettled() override;
  void ListRefreshed() override;
  void PauseAfterConversion(std::chrono::milliseconds duration) override;
  void WaitingForFolder(const std::string& text, std::chrono::milliseconds waited) override;
  // Ends what WaitingForFolder showed, after the wait.
  void EndWaitingForFolder();

  FormServices services_;
  std::unique_ptr<platform::SettingsStore> settingsStore_;
  std::unique_ptr<CountryData> countryData_;
  // Alt+J and Alt+L, when a rotator is set.
  std::unique_ptr<RotatorKeys> rotatorKeys_;
  std::string lastFileTime_;  // the list file's time remembered in the settings
  std::string appDir_;
  std::string webLinkUrl_;
  double widthScale_ = 1;
  double heightScale_ = 1;
  bool activated_ = false;
  QPoint placedAt_;          // the outer top left corner last placed (PlaceOuter)
  int placedWidth_ = 0;      // its outer width
  QSize placedFrame_;        // the frame's size when it was placed
  bool closed_ = false;      // the operator closed the window
  bool waiting_ = false;     // waiting for another run that holds the folder
  BackgroundUpdate update_;  // last: a running update ends before the window's parts go
};

}  // namespace corvane
