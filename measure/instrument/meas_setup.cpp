#include "measure/instrument/meas_setup.h"

#include <map>
#include <mutex>

const CString* lasting_unit_text(const std::wstring& symbol) {
    static std::mutex lock;
    static std::map<std::wstring, CString> texts;  // nodes never move
    std::lock_guard<std::mutex> guard(lock);
    auto it = texts.find(symbol);
    if (it == texts.end()) it = texts.emplace(symbol, CString(symbol.c_str())).first;
    return &it->second;
}
