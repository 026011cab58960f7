// Small demo of the base layers: formats a line and prints it.
#include <cstdio>

#include "host/cstring.h"
#include "host/codepage.h"

int main() {
    CString line;
    line.Format(L"%s: %d blocks, %.1f %%", L"k2210 base layers", 3, 99.5);
    std::printf("%s\n", host::to_utf8(line.str()).c_str());
    return 0;
}
