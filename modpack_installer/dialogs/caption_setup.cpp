/*
 * Gives a dialog its single caption button, built from two bitmap resources.
 */
#include "dialogs/caption_setup.h"

#include "resources/resource.h"

void SetUpCloseButton(CaptionButtons& buttons, HWND window, CBitmap& hot, CBitmap& normal,
                      int slotOffset, const char* tip) {
  hot.LoadBitmap(IDB_EXIT_HOT);
  normal.LoadBitmap(IDB_EXIT);
  buttons.Attach(window);
  buttons.SetTransparentColor(RGB(255, 0, 255));
  buttons.SetFrameKind(3);
  buttons.SetSlotOffset(slotOffset);
  buttons.SetButtonSizeKind(4);
  // Detach empties both holders, so their destructors do not delete bitmaps that `buttons` now
  // owns.
  buttons.AddButton(1, hot.Detach(), normal.Detach(), tip);
}
