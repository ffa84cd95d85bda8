// Tarrock's resources as the program's module carries them: pictures, icon,
// string, version, menu and the four dialog templates.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resource.h"

namespace {

// A null name gives the module of the running executable, so the resources must be linked into the
// test program itself. The handle is not counted and needs no release.
HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// ---------------------------------------------------------------------------
// Bitmaps

struct BitmapCase {
  int id;
  int width;
  int height;
  // The depth as stored in the resource: 4 means 16 colours, 8 means up to 256.
  int bitsPerPixel;
};

class BitmapResourceTest : public ::testing::TestWithParam<BitmapCase> {};

// Loads the picture as a DIB section, which keeps its stored colour depth. An ordinary load would
// convert it to the display's format, and the depth check would then measure the screen.
TEST_P(BitmapResourceTest, HasItsSizeAndDepthAndNoKeyColour) {
  const BitmapCase& c = GetParam();
  auto bitmap = static_cast<HBITMAP>(
      LoadImageA(Module(), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION dib{};
  // GetObjectA fills a whole DIBSECTION only for a DIB section; for another bitmap it returns the
  // smaller size of a BITMAP. The equality therefore also proves which kind was loaded.
  ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBm.bmWidth, c.width);
  EXPECT_EQ(dib.dsBm.bmHeight, c.height);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, c.bitsPerPixel);

  // The caption buttons draw magenta see-through: no pixel may have it.
  HDC dc = CreateCompatibleDC(nullptr);
  // GetPixel works on a device context, so the bitmap is selected into a memory one. The previous
  // object is kept, to be put back before the clean-up.
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Counting first gives one failure with the number of bad pixels instead of one failure per
  // pixel.
  int magenta = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (GetPixel(dc, x, y) == RGB(255, 0, 255)) ++magenta;
  EXPECT_EQ(magenta, 0);
  // A bitmap cannot be deleted while a device context holds it, so the order is: deselect, delete
  // the context, delete the bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// The last argument names each case after its resource number, so IDB_INSTALL runs as case 140.
// Test names must be unique, so a number may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Pictures, BitmapResourceTest,
                         ::testing::Values(BitmapCase{IDB_INSTALL_HOT, 17, 14, 8}, BitmapCase{IDB_INSTALL, 17, 14, 4},
                                           BitmapCase{IDB_EXIT, 17, 14, 8}, BitmapCase{IDB_EXIT_HOT, 17, 14, 8},
                                           BitmapCase{IDB_UNINSTALL, 17, 14, 8},
                                           BitmapCase{IDB_UNINSTALL_HOT, 17, 14, 8},
                                           BitmapCase{IDB_HELP_HOT, 17, 14, 8}, BitmapCase{IDB_HELP, 17, 14, 8},
                                           BitmapCase{IDB_FOLDERTREE, 122, 191, 4}),
                         [](const auto& p) { return std::to_string(p.param.id); });

// A hot button is the normal one on dark blue: the hot face is mostly navy, the
// normal face mostly the grey of a button.
TEST(ButtonPictures, NormalFacesAreGreyAndHotFacesDarkBlue) {
  // The two arrays are paired by index: hot[i] is the highlighted face of normal[i]. Keep both in
  // the same order and the loop bound below equal to their length.
  const int normal[] = {IDB_EXIT, IDB_INSTALL, IDB_UNINSTALL, IDB_HELP};
  const int hot[] = {IDB_EXIT_HOT, IDB_INSTALL_HOT, IDB_UNINSTALL_HOT, IDB_HELP_HOT};
  // Counts the pixels of exactly one colour over the 17 by 14 face. A picture that fails to load
  // gives 0, because the context then still holds its default one-pixel monochrome bitmap, and the
  // comparison below fails.
  auto share = [](int id, COLORREF colour) {
    HBITMAP bitmap = LoadBitmapA(Module(), MAKEINTRESOURCEA(id));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    int n = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 17; ++x)
        if (GetPixel(dc, x, y) == colour) ++n;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return n;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(normal[i]);
    // A face has 17 * 14 = 238 pixels and 238 / 3 is 79 in whole numbers, so at least 80 pixels
    // must have the expected colour. This leaves room for the symbol and the edges.
    EXPECT_GT(share(normal[i], RGB(192, 192, 192)), 17 * 14 / 3);
    EXPECT_GT(share(hot[i], RGB(0, 0, 128)), 17 * 14 / 3);
  }
}

