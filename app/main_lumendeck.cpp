// lumendeck, the interactive instrument program.
//   lumendeck [-workdir:FOLDER] [-record:NAME] [-proj:FOLDER/NAME -id:N]
//             [--backend=sdl|offscreen] [--screen=WxH] [--fullscreen|--windowed]
// With a project path it measures that place headless and exits with the
// runner's code; otherwise it opens its window until it is closed.
#include <cstdio>
#include <exception>
#include <string>

#include "app/program_version.h"
#include "app/main_dialog_run.h"
#include "host/file_modes.h"
#include "modules/startup/qm7_app.h"
#include "platform/base/product_identity.h"
#include "platform/settings/instrument_globals.h"

int main(int argc, char** argv) {
    set_product_program(ProductProgram::Lumendeck);
    // Settings, scripts, projects and logs are never writable by every account.
    host::restrict_file_creation(false);

    host::ui::Options options;
    options.backend = "sdl";
    bool windowed = false, fullscreen = false;
    try {
        options = host::ui::parse_options(argc, argv, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumendeck: %s\n", e.what());
        return 64;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--windowed") windowed = true;
        if (a == "--fullscreen") fullscreen = true;
    }

    CQM7App app;
    app.version = kProgramVersion;
    app.mainRun = [&] {
        // Full screen on the instrument, a window on a PC ("virtual use window").
        host::ui::Options o = options;
        o.fullscreen = fullscreen || (!windowed && !instrument_globals().virtualUseWindow);
        run_main_dialog(o);
    };
    app.showError = [&](const CString& text) { show_start_error(options, text); };
    app.InitInstance(argc, argv);
    return app.ExitInstance();
}
