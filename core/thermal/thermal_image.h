// Thermal image file (".thm"): the settings of the IR camera that applied to
// an image, its capture time and its values as 32-bit floats, framed in
// length-prefixed blocks behind a 4-byte magic number.
//
// Layout: magic 0xA100 (raw), then an outer block of 109 + 4n bytes holding
// the settings block (81 bytes) and the image block (24 + 4n: its header
// block of 20 bytes, then the n values packed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "core/units/unit.h"
#include "host/time.h"

namespace k2210 {

class Stream;

constexpr std::uint32_t kThermalImageMagic = 0xA100;

struct ThermalImageSettings {
    float emissivity = 0.95f;
    std::uint32_t valueA = 0;
    Unit unit{10, kPrefixNone};  // Celsius
    std::uint8_t flag = 0;
    double limitLow = 273.15;
    double limitHigh = 373.15;
    std::uint32_t extra[4] = {0, 0, 0, 0};

    static constexpr std::uint32_t GetStoredSize() { return 81; }
    bool Write(Stream& stream) const;
    // Starts from the values above; fields beyond a short block keep them.
    bool Read(Stream& stream);
    bool operator==(const ThermalImageSettings& other) const;
};

struct ThermalImageHeader {
    FILETIME captureTime{};
    std::uint32_t valueA = 0;
    std::uint32_t count = 0;  // n, the number of values

    static constexpr std::uint32_t GetStoredSize() { return 20; }
};

struct ThermalImage {
    std::uint32_t magic = kThermalImageMagic;
    ThermalImageSettings settings;
    ThermalImageHeader header;
    std::vector<float> values;

    std::uint32_t GetImageStoredSize() const { return 24 + 4 * header.count; }
    // Without the 4-byte magic.
    std::uint32_t GetStoredSize() const { return 109 + 4 * header.count; }
};

// Sets the magic, writes it and the outer block. The values are first cut or
// filled with zeros to the header's count, so count and values always agree.
bool WriteThermalImage(Stream& stream, ThermalImage& image);
// Reads from the stream's position: 3 (BadVersion) in the stream's error for
// another magic, leaving the image as it was. A count that the remaining
// bytes cannot hold fails with 20 before any value is stored.
bool ReadThermalImage(Stream& stream, ThermalImage& image);

// 0 or the stream's code: 26 when the file cannot be created or opened, 24 or
// 20 for write failures, 3 for a wrong magic, 20 or 2 for cut blocks.
Ret SaveThermalImage(const std::wstring& path, ThermalImage& image);
Ret LoadThermalImage(const std::wstring& path, ThermalImage& image);
// Overwrites the stored emissivity (bytes 12 to 15) of the file in place.
Ret PatchEmissivity(const std::wstring& path, const ThermalImage& image);

}  // namespace k2210
