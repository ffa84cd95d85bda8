// The application object of Tarrock: prepares the framework and runs the main
// dialog; the program ends when the dialog closes.
#pragma once

#include "framework/framework.h"

class InstallerApp : public CWinApp {
 public:
  InstallerApp();

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
