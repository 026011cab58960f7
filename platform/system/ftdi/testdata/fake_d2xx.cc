// A stand-in USB-serial library for tests: exports the entry points the
// loader resolves, with one pretend device. Built as a shared library; with
// K2_FAKE_D2XX_WITHOUT_EE_PROGRAM the last entry point is left out.
#include <cstdint>
#include <cstring>

namespace {
using Status = std::uint32_t;
using Dword = std::uint32_t;
int g_handle_token = 0;
}  // namespace

extern "C" {

Status FT_CreateDeviceInfoList(Dword* count) {
    if (count == nullptr) return 16;
    *count = 1;
    return 0;
}
Status FT_GetDeviceInfoList(void*, Dword* count) {
    if (count != nullptr) *count = 1;
    return 0;
}
Status FT_ListDevices(void*, void*, Dword) { return 0; }
Status FT_OpenEx(void*, Dword, void** handle) {
    if (handle == nullptr) return 16;
    *handle = &g_handle_token;
    return 0;
}
Status FT_GetDeviceInfo(void*, std::uint32_t*, Dword*, char* serial, char* description, void*) {
    if (serial != nullptr) std::strcpy(serial, "FAKE0001");
    if (description != nullptr) std::strcpy(description, "Fake unit");
    return 0;
}
Status FT_SetTimeouts(void*, std::uint32_t, std::uint32_t) { return 0; }
Status FT_Close(void* handle) { return handle == &g_handle_token ? 0 : 1; }
Status FT_Read(void*, void*, Dword, Dword* returned) {
    if (returned != nullptr) *returned = 0;
    return 0;
}
Status FT_Write(void*, void*, Dword size, Dword* written) {
    if (written != nullptr) *written = size;
    return 0;
}
Status FT_ResetDevice(void*) { return 0; }
Status FT_Purge(void*, std::uint32_t) { return 0; }
Status FT_ResetPort(void*) { return 0; }
Status FT_CyclePort(void*) { return 0; }
Status FT_GetQueueStatus(void*, Dword* rx) {
    if (rx != nullptr) *rx = 0;
    return 0;
}
Status FT_SetEventNotification(void*, Dword, void*) { return 0; }
Status FT_GetStatus(void*, Dword* rx, Dword* tx, Dword* events) {
    if (rx != nullptr) *rx = 0;
    if (tx != nullptr) *tx = 0;
    if (events != nullptr) *events = 0;
    return 0;
}
Status FT_SetUSBParameters(void*, std::uint32_t, std::uint32_t) { return 0; }
Status FT_SetLatencyTimer(void*, unsigned char) { return 0; }
Status FT_SetBaudRate(void*, std::uint32_t) { return 0; }
Status FT_SetDataCharacteristics(void*, unsigned char, unsigned char, unsigned char) { return 0; }
Status FT_EE_Read(void*, void*) { return 15; }
#ifndef K2_FAKE_D2XX_WITHOUT_EE_PROGRAM
Status FT_EE_Program(void*, void*) { return 0; }
#endif

}  // extern "C"
