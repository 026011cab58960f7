// Test helpers for WAV files: byte images of headers written by hand (plain
// PCM, extra chunks) and the independent Python reader of testdata/wav_check.py,
// run by the first of python3 and /usr/bin/python3 that has its modules;
// tests skip where `Available` is false.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/source_dir.h"

namespace wav_testing {

using Bytes = std::vector<std::uint8_t>;

inline void put_u16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(Bytes& b, std::uint32_t v) {
    put_u16(b, v & 0xFFFF);
    put_u16(b, v >> 16);
}
inline void put_id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A plain PCM file: a format chunk of `fmtSize` bytes (16, or more with
// zeros after the 16 PCM bytes), optional chunks before "data", then the
// data bytes.
inline Bytes plain_pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data,
                       std::uint32_t fmtSize = 16, const Bytes& between = {}) {
    Bytes b;
    put_id(b, "RIFF");
    put_u32(b, 0);
    put_id(b, "WAVE");
    put_id(b, "fmt ");
    put_u32(b, fmtSize);
    put_u16(b, 1);
    put_u16(b, channels);
    put_u32(b, rate);
    const std::uint16_t align = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    put_u32(b, rate * align);
    put_u16(b, align);
    put_u16(b, bits);
    for (std::uint32_t i = 16; i < fmtSize; ++i) b.push_back(0);
    if (fmtSize % 2) b.push_back(0);
    b.insert(b.end(), between.begin(), between.end());
    put_id(b, "data");
    put_u32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

class WavCheck {
public:
    WavCheck() {
        for (const char* python : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(python) + " -c 'import wave, struct' >/dev/null 2>&1").c_str()) == 0) {
                python_ = python;
                break;
            }
    }
    bool Available() const { return !python_.empty() && std::filesystem::exists(Tool()); }
    // Runs the tool with its arguments; its output in `out`.
    bool Run(const std::string& args, std::string& out) const {
        out.clear();
        if (python_.empty()) return false;
        std::FILE* p = ::popen((python_ + " '" + Tool().string() + "' " + args).c_str(), "r");
        if (p == nullptr) return false;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        return ::pclose(p) == 0;
    }
    static std::filesystem::path Tool() {
        return testsupport::source_dir() / "core/wav/testdata/wav_check.py";
    }

private:
    std::string python_;
};

}  // namespace wav_testing
