#include "core/datafile/data_file_log.h"

#include <mutex>

namespace k2210 {

namespace {
std::mutex& hook_lock() {
    static std::mutex m;
    return m;
}
DataFileLogHook& hook() {
    static DataFileLogHook h;
    return h;
}
}  // namespace

void set_data_file_log_hook(DataFileLogHook h) {
    std::lock_guard<std::mutex> l(hook_lock());
    hook() = std::move(h);
}

void data_file_log(const CString& line) {
    DataFileLogHook h;
    {
        std::lock_guard<std::mutex> l(hook_lock());
        h = hook();
    }
    if (h) h(line);
}

}  // namespace k2210
