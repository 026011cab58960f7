#include "services/ui/message_pump.h"

#include "host/ui/backend.h"
#include "host/ui/messages.h"
#include "host/ui/wnd.h"

void pump_messages_drop_input() {
    const host::ui::BusyScope busy;  // input given now would be thrown away: no rest
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
