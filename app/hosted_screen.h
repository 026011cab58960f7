// What the main dialog asks of the screen it hosts. Until the screen base
// of the screens' folder is in this tree, a minimal `Screen` of the same
// names stands here (a child window over the dialog, the current screen as
// the last created one, keys handed to OnKeyDown); once it is, this header
// only includes it.
#pragma once

#include <algorithm>
#include <vector>

#include "host/ui/wnd.h"

class Screen : public CWnd {
public:
    ~Screen() override;

    // Called by the module launcher right after the window exists.
    virtual void AfterCreate() {}
    // Releases what the screen holds before it goes (forced: at the program's end).
    virtual void Close(bool forced) = 0;
    virtual bool IsMeasuring() { return false; }
    virtual bool IsIdle() { return false; }
    virtual void SetViewKeyPage(int page) { (void)page; }
    virtual void BeforeScreenshot() {}
    virtual void AfterScreenshot() {}
    virtual void RefreshKeys() {}
    virtual bool CloseAndReturn() { return false; }

    // A child of the main dialog over its client area; the screen becomes the current one.
    BOOL CreateWindowIn(CWnd* parent);
    void HandleKey(UINT vk, LPARAM flags);
    void ReturnIfIdle() {
        if (IsIdle()) CloseAndReturn();
    }

protected:
    void OnNcDestroy() override;
};

// The screen that gets the keys: the last one whose window exists; null when none.
Screen* current_screen();
