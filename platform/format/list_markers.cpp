#include "platform/format/list_markers.h"

namespace list_markers {

const std::array<CString, 3>& All() {
    static const std::array<CString, 3> marks{L"\u2713", L"!", L"\u2022"};
    return marks;
}

const CString& Done() { return All()[0]; }
const CString& Attention() { return All()[1]; }
const CString& Bullet() { return All()[2]; }

}  // namespace list_markers
