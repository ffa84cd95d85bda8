/* Screenshot aid for scripts/screenshots.sh (not part of Tarrock).
 *
 *   hover_relay.exe "<window title>"
 *
 * Wine's tooltip control learns of the cursor only from the client-area mouse
 * messages of the window it watches, and the caption buttons' tooltip areas lie
 * above the client area, in the caption. With the real cursor resting on a
 * caption button, this posts the window one mouse-move message at the cursor
 * position in its client coordinates; the tooltip then shows after its usual
 * delay, as it does where the system passes such a move on. */
#include <windows.h>

int main(int argc, char** argv) {
  HWND window;
  POINT at;
  if (argc != 2) return 2;
  window = FindWindowA(NULL, argv[1]);
  if (window == NULL) return 1;
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  return 0;
}
