// k2_shots <dir> [skin folder]: renders every registered screen offscreen at
// each of its screen sizes into <dir> as PNG files, one per screen and size.
#include <cstdio>
#include <string>

#include "app/shots/shot_registry.h"
#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: k2_shots <dir> [skin folder]\n");
        return 64;
    }
    const std::wstring skin = argc > 2 ? host::from_utf8(argv[2]) : host::from_utf8(K2_SHIPPED_SKIN_DIR);
    // As the programs do at start: the catalogue's sections and the parameter keys' labels.
    k2210::text_catalogue().RegisterSections();
    std::string error;
    const auto files = shots::render_all(argv[1], skin, error);
    for (const auto& f : files) std::printf("%s\n", f.c_str());
    if (!error.empty()) {
        std::fprintf(stderr, "k2_shots: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
