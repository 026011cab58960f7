// k2_shots [--check EXCEPTIONS] <dir> [skin folder]: renders every registered
// screen offscreen at each of its screen sizes into <dir> as PNG files, one per
// screen and size. With --check each picture is checked too (shots/shot_check.h):
// a fault the list of exceptions does not name fails the run.
//
// A screen registers with one K2_SHOT(name, sizes, build) line in a file of
// shots/ (shot_registry.h); the main window it starts from is
// shots::start_main_window; a screen shown in a modal run takes its picture
// during the run (ShotContext::Capture). K2_SHOTS_ONLY=<part of a name> renders
// only the shots whose names hold it. The CTest Shots.EveryScreenRenders runs
// the check into the build folder: one non-blank picture per screen and size
// and no fault left out of shots/shot_exceptions.txt; k2_shot_check_tests
// tests the check's rules on made-up pictures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shots/shot_check.h"
#include "app/shots/shot_registry.h"
#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string exceptionsFile;
    bool check = false;
    if (args.size() >= 2 && args[0] == "--check") {
        check = true;
        exceptionsFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // An option it does not know (--help, a misspelt --check) would otherwise be taken for the
    // folder and filled with pictures.
    const bool unknownOption = !args.empty() && args[0].size() > 1 && args[0][0] == '-';
    if (args.empty() || args.size() > 2 || unknownOption) {
        if (unknownOption && args[0] != "--help" && args[0] != "-h")
            std::fprintf(stderr, "k2_shots: unknown option %s\n", args[0].c_str());
        std::fprintf(stderr, "usage: k2_shots [--check EXCEPTIONS] <dir> [skin folder]\n");
        return 64;
    }
    shots::Exceptions exceptions;
    std::string error;
    if (check && !exceptions.Load(exceptionsFile, error)) {
        std::fprintf(stderr, "k2_shots: %s\n", error.c_str());
        return 64;
    }
    const std::wstring skin = args.size() > 1 ? host::from_utf8(args[1]) : host::from_utf8(K2_SHIPPED_SKIN_DIR);
    // As the programs do at start: the catalogue's sections and the parameter keys' labels.
    k2210::text_catalogue().RegisterSections();
    shots::Sameness sameness;
    int faults = 0;
    auto report = [&](const std::vector<shots::Fault>& found) {
        for (const shots::Fault& f : found) {
            if (exceptions.Covers(f)) continue;
            ++faults;
            std::fprintf(stderr, "%s\n", shots::format_fault(f).c_str());
        }
    };
    std::function<void(const shots::Taken&)> taken;
    if (check)
        taken = [&](const shots::Taken& t) {
            report(shots::check_texts({t.picture, &t.image, t.records, t.cutTexts}));
            report(sameness.Add(t.shot, t.picture, t.image));
        };
    const auto files = shots::render_all(args[0], skin, error, taken);
    for (const auto& f : files) std::printf("%s\n", f.c_str());
    if (!error.empty()) {
        std::fprintf(stderr, "k2_shots: %s\n", error.c_str());
        return 1;
    }
    if (!check) return 0;
    for (const std::string& l : exceptions.Unused()) std::fprintf(stderr, "mended, can leave the list: %s\n", l.c_str());
    if (faults > 0) {
        std::fprintf(stderr, "k2_shots: %d faults in the pictures that %s does not name (kind | picture | text | what)\n",
                     faults, exceptionsFile.c_str());
        return 1;
    }
    return 0;
}
