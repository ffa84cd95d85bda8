// The one application object of the program; the framework's WinMain runs it.
#include "app/installer_app.h"

InstallerApp theApp;
