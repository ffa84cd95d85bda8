// The About box: program icon, version text and two link buttons.
#pragma once

#include "caption/caption_buttons.h"
#include "framework/framework.h"

class AboutDialog : public CDialog {
 public:
  enum { IDD = 100 };  // IDD_ABOUTBOX

  explicit AboutDialog(CWnd* pParent = nullptr);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnContactMail();
  afx_msg void OnVisitWebsite();

  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_hotBitmap;
  CBitmap m_normalBitmap;
  CaptionButtons m_captionButtons;
};
