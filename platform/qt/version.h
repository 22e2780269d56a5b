#pragma once

// The tool's version as the build states it: declared in platform/version.h, read by Qt here.

#include "platform/version.h"
