#pragma once

// The desktop services the window uses: the clipboard, opening a document, the screens'
// extent, immediate repaint.
// Texts and paths are the engine's bytes (platform/text_encoding.h).

#include <string>

class QWidget;

namespace corvane::platform {

// Replaces the clipboard's content with the text, as plain text.
void SetClipboardText(const std::string& text);

// Asks the desktop to open the file with the viewer for its type, without waiting. The path goes
// over as a file address, not through a command line, so blanks in it are safe. False when the
// desktop has nothing that opens it (no launcher, or on Windows no program for the file type).
bool OpenDocument(const std::string& path);

// The folder where the installed program keeps its shared files, such as the guide, with a
// separator at the end: the package's data folder on Linux, set by the build's install prefix
// (/usr/share/corvane/ for the package), and the program's own folder on Windows.
std::string InstalledDataFolder();

// Whether a rectangle in desktop pixels overlaps at least one of the screens; any int values,
// also where left + width or top + height passes the integer limits.
bool OverlapsAnyScreen(int left, int top, int width, int height);

// Paints the widget now, before the call returns, while the caller keeps the GUI thread busy.
void RepaintNow(QWidget& widget);

}  // namespace corvane::platform
