#include "services/ui/user_dialogs.h"

#include <mutex>
#include <utility>

#include "services/ui/window_dialogs.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<UserDialogs> g_dialogs;

}  // namespace

UserDialogs& user_dialogs() {
    std::lock_guard lock(g_mutex);
    if (!g_dialogs) g_dialogs = std::make_shared<WindowDialogs>();
    return *g_dialogs;
}

std::shared_ptr<UserDialogs> set_user_dialogs(std::shared_ptr<UserDialogs> dialogs) {
    std::lock_guard lock(g_mutex);
    auto old = g_dialogs ? g_dialogs : std::make_shared<WindowDialogs>();
    g_dialogs = std::move(dialogs);
    return old;
}
