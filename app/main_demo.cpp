// Demo of the measuring road with no hardware: one board plays the built-in
// computed signals, the engine measures an overall RMS value, its peak and a
// 400-line spectrum of channel 1, and the results are printed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/cstring.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

#ifndef K2_DEFAULT_COEF_DIR
#define K2_DEFAULT_COEF_DIR "QM7coef"
#endif

namespace {

void print_errors(const std::vector<CString>& errors) {
    for (const CString& e : errors) std::fprintf(stderr, "  %s\n", host::to_utf8(e.str()).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string coef = argc > 1 ? argv[1] : K2_DEFAULT_COEF_DIR;
    install_formatter_settings();

    Instrument& table = instrument();
    table.InitCnt(1, 1);
    BoardEntry& board = table.boards[0];
    board.SetKind(BoardEntry::kMath);
    board.runMode = 0;
    for (auto& s : board.measPlace.sensors) {
        s.unit = k2210::units::MmPerS;
        s.sensitivity = 100.0f;
    }
    instrument_globals().recPlaySpeed = 0;  // computed signals, unpaced

    // The buffers outlive the engine: its Close still unlinks them.
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
    MeasEngine engine;
    engine.SetCoefFolder(host::from_utf8(coef));
    std::vector<CString> errors;
    if (!engine.Open(errors, L"demo")) {
        std::fprintf(stderr, "The engine could not open:\n");
        print_errors(errors);
        return 1;
    }
    auto add = [&](const k2210::DataCellTypeParam& def, std::uint32_t id) -> k2210::DataBuffer* {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, id);
        std::int32_t status = -1;
        if (!engine.AddMeas(holders.back()->Get(), &status, errors) || status != 0) return nullptr;
        return holders.back()->Get();
    };
    k2210::DataBuffer* rms = add(k2210::make_overall_definition(0), 1);
    k2210::DataBuffer* peak = add(k2210::make_overall_definition(1), 2);
    k2210::DataBuffer* spec = add(k2210::make_spectrum_definition(400, 200.0f), 3);
    if (!rms || !peak || !spec || !engine.EndInitialisation(errors) || !engine.Start()) {
        std::fprintf(stderr, "The measurement could not start:\n");
        print_errors(errors);
        return 1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine.IsThreadAlive() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (engine.IsThreadAlive()) {
        engine.Stop(0, false);
        std::fprintf(stderr, "The measurement did not end in time.\n");
        return 1;
    }

    auto value = [](k2210::DataBuffer* b) {
        auto* s = dynamic_cast<k2210::DataBufferStatic*>(b);
        return s && s->HasValue() ? s->GetValue(0) : NAN;
    };
    std::printf("Board 1, channel 1 (computed signals), velocity in mm/s:\n");
    std::printf("  overall RMS  %.4f\n", value(rms));
    std::printf("  overall peak %.4f\n", value(peak));
    if (spec->HasValue() && spec->GetData()) {
        const double* lines = spec->GetData();
        const int count = spec->GetValueCount();
        const double df = 200.0 / 400.0;
        std::printf("  spectrum, 400 lines to 200 Hz, strongest lines:\n");
        std::vector<bool> used(static_cast<std::size_t>(count), false);
        for (int n = 0; n < 3; ++n) {
            int best = -1;
            for (int k = 1; k < count; ++k)
                if (!used[static_cast<std::size_t>(k)] && (best < 0 || lines[k] > lines[best])) best = k;
            if (best < 0) break;
            for (int k = std::max(0, best - 3); k <= std::min(count - 1, best + 3); ++k) used[static_cast<std::size_t>(k)] = true;
            std::printf("    %7.2f Hz  %.4f\n", best * df, lines[best]);
        }
    }
    return 0;
}
