// Recordings leaving the instrument: a recorder project of 4 channels at
// 65 536 Hz converted to WAV (fixed range, 24-bit, with tacho) and to the
// record CSV. The recording is written before the clock; bytes_per_second
// counts the recording's data bytes read. Arguments: seconds of recording
// (10 and 60; peak memory of each with `/usr/bin/time -v` and
// --benchmark_filter, which must not grow with the length).
//
// What it measures, with its goal and the figures measured so far:
// a recorder project of 4 channels at 65 536 Hz (10 s and 60 s, written before the clock) to WAV
// and to record CSV (`bytes_per_second` = recording bytes read, real time; peak memory with
// `/usr/bin/time -v` must not grow with the length: about 16 MB for 10 s and 60 s alike; first
// measured WAV about 80 MB/s, CSV about 10 MB/s)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/long_process.h"
#include "core/files/safe_file.h"
#include "measure/sources/frame_format.h"
#include "modules/exports/record_encoder_converter.h"
#include "modules/exports/record_wav_converter.h"
#include "project/recorder/project_recorder.h"

namespace {

namespace fs = std::filesystem;

k2210::raw::RecordingSetup four_channels() {
    k2210::raw::RecordingSetup s = k2210::raw::default_recording_setup();
    for (auto& f : s.format.acChannels) f = 1;
    for (auto& f : s.format.dcChannels) f = 0;
    s.format.extraChannel = 1;
    s.format.rate = 65536;
    s.blockLength = 1024;
    s.blockHeaderBytes = 16;
    return s;
}

// <temp>/k2_bench_export/<seconds>s, written once per length.
fs::path recording(int seconds) {
    const fs::path dir = fs::temp_directory_path() / "k2_bench_export";
    const std::wstring name = std::to_wstring(seconds) + L"s";
    if (fs::exists(dir / name / "data")) return dir;
    fs::create_directories(dir);
    k2210::ProjectRecorder r;
    r.parentFolder = dir.wstring();
    r.name = name;
    r.SaveHeader();
    r.Open(dir.wstring(), name);
    const k2210::raw::RecordingSetup setup = four_channels();
    r.Create(setup, FILETIME{0, 0x01D00000}, 0);
    const std::size_t groupBytes = 24 * 4 + 1;
    std::vector<std::uint8_t> block(setup.blockLength * groupBytes + 16);
    const std::uint64_t blocks = static_cast<std::uint64_t>(seconds) * 65536 / (8 * setup.blockLength);
    std::uint32_t phase = 0;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        std::uint8_t* p = block.data();
        for (std::uint32_t g = 0; g < setup.blockLength; ++g) {
            for (int i = 0; i < 32; ++i, p += 3) frames::put_sample24(p, static_cast<std::int32_t>((phase++ * 2654435761u) >> 9) - 4194304);
            *p++ = g % 64 == 0 ? 1 : 0;
        }
        const std::uint16_t words[4] = {0, 0, 0, 0};
        frames::build_header(block.data() + block.size() - 16, static_cast<std::uint8_t>(k), 0, words);
        r.WriteData(block.data(), static_cast<std::uint32_t>(block.size()));
    }
    r.WriteTail(k2210::RecordTail{});
    r.Close();
    return dir;
}

void BM_RecordToWav(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const fs::path dir = recording(seconds);
    const std::wstring name = std::to_wstring(seconds) + L"s";
    const fs::path out = dir / "wav";
    fs::create_directories(out);
    WavExportSettings settings;
    settings.rangeType = 0;
    settings.rangeValue = 1.5;
    settings.tacho = true;
    for (auto _ : state) {
        fs::remove(out / (name + L".wav"));
        RecordWavConverter c(dir.wstring(), out.wstring(), {name}, settings, 0, nullptr);
        if (c.Run() != k2210::NoError) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(dir / name / "data")));
}
BENCHMARK(BM_RecordToWav)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_RecordToCsv(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const fs::path dir = recording(seconds);
    const std::wstring name = std::to_wstring(seconds) + L"s";
    const fs::path out = dir / "csv";
    fs::create_directories(out);
    auto creator = std::make_shared<Tools::RecordConverterCreator>(std::make_shared<Tools::EcoderCsvCreator>());
    for (auto _ : state) {
        fs::remove(out / (name + L".csv"));
        k2210::Conversion conversion(dir.wstring(), out.wstring(), {name}, creator, nullptr);
        if (conversion.Run() != k2210::NoError) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(dir / name / "data")));
}
BENCHMARK(BM_RecordToCsv)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
