// The one-character key labels of the touch keyboard's page of numbers and
// symbols: that page shows the symbols first, then the digits, each in table
// order, before its special keys.
#pragma once

#include <array>

#include "host/cstring.h"

// "1" to "9", "0" and ".".
const std::array<CString, 11>& osk_digit_labels();
// "!", "?", "@", "#", "$", "%", "&", "(", ")", "-", "_", "=", "+", "\", ";",
// ":", the double quote, "*" and "/".
const std::array<CString, 19>& osk_symbol_labels();
// The character keys of the numbers-and-symbols page in their order: the 19
// symbols, then the 11 digit labels.
const std::array<CString, 30>& osk_number_page_labels();
