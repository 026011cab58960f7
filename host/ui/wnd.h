// Windows: a tree of CWnd objects driven by messages on one user-interface
// thread. Each window has a rectangle in its parent's client coordinates
// (top-level windows: in screen coordinates on the desktop), a z-order among
// its siblings (first child = top), styles, text, focus and capture, timers
// and an update region that becomes WM_PAINT when the queue is idle.
//
// What the screens rely on:
//  - A new child goes below its elder siblings (creation order = tab order).
//    Siblings always clip each other; a parent without WS_CLIPCHILDREN paints
//    over its children, so after every paint of its own (whatever asked for it)
//    each child under that paint paints again, its background too: a window
//    that closes leaves no block of the parent's colour, even where a child
//    painted first through its own UpdateWindow.
//  - Several invalidations give one paint; mouse moves coalesce (only the
//    latest position waits in the queue).
//  - The capture goes with a window that is hidden, disabled or destroyed; a
//    hidden or disabled holder gets WM_CAPTURECHANGED. GetKeyState(VK_LBUTTON)
//    is down from a press or a double click until the release (the buttons are
//    never swapped).
//  - Timers never pile up: a late timer fires once.
//  - Pre-translation asks the target window first, then each ancestor.
//  - Other threads only post (PostMessage, host::ui::post_input) or send
//    (SendMessage waits while the UI thread runs it); host::ui::run_on_ui_thread
//    (backend.h) runs any call there.
//  - Touch registration and window properties are kept while their window
//    lives; the global atoms are the process's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/cstring.h"
#include "host/ui/messages.h"
#include "host/ui/region.h"
#include "host/ui/types.h"

class CDC;
class CFont;
class CWnd;

// A window's system menu: only the item states the dialogs change (SC_CLOSE greyed while modal).
class CMenu {
public:
    // The previous state of the item (MF_ENABLED or MF_GRAYED), or -1 for an unknown item.
    UINT EnableMenuItem(UINT id, UINT enable);
    UINT GetMenuState(UINT id, UINT flags) const;

private:
    UINT close_state_ = MF_ENABLED;
};

using UINT_PTR = std::uintptr_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    UINT id = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const wchar_t* lpszName = nullptr;
    const wchar_t* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// What WM_WINDOWPOSCHANGED tells (lParam): the new place in the parent's client
// coordinates and the SWP_* flags of what stayed (SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER)
// or what happened (SWP_SHOWWINDOW, SWP_HIDEWINDOW).
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

struct PAINTSTRUCT {
    CDC* dc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{};
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window object of a handle; null for a handle that is no window (any more).
    static CWnd* FromHandle(HWND h);
    static CWnd* FromHandlePermanent(HWND h) { return FromHandle(h); }

    // Insert-after markers of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // --- life
    // Called before the window is made: a class may change the rectangle, styles or name.
    // FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // A null class name gives the layer's default class. A child needs a parent; a
    // window that is no child takes the given parent as its owner.
    virtual BOOL Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, void* params = nullptr);
    BOOL CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, UINT id, void* params = nullptr);
    virtual BOOL DestroyWindow();

    // --- tree
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetTopLevelParent() const;
    // The window notifications go to: the owner set (or given at creation to a window
    // that is no child) while it exists, else the parent. A null owner clears it.
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner);
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(id_); }
    int SetDlgCtrlID(int id);
    BOOL IsChild(const CWnd* w) const;
    // The next (or previous) visible, enabled tab-stop child after `ctl`, wrapping around; `ctl` itself
    // when no other qualifies; null when this window has none.
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
    const std::vector<CWnd*>& children() const { return children_; }  // first = top of the z-order

    // --- styles and state
    DWORD GetStyle() const { return style_; }
    DWORD GetExStyle() const { return ex_style_; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const { return FALSE; }
    BOOL IsZoomed() const { return FALSE; }

    // --- geometry
    void GetWindowRect(LPRECT r) const;  // screen coordinates
    void GetClientRect(LPRECT r) const;  // (0, 0, width, height)
    void ClientToScreen(LPPOINT p) const;
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const;
    void ScreenToClient(LPRECT r) const;
    void MapWindowPoints(CWnd* to, LPRECT r) const;
    void MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const;
    BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE);
    BOOL BringWindowToTop();
    BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp);
    CWnd* ChildWindowFromPoint(POINT client_point) const;

    // --- focus and capture
    CWnd* SetFocus();  // the window that had the focus; null when the focus could not be given
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow() { return SetFocus(); }
    BOOL SetForegroundWindow() { return TRUE; }
    // Top-level windows with WS_SYSMENU have one; others none (null). Revert restores it.
    CMenu* GetSystemMenu(BOOL revert);

    // --- text and font
    void SetWindowText(LPCTSTR text);
    int GetWindowText(CString& out) const;
    int GetWindowText(LPTSTR buf, int max_count) const;
    int GetWindowTextLength() const;
    const CString& window_text() const { return text_; }
    const CString& class_name() const { return class_name_; }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const { return font_; }

    // --- messages
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Default();  // default processing of the message being handled
    const MSG* GetCurrentMessage() const { return &current_; }

    // --- timers
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // --- painting
    void Invalidate(BOOL erase = TRUE);
    BOOL InvalidateRect(LPCRECT r, BOOL erase = TRUE);
    void ValidateRect(LPCRECT r);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT r = nullptr, void* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT r, BOOL erase = FALSE) const;
    // Moves the client pixels inside `scroll` (the whole client area when null), cut to
    // `clip` when given, by (dx, dy); the part left uncovered and the pending update
    // region move along and the uncovered part is invalidated. With no `scroll`
    // rectangle the children move too. Where other windows cover the area nothing is
    // moved and the whole area is invalidated instead.
    BOOL ScrollWindow(int dx, int dy, LPCRECT scroll = nullptr, LPCRECT clip = nullptr);
    // WM_SETREDRAW's state: while FALSE the window and its children take no invalidation
    // and paint nothing; turning it back on repaints nothing by itself.
    BOOL IsRedrawOn() const { return !redraw_off_; }
    CDC* BeginPaint(PAINTSTRUCT* ps);
    void EndPaint(PAINTSTRUCT* ps);
    CDC* GetDC();
    CDC* GetWindowDC() { return GetDC(); }
    int ReleaseDC(CDC* dc);

    // --- modal loops
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    bool in_modal_loop() const { return continue_modal_; }

    // --- handlers of the default dispatch (override to handle)
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnLButtonDown(UINT flags, CPoint p);
    virtual void OnLButtonUp(UINT flags, CPoint p);
    virtual void OnLButtonDblClk(UINT flags, CPoint p);
    virtual void OnRButtonDown(UINT flags, CPoint p);
    virtual void OnRButtonUp(UINT flags, CPoint p);
    virtual void OnMouseMove(UINT flags, CPoint p);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screen_point);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnClose();
    virtual void OnCaptureChanged(CWnd* w);
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);

