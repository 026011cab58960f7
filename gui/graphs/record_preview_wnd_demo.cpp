#include "gui/graphs/record_preview_wnd_demo.h"

#include <cmath>
#include <vector>

#include "core/datafile/raw_record.h"
#include "project/recorder/project_recorder.h"

namespace {

constexpr std::uint32_t kGroups = 25;  // 200 samples a block
constexpr double kPi = 3.14159265358979323846;

double amplitude(int channel, double t) {
    const double period = 3.0 + 1.5 * channel;
    return (0.25 + 0.2 * channel) * (0.55 + 0.45 * std::sin(2 * kPi * t / period + channel));
}

}  // namespace

bool write_demo_record(const std::wstring& dir, const std::wstring& name, const DemoRecordSpec& spec) {
    if (spec.rate == 0 || spec.acChannels < 1 || spec.acChannels > 4 || !(spec.seconds > 0)) return false;
    k2210::raw::RecordingSetup setup = k2210::raw::default_recording_setup();
    setup.format.rate = spec.rate;
    for (int i = 0; i < 4; ++i) {
        setup.format.acChannels[i] = i < spec.acChannels ? 1 : 0;
        setup.format.dcChannels[i] = 0;
    }
    setup.format.extraChannel = spec.speed ? 1 : 0;
    setup.blockLength = kGroups;
    setup.blockHeaderBytes = 16;

    k2210::ProjectRecorder r;
    r.parentFolder = dir;
    r.name = name;
    // 14 March 2026, 10:00:00.
    SYSTEMTIME st{};
    st.wYear = 2026, st.wMonth = 3, st.wDay = 14, st.wHour = 10;
    FILETIME start{};
    SystemTimeToFileTime(&st, &start);
    if (r.SaveHeader() != k2210::NoError || r.Open(dir, name) != k2210::NoError) return false;
    if (r.Create(setup, start, 60) != k2210::NoError) return false;

    const int ac = spec.acChannels;
    const std::uint64_t perBlock = setup.GetSamplesPerBlock();
    const auto blocks = static_cast<std::uint64_t>(std::llround(spec.seconds * spec.rate / static_cast<double>(perBlock)));
    const std::size_t frameBytes = static_cast<std::size_t>(setup.GetBlockBytes());
    const std::size_t floats = static_cast<std::size_t>(setup.GetPreviewValueCount());
    std::vector<std::uint8_t> frame(frameBytes);
    std::vector<float> preview(floats);
    for (std::uint64_t b = 0; b < blocks; ++b) {
        std::fill(frame.begin(), frame.end(), 0);
        std::vector<double> lo(4, 1e9), hi(4, -1e9);
        std::uint8_t* p = frame.data();
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            std::uint8_t marks = 0;
            for (int k = 0; k < 8; ++k) {
                const std::uint64_t sample = b * perBlock + 8 * g + static_cast<std::uint64_t>(k);
                const double t = static_cast<double>(sample) / spec.rate;
                if (sample % spec.rate == 0) marks = static_cast<std::uint8_t>(marks | (1u << k));
                for (int c = 0; c < ac; ++c) {
                    const double v = amplitude(c, t) * std::sin(2 * kPi * 50.0 * t + c);
                    lo[c] = std::min(lo[c], v);
                    hi[c] = std::max(hi[c], v);
                    const auto code = static_cast<std::int32_t>(std::lround(v * 0x7FFFFF));
                    const auto u = static_cast<std::uint32_t>(code);
                    *p++ = static_cast<std::uint8_t>(u);
                    *p++ = static_cast<std::uint8_t>(u >> 8);
                    *p++ = static_cast<std::uint8_t>(u >> 16);
                }
            }
            *p++ = marks;
        }
        std::uint8_t* h = frame.data() + frameBytes - 16;
        h[0] = 'Q', h[1] = 'M', h[2] = '7', h[3] = static_cast<std::uint8_t>(b);
        for (int i = 0; i < 15; ++i) h[15] ^= h[i];
        if (!r.WriteData(frame.data(), static_cast<std::uint32_t>(frameBytes))) return false;
        // Preview row: speed, the DC channels, then min and max of each AC channel.
        std::size_t f = 0;
        if (spec.speed && f < floats) preview[f++] = 25.0f;
        for (int c = 0; c < ac && f + 1 < floats; ++c) {
            preview[f++] = static_cast<float>(lo[c]);
            preview[f++] = static_cast<float>(hi[c]);
        }
        if (floats && !r.WritePreview(preview.data(), static_cast<std::uint32_t>(floats * 4))) return false;
    }
    r.WriteTail(k2210::RecordTail{});
    return true;
}
