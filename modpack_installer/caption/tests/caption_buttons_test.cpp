// CaptionButtons over a real (hidden) host window. Draws and deletions of GDI
// objects are observed through the class's test seams; window geometry comes
// from the window manager and the tooltip areas from the tooltip control.
#include "caption_buttons.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// CaptionButtons names this struct as a friend at global scope, so it has to stay outside the
// unnamed namespace below; in there it would be a different type without access to the private
// members.
struct CaptionButtonsProbe {
  static const CaptionButton* Buttons(const CaptionButtons& c) { return c.buttons_; }
  static HWND Tooltip(const CaptionButtons& c) { return c.tooltip_; }
  static HBITMAP Current(const CaptionButtons& c) { return c.currentBitmap_; }
  // The two seams are static members, shared by all CaptionButtons objects, so whoever sets them
  // must set them back to null. Null switches a seam off, because the class tests each pointer
  // before calling it.
  static void Observe(void (*draw)(int, bool, int, HBITMAP, int, int), void (*erase)(HGDIOBJ)) {
    CaptionButtons::drawObserver_ = draw;
    CaptionButtons::deleteObserver_ = erase;
  }
};

namespace {

constexpr char kHostClass[] = "CaptionButtonsTestHost";
// Unusual return values, so that a test which gets one back knows the answer came from HostProc
// through the subclass procedure and was not replaced on the way.
constexpr LRESULT kHitTestResult = 4242;
constexpr LRESULT kPressResult = 77;
constexpr LRESULT kNonClientResult = 31;

// One message as it reached the host's own procedure; a message that the caption buttons swallow
// leaves no record.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct Draw {
  int id;
  bool hot;
  int position;
  HBITMAP bitmap = nullptr;
  int x = 0;
  int y = 0;
  // Leaves out the bitmap and the coordinates, so an expected draw can be written as {1, true, 1}.
  // Tests that care about the picture or its place compare those fields themselves.
  bool operator==(const Draw& o) const { return id == o.id && hot == o.hot && position == o.position; }
};

// Everything the host's own procedure and the seams saw, in order.
std::vector<Seen> g_seen;
std::vector<Draw> g_draws;
std::vector<HGDIOBJ> g_deleted;
// Draws and host messages go into this one list as text, which lets a test check their order
// relative to each other; the separate vectors cannot show that.
std::vector<std::string> g_trace;
CaptionButtons* g_object = nullptr;
LONG_PTR g_procAtDestroy = 0;
bool g_releasedAtDestroy = false;

