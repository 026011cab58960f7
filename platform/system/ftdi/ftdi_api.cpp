#include "platform/system/ftdi/ftdi_api.h"

#include <dlfcn.h>

#include <cstdlib>

#include <mutex>

#include "host/file_modes.h"
#include "host/last_error.h"
#include "platform/base/logger.h"

FtdiApiTable FtdiApi;

namespace {

// The platform's numbers for a missing module and a missing entry point.
constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorProcNotFound = 127;

std::mutex g_path_mutex;
std::string g_path;

template <class F>
bool resolve(void* library, const char* name, F& slot) {
    dlerror();
    void* p = dlsym(library, name);
    if (p == nullptr) {
        SetLastError(kErrorProcNotFound);
        return false;
    }
    slot = reinterpret_cast<F>(p);
    return true;
}

}  // namespace

bool name_simulated_unit_file(const std::string& path) {
    if (path.empty()) return false;
    const char* current = std::getenv(kSimulatedUnitFileVariable);
    if (current != nullptr && *current != 0) {
        main_log().Log(0, L"Simulated unit file from the environment: %S", current);
        return false;
    }
    main_log().Log(0, L"Simulated unit file: %S", path.c_str());
    return ::setenv(kSimulatedUnitFileVariable, path.c_str(), 1) == 0;
}

void set_ftdi_library_path(const std::string& path) {
    std::lock_guard lock(g_path_mutex);
    g_path = path;
}

std::string ftdi_library_path() {
    std::lock_guard lock(g_path_mutex);
    return g_path.empty() ? std::string(kDefaultFtdiLibraryPath) : g_path;
}

void load_ftdi_library() {
    unload_ftdi_library();
    main_log().Log(0, L"Loading FTDI driver");
    const std::string path = ftdi_library_path();
    void* library = nullptr;
    std::string why;
    // Only an existing file named by an absolute path: a bare or relative name
    // would let the search path pick whatever library it finds. And only one
    // that this account or root owns and nobody else may write: its code runs
    // inside this program.
    if (path.empty() || path[0] != '/') {
        main_log().Log(0, L"FTDI driver %S refused: not an absolute path", path.c_str());
        SetLastError(kErrorModNotFound);
    } else if (!host::is_trusted_file(path, true, &why)) {
        main_log().Log(0, L"FTDI driver %S refused: %S", path.c_str(), why.c_str());
        SetLastError(kErrorModNotFound);
    } else {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            main_log().Log(1, L"%S", why ? why : "dlopen failed");
            SetLastError(kErrorModNotFound);
        }
    }
    if (library == nullptr) {
        main_log().LogLastError(L"Error while loading FTDI.");
        return;
    }
    FtdiApi.library = library;
    struct Entry {
        const char* name;
        bool (*bind)(void*, const char*);
    };
#define K2_FTDI_ENTRY(member) \
    {"FT_" #member, [](void* lib, const char* n) { return resolve(lib, n, FtdiApi.member); }}
    static const Entry kEntries[] = {
        K2_FTDI_ENTRY(CreateDeviceInfoList), K2_FTDI_ENTRY(GetDeviceInfoList), K2_FTDI_ENTRY(ListDevices),
        K2_FTDI_ENTRY(OpenEx),               K2_FTDI_ENTRY(GetDeviceInfo),     K2_FTDI_ENTRY(SetTimeouts),
        K2_FTDI_ENTRY(Close),                K2_FTDI_ENTRY(Read),              K2_FTDI_ENTRY(Write),
        K2_FTDI_ENTRY(ResetDevice),          K2_FTDI_ENTRY(Purge),             K2_FTDI_ENTRY(ResetPort),
        K2_FTDI_ENTRY(CyclePort),            K2_FTDI_ENTRY(GetQueueStatus),    K2_FTDI_ENTRY(SetEventNotification),
        K2_FTDI_ENTRY(GetStatus),            K2_FTDI_ENTRY(SetUSBParameters),  K2_FTDI_ENTRY(SetLatencyTimer),
        K2_FTDI_ENTRY(SetBaudRate),          K2_FTDI_ENTRY(SetDataCharacteristics), K2_FTDI_ENTRY(EE_Read),
        K2_FTDI_ENTRY(EE_Program),
    };
#undef K2_FTDI_ENTRY
    for (const Entry& e : kEntries) {
        if (!e.bind(library, e.name)) {
            main_log().LogLastError(L"Error while loading " + CString(e.name) + L".");
            // A partly resolved table is never used.
            unload_ftdi_library();
            return;
        }
    }
}

void unload_ftdi_library() {
    if (FtdiApi.library == nullptr) return;
    dlclose(FtdiApi.library);
    FtdiApi = FtdiApiTable{};
}

bool is_ftdi_loaded() { return FtdiApi.library != nullptr; }

CString ftdi_status_text(FT_STATUS status) {
    static const wchar_t* const kNames[] = {
        L"FT_OK",
        L"FT_INVALID_HANDLE",
        L"FT_DEVICE_NOT_FOUND",
        L"FT_DEVICE_NOT_OPENED",
        L"FT_IO_ERROR",
        L"FT_INSUFFICIENT_RESOURCES",
        L"FT_INVALID_PARAMETER",
        L"FT_INVALID_BAUD_RATE",
        L"FT_DEVICE_NOT_OPENED_FOR_ERASE",
        L"FT_DEVICE_NOT_OPENED_FOR_WRITE",
        L"FT_FAILED_TO_WRITE_DEVICE",
        L"FT_EEPROM_READ_FAILED",
        L"FT_EEPROM_WRITE_FAILED",
        L"FT_EEPROM_ERASE_FAILED",
        L"FT_EEPROM_NOT_PRESENT",
        L"FT_EEPROM_NOT_PROGRAMMED",
        L"FT_INVALID_ARGS",
        L"FT_NOT_SUPPORTED",
        L"FT_OTHER_ERROR",
        L"FT_DEVICE_LIST_NOT_READY",
    };
    if (status >= sizeof kNames / sizeof kNames[0]) return L"Unknown ftdi status";
    return kNames[status];
}
