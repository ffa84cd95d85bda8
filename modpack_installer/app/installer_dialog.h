// The main dialog of Tarrock: the chosen modpack name, the list of available
// modpacks, the status line, the menu bar and four caption-bar buttons.
//
// Every user command of the installer arrives here. The members are defined
// in several files:
//   app/installer_dialog.cpp        construction, data exchange, start-up,
//                                   painting, system menu, caption dispatch,
//                                   menu handlers that open secondary dialogs
//   procedures/modpack_list.cpp     FillModpackList, OnRefresh, OnModpackDblClk
//   procedures/install.cpp          OnInstall and its steps
//   procedures/uninstall.cpp        OnUninstall and its steps
#pragma once

#include "caption/caption_buttons.h"
#include "framework/framework.h"

// The five archives of data\ that Install backs up and patches.
enum class ArchiveKind {
  Graphics,  // graphics.drs, member prefix gra
  Gamedata,  // gamedata.drs, gam
  Terrain,   // terrain.drs, ter
  Interfac,  // interfac.drs, int
  Sounds,    // sounds.drs, sou
};

class InstallerDialog : public CDialog {
 public:
  enum { IDD = 102 };  // IDD_TARROCK_DIALOG

  explicit InstallerDialog(CWnd* pParent = nullptr);

  // Shows `text` in the status line at once (pulls the controls, sets
  // m_status, pushes the controls).
  void SetStatus(const char* text);

  CaptionButtons m_captionButtons;
  // Holders for the caption-button bitmaps as (hot, normal) pairs; each handle
  // is handed over to m_captionButtons, which deletes it.
  CBitmap m_buttonBitmaps[8];
  CListBox m_modpackList;  // list box 1006
  CString m_modpackName;   // edit 1002, the modpack Install works on
  CString m_status;        // static 1003, the status line
  HICON m_hIcon;           // icon 128

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();

  // Secondary dialogs and links (app/installer_dialog.cpp).
  afx_msg void OnAbout();
  afx_msg void OnInstructions();
  afx_msg void OnNewModpackFolder();
  afx_msg void OnFenmarshSite();
  afx_msg void OnTobrinSite();

  // Modpack list (procedures/modpack_list.cpp).
  void FillModpackList();
  afx_msg void OnRefresh();
  afx_msg void OnModpackDblClk();

  // Install (procedures/install.cpp).
  afx_msg void OnInstall();
  void BackUpArchives();
  void ReportMissingArchives();
  void RunToolForKind(ArchiveKind kind);

  // Uninstall (procedures/uninstall.cpp).
  afx_msg void OnUninstall();
  void RestoreData2Archives();
  void RestoreDataArchives();

  DECLARE_MESSAGE_MAP()
};
