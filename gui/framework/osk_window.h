// The touch keyboard: its window over the bottom of the content area, the
// three pages of keys (or the numeric pad), the shift and page state the keys
// change, the popup of a key's alternative characters, and the program's one
// keyboard opened and closed by the entry dialogs. It never takes the focus:
// what it types goes to the focused window by posted key messages.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gui/framework/osk_keys.h"
#include "host/ui/wnd.h"

class MyOskPopup;

class MyOsk2 : public CWnd {
public:
    using Page = std::vector<std::unique_ptr<MyOskKey>>;
    enum { kLower = 0, kUpper = 1, kSymbols = 2 };
    static constexpr UINT_PTR kHoldTimer = 1;

    // Builds the pages from the "Keyboard" texts; the window is created by Open.
    MyOsk2(bool numeric, bool colonKey);
    ~MyOsk2() override;

    void SetState(int shift, int symbols);
    // Creates the window over the bottom 2/5 of the content area of `parent`.
    BOOL Open(CWnd* parent);

    // Invalidates the whole keyboard (when it has a window); the next paint draws it.
    void Repaint();
    // Posts a key message to the focused window.
    void PostToFocus(UINT msg, WPARAM wp) const;
    // A one-shot shift ends after a typed character.
    void EndOneShotShift();
    void StartHoldTimer(UINT ms);
    void StopHoldTimer();
    void Capture();
    void Release();
    // Opens the alternatives of `key` (a previous popup goes after the new one exists).
    void OpenPopup(const MyOskSymbolsKey& key);
    // The popup typed (or not) and is closing: the keyboard forgets it.
    void PopupDone(MyOskPopup* popup);
    // The key whose rectangle holds the point on the current page, or null.
    MyOskKey* KeyAt(CPoint p) const;
    const Page& CurrentPage() const { return *currentPage; }

    std::int32_t shiftState = 0;
    std::int32_t symbolsActive = 0;
    CFont* font = nullptr;
    std::array<Page, 3> pages;
    Page* currentPage = &pages[kLower];
    MyOskKey* pressedKey = nullptr;
    std::unique_ptr<MyOskPopup> popup;
    bool enterOnRelease = true;
    bool escapeOnRelease = true;

protected:
    // Lays the keys out and fits the font.
    void OnSize(UINT type, int cx, int cy) override;
    // Through the off-screen paint DC: the keys of the current page in the area to be painted.
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnTimer(UINT_PTR id) override;

private:
    void BuildNumericPad(bool colonKey);
    void BuildTextPages();
    void Layout(int cx, int cy);
    std::unique_ptr<MyOskPopup> retiredPopup_;  // closed from its own handler, freed later
};

// A cell per alternative character around the pressed key: the key's own
// character on it, the first alternative above, the next ones clockwise.
class MyOskPopup : public CWnd {
public:
    struct Item {
        wchar_t ch = 0;
        RECT rect{};
    };
    // Cells in screen coordinates until Create converts them.
    MyOskPopup(MyOsk2& keyboard, const RECT& keyRect, const CString& symbols);
    BOOL Create(CWnd* parent);

    std::vector<Item> items;
    int hoverItem = -1;  // index into items, -1 for none
    MyOsk2* keyboard;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    CRect bounds_;  // screen coordinates
};

// Opens the one keyboard (layout type 2 and up with "enable touchscreen" on);
// a second request while one is open is ignored.
void ShowOnScreenKeyboard(bool numeric, bool enterOnRelease);
void ShowOnScreenKeyboardForEdit(bool numeric, bool enterOnRelease, bool colonKey);
// Closes the keyboard when one is open; always repaints the main window at once.
void HideOnScreenKeyboard();
// The open keyboard, or null.
MyOsk2* on_screen_keyboard();