// ---------------------------------------------------------------------------
// Icon

#pragma pack(push, 2)
struct IconDirEntry {  // one image of an icon group resource
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  // The fields add up to 14 bytes. Without the packing to 2 the DWORD would make the compiler pad
  // the struct to 16, and the second image's entry would be read two bytes too late.
  WORD id;
};
#pragma pack(pop)

// Checks the icon twice: first the directory stored in the resource, which tells the sizes and
// colours really present, then the icons the system builds from it.
TEST(IconResource, HasA32And16PixelImageOf16Colours) {
  HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr);
  // The locked resource is memory of the loaded module: it is read-only here and needs no unlock
  // or free.
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(Module(), found)));
  WORD count = 0;
  // The group starts with three WORDs, reserved, type and count, so the count lies at offset 4 and
  // the entries begin at offset 6.
  std::memcpy(&count, group + 4, sizeof count);
  // This must stop the test on a mismatch, because the loop below trusts the count when it reads
  // the entries.
  ASSERT_EQ(count, 2);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconDirEntry e{};
    // Entry i starts at 6 + i * 14, so the two entries are at offsets 6 and 20. Copying the bytes
    // out avoids relying on their alignment.
    std::memcpy(&e, group + 6 + i * sizeof e, sizeof e);
    sizes.push_back(e.width);
    EXPECT_EQ(e.width, e.height);
    EXPECT_EQ(e.colours, 16);
    EXPECT_EQ(e.bitCount, 4);
  }
  // The order counts too: the 32 pixel image must come first.
  EXPECT_EQ(sizes, (std::vector<int>{32, 16}));

  // LoadImageA can scale a stored image to the size asked for, so this loop shows that usable
  // icons come out, while the directory check above shows that both sizes are stored.
  for (int size : {32, 16}) {
    auto icon = static_cast<HICON>(
        LoadImageA(Module(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo makes new colour and mask bitmaps that belong to the caller. They are deleted
    // separately below, besides the icon itself.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// ---------------------------------------------------------------------------
// String and version

TEST(StringResource, AboutEntryOfTheSystemMenu) {
  char text[64] = {};
  // LoadStringA returns the number of characters copied, so 0 means that the string is not there.
  ASSERT_GT(LoadStringA(Module(), IDS_ABOUTBOX, text, sizeof text), 0);
  EXPECT_STREQ(text, "&About Tarrock...");
}

// Reads the version block back from the executable's file on disk, and compares both the binary
// numbers and the readable strings, which are stored separately and could differ.
TEST(VersionResource, FileAndProductVersionAre1_0_1_0) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, data.data()));

  // VerQueryValueA returns pointers into the data buffer, so the buffer must outlive them and the
  // pointers are not freed.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD packs two parts of the version, 16 bits each: 0x00010000 is 1 and 0. The MS and LS
  // halves together therefore read 1.0.1.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);

  const std::pair<const char*, const char*> strings[] = {
      {"FileVersion", "1.0.1.0"}, {"ProductVersion", "1.0.1.0"}, {"ProductName", "Tarrock"}};
  for (const auto& [name, value] : strings) {
    char* text = nullptr;
    // The string table is found by language and code page in hexadecimal: 0409 is US English and
    // 04b0 is 1200, Unicode. A table under another pair would not be found.
    const std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
    ASSERT_TRUE(VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) << name;
    EXPECT_STREQ(text, value);
  }
}

// ---------------------------------------------------------------------------
// Menu

struct Item {
  std::string text;
  UINT id;  // 0 for a pop-up
  bool rightJustified;
  std::vector<Item> items;
  // The comparison covers the nested items as well, so one == compares a whole menu tree,
  // including the order of its entries.
  bool operator==(const Item&) const = default;
};

// Turns a menu into a tree of plain values, calling itself for each pop-up, so a test can compare
// it with a literal.
std::vector<Item> ReadMenu(HMENU menu) {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    // Made anew for each entry because GetMenuItemInfoA overwrites cch with the length of the
    // text; a reused struct would offer the next entry too small a buffer.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    // TRUE selects the entry by position. A pop-up has no command number of its own to be found
    // by.
    GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
    // For a pop-up the number is replaced by 0, so the expected tree does not depend on whatever
    // wID holds there.
    Item item{text, info.hSubMenu ? 0u : info.wID, (info.fType & MFT_RIGHTJUSTIFY) != 0, {}};
    if (info.hSubMenu) item.items = ReadMenu(info.hSubMenu);
    items.push_back(item);
  }
  return items;
}