private:
    friend struct WndAccess;
    BOOL create_impl(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect,
                     CWnd* parent, UINT id, void* params, bool top_level_ok);
    LRESULT dispatch_default(UINT msg, WPARAM wp, LPARAM lp);

    CWnd* parent_ = nullptr;  // the desktop for top-level windows
    std::vector<CWnd*> children_;
    DWORD style_ = 0;
    DWORD ex_style_ = 0;
    UINT id_ = 0;
    CRect rect_;  // in the parent's client coordinates
    CString text_;
    CString class_name_;
    CFont* font_ = nullptr;
    host::ui::Region update_;  // client coordinates
    bool erase_pending_ = false;
    bool in_paint_ = false;
    bool destroying_ = false;
    bool continue_modal_ = false;
    bool redraw_off_ = false;
    HWND owner_ = nullptr;
    int modal_result_ = -1;
    MSG current_{};
    std::unique_ptr<CMenu> system_menu_;
};

// --- the Win32 functions on handles
BOOL PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostThreadMessage(DWORD thread, UINT msg, WPARAM wp, LPARAM lp);  // to the UI thread's queue (null target)
void PostQuitMessage(int code);
BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max);
BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL IsWindow(HWND h);
BOOL IsWindowVisible(HWND h);
BOOL IsWindowEnabled(HWND h);
BOOL EnableWindow(HWND h, BOOL enable);
HWND GetFocus();
HWND SetFocus(HWND h);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetParent(HWND h);
HWND GetDesktopWindow();
int GetClassName(HWND h, LPWSTR buf, int max_count);
int GetWindowText(HWND h, LPWSTR buf, int max_count);
BOOL GetCursorPos(LPPOINT p);
// The mouse cursor's display count: shown while it is 0 or more (it starts at 0). ShowCursor
// raises or lowers it by one and answers the new count; the backend shows or hides the pointer.
constexpr DWORD CURSOR_SHOWING = 0x1;
struct CURSORINFO {
    DWORD cbSize = 0;
    DWORD flags = 0;
    POINT ptScreenPos{};
};
int ShowCursor(BOOL show);
BOOL GetCursorInfo(CURSORINFO* info);
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
DWORD GetMessageTime();
CWnd* AfxGetMainWnd();
// Touch contacts come as mouse messages on every window either way; a registration (with its
// TWF_* flags) is kept while the window lives, so callers can ask which windows asked for touch.
// All three fail on a handle that is no window.
BOOL RegisterTouchWindow(HWND h, ULONG flags);
BOOL UnregisterTouchWindow(HWND h);
BOOL IsTouchWindow(HWND h, ULONG* flags);  // flags may be null
// Window properties: named values of a window, gone with it. Names compare without letter case.
// SetProp fails on a handle that is no window and on an empty name; GetProp and RemoveProp answer
// null for a property that is not set (RemoveProp hands back the value it took away).
BOOL SetProp(HWND h, LPCWSTR name, HANDLE value);
HANDLE GetProp(HWND h, LPCWSTR name);
HANDLE RemoveProp(HWND h, LPCWSTR name);
// Global atoms: counted names of the process, numbered from 0xC000. Adding a name again counts it
// once more; deleting counts down and frees it at zero. GlobalDeleteAtom answers 0 on success and
// the atom itself when it is no atom; an empty name or one over 255 characters gives no atom (0).
using ATOM = WORD;
ATOM GlobalAddAtom(LPCWSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(LPCWSTR name);
UINT GlobalGetAtomName(ATOM atom, LPWSTR buf, int max_count);
// One message through PreTranslateMessage (target, then its ancestors), then dispatch.
// False when WM_QUIT was taken.
BOOL AfxPumpMessage();

namespace host::ui {

// The main window of the user-interface thread (AfxGetMainWnd).
void set_main_window(CWnd* w);
// The colour the desktop shows where no window covers it (black until set): the program's
// screen around a main window narrower than the display matches its frame.
void set_desktop_color(COLORREF color);
// The class name of a window ("Edit", "Static", ...).
CString class_name(const CWnd* w);
// The windows registered for touch input now, in handle order.
std::vector<HWND> touch_windows();
// How many global atoms are held (every name counted once).
std::size_t global_atom_count();

// Millisecond clock of the message queue (timers, message times).
std::uint64_t now_ms();

}  // namespace host::ui
