#include "app/hosted_screen.h"

namespace {

std::vector<Screen*>& screen_stack() {
    static std::vector<Screen*> stack;
    return stack;
}

void forget(Screen* s) {
    auto& stack = screen_stack();
    stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
}

}  // namespace

Screen::~Screen() { forget(this); }

BOOL Screen::CreateWindowIn(CWnd* parent) {
    CRect r;
    parent->GetClientRect(&r);
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE, r, parent, 0)) return FALSE;
    screen_stack().push_back(this);
    SetFocus();
    return TRUE;
}

void Screen::HandleKey(UINT vk, LPARAM flags) {
    OnKeyDown(vk, static_cast<UINT>(flags & 0xFFFF), static_cast<UINT>((flags >> 16) & 0xFFFF));
    RefreshKeys();
}

void Screen::OnNcDestroy() {
    CWnd::OnNcDestroy();
    forget(this);
}

Screen* current_screen() { return screen_stack().empty() ? nullptr : screen_stack().back(); }
