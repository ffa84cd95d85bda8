// The class library of the installer: application object, dialogs, controls,
// message maps, data exchange and the program-wide services, written over the
// Win32 API.
#pragma once

#include <windows.h>

#include "framework/cmdtarget.h"
#include "framework/cstring.h"
#include "framework/filefind.h"
#include "framework/gdi.h"
#include "framework/platform_calls.h"
#include "framework/winapp.h"
#include "framework/wnd.h"
