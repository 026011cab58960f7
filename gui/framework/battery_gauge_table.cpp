#include "gui/framework/battery_gauge_table.h"

#include <cwctype>
#include <stdexcept>

#include "core/num/number_parsing.h"
#include "host/file_io.h"

const std::array<BatteryPicture, 7>& battery_pictures() {
    static const std::array<BatteryPicture, 7> table{{
        {L"10!.bmp", 0},
        {L"10.bmp", 7},
        {L"25!.bmp", 8},
        {L"25.bmp", 20},
        {L"50.bmp", 50},
        {L"75.bmp", 75},
        {L"100.bmp", -1},
    }};
    return table;
}

int battery_picture_index(int charge) {
    const auto& table = battery_pictures();
    for (int k = 6; k > 1; --k)
        if (charge >= table[static_cast<std::size_t>(k - 1)].level) return k;
    return 1;
}

int battery_picture_drawn(int index, bool blinkPhase) { return index == 1 && blinkPhase ? 0 : index; }

std::wstring battery_picture_folder(const std::wstring& programBitmaps, int layoutType) {
    return programBitmaps + host::kPathSepText + (layoutType > 1 ? L"battery2" : L"battery");
}

namespace {

void read_level(const std::wstring& text, int& level) {
    // A whole number alone, blanks around it allowed.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    if (first == last) return;
    const std::wstring number = text.substr(first, last - first);
    for (std::size_t i = 0; i < number.size(); ++i)
        if (!std::iswdigit(number[i]) && !(i == 0 && number[i] == L'-' && number.size() > 1)) return;
    try {
        level = k2210::text_to_int(number);
    } catch (const std::exception&) {
    }
}

}  // namespace

void BatteryGaugeLevels::SetFromTexts(const std::wstring& criticalText, const std::wstring& shutdownText) {
    read_level(criticalText, critical);
    read_level(shutdownText, shutdown);
}
