/*
 * Finds and calls the handler for a window message. The walk starts at the table from the virtual
 * GetMessageMap, so the most derived class wins, and follows baseMap until CCmdTarget's null link
 * ends it. The handler's value is passed out only when the caller gave a place for it.
 */
#include "framework/cmdtarget.h"

namespace {

bool entryMatches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam) {
  if (entry.message != message) return false;
  if (message != WM_COMMAND) return true;
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (entry.id != id) return false;
  // A notification such as LBN_DBLCLK (2) from a control with the same id does not match.
  if (entry.code == kAfxAnyCommandCode) return code == 0 || code == 1;
  return entry.code == code;
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->baseMap != nullptr ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler != nullptr; ++entry) {
      if (entryMatches(*entry, message, wParam)) {
        const LRESULT value = entry->handler(this, wParam, lParam);
        if (result != nullptr) *result = value;
        return true;
      }
    }
  }
  return false;
}
