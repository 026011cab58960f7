// A small recording written for the record previews' tests and screenshots:
// `seconds` of four (or fewer) AC channels at `rate` Hz, each a 50 Hz tone
// whose amplitude swells and fades at its own pace, the speed channel and a
// mark on the binary input at every whole second. Blocks of 200 samples, so
// ten seconds at 1 kHz are exactly 10 000 samples.
#pragma once

#include <cstdint>
#include <string>

struct DemoRecordSpec {
    double seconds = 10.0;
    std::uint32_t rate = 1000;
    int acChannels = 4;
    bool speed = true;
};

// Writes the folder dir\name (header, data, preview, tail); false when a file fails.
bool write_demo_record(const std::wstring& dir, const std::wstring& name, const DemoRecordSpec& spec = {});
