// The Instructions dialog: a folder-tree picture and two lines of help.
#pragma once

#include "caption/caption_buttons.h"
#include "framework/framework.h"

class InstructionsDialog : public CDialog {
 public:
  enum { IDD = 140 };  // IDD_INSTRUCTIONS

  explicit InstructionsDialog(CWnd* pParent = nullptr);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CaptionButtons m_captionButtons;
  CBitmap m_hotBitmap;
  CBitmap m_normalBitmap;
};
