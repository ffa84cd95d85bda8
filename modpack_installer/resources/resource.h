// Resource numbers of Tarrock. Shared by the resource script and the C++ code.
#pragma once

// IDD_ numbers name dialogs, IDB_ bitmaps and IDR_ the icon and the menu. The resource tests spell
// out some of these as plain numbers, so a changed number shows there.
#define IDD_ABOUTBOX            100
#define IDS_ABOUTBOX            101
#define IDD_TARROCK_DIALOG      102
#define IDR_MAINFRAME           128
#define IDR_MAINMENU            135
#define IDD_NEWFOLDER           138
#define IDB_INSTALL_HOT         139
#define IDB_INSTALL             140
#define IDB_EXIT                141
#define IDB_EXIT_HOT            142
#define IDB_UNINSTALL           143
#define IDB_UNINSTALL_HOT       144
#define IDB_HELP_HOT            145
#define IDB_HELP                146
// This equals IDB_INSTALL, which is allowed because Windows looks a resource up by type and number
// together.
#define IDD_INSTRUCTIONS        140
#define IDB_FOLDERTREE          148

// Install, Uninstall and Refresh are also the command numbers of their menu entries.
#define IDC_INSTALL             1000
#define IDC_UNINSTALL           1001
#define IDC_MODPACKNAME         1002
#define IDC_STATUS              1003
#define IDC_CONTACT_MAIL        1005
#define IDC_MODPACKLIST         1006
#define IDC_REFRESH             1007
#define IDC_VISIT_WEBSITE       1011
#define IDC_FOLDERNAME          1012

#define ID_MODPACKS_FENMARSH    32775
#define ID_MODPACKS_TOBRIN      32776
#define ID_NEW_MODPACKFOLDER    32778
#define ID_HELP_INSTRUCTIONS    32779

// These have the values MFC gives its standard commands of the same names.
#define ID_APP_ABOUT            57664
#define ID_APP_EXIT             57665
#define ID_HELP                 57670
