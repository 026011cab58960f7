#include "platform/paths/trend_folder_name.h"

#include <cwchar>
#include <mutex>

namespace k2210 {

namespace {
std::mutex g_lock;
std::wstring g_name;

std::wstring date_time_text(const SYSTEMTIME& t) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d_%02d_%02d_%02d_%02d_%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

std::wstring millis_text(int ms) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%03d", ms);
    return text;
}
}  // namespace

std::wstring get_trend_folder_name() {
    std::lock_guard g(g_lock);
    return g_name;
}

void set_trend_folder_name(const std::wstring& name) {
    std::lock_guard g(g_lock);
    g_name = name;
}

std::wstring make_trend_folder_name(const FILETIME& fired, bool secondTime, const SYSTEMTIME& now) {
    SYSTEMTIME f;
    FileTimeToSystemTime(&fired, &f);
    if (!secondTime) return date_time_text(f) + L"_" + millis_text(f.wMilliseconds);
    return date_time_text(now) + L"_" + millis_text(now.wMilliseconds) + L"_" + date_time_text(f) + L"_" +
           millis_text(f.wMilliseconds);
}

}  // namespace k2210
