#pragma once

// The settings store the command line uses: on Windows the registry without Qt
// (platform/windows), elsewhere Qt's INI file (platform/qt). Both have the same ReadString,
// ReadInteger, WriteString and WriteInteger; CMake links the matching library.

#ifdef _WIN32
#include "platform/windows/settings_store.h"
#else
#include "platform/qt/settings_store.h"
#endif
