// Capture through SDL's disk driver, which reads the samples from a file.
#include "host/sound_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

TEST(SoundCapture, DiskDriverDeliversTheTopThreeBytesOfEachSample) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("k2cap_" + std::to_string(::getpid()) + ".raw");
    std::vector<std::int32_t> samples;
    for (int i = 0; i < 2 * 4096; ++i) samples.push_back(static_cast<std::int32_t>(0x01020304u * (i + 1)) ^ (i & 1 ? -1 : 0));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "5", 1);
    host::SoundCapture cap;
    std::string error;
    ASSERT_TRUE(cap.Open(-1, 65536, 2, error)) << error;
    cap.Start();
    std::vector<std::uint8_t> out(3 * 1000);
    ASSERT_EQ(cap.Read(out.data(), out.size(), 5000), out.size());
    for (int i = 0; i < 1000; ++i) {
        const auto u = static_cast<std::uint32_t>(samples[i]);
        ASSERT_EQ(out[3 * i], static_cast<std::uint8_t>(u >> 8)) << i;
        ASSERT_EQ(out[3 * i + 1], static_cast<std::uint8_t>(u >> 16)) << i;
        ASSERT_EQ(out[3 * i + 2], static_cast<std::uint8_t>(u >> 24)) << i;
    }
    cap.Reset();
    cap.Close();
    EXPECT_FALSE(cap.IsOpen());
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove(file);
}

TEST(SoundCapture, BadFormatIsRefused) {
    host::SoundCapture cap;
    std::string error;
    EXPECT_FALSE(cap.Open(-1, 65536, 0, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
