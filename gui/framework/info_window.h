// A borderless information box over the measuring graphs: a title, two text
// lines and a footer, optionally hiding itself (through its owner's function)
// after a time-out. It takes no input: clicks reach the windows below.
#pragma once

#include <functional>

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"

class InfoWnd : public CWndDoubleBuffer {
public:
    static constexpr UINT_PTR kTimeoutTimer = 5;
    // The room between the frame and the first and last text lines: a title or footer drawn
    // right under the frame line touched it.
    static constexpr int kFramePadding = 3;

    ~InfoWnd() override;

    // A disabled child of the main window, on top of its siblings.
    BOOL Create(const RECT& rect);
    void Destroy();

    // Keeps a running time-out.
    void SetTitle(const CString& text) { title_ = text; }
    // Each ends a running time-out.
    void SetLine1(const CString& text);
    void SetLine2(const CString& text);
    void SetFooter(const CString& text);
    void SetTextFont(CFont* font) { textFont_ = font; }
    void SetTitleFont(CFont* font) { titleFont_ = font; }
    // `ms` below 1 ends a running time-out; else `onTimeout` runs once after ms.
    void SetTimeout(int ms, std::function<void()> onTimeout);
    // Keeps the width; three text lines high (four with a title and all texts set),
    // with the bottom right corner at (right, bottom).
    void Place(int right, int bottom);
    // Draws the texts and shows them at once.
    void Draw();

    bool armed() const { return armed_; }
    const CString& title() const { return title_; }
    const CString& line1() const { return line1_; }
    const CString& line2() const { return line2_; }
    const CString& footer() const { return footer_; }

protected:
    void OnSizeChanged(int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Disarm();

    CString title_, line1_, line2_, footer_;
    bool armed_ = false;
    std::function<void()> onTimeout_;
    CFont* textFont_ = nullptr;
    CFont* titleFont_ = nullptr;
};

// The height of a line of `font` as text drawing gives it (0 for null).
int font_line_height(CFont* font);