// The expected numbers are written out instead of using the names from resource.h, so a
// renumbering there fails here: 32778 is ID_NEW_MODPACKFOLDER and 1000 is IDC_INSTALL.
TEST(MenuResource, BarWithItsCommandsAndTheHelpMenuAtTheRight) {
  HMENU menu = LoadMenuA(Module(), MAKEINTRESOURCEA(IDR_MAINMENU));
  ASSERT_NE(menu, nullptr);
  const std::vector<Item> expected{
      {"&File", 0, false,
       {{"New", 0, false, {{"Modpack Folder", 32778, false, {}}}}, {"E&xit", 57665, false, {}}}},
      {"Modpacks", 0, false, {{"Fenmarsh", 32775, false, {}}, {"Tobrin's Modpacks", 32776, false, {}}}},
      {"R&un", 0, false, {{"&Install", 1000, false, {}}, {"&Uninstall", 1001, false, {}}}},
      {"&Refresh", 1007, false, {}},
      {"&Help", 0, true, {{"&About Installer...", 57664, false, {}}, {"&Help...", 32779, false, {}}}},
  };
  EXPECT_EQ(ReadMenu(menu), expected);
  // This menu was never attached to a window, so nothing else would free it. Destroying it also
  // destroys its pop-ups.
  DestroyMenu(menu);
}

// ---------------------------------------------------------------------------
// Dialog templates, read from the extended template as stored

struct Control {
  // A control that needs no number has -1, stored in the template as 0xFFFFFFFF.
  int id;
  std::string cls;
  std::string text;  // "#n" for a resource number
  DWORD style;
  DWORD exStyle;
  // Position and size are in dialog units, which depend on the dialog's font, not in pixels.
  short x, y, cx, cy;
  bool operator==(const Control&) const = default;
};

struct Dialog {
  DWORD style;
  DWORD exStyle;
  short cx, cy;
  std::string menu;
  std::string caption;
  WORD pointSize;
  std::string font;
  // Kept in template order, which is also the order in which the controls are created and reached
  // by Tab, so a changed order makes two dialogs unequal.
  std::vector<Control> controls;
  bool operator==(const Dialog&) const = default;
};

// A cursor over the raw bytes of a template. Each read moves it past what was read, so the fields
// must be taken in stored order, including those whose values are not wanted.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* p) : p_(p) {}
  template <typename T>
  T Get() {
    T v{};
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  // A string or 0xFFFF and a number ("#n"), or nothing (0).
  std::string NameOrNumber() {
    // The first WORD decides the form. 0xFFFF followed by 135 gives "#135", 0 gives an empty
    // string, and another value is already the first character of a zero-terminated text.
    // Characters are cut to one byte, which suits the plain ASCII texts here.
    const auto first = Get<WORD>();
    if (first == 0xFFFF) return "#" + std::to_string(Get<WORD>());
    std::string s;
    for (WORD c = first; c != 0; c = Get<WORD>()) s += static_cast<char>(c);
    return s;
  }
  // Moves on to the next multiple of four counted from the start of the template: offset 62
  // becomes 64, and 64 stays.
  void AlignDword(const BYTE* base) {
    while ((p_ - base) % 4) ++p_;
  }
  void Skip(size_t n) { p_ += n; }

 private:
  const BYTE* p_;
};