// The window class's procedure, and thus the one Attach saves as the previous procedure. It sees
// what CaptionButtonsProc passes on, including WM_CAPTIONBUTTON, which is sent to the host window
// and travels through the subclass's default branch to get here.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({message, wParam, lParam});
  switch (message) {
    case WM_NCHITTEST:
      g_trace.push_back("host hit-test");
      return kHitTestResult;
    case WM_NCLBUTTONDOWN:
      // Never let a test start the caption's drag loop.
      g_trace.push_back("host press");
      return kPressResult;
    case WM_CAPTIONBUTTON:
      g_trace.push_back("host button " + std::to_string(wParam));
      return 0;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      g_trace.push_back("host non-client");
      return kNonClientResult;
    case WM_SYSCOLORCHANGE:
      g_trace.push_back("host colours");
      return 0;
    case WM_DESTROY:
      // Read while WM_DESTROY is being handled: the slot already holds HostProc only if the
      // subclass put it back before passing the message on. The next line checks in the same way
      // that the button list was emptied first.
      g_procAtDestroy = GetWindowLongPtrA(window, GWLP_WNDPROC);
      g_releasedAtDestroy = g_object && CaptionButtonsProbe::Buttons(*g_object) == nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Installed as the draw seam; DrawButton calls it just before it paints, with the bitmap and
// position it is about to use.
void RecordDraw(int id, bool hot, int position, HBITMAP bitmap, int x, int y) {
  g_draws.push_back({id, hot, position, bitmap, x, y});
  g_trace.push_back("draw " + std::to_string(id) + (hot ? " hot" : " normal"));
}

void RecordDelete(HGDIOBJ object) { g_deleted.push_back(object); }

int CountSeen(UINT message) {
  return static_cast<int>(std::count_if(g_seen.begin(), g_seen.end(),
                                        [&](const Seen& s) { return s.message == message; }));
}

// Packs a screen point as mouse messages do. Going through SHORT and WORD keeps negative
// coordinates intact: -350 becomes 0xFEA2, which MAKEPOINTS reads back as -350.
LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

// For the rectangular regions used here the bounding box is the region itself. Its right and
// bottom edges are exclusive, so the last point inside is (right - 1, bottom - 1).
RECT RegionBox(HRGN region) {
  RECT box{};
  GetRgnBox(region, &box);
  return box;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// RECT has no equality operator; comparing this text instead also makes a failed expectation print
// both rectangles.
std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
         ", " + std::to_string(r.bottom) + ")";
}

// Gives each test a fresh host window, an unattached CaptionButtons and recording seams. Attaching
// is left to the test, since the settings and the moment of attaching differ.
class CaptionButtonsTest : public ::testing::Test {
 protected:
  // Runs again for each suite built on this fixture. A repeated RegisterClassA fails because the
  // class exists, which does no harm: the class already registered has the same procedure.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    RegisterClassA(&wc);
  }

  void SetUp() override {
    // Cleared before the window is created, so messages sent during creation are still in g_seen
    // when the test starts. Tests that count messages either allow for this or clear the list
    // again.
    g_seen.clear();
    g_draws.clear();
    g_deleted.clear();
    g_trace.clear();
    g_procAtDestroy = 0;
    g_releasedAtDestroy = false;
    host_ = CreateWindowExA(0, kHostClass, "Host", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 120, 400,
                            220, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    buttons_ = std::make_unique<CaptionButtons>();
    g_object = buttons_.get();
    CaptionButtonsProbe::Observe(RecordDraw, RecordDelete);
  }

  void TearDown() override {
    // The window goes first, while the object its GWLP_USERDATA slot points to is still alive and
    // g_object can still be read by HostProc. The seams come off last, so deletions during the
    // teardown are still recorded. A test may have destroyed the host already, hence the IsWindow
    // check.
    if (IsWindow(host_)) DestroyWindow(host_);
    buttons_.reset();
    g_object = nullptr;
    CaptionButtonsProbe::Observe(nullptr, nullptr);
  }

  // A 17 x 14 screen-compatible bitmap in one colour.
  static HBITMAP MakeBitmap(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen DC, because a new memory DC holds a 1 x 1 monochrome bitmap
    // and would yield a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 17, 14);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 17, 14};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap must leave this DC before it is returned: a bitmap can be selected into only one
    // memory DC at a time, and DrawTransparentBitmap selects it into its own. The caller owns the
    // result until AddButton takes it over.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
  }

  // The buttons in the order of adding, index 0 first. The pointers stay good until Release, while
  // the region inside each record is replaced whenever the window moves or changes size.
  std::vector<const CaptionButton*> List() const {
    std::vector<const CaptionButton*> list;
    for (const CaptionButton* b = CaptionButtonsProbe::Buttons(*buttons_); b; b = b->next) list.push_back(b);
    return list;
  }

  // An index without a button makes at() throw, which fails the test instead of reading past the
  // list.
  RECT Box(int index) const { return RegionBox(List().at(index)->region); }

  // SendMessageA calls the window's current procedure directly and returns its result, so no
  // message loop is needed and the real mouse plays no part.
  LRESULT HitTest(POINT p) { return SendMessageA(host_, WM_NCHITTEST, 0, PointParam(p)); }
  LRESULT Press(POINT p) { return SendMessageA(host_, WM_NCLBUTTONDOWN, HTCAPTION, PointParam(p)); }

  HWND host_ = nullptr;
  std::unique_ptr<CaptionButtons> buttons_;
};

// ---------------------------------------------------------------------------
// Geometry

struct GeometryCase {
  // One combination of settings. Kind 3 selects the dialog-frame or small-cell metrics; the other
  // value used, 4, selects the sizing-frame or normal-cell metrics. slotOffset counts cells and
  // tipOffset counts pixels.
  const char* name;
  int frameKind;
  int sizeKind;
  int slotOffset;
  int tipOffset;
};

class CaptionGeometryTest : public CaptionButtonsTest, public ::testing::WithParamInterface<GeometryCase> {
 protected:
  // The regions and the tooltip areas of all buttons against the formulas, at
  // the window's current place and size.
  void ExpectGeometry(const std::vector<int>& ids, const char* where) {
    // Computes the expected rectangles from the system metrics rather than from fixed numbers, so
    // the check holds under any theme or scaling. The ASSERT macros leave only this helper when
    // they fail; the calling test goes on.
    const GeometryCase& c = GetParam();
    const int fx = GetSystemMetrics(c.frameKind == 3 ? SM_CXDLGFRAME : SM_CXFRAME);
    const int fy = GetSystemMetrics(c.frameKind == 3 ? SM_CYDLGFRAME : SM_CYFRAME);
    const int w = GetSystemMetrics(c.sizeKind == 3 ? SM_CXSMSIZE : SM_CXSIZE);
    const int h = GetSystemMetrics(c.sizeKind == 3 ? SM_CYSMSIZE : SM_CYSIZE);
    RECT window{}, client{};
    GetWindowRect(host_, &window);
    GetClientRect(host_, &client);

    HWND tip = CaptionButtonsProbe::Tooltip(*buttons_);
    ASSERT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(ids.size()));
    const auto list = List();
    ASSERT_EQ(list.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(std::string(where) + ", button " + std::to_string(i + 1));
      // Slots count leftwards from 1 at the right end of the caption. With slotOffset 1 the first
      // button has k = 2, so it spans from two cells to one cell left of the frame.
      const int k = c.slotOffset + static_cast<int>(i) + 1;
      const RECT region{window.right - fx - k * w, window.top + fy, window.right - fx - (k - 1) * w,
                        window.top + fy + h};
      EXPECT_EQ(Show(RegionBox(list[i]->region)), Show(region));

      // Tooltip areas are in client coordinates, and the caption lies above the client area, so
      // top and bottom are negative. With a tip offset of 15, a frame of 4 and a cell height of 18
      // the area runs from -37 to -19.
      const RECT area{client.right - k * w - 1, client.top - c.tipOffset - fy - h,
                      client.right - (k - 1) * w - 1, client.top - c.tipOffset - fy};
      // The tooltip control finds a tool by the pair of host window and id; the rectangle is
      // filled in by the query.
      TOOLINFOA info{};
      info.cbSize = TTTOOLINFOA_V1_SIZE;
      info.hwnd = host_;
      info.uId = static_cast<UINT_PTR>(ids[i]);
      ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
      EXPECT_EQ(Show(info.rect), Show(area));
      EXPECT_TRUE(info.uFlags & TTF_SUBCLASS);
    }
  }
};

