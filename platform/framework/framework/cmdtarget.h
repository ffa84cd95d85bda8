// Message maps: static tables that route window messages, commands and
// control notifications to a class's `On...` handlers.
//
//   class MyDialog : public CDialog {
//     afx_msg void OnRefresh();
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(MyDialog, CDialog)
//     ON_COMMAND(IDC_REFRESH, OnRefresh)
//   END_MESSAGE_MAP()
//
// Handlers are named without `&` and class (OnRefresh, or Base::OnHelp for a
// base class's handler). A class's table is searched first, then its base
// class's, and so on up to CCmdTarget's empty table.
#pragma once

#include <windows.h>

#define afx_msg

class CCmdTarget;

using AfxMessageHandler = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// `code` matters only for WM_COMMAND: the notification code in the high word of
// wParam, or kAfxAnyCommandCode for a command from a menu or an accelerator.
struct AFX_MSGMAP_ENTRY {
  UINT message;
  UINT code;
  UINT id;
  AfxMessageHandler handler;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*baseMap)();
  const AFX_MSGMAP_ENTRY* entries;  // ends with an entry whose handler is null
};

constexpr UINT kAfxAnyCommandCode = 0xFFFFFFFFu;

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the first matching handler of this object's tables; false when none
  // matches.
  bool DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass = baseClass;                                              \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                \
  {0, 0, 0, nullptr}};                                                   \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                           \
  }

// WM_COMMAND from a menu item or an accelerator (codes 0 and 1), or a button
// click (BN_CLICKED is 0), with that id.
#define ON_COMMAND(id, memberFxn)                                        \
  {WM_COMMAND, kAfxAnyCommandCode, static_cast<UINT>(id),                \
   [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                   \
     static_cast<ThisClass*>(target)->memberFxn();                       \
     return 0;                                                           \
   }},

// A control notification: WM_COMMAND with that code and control id.
#define ON_CONTROL(code, id, memberFxn)                                  \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id),           \
   [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                   \
     static_cast<ThisClass*>(target)->memberFxn();                       \
     return 0;                                                           \
   }},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

#define ON_WM_SYSCOMMAND()                                               \
  {WM_SYSCOMMAND, 0, 0,                                                  \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {     \
     static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(wParam), lParam); \
     return 0;                                                           \
   }},

#define ON_WM_PAINT()                                                    \
  {WM_PAINT, 0, 0,                                                       \
   [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                   \
     static_cast<ThisClass*>(target)->OnPaint();                         \
     return 0;                                                           \
   }},

#define ON_WM_QUERYDRAGICON()                                            \
  {WM_QUERYDRAGICON, 0, 0,                                               \
   [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                   \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon()); \
   }},
