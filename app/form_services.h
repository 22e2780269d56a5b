#pragma once

// What the window needs from outside itself and a test replaces: its message boxes, the
// conversion's pause, the wait for another run in the folder and the end of the application.

#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "countrydata/country_data.h"

namespace corvane {

// The desktop's own: it opens a document with the viewer for its type (false when nothing
// opens it), and names the folder of the installed program's shared files.
bool DesktopOpenDocument(const std::string& path);
std::string DesktopInstalledDataFolder();

struct FormServices {
  // A message box with an error icon and the text.
  std::function<void(const QString& text)> ShowError;
  // A message box with the title, the text, one OK button and no icon.
  std::function<void(const QString& title, const QString& text)> ShowMessage;
  // Holds the GUI thread for the duration.
  std::function<void(std::chrono::milliseconds)> Wait;
  // Ends the application's event loop without closing the window.
  std::function<void()> Quit;
  // Opens a document, such as the guide; false when nothing opens it.
  std::function<bool(const std::string& path)> OpenDocument = DesktopOpenDocument;
  // The folder of the installed guide, with a separator at the end.
  std::function<std::string()> InstalledDataFolder = DesktopInstalledDataFolder;
  // How long start-up and ReBuild wait for another run that holds the folder.
  std::chrono::milliseconds FolderLockWait = kFolderLockWait;
};

// Real message boxes (error boxes titled with the application's name, "Corvane"), a real
// pause, and the end of the event loop.
FormServices DesktopFormServices();

}  // namespace corvane
