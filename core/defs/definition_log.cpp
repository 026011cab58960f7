#include "core/defs/definition_log.h"

#include <mutex>

namespace k2210 {

namespace {
std::mutex& hook_lock() {
    static std::mutex m;
    return m;
}
DefinitionLogHook& hook() {
    static DefinitionLogHook h;
    return h;
}
}  // namespace

void set_definition_log_hook(DefinitionLogHook h) {
    std::lock_guard<std::mutex> l(hook_lock());
    hook() = std::move(h);
}

void definition_log(const CString& line) {
    DefinitionLogHook h;
    {
        std::lock_guard<std::mutex> l(hook_lock());
        h = hook();
    }
    if (h) h(line);
}

}  // namespace k2210
