// The marks the list panels put before an item: done, attention and a plain
// bullet. The theme hands the three together to the list panels.
#pragma once

#include <array>

#include "host/cstring.h"

namespace list_markers {

const CString& Done();       // "✓" (U+2713)
const CString& Attention();  // "!"
const CString& Bullet();     // "•" (U+2022)

// Done, attention and bullet, in this order.
const std::array<CString, 3>& All();

}  // namespace list_markers
