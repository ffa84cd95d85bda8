// The one caption button ("close") of the secondary dialogs.
#pragma once

#include "caption/caption_buttons.h"
#include "framework/framework.h"

// Loads bitmaps 142 (hot) and 141 (normal) into the holders, attaches
// `buttons` to `window`, sets frame kind 3, size kind 4, magenta as the
// transparent colour and `slotOffset`, and adds button 1 with `tip`. The
// bitmaps pass to `buttons`, which deletes them.
void SetUpCloseButton(CaptionButtons& buttons, HWND window, CBitmap& hot, CBitmap& normal,
                      int slotOffset, const char* tip);