TEST_P(CaptionGeometryTest, RegionsAndTooltipAreasFollowTheWindow) {
  const GeometryCase& c = GetParam();
  buttons_->Attach(host_);
  buttons_->SetTransparentColor(RGB(255, 0, 255));
  buttons_->SetFrameKind(c.frameKind);
  buttons_->SetSlotOffset(c.slotOffset);
  buttons_->SetTipOffset(c.tipOffset);
  // All setters run before the first AddButton, which works out the region and the tooltip area at
  // once from the current settings.
  buttons_->SetButtonSizeKind(c.sizeKind);
  const std::vector<int> ids{7, 8, 9};
  buttons_->AddButton(ids[0], MakeBitmap(RGB(0, 0, 128)), MakeBitmap(RGB(192, 192, 192)), "First");
  buttons_->AddButton(ids[1], nullptr, MakeBitmap(RGB(192, 192, 192)), "Second");
  buttons_->AddButton(ids[2], MakeBitmap(RGB(0, 0, 128)), MakeBitmap(RGB(192, 192, 192)), "Third");
  ExpectGeometry(ids, "as created");

  // SetWindowPos delivers WM_MOVE before it returns, so the regions are already up to date on the
  // next line. The negative place makes sure that screen coordinates keep their sign.
  SetWindowPos(host_, nullptr, -350, -40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectGeometry(ids, "moved off the top left of the screen");

  // The new width moves the right edge, from which both the regions and the tooltip areas are
  // measured.
  SetWindowPos(host_, nullptr, 640, 480, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectGeometry(ids, "moved and made smaller");

  // The tooltip texts are the ones given, in the tools of the host.
  HWND tip = CaptionButtonsProbe::Tooltip(*buttons_);
  const char* texts[] = {"First", "Second", "Third"};
  // The moves above sent TTM_NEWTOOLRECT with a null text, so this also shows that the texts
  // survive an update. The order of enumeration is not relied on: each text is looked up by id, id
  // 8 giving texts[1].
  for (UINT i = 0; i < 3; ++i) {
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwnd, host_);
    char text[80] = {};
    info.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    const auto id = static_cast<int>(info.uId);
    ASSERT_TRUE(id >= 7 && id <= 9) << id;
    EXPECT_STREQ(text, texts[id - 7]);
  }
}

// The slot offsets cover both a first button in the rightmost cell (0) and one that leaves that
// cell free (1). The lambda turns each case's name into the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Kinds, CaptionGeometryTest,
                         ::testing::Values(GeometryCase{"MainDialog", 4, 4, 0, 15},
                                           GeometryCase{"AboutBox", 3, 4, 0, 0},
                                           GeometryCase{"NewFolderBesideCloseBox", 3, 4, 1, 0},
                                           GeometryCase{"SmallCellsSizingFrame", 4, 3, 1, 0},
                                           GeometryCase{"SmallCellsDialogFrame", 3, 3, 0, 7}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Attach

TEST_F(CaptionButtonsTest, AttachSubclassesTheHostAndMakesATopmostTooltipItOwns) {
  // Settings made before Attach do not survive it.
  buttons_->SetFrameKind(3);
  // Values that differ from the defaults, so that anything left over after Attach would show in
  // the region checked at the end.
  buttons_->SetButtonSizeKind(3);
  buttons_->SetSlotOffset(2);
  buttons_->Attach(host_);

  EXPECT_EQ(GetWindowLongPtrA(host_, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(buttons_.get()));
  EXPECT_EQ(GetWindowLongPtrA(host_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CaptionButtonsProc));

  HWND tip = CaptionButtonsProbe::Tooltip(*buttons_);
  ASSERT_TRUE(IsWindow(tip));
  char cls[64] = {};
  GetClassNameA(tip, cls, sizeof cls);
  EXPECT_STREQ(cls, "tooltips_class32");
  // A popup window created with the host as its parent argument gets the host as its owner, so it
  // is destroyed together with the host.
  EXPECT_EQ(GetWindow(tip, GW_OWNER), host_);
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(tip, GWL_STYLE));
  EXPECT_EQ(style & (WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP), DWORD{WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP});
  EXPECT_TRUE(GetWindowLongPtrA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);

  buttons_->AddButton(1, nullptr, MakeBitmap(RGB(192, 192, 192)), "Exit");
  RECT window{};
  GetWindowRect(host_, &window);
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  // Slot 1 with the sizing frame and normal cells. Had the slot offset of 2 survived, the button
  // would be in slot 3, two cells further left.
  const RECT expected{window.right - fx - GetSystemMetrics(SM_CXSIZE), window.top + fy, window.right - fx,
                      window.top + fy + GetSystemMetrics(SM_CYSIZE)};
  EXPECT_EQ(Show(Box(0)), Show(expected)) << "slot 1 with the default kinds";
}

// ---------------------------------------------------------------------------
// Drawing and hover tracking

class CaptionHoverTest : public CaptionButtonsTest {
 protected:
  // Attaches three buttons in slots 1 to 3. Button 3 gets no hot bitmap, so the tests also cover
  // the fallback to the normal one.
  void SetUp() override {
    CaptionButtonsTest::SetUp();
    buttons_->Attach(host_);
    buttons_->SetFrameKind(4);
    buttons_->SetTransparentColor(RGB(255, 0, 255));
    buttons_->SetSlotOffset(0);
    buttons_->SetTipOffset(15);
    buttons_->SetButtonSizeKind(4);
    for (int id = 1; id <= 3; ++id) {
      normal_[id] = MakeBitmap(RGB(192, 192, 192));
      hot_[id] = id == 3 ? nullptr : MakeBitmap(RGB(0, 0, 128));
      buttons_->AddButton(id, hot_[id], normal_[id], "tip");
    }
    // Each AddButton redraws all buttons so far, which makes 1 + 2 + 3 = 6 draws; they are dropped
    // so that the tests see only their own.
    g_draws.clear();
    g_trace.clear();
    RECT window{};
    GetWindowRect(host_, &window);
    // A point near the left end of the caption; the three buttons sit at the right end of the
    // 400-pixel window.
    outside_ = {window.left + 30, window.top + 10};
  }

  HBITMAP normal_[4] = {};
  HBITMAP hot_[4] = {};
  POINT outside_{};
};

TEST_F(CaptionHoverTest, AddingAButtonDrawsAllButtonsOnce) {
  buttons_->AddButton(4, nullptr, MakeBitmap(RGB(192, 192, 192)), "fourth");
  // All are drawn normal because no hit-test has happened yet and the last cursor position starts
  // far off every screen.
  EXPECT_EQ(g_draws, (std::vector<Draw>{{1, false, 1}, {2, false, 2}, {3, false, 3}, {4, false, 4}}));
}

TEST_F(CaptionHoverTest, HitTestsDrawEnteredButtonsHotAndLeftButtonsNormal) {
  const RECT b1 = Box(0), b2 = Box(1), b3 = Box(2);
  struct Step {
    const char* what;
    POINT point;
    std::vector<Draw> draws;
  };
  // The steps build on each other: what is drawn depends on where the previous step left the
  // cursor. Moving from button 1 to button 2 draws 1 before 2 because TrackHover walks the list in
  // order, not because leaving is handled first.
  const Step steps[] = {
      {"beside the buttons", outside_, {}},
      {"into button 1", Centre(b1), {{1, true, 1}}},
      {"within button 1", {b1.left, b1.bottom - 1}, {}},
      {"straight to button 2", Centre(b2), {{1, false, 1}, {2, true, 2}}},
      {"to button 3, which has no hot bitmap", {b3.right - 1, b3.top}, {{2, false, 2}, {3, true, 3}}},
      {"out of the buttons", outside_, {{3, false, 3}}},
      {"beside them again", {outside_.x + 5, outside_.y}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    g_draws.clear();
    const int before = CountSeen(WM_NCHITTEST);
    EXPECT_EQ(HitTest(step.point), kHitTestResult) << "the host's hit-test result, unchanged";
    EXPECT_EQ(CountSeen(WM_NCHITTEST), before + 1);
    EXPECT_EQ(g_draws, step.draws);
    for (const Draw& d : g_draws) {
      // Button 3 is reported as hot yet drawn with its normal bitmap, since AddButton put the
      // normal one in place of the missing hot one.
      EXPECT_EQ(d.bitmap, d.hot && hot_[d.id] ? hot_[d.id] : normal_[d.id]);
    }
  }
  // The last draw was button 3 going back to normal; the final step draws nothing and so leaves
  // the current bitmap alone.
  EXPECT_EQ(CaptionButtonsProbe::Current(*buttons_), normal_[3]);
}

TEST_F(CaptionHoverTest, ButtonsAreDrawnCentredInTheirCaptionCells) {
  HitTest(Centre(Box(1)));
  ASSERT_EQ(g_draws.size(), 1u);
  RECT client{};
  GetClientRect(host_, &client);
  // Half of the space left around a 17 x 14 bitmap in its cell; a 36-pixel cell gives (36 - 17) /
  // 2 = 9 after integer division.
  const int dx = (GetSystemMetrics(SM_CXSIZE) - 17) / 2, dy = (GetSystemMetrics(SM_CYSIZE) - 14) / 2;
  EXPECT_EQ(g_draws[0].x, client.right + dx - 2 * GetSystemMetrics(SM_CXSIZE));
  EXPECT_EQ(g_draws[0].y, GetSystemMetrics(SM_CYFRAME) + dy);
}

TEST_F(CaptionHoverTest, RepaintsRedrawEveryButtonAfterTheFrameAndColourChangesBefore) {
  // Puts the cursor on button 2, so the redraws below must also keep the hover state.
  HitTest(Centre(Box(1)));
  struct Case {
    UINT message;
    std::vector<std::string> trace;
    LRESULT result;
  };
  const std::vector<std::string> draws{"draw 1 normal", "draw 2 hot", "draw 3 normal"};
  auto with = [&](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // For the two non-client messages the host has to paint first, or its frame would cover the
  // buttons. Colour changes draw the buttons before passing on. HostProc writes no trace entry for
  // WM_WININICHANGE, so only the draws appear there.
  const Case cases[] = {
      {WM_NCPAINT, with({"host non-client"}, draws), kNonClientResult},
      {WM_NCACTIVATE, with({"host non-client"}, draws), kNonClientResult},
      {WM_SYSCOLORCHANGE, with(draws, {"host colours"}), 0},
      {WM_WININICHANGE, draws, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    g_trace.clear();
    EXPECT_EQ(SendMessageA(host_, c.message, 1, 0), c.result);
    EXPECT_EQ(g_trace, c.trace);
  }
}

TEST_F(CaptionHoverTest, MovingTheWindowRedrawsNothing) {
  SetWindowPos(host_, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Proves that a move really reached the host, without which the empty draw list would say
  // nothing.
  EXPECT_GE(CountSeen(WM_MOVE), 1);
  EXPECT_TRUE(g_draws.empty());
}

TEST_F(CaptionButtonsTest, WithoutButtonsHitTestsAndPressesPassOn) {
  buttons_->Attach(host_);
  RECT window{};
  GetWindowRect(host_, &window);
  // Lies at the right end of the caption, where a first button would normally be. With an empty
  // list both messages must reach the host and return its results.
  const POINT corner{window.right - 10, window.top + 10};
  EXPECT_EQ(HitTest(corner), kHitTestResult);
  EXPECT_EQ(Press(corner), kPressResult);
  EXPECT_EQ(CountSeen(WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(CountSeen(WM_CAPTIONBUTTON), 0);
  EXPECT_TRUE(g_draws.empty());
}

// ---------------------------------------------------------------------------
// Presses

TEST_F(CaptionButtonsTest, PressOnAButtonNotifiesTheHostAndGoesNoFurther) {
  // Off the top left of the screen, so that the press points are negative.
  SetWindowPos(host_, nullptr, -500, -300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  buttons_->Attach(host_);
  buttons_->SetFrameKind(3);
  // Leaves slot 1 empty, so button 1 stands in slot 2 and the last case can press on a cell that
  // belongs to no button.
  buttons_->SetSlotOffset(1);
  buttons_->AddButton(1, nullptr, MakeBitmap(RGB(192, 192, 192)), "one");
  buttons_->AddButton(0x10002, nullptr, MakeBitmap(RGB(192, 192, 192)), "two");  // only the low 16 bits travel
  const RECT b1 = Box(0), b2 = Box(1);
  ASSERT_LT(b1.left, 0);

  struct Case {
    const char* what;
    POINT point;
    WPARAM button;  // 0: the press passes on
  };
  // Checks the half-open edges of the regions: b2.right equals b1.left, and that column belongs to
  // button 1 only. Points on a bottom edge or one pixel left of a button are outside.
  const Case cases[] = {
      {"centre of button 1", Centre(b1), 1},
      {"top left of button 1", {b1.left, b1.top}, 1},
      {"bottom right of button 1", {b1.right - 1, b1.bottom - 1}, 1},
      {"right edge of button 2, the left edge of button 1", {b2.right, b2.top}, 1},
      {"top left of button 2", {b2.left, b2.top}, 2},
      {"just left of button 2", {b2.left - 1, b2.top}, 0},
      {"just below button 2", {b2.left, b2.bottom}, 0},
      {"the close box's cell", {b1.right + 2, b1.top + 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    const LPARAM where = PointParam(c.point);
    const LRESULT result = Press(c.point);
    if (c.button) {
      EXPECT_EQ(result, 0);
      ASSERT_EQ(CountSeen(WM_CAPTIONBUTTON), 1);
      EXPECT_EQ(CountSeen(WM_NCLBUTTONDOWN), 0) << "the previous procedure must not see the press";
      const auto note = std::find_if(g_seen.begin(), g_seen.end(),
                                     [](const Seen& s) { return s.message == WM_CAPTIONBUTTON; });
      EXPECT_EQ(note->wParam, c.button);
      EXPECT_EQ(note->lParam, where);
    } else {
      EXPECT_EQ(result, kPressResult);
      EXPECT_EQ(CountSeen(WM_CAPTIONBUTTON), 0);
      ASSERT_EQ(CountSeen(WM_NCLBUTTONDOWN), 1);
      // The press is the last thing the host saw, so nothing further was sent after it was passed
      // on.
      EXPECT_EQ(g_seen.back().message, static_cast<UINT>(WM_NCLBUTTONDOWN));
      EXPECT_EQ(g_seen.back().wParam, static_cast<WPARAM>(HTCAPTION));
      EXPECT_EQ(g_seen.back().lParam, where);
    }
  }
}

// ---------------------------------------------------------------------------
// Ownership

TEST_F(CaptionButtonsTest, MovingManyTimesReplacesEachRegionAndKeepsNoOldOne) {
  buttons_->Attach(host_);
  for (int id = 1; id <= 4; ++id) buttons_->AddButton(id, nullptr, MakeBitmap(RGB(192, 192, 192)), "tip");
  // Wine's GetGuiResources always answers 0; on Windows it counts for real.
  const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

  int updates = 0;
  // Consecutive places always differ: i = 0 gives (50, 40) and i = 1 gives (87, 93). Each round
  // therefore produces at least one WM_MOVE, and the regions are replaced again.
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    std::vector<HGDIOBJ> held;
    // Notes the region handles before the move, to compare them with what gets deleted.
    for (const CaptionButton* b : List()) held.push_back(b->region);
    g_seen.clear();
    g_deleted.clear();
    SetWindowPos(host_, nullptr, 50 + (i * 37) % 700, 40 + (i * 53) % 500, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The subclass updates the regions once for each WM_MOVE and each WM_SIZE it passes on, so the
    // host's count equals the number of updates.
    const int n = CountSeen(WM_MOVE) + CountSeen(WM_SIZE);
    updates += n;
    // Each update deletes exactly the regions it replaces, one per button.
    ASSERT_EQ(g_deleted.size(), static_cast<size_t>(n) * 4);
    ASSERT_GE(n, 1);
    // The first update deletes the regions held before the move, in list order. Any later
    // deletions in the same round belong to regions made by an earlier update of that round.
    EXPECT_EQ(std::vector<HGDIOBJ>(g_deleted.begin(), g_deleted.begin() + 4), held);
    std::set<HGDIOBJ> now;
    for (const CaptionButton* b : List()) {
      EXPECT_EQ(GetObjectType(b->region), static_cast<DWORD>(OBJ_REGION));
      now.insert(b->region);
    }
    // Four different live handles, so no two buttons share a region that would then be deleted
    // twice.
    EXPECT_EQ(now.size(), 4u);
  }
  EXPECT_GE(updates, 200);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);
}

TEST_F(CaptionButtonsTest, DestroyingTheHostRestoresItsProcedureAndReleasesEverythingOnce) {
  buttons_->Attach(host_);
  HBITMAP hot1 = MakeBitmap(RGB(0, 0, 128)), normal1 = MakeBitmap(RGB(192, 192, 192));
  HBITMAP normal2 = MakeBitmap(RGB(192, 192, 192));
  HBITMAP same3 = MakeBitmap(RGB(192, 192, 192));
  buttons_->AddButton(1, hot1, normal1, "one");
  buttons_->AddButton(2, nullptr, normal2, "two");  // no hot bitmap
  buttons_->AddButton(3, same3, same3, "three");    // hot is normal
  // Four bitmaps here and three regions from the loop make seven objects. same3 is listed once
  // although button 3 uses it as both hot and normal, and button 2 adds no second entry for its
  // missing hot bitmap.
  std::vector<HGDIOBJ> owned{hot1, normal1, normal2, same3};
  for (const CaptionButton* b : List()) owned.push_back(b->region);

  ASSERT_TRUE(DestroyWindow(host_));
  EXPECT_EQ(g_procAtDestroy, reinterpret_cast<LONG_PTR>(&HostProc))
      << "the host's own procedure sees WM_DESTROY after it was put back";
  EXPECT_TRUE(g_releasedAtDestroy) << "the buttons are released before WM_DESTROY goes on";
  EXPECT_EQ(CountSeen(WM_DESTROY), 1);
  EXPECT_EQ(CountSeen(WM_NCDESTROY), 1);

  // Sorted copies are compared because the order of deletion does not matter here, while a
  // duplicate or a missing handle still shows.
  std::vector<HGDIOBJ> deleted = g_deleted;
  std::sort(deleted.begin(), deleted.end());
  std::sort(owned.begin(), owned.end());
  EXPECT_EQ(deleted, owned) << "every bitmap and region deleted exactly once";
  // GetObjectType answers 0 for a handle that no longer names a GDI object, which confirms the
  // deletion itself and not just the report of it.
  for (HGDIOBJ object : owned) EXPECT_EQ(GetObjectType(object), 0u);

  // The list is already empty, so neither this call nor the destructor finds anything to delete.
  // g_object is cleared along with the object so that it does not dangle.
  buttons_->Release();
  buttons_.reset();
  g_object = nullptr;
  EXPECT_EQ(g_deleted.size(), owned.size()) << "releasing again deletes nothing";
}

TEST(CaptionButtonsLifetime, AnObjectNeverAttachedReleasesNothing) {
  std::vector<HGDIOBJ> deleted;
  // The seam takes a plain function pointer, so the lambda may not capture; a static pointer gives
  // it access to the local vector.
  static std::vector<HGDIOBJ>* sink = nullptr;
  sink = &deleted;
  CaptionButtonsProbe::Observe(nullptr, [](HGDIOBJ o) { sink->push_back(o); });
  {
    // The inner scope ends the object's life before the check, so the destructor's own Release is
    // covered too.
    CaptionButtons unused;
    unused.Release();
  }
  CaptionButtonsProbe::Observe(nullptr, nullptr);
  EXPECT_TRUE(deleted.empty());
}

// ---------------------------------------------------------------------------
// DrawTransparentBitmap

constexpr int kDestW = 40, kDestH = 30, kBmpW = 17, kBmpH = 14;
// The 17 x 14 picture ends at (23, 23) inside the 40 x 30 destination, leaving background on all
// four sides to reveal pixels drawn outside it.
constexpr int kAtX = 6, kAtY = 9;

// Pixels of a top-down 32-bit DIB are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
DWORD ToPixel(COLORREF c) { return (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c); }

// A 32-bit DIB section whose pixels can be read and written directly through *bits. The memory
// belongs to the bitmap and is gone once the bitmap is deleted.
HBITMAP MakeDib(HDC dc, int w, int h, DWORD** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // The negative height makes the rows run from top to bottom, so bits[y * w + x] is the pixel at
  // (x, y); 32-bit rows need no padding.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<DWORD*>(p);
  return bitmap;
}

// A different colour for each pixel of the destination, so background copied to the wrong place is
// noticed. The largest values, 39 * 6 = 234 and 29 * 8 = 232, still fit in a byte.
DWORD Background(int x, int y) { return ToPixel(RGB(x * 6, y * 8, 90)); }

struct TransparencyCase {
  const char* name;
  COLORREF key;
  bool deviceBitmap;  // a screen-compatible bitmap rather than a DIB section
};

class TransparentBitmapTest : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(TransparentBitmapTest, KeyPixelsShowTheBackgroundAllOthersTheBitmap) {
  const TransparencyCase& c = GetParam();
  // The picture: every third pixel in the key colour, the others distinct and never the key.
  std::vector<DWORD> picture(kBmpW * kBmpH);
  // The key pixels form diagonals: x = 0, 3, 6 and so on in row 0, x = 1, 4, 7 in row 1. The
  // others have red 200, which none of the keys used below has.
  for (int y = 0; y < kBmpH; ++y)
    for (int x = 0; x < kBmpW; ++x)
      picture[y * kBmpW + x] = (x + 2 * y) % 3 == 0 ? ToPixel(c.key) : ToPixel(RGB(200, 10 + x * 12, 10 + y * 15));

  HDC screen = GetDC(nullptr);
  HDC destDc = CreateCompatibleDC(screen);
  DWORD* dest = nullptr;
  HBITMAP destBitmap = MakeDib(screen, kDestW, kDestH, &dest);
  HGDIOBJ oldDest = SelectObject(destDc, destBitmap);
  for (int y = 0; y < kDestH; ++y)
    for (int x = 0; x < kDestW; ++x) dest[y * kDestW + x] = Background(x, y);

  HBITMAP bitmap = nullptr;
  DWORD* bits = nullptr;
  if (c.deviceBitmap) {
    bitmap = CreateCompatibleBitmap(screen, kBmpW, kBmpH);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, kBmpW, -kBmpH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBits(screen, bitmap, 0, kBmpH, picture.data(), &bi, DIB_RGB_COLORS);
  } else {
    bitmap = MakeDib(screen, kBmpW, kBmpH, &bits);
    std::copy(picture.begin(), picture.end(), bits);
  }
  // GDI may hold drawing calls back in a batch. Flushing here and again after the draw keeps
  // direct access to the DIB memory in step with GDI's own work.
  GdiFlush();

  DrawTransparentBitmap(destDc, bitmap, kAtX, kAtY, c.key);
  GdiFlush();

  // Stops after five wrong pixels, as one mistake in the masks could otherwise report hundreds.
  int wrong = 0;
  for (int y = 0; y < kDestH && wrong < 5; ++y) {
    for (int x = 0; x < kDestW && wrong < 5; ++x) {
      DWORD expected = Background(x, y);
      const int bx = x - kAtX, by = y - kAtY;
      // Destination pixel (6, 9) is picture pixel (0, 0), a key pixel, so the background is
      // expected. Its neighbour (7, 9) is picture pixel (1, 0) and must show RGB(200, 22, 10).
      if (bx >= 0 && bx < kBmpW && by >= 0 && by < kBmpH && picture[by * kBmpW + bx] != ToPixel(c.key))
        expected = picture[by * kBmpW + bx];
      // The top byte of a 32-bit pixel carries no colour and GDI may leave anything in it, so it
      // is masked off before comparing.
      const DWORD got = dest[y * kDestW + x] & 0xFFFFFF;
      if (got != expected) {
        ++wrong;
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " instead of " << expected;
      }
    }
  }

  // The bitmap has its own pixels back.
  std::vector<DWORD> after(kBmpW * kBmpH);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof bi.bmiHeader, kBmpW, -kBmpH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // GetDIBits requires a bitmap that is not selected into a DC, which holds because
  // DrawTransparentBitmap has deselected it on return.
  GetDIBits(screen, bitmap, 0, kBmpH, after.data(), &bi, DIB_RGB_COLORS);
  for (DWORD& p : after) p &= 0xFFFFFF;
  // The drawing blackens the see-through pixels in the bitmap itself and then restores them.
  // Buttons are drawn from the same bitmap again and again, so a missing restore would spoil later
  // draws.
  EXPECT_EQ(after, picture);

  // The old bitmap goes back first, because DeleteObject fails on a bitmap still selected into a
  // DC.
  SelectObject(destDc, oldDest);
  DeleteObject(bitmap);
  DeleteObject(destBitmap);
  DeleteDC(destDc);
  ReleaseDC(nullptr, screen);
}

// Black is worth a case of its own: Attach sets the key to 0, so it applies when a host chooses no
// colour, and the masks work by blackening pixels.
INSTANTIATE_TEST_SUITE_P(Keys, TransparentBitmapTest,
                         ::testing::Values(TransparencyCase{"MagentaDib", RGB(255, 0, 255), false},
                                           TransparencyCase{"MagentaDeviceBitmap", RGB(255, 0, 255), true},
                                           TransparencyCase{"BlackDefaultKey", RGB(0, 0, 0), false},
                                           TransparencyCase{"WhiteDeviceBitmap", RGB(255, 255, 255), true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TransparentBitmap, APictureWithoutTheKeyIsDrawnOpaque) {
  HDC screen = GetDC(nullptr);
  HDC destDc = CreateCompatibleDC(screen);
  DWORD* dest = nullptr;
  HBITMAP destBitmap = MakeDib(screen, kDestW, kDestH, &dest);
  HGDIOBJ oldDest = SelectObject(destDc, destBitmap);
  // The destination is filled with the key colour itself, to show that the key is looked for in
  // the bitmap and not in what lies beneath.
  std::fill(dest, dest + kDestW * kDestH, ToPixel(RGB(255, 0, 255)));
  DWORD* bits = nullptr;
  HBITMAP bitmap = MakeDib(screen, kBmpW, kBmpH, &bits);
  std::fill(bits, bits + kBmpW * kBmpH, ToPixel(RGB(192, 192, 192)));
  GdiFlush();

  DrawTransparentBitmap(destDc, bitmap, 0, 0, RGB(255, 0, 255));
  GdiFlush();
  int covered = 0;
  for (int y = 0; y < kDestH; ++y)
    for (int x = 0; x < kDestW; ++x)
      if ((dest[y * kDestW + x] & 0xFFFFFF) == ToPixel(RGB(192, 192, 192))) ++covered;
  // Exactly 17 * 14 = 238 pixels: fewer would mean that some were taken for see-through, more that
  // the draw went beyond the bitmap.
  EXPECT_EQ(covered, kBmpW * kBmpH);

  SelectObject(destDc, oldDest);
  DeleteObject(bitmap);
  DeleteObject(destBitmap);
  DeleteDC(destDc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
