// Touch registration, window properties and global atoms: what the windows above record and ask.
#include <gtest/gtest.h>

#include "host/ui/testing.h"
#include "host/ui/wnd.h"

namespace {

namespace ht = host::ui::testing;

HWND popup(CWnd& w, CWnd* parent = nullptr) {
    const DWORD style = parent ? WS_CHILD : WS_POPUP;
    EXPECT_TRUE(w.Create(nullptr, L"", style, CRect(0, 0, 10, 10), parent, 0));
    return w.m_hWnd;
}

TEST(TouchWindow, RegistrationKeepsItsFlagsWhileTheWindowLives) {
    ht::UiTestScope ui;
    CWnd a, b;
    popup(a);
    popup(b);
    ULONG flags = 99;
    EXPECT_FALSE(IsTouchWindow(a.m_hWnd, &flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(RegisterTouchWindow(a.m_hWnd, TWF_WANTPALM));
    EXPECT_TRUE(IsTouchWindow(a.m_hWnd, &flags));
    EXPECT_EQ(flags, TWF_WANTPALM);
    EXPECT_TRUE(IsTouchWindow(a.m_hWnd, nullptr));
    EXPECT_FALSE(IsTouchWindow(b.m_hWnd, nullptr));
    // Registering again replaces the flags.
    EXPECT_TRUE(RegisterTouchWindow(a.m_hWnd, TWF_FINETOUCH));
    EXPECT_TRUE(IsTouchWindow(a.m_hWnd, &flags));
    EXPECT_EQ(flags, TWF_FINETOUCH);
    EXPECT_EQ(host::ui::touch_windows(), std::vector<HWND>{a.m_hWnd});
    EXPECT_TRUE(UnregisterTouchWindow(a.m_hWnd));
    EXPECT_FALSE(IsTouchWindow(a.m_hWnd, nullptr));
    // Gone with the window, and a handle that is no window is refused.
    ASSERT_TRUE(RegisterTouchWindow(b.m_hWnd, TWF_WANTPALM));
    const HWND old = b.m_hWnd;
    b.DestroyWindow();
    EXPECT_FALSE(IsTouchWindow(old, nullptr));
    EXPECT_TRUE(host::ui::touch_windows().empty());
    EXPECT_FALSE(RegisterTouchWindow(old, TWF_WANTPALM));
    EXPECT_FALSE(RegisterTouchWindow(nullptr, TWF_WANTPALM));
    EXPECT_FALSE(UnregisterTouchWindow(old));
    EXPECT_TRUE(host::ui::touch_windows().empty());
}

TEST(WindowProperty, NamedValuesPerWindowIgnoreLetterCaseAndGoWithTheWindow) {
    ht::UiTestScope ui;
    CWnd a, child;
    popup(a);
    popup(child, &a);
    const auto one = reinterpret_cast<HANDLE>(1);
    const auto two = reinterpret_cast<HANDLE>(2);
    EXPECT_EQ(GetProp(a.m_hWnd, L"Pen"), nullptr);
    EXPECT_TRUE(SetProp(a.m_hWnd, L"Pen", one));
    EXPECT_EQ(GetProp(a.m_hWnd, L"PEN"), one);
    EXPECT_EQ(GetProp(child.m_hWnd, L"Pen"), nullptr);  // per window
    EXPECT_TRUE(SetProp(a.m_hWnd, L"pen", two));
    EXPECT_EQ(GetProp(a.m_hWnd, L"Pen"), two);
    EXPECT_EQ(RemoveProp(a.m_hWnd, L"Pen"), two);
    EXPECT_EQ(RemoveProp(a.m_hWnd, L"Pen"), nullptr);
    EXPECT_EQ(GetProp(a.m_hWnd, L"Pen"), nullptr);
    // Refused: no name, no window.
    EXPECT_FALSE(SetProp(a.m_hWnd, L"", one));
    EXPECT_FALSE(SetProp(a.m_hWnd, nullptr, one));
    EXPECT_FALSE(SetProp(nullptr, L"Pen", one));
    EXPECT_EQ(GetProp(a.m_hWnd, nullptr), nullptr);
    // A destroyed window (a child with its parent) takes its properties along.
    ASSERT_TRUE(SetProp(child.m_hWnd, L"Pen", one));
    const HWND old = child.m_hWnd;
    a.DestroyWindow();
    EXPECT_EQ(GetProp(old, L"Pen"), nullptr);
    EXPECT_FALSE(SetProp(old, L"Pen", one));
}

TEST(GlobalAtom, NamesAreCountedFoundWithoutLetterCaseAndFreedAtZero) {
    const std::size_t before = host::ui::global_atom_count();
    const ATOM a = GlobalAddAtom(L"MicrosoftTabletPenServiceProperty");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom(L"microsofttabletpenserviceproperty"), a);  // counted twice
    EXPECT_EQ(GlobalFindAtom(L"MICROSOFTTABLETPENSERVICEPROPERTY"), a);
    wchar_t name[64];
    EXPECT_EQ(GlobalGetAtomName(a, name, 64), 33u);
    EXPECT_STREQ(name, L"MicrosoftTabletPenServiceProperty");  // as first added
    EXPECT_EQ(GlobalGetAtomName(a, name, 5), 4u);
    EXPECT_STREQ(name, L"Micr");
    const ATOM b = GlobalAddAtom(L"Other");
    EXPECT_NE(b, a);
    EXPECT_EQ(host::ui::global_atom_count(), before + 2);
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom(L"MicrosoftTabletPenServiceProperty"), a);  // one count left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom(L"MicrosoftTabletPenServiceProperty"), 0);
    EXPECT_EQ(GlobalDeleteAtom(a), a);  // no atom any more
    EXPECT_EQ(GlobalGetAtomName(a, name, 64), 0u);
    EXPECT_EQ(GlobalDeleteAtom(b), 0);
    EXPECT_EQ(host::ui::global_atom_count(), before);
    // No atom for an empty or over-long name.
    EXPECT_EQ(GlobalAddAtom(L""), 0);
    EXPECT_EQ(GlobalAddAtom(nullptr), 0);
    EXPECT_EQ(GlobalAddAtom(std::wstring(256, L'x').c_str()), 0);
    EXPECT_NE(GlobalAddAtom(std::wstring(255, L'x').c_str()), 0);
    EXPECT_EQ(GlobalDeleteAtom(GlobalFindAtom(std::wstring(255, L'x').c_str())), 0);
    EXPECT_EQ(host::ui::global_atom_count(), before);
}

}  // namespace