// A template may give a standard class by its predefined number or by its name in any letter case.
// Both forms are brought to one spelling, so the tests do not depend on how the resource was
// written; other classes come back unchanged.
std::string ClassName(const std::string& cls) {
  if (cls == "#128") return "Button";
  if (cls == "#129") return "Edit";
  if (cls == "#130") return "Static";
  if (cls == "#131") return "ListBox";
  std::string lower;
  for (char c : cls) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "button") return "Button";
  if (lower == "edit") return "Edit";
  if (lower == "static") return "Static";
  if (lower == "listbox") return "ListBox";
  return cls;
}

// Walks the stored template from front to back and returns it as plain values. A missing resource
// gives an empty Dialog, which then fails the caller's comparison.
Dialog ReadDialog(int id) {
  HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (!found) return {};
  const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(Module(), found)));
  TemplateReader r(base);
  Dialog d{};
  // Version 1 and the mark 0xFFFF identify the extended format. The older format has other fields
  // in another order, so the reads below would not fit it.
  EXPECT_EQ(r.Get<WORD>(), 1) << "an extended template";
  EXPECT_EQ(r.Get<WORD>(), 0xFFFF);
  r.Get<DWORD>();  // help id
  d.exStyle = r.Get<DWORD>();
  d.style = r.Get<DWORD>();
  const auto count = r.Get<WORD>();
  // The stored position of the dialog is read only to move past it; the tests do not compare it.
  r.Get<short>();
  r.Get<short>();
  d.cx = r.Get<short>();
  d.cy = r.Get<short>();
  d.menu = r.NameOrNumber();
  r.NameOrNumber();  // class
  d.caption = r.NameOrNumber();
  // The font fields exist only when this style bit is set. Reading them without it would swallow
  // the start of the first control.
  if (d.style & DS_SETFONT) {
    d.pointSize = r.Get<WORD>();
    r.Get<WORD>();  // weight
    r.Get<BYTE>();  // italic
    r.Get<BYTE>();  // character set
    d.font = r.NameOrNumber();
  }
  for (WORD i = 0; i < count; ++i) {
    // Each control starts on a four-byte boundary, but the text or creation data before it may end
    // elsewhere.
    r.AlignDword(base);
    Control c{};
    r.Get<DWORD>();  // help id
    c.exStyle = r.Get<DWORD>();
    c.style = r.Get<DWORD>();
    c.x = r.Get<short>();
    c.y = r.Get<short>();
    c.cx = r.Get<short>();
    c.cy = r.Get<short>();
    c.id = r.Get<int>();
    c.cls = ClassName(r.NameOrNumber());
    c.text = r.NameOrNumber();
    // The WORD is the length in bytes of the data after it. It is read first, and then that many
    // bytes are skipped.
    r.Skip(r.Get<WORD>());  // creation data
    d.controls.push_back(c);
  }
  return d;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The menu "#135" is IDR_MAINMENU.
TEST(DialogTemplates, MainDialog) {
  const Dialog expected{
      WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT,
      WS_EX_APPWINDOW,
      182,
      111,
      "#135",
      "Tarrock Modpacks",
      7,
      "MS Sans Serif",
      {
          {IDC_MODPACKNAME, "Edit", "", kChild | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP,
           WS_EX_TRANSPARENT, 65, 5, 114, 12},
          {-1, "Static", "Modpack name:", kChild | SS_LEFT | WS_GROUP, 0, 5, 5, 55, 15},
          {IDC_STATUS, "Static", "Ready", kChild | SS_CENTER | SS_SUNKEN | SS_CENTERIMAGE | WS_GROUP, 0, 5, 89,
           170, 15},
          {IDC_MODPACKLIST, "ListBox", "",
           kChild | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
           WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_LEFTSCROLLBAR, 5, 41, 170, 46},
          {-1, "Static", "Currently available modpacks", kChild | SS_CENTER | SS_CENTERIMAGE | WS_GROUP, 0, 40,
           25, 100, 10},
      }};
  const Dialog got = ReadDialog(IDD_TARROCK_DIALOG);
  EXPECT_EQ(got, expected);
  // The comparison above already covers both style bits; these two checks name the rule that was
  // broken when it fails.
  EXPECT_FALSE(got.style & WS_SYSMENU) << "no standard caption boxes";
  EXPECT_FALSE(got.controls.at(0).style & WS_BORDER);
}

