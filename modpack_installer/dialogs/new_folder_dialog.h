// Asks for a name and creates that modpack folder under modpack\ and modpackx\.
#pragma once

#include "caption/caption_buttons.h"
#include "framework/framework.h"

class NewFolderDialog : public CDialog {
 public:
  enum { IDD = 138 };  // IDD_NEWFOLDER

  explicit NewFolderDialog(CWnd* pParent = nullptr);

  INT_PTR DoModal() override;

  CString m_folderName;  // edit 1012

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CBitmap m_hotBitmap;
  CBitmap m_normalBitmap;
  CaptionButtons m_captionButtons;
};
