// Frame decoding and the demo source's frame production: one frame
// of the unit at 65536 Hz must decode and be produced well within its
// 125 ms of signal.
//
// What it measures, with its goal and the figures measured so far:
// decoding one measuring-unit frame and producing one demo frame
#include <benchmark/benchmark.h>

#include <vector>

#include "measure/frames/frame_assembler.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"

namespace {

k2210::raw::RecordingSetup four_channels() {
    k2210::raw::RecordingSetup s;
    for (auto& f : s.format.acChannels) f = 1;
    s.format.rate = 65536;
    s.blockLength = 1024;
    s.blockHeaderBytes = 16;
    return s;
}

void BM_DecodeFrame(benchmark::State& state) {
    const auto s = four_channels();
    RawFrameDecoder d;
    d.Setup(s, false, true, true);
    std::vector<std::uint8_t> frame(d.FrameSize(), 0x11);
    const std::uint16_t words[4] = {1, 2, 3, 4};
    frames::build_header(frame.data() + frame.size() - 16, 0, 0, words);
    for (auto _ : state) {
        d.DecodeFrame(frame.data());
        benchmark::DoNotOptimize(d.channelData(0)[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.FrameSize());
}
BENCHMARK(BM_DecodeFrame);

template <class Source>
void produce(benchmark::State& state) {
    BoardEntry entry;
    Source src;
    src.SetSettings(&entry);
    SignalSource::TimingRecord t;
    for (auto& f : t.acChannels) f = 1;
    src.SetTiming(t);
    src.Setup();
    const std::uint32_t f = static_cast<std::uint32_t>(src.Settings().GetBlockBytes());
    std::vector<std::uint8_t> block(f);
    for (auto _ : state) benchmark::DoNotOptimize(src.FillBlock(block.data(), f));
}

void BM_DemoFrame(benchmark::State& state) { produce<SignalSourceDemo>(state); }
BENCHMARK(BM_DemoFrame);

}  // namespace