// "#128" is the number of IDR_MAINFRAME, so the static control shows the program's icon.
TEST(DialogTemplates, AboutBox) {
  const Dialog expected{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                        0,
                        180,
                        121,
                        "",
                        "About Tarrock",
                        8,
                        "MS Sans Serif",
                        {
                            {-1, "Static", "#128", kChild | SS_ICON, 0, 7, 7, 21, 20},
                            {-1, "Static", "AOK Tarrock Version 1.01", kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 7,
                             106, 8},
                            {IDC_CONTACT_MAIL, "Button", "E-mail me Suggestion/Problems",
                             kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 7, 49, 166, 20},
                            {IDC_VISIT_WEBSITE, "Button", "Visit the Tarrock Website",
                             kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 7, 74, 166, 20},
                        }};
  EXPECT_EQ(ReadDialog(IDD_ABOUTBOX), expected);
}

// WS_SYSMENU is what gives a caption its close box. The edit field is empty in the template; the
// text seen in the open dialog is put there at run time.
TEST(DialogTemplates, NewFolderDialogHasTheOnlyCloseBox) {
  const Dialog expected{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                        0,
                        159,
                        41,
                        "",
                        "Add new modpack folder",
                        8,
                        "MS Sans Serif",
                        {
                            {-1, "Static", "Enter the name of a new modpack folder", kChild | SS_CENTER, 0, 5, 5,
                             145, 10},
                            {IDC_FOLDERNAME, "Edit", "", kChild | ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP,
                             WS_EX_CLIENTEDGE, 10, 20, 140, 12},
                        }};
  EXPECT_EQ(ReadDialog(IDD_NEWFOLDER), expected);
}

// "#148" is IDB_FOLDERTREE, drawn by the static control as a picture.
TEST(DialogTemplates, Instructions) {
  const Dialog expected{
      WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
      0,
      217,
      170,
      "",
      "Instructions",
      8,
      "MS Sans Serif",
      {
          {-1, "Static", "#148", kChild | SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN, WS_EX_CLIENTEDGE, 7, 7, 91, 156},
          {-1, "Static",
           "This program needs to be run from you Age of Empires II folder with a copy of bracklen in that folder",
           kChild | SS_LEFT, 0, 105, 20, 100, 35},
          {-1, "Static",
           "Slp files that modify the data/*.drs files go in the \"modpack\" folder in a folder of that modpack "
           "name. [AOK Files]",
           kChild | SS_LEFT, 0, 105, 65, 105, 35},
      }};
  EXPECT_EQ(ReadDialog(IDD_INSTRUCTIONS), expected);
}

// Each template makes a dialog whose controls the system can create.
TEST(DialogTemplates, EveryDialogCanBeCreated) {
  // Creation fails when a control's class is not known to the system, which comparing the stored
  // bytes cannot show.
  for (int id : {IDD_ABOUTBOX, IDD_TARROCK_DIALOG, IDD_NEWFOLDER, IDD_INSTRUCTIONS}) {
    SCOPED_TRACE(id);
    HWND dialog = CreateDialogParamA(
        Module(), MAKEINTRESOURCEA(id), nullptr,
        [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    ASSERT_NE(dialog, nullptr);
    int children = 0;
    // Walks the direct children only, so windows inside a control are not counted, and the number
    // must match the controls in the template.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, static_cast<int>(ReadDialog(id).controls.size()));
    // The dialog was created modeless, so it is ended with DestroyWindow and not with EndDialog.
    DestroyWindow(dialog);
  }
}

}  // namespace
