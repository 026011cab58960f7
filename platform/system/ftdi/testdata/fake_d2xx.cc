// A stand-in USB-serial library for tests: exports the entry points the
// loader resolves, with one pretend device. Built as a shared library; with
// K2_FAKE_D2XX_WITHOUT_EE_PROGRAM the last entry point is left out.
//
// Each function has exactly the type the loader calls it through (the PFN_
// types of ftdi_api.h): a call through a pointer of another type is undefined,
// and clang's sanitizer reports it. The checks at the end keep them equal.
#include <cstring>
#include <type_traits>

#include "platform/system/ftdi/ftdi_api.h"

namespace {
int g_handle_token = 0;
}  // namespace

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
    if (count == nullptr) return FT_INVALID_ARGS;
    *count = 1;
    return FT_OK;
}
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE*, DWORD* count) {
    if (count != nullptr) *count = 1;
    return FT_OK;
}
FT_STATUS FT_ListDevices(void*, void*, DWORD) { return FT_OK; }
FT_STATUS FT_OpenEx(void*, DWORD, FT_HANDLE* handle) {
    if (handle == nullptr) return FT_INVALID_ARGS;
    *handle = &g_handle_token;
    return FT_OK;
}
FT_STATUS FT_GetDeviceInfo(FT_HANDLE, FT_DEVICE*, DWORD*, char* serial, char* description, void*) {
    if (serial != nullptr) std::strcpy(serial, "FAKE0001");
    if (description != nullptr) std::strcpy(description, "Fake unit");
    return FT_OK;
}
FT_STATUS FT_SetTimeouts(FT_HANDLE, ULONG, ULONG) { return FT_OK; }
FT_STATUS FT_Close(FT_HANDLE handle) { return handle == &g_handle_token ? FT_OK : FT_INVALID_HANDLE; }
FT_STATUS FT_Read(FT_HANDLE, void*, DWORD, DWORD* returned) {
    if (returned != nullptr) *returned = 0;
    return FT_OK;
}
FT_STATUS FT_Write(FT_HANDLE, void*, DWORD size, DWORD* written) {
    if (written != nullptr) *written = size;
    return FT_OK;
}
FT_STATUS FT_ResetDevice(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_Purge(FT_HANDLE, ULONG) { return FT_OK; }
FT_STATUS FT_ResetPort(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_CyclePort(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_GetQueueStatus(FT_HANDLE, DWORD* rx) {
    if (rx != nullptr) *rx = 0;
    return FT_OK;
}
FT_STATUS FT_SetEventNotification(FT_HANDLE, DWORD, void*) { return FT_OK; }
FT_STATUS FT_GetStatus(FT_HANDLE, DWORD* rx, DWORD* tx, DWORD* events) {
    if (rx != nullptr) *rx = 0;
    if (tx != nullptr) *tx = 0;
    if (events != nullptr) *events = 0;
    return FT_OK;
}
FT_STATUS FT_SetUSBParameters(FT_HANDLE, ULONG, ULONG) { return FT_OK; }
FT_STATUS FT_SetLatencyTimer(FT_HANDLE, BYTE) { return FT_OK; }
FT_STATUS FT_SetBaudRate(FT_HANDLE, ULONG) { return FT_OK; }
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE, BYTE, BYTE, BYTE) { return FT_OK; }
FT_STATUS FT_EE_Read(FT_HANDLE, FT_PROGRAM_DATA*) { return FT_EEPROM_NOT_PROGRAMMED; }
#ifndef K2_FAKE_D2XX_WITHOUT_EE_PROGRAM
FT_STATUS FT_EE_Program(FT_HANDLE, FT_PROGRAM_DATA*) { return FT_OK; }
#endif

}  // extern "C"

#define K2_SAME_TYPE(name) \
    static_assert(std::is_same_v<decltype(&FT_##name), PFN_FT_##name>, "FT_" #name " differs from its pointer type")
K2_SAME_TYPE(CreateDeviceInfoList);
K2_SAME_TYPE(GetDeviceInfoList);
K2_SAME_TYPE(ListDevices);
K2_SAME_TYPE(OpenEx);
K2_SAME_TYPE(GetDeviceInfo);
K2_SAME_TYPE(SetTimeouts);
K2_SAME_TYPE(Close);
K2_SAME_TYPE(Read);
K2_SAME_TYPE(Write);
K2_SAME_TYPE(ResetDevice);
K2_SAME_TYPE(Purge);
K2_SAME_TYPE(ResetPort);
K2_SAME_TYPE(CyclePort);
K2_SAME_TYPE(GetQueueStatus);
K2_SAME_TYPE(SetEventNotification);
K2_SAME_TYPE(GetStatus);
K2_SAME_TYPE(SetUSBParameters);
K2_SAME_TYPE(SetLatencyTimer);
K2_SAME_TYPE(SetBaudRate);
K2_SAME_TYPE(SetDataCharacteristics);
K2_SAME_TYPE(EE_Read);
#ifndef K2_FAKE_D2XX_WITHOUT_EE_PROGRAM
K2_SAME_TYPE(EE_Program);
#endif
#undef K2_SAME_TYPE
