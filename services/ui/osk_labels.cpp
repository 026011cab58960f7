#include "services/ui/osk_labels.h"

const std::array<CString, 11>& osk_digit_labels() {
    static const std::array<CString, 11> labels{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"0", L"."};
    return labels;
}

const std::array<CString, 19>& osk_symbol_labels() {
    static const std::array<CString, 19> labels{L"!", L"?", L"@", L"#", L"$", L"%", L"&", L"(", L")", L"-",
                                                L"_", L"=", L"+", L"\\", L";", L":", L"\"", L"*", L"/"};
    return labels;
}

const std::array<CString, 30>& osk_number_page_labels() {
    static const std::array<CString, 30> page = [] {
        std::array<CString, 30> p;
        std::size_t i = 0;
        for (const CString& s : osk_symbol_labels()) p[i++] = s;
        for (const CString& d : osk_digit_labels()) p[i++] = d;
        return p;
    }();
    return page;
}
