// The USB-serial (D2XX) library, loaded at run time and never linked, so that
// the program also starts without it. Every user calls the library through
// the global entry-point table and asks is_ftdi_loaded first.
//
// The library is taken from a fixed path or a configured one, never by a bare
// name from the library search path.
#pragma once

#include <string>

#include "host/cstring.h"
#include "host/win_types.h"

using FT_STATUS = ULONG;
using FT_HANDLE = void*;
using FT_DEVICE = ULONG;

// Status codes of the library.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE,
    FT_DEVICE_NOT_FOUND,
    FT_DEVICE_NOT_OPENED,
    FT_IO_ERROR,
    FT_INSUFFICIENT_RESOURCES,
    FT_INVALID_PARAMETER,
    FT_INVALID_BAUD_RATE,
    FT_DEVICE_NOT_OPENED_FOR_ERASE,
    FT_DEVICE_NOT_OPENED_FOR_WRITE,
    FT_FAILED_TO_WRITE_DEVICE,
    FT_EEPROM_READ_FAILED,
    FT_EEPROM_WRITE_FAILED,
    FT_EEPROM_ERASE_FAILED,
    FT_EEPROM_NOT_PRESENT,
    FT_EEPROM_NOT_PROGRAMMED,
    FT_INVALID_ARGS,
    FT_NOT_SUPPORTED,
    FT_OTHER_ERROR,
    FT_DEVICE_LIST_NOT_READY,
};

// Flags of FT_OpenEx and FT_ListDevices.
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;
constexpr DWORD FT_OPEN_BY_LOCATION = 4;
constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;
constexpr DWORD FT_LIST_BY_INDEX = 0x40000000u;
constexpr DWORD FT_LIST_ALL = 0x20000000u;
// Purge masks.
constexpr ULONG FT_PURGE_RX = 1;
constexpr ULONG FT_PURGE_TX = 2;
// Event notification masks.
constexpr DWORD FT_EVENT_RXCHAR = 1;
constexpr DWORD FT_EVENT_MODEM_STATUS = 2;
constexpr DWORD FT_EVENT_LINE_STATUS = 4;

// One entry of the device information list.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

// The EEPROM record; its layout is the library's and is passed through.
struct FT_PROGRAM_DATA;

using PFN_FT_CreateDeviceInfoList = FT_STATUS (*)(DWORD* count);
using PFN_FT_GetDeviceInfoList = FT_STATUS (*)(FT_DEVICE_LIST_INFO_NODE* list, DWORD* count);
using PFN_FT_ListDevices = FT_STATUS (*)(void* arg1, void* arg2, DWORD flags);
using PFN_FT_OpenEx = FT_STATUS (*)(void* arg, DWORD flags, FT_HANDLE* handle);
using PFN_FT_GetDeviceInfo = FT_STATUS (*)(FT_HANDLE handle, FT_DEVICE* device, DWORD* id, char* serial,
                                           char* description, void* dummy);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE handle, ULONG read_timeout, ULONG write_timeout);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE handle, void* buffer, DWORD to_read, DWORD* returned);
using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE handle, void* buffer, DWORD to_write, DWORD* written);
using PFN_FT_ResetDevice = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE handle, ULONG mask);
using PFN_FT_ResetPort = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_CyclePort = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE handle, DWORD* rx_bytes);
using PFN_FT_SetEventNotification = FT_STATUS (*)(FT_HANDLE handle, DWORD mask, void* param);
using PFN_FT_GetStatus = FT_STATUS (*)(FT_HANDLE handle, DWORD* rx_bytes, DWORD* tx_bytes, DWORD* event_word);
using PFN_FT_SetUSBParameters = FT_STATUS (*)(FT_HANDLE handle, ULONG in_size, ULONG out_size);
using PFN_FT_SetLatencyTimer = FT_STATUS (*)(FT_HANDLE handle, BYTE latency);
using PFN_FT_SetBaudRate = FT_STATUS (*)(FT_HANDLE handle, ULONG baud);
using PFN_FT_SetDataCharacteristics = FT_STATUS (*)(FT_HANDLE handle, BYTE word_length, BYTE stop_bits, BYTE parity);
using PFN_FT_EE_Read = FT_STATUS (*)(FT_HANDLE handle, FT_PROGRAM_DATA* data);
using PFN_FT_EE_Program = FT_STATUS (*)(FT_HANDLE handle, FT_PROGRAM_DATA* data);

struct FtdiApiTable {
    void* library = nullptr;
    PFN_FT_CreateDeviceInfoList CreateDeviceInfoList = nullptr;
    PFN_FT_GetDeviceInfoList GetDeviceInfoList = nullptr;
    PFN_FT_ListDevices ListDevices = nullptr;
    PFN_FT_OpenEx OpenEx = nullptr;
    PFN_FT_GetDeviceInfo GetDeviceInfo = nullptr;
    PFN_FT_SetTimeouts SetTimeouts = nullptr;
    PFN_FT_Close Close = nullptr;
    PFN_FT_Read Read = nullptr;
    PFN_FT_Write Write = nullptr;
    PFN_FT_ResetDevice ResetDevice = nullptr;
    PFN_FT_Purge Purge = nullptr;
    PFN_FT_ResetPort ResetPort = nullptr;
    PFN_FT_CyclePort CyclePort = nullptr;
    PFN_FT_GetQueueStatus GetQueueStatus = nullptr;
    PFN_FT_SetEventNotification SetEventNotification = nullptr;
    PFN_FT_GetStatus GetStatus = nullptr;
    PFN_FT_SetUSBParameters SetUSBParameters = nullptr;
    PFN_FT_SetLatencyTimer SetLatencyTimer = nullptr;
    PFN_FT_SetBaudRate SetBaudRate = nullptr;
    PFN_FT_SetDataCharacteristics SetDataCharacteristics = nullptr;
    PFN_FT_EE_Read EE_Read = nullptr;
    PFN_FT_EE_Program EE_Program = nullptr;
};

// The global table; written only by load_ftdi_library and unload_ftdi_library.
extern FtdiApiTable FtdiApi;

// The vendor library's usual place on Linux.
inline constexpr const char* kDefaultFtdiLibraryPath = "/usr/local/lib/libftd2xx.so";

// The simulated measuring unit's library (built with the programs and copied
// beside them), which stands in for the vendor's, and the environment
// variable that names its signal file.
inline constexpr const char* kSimulatedUnitLibraryName = "libk2_usb_unit_sim.so";
inline constexpr const char* kSimulatedUnitFileVariable = "K2_USB_UNIT_SIM";

// Names the simulated unit's signal file for the library loaded next, unless
// the environment already names one (a test's or the user's own choice);
// false when it left the environment as it was. Only the simulated library
// reads the variable.
bool name_simulated_unit_file(const std::string& path);

// The library file to load: an absolute path (a relative one is refused at
// load time). Empty restores the default.
void set_ftdi_library_path(const std::string& path);
std::string ftdi_library_path();

void load_ftdi_library();
void unload_ftdi_library();
bool is_ftdi_loaded();

// The name of a status code; "Unknown ftdi status" above 19.
CString ftdi_status_text(FT_STATUS status);
