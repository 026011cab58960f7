#include "platform/files/data_disk.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "core/files/paths.h"
#include "host/file_io.h"
#include "host/time.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

namespace k2210 {

namespace {

std::mutex g_window_mutex;
DataDiskWaitWindow g_window;

DataDiskWaitWindow current_window() {
    std::lock_guard<std::mutex> lock(g_window_mutex);
    return g_window;
}

constexpr int kPollsPerShowing = 21;
constexpr DWORD kPollIntervalMs = 200;

}  // namespace

bool data_disk_in_use() { return !engine_build() || instrument_globals().useFlash; }

std::wstring data_disk_path() {
    if (!data_disk_in_use()) return std::wstring();
    std::wstring root = find_data_disk();
    if (engine_build()) return root;
    if (!root.empty()) return root;
    const std::wstring& fallback = app_paths().data_disk_fallback_dir;
    if (fallback.empty()) return std::wstring();
    namespace fs = std::filesystem;
    const fs::path native = host::native_path(fallback);
    std::error_code ec;
    if (!fs::is_directory(native, ec)) {
        fs::create_directories(native, ec);
        if (!fs::is_directory(native, ec)) return std::wstring();
    }
    return fallback;
}

DataDiskWaitWindow set_data_disk_wait_window(DataDiskWaitWindow window) {
    std::lock_guard<std::mutex> lock(g_window_mutex);
    return std::exchange(g_window, std::move(window));
}

std::wstring wait_for_data_disk() {
    if (!data_disk_in_use()) return std::wstring();
    std::wstring path = data_disk_path();
    for (int round = 0; path.empty(); ++round) {
        const DataDiskWaitWindow window = current_window();
        const bool gave_up = window ? window(round > 1) : true;
        if (gave_up) return std::wstring();
        for (int i = 0; i < kPollsPerShowing && path.empty(); ++i) {
            Sleep(kPollIntervalMs);
            path = data_disk_path();
        }
    }
    return path;
}

}  // namespace k2210
