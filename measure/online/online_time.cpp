#include "measure/online/online_time.h"

#include <cstdio>

#include "host/time.h"

std::uint64_t online_local_now() {
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    return host::filetime_to_u64(local);
}

std::string online_time_text(std::uint64_t t) {
    SYSTEMTIME st{};
    const FILETIME ft = host::u64_to_filetime(t);
    if (!FileTimeToSystemTime(&ft, &st)) st = SYSTEMTIME{};
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}
