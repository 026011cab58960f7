// The two small records of a recording: which inputs it holds at which rate
// (`RecordFormat`, 34 stored bytes) and how it starts and how long it runs
// (`RecordSettings`, 29 stored bytes). A raw recording stores them in its
// header, and a "record" measurement definition stores the same two blocks as
// its parameters. Like the other raw-recording records they live in
// `k2210::raw`: the recorder project calls its whole header record
// `RecordFormat` too.
#pragma once

#include <cstdint>

namespace k2210 {

class Stream;

namespace raw {

struct RecordFormat {
    std::uint32_t rate = 65536;
    std::uint8_t unitMode = 1;
    std::uint32_t fixedWordA = 4;
    std::uint32_t fixedWordB = 4;
    std::uint32_t fixedWordC = 1;
    std::uint8_t acChannels[4] = {1, 0, 0, 0};
    std::uint8_t dcChannels[4] = {0, 0, 0, 0};
    std::uint8_t extraChannel = 0;
    std::uint32_t group = 0;

    // The stored fields in order, named once for this record's own reader
    // and writer and for the definition code's walks (sizes, comparison).
    template <class V, class S> static void Fields(V& v, S& b) {
        v.field(b.rate); v.field(b.unitMode); v.field(b.fixedWordA); v.field(b.fixedWordB); v.field(b.fixedWordC);
        for (auto& f : b.acChannels) v.field(f);
        for (auto& f : b.dcChannels) v.field(f);
        v.field(b.extraChannel); v.field(b.group);
    }

    bool Load(Stream& stream);
    // Stores 4, 4, 1 in the fixed words first.
    bool Save(Stream& stream);
    static constexpr std::uint32_t GetStoredSize() { return 34; }
    int GetAcChannelCount() const;
    int GetDcChannelCount() const;
    bool HasExtraChannel() const { return extraChannel != 0; }
    bool HasAnyChannel() const;
    std::int32_t EstimateBytesPerSecond() const;
    bool operator==(const RecordFormat&) const = default;
};

struct RecordSettings {
    float recordLength = 0.0f;  // minutes
    std::int32_t startOfRecord = 0;
    float trigLevel = 1.0f;
    std::uint8_t trigChannel = 0;
    float pretrigger = 0.0f;  // minutes
    std::int32_t recordLengthUnit = 0;
    std::int32_t pretriggerUnit = 0;

    template <class V, class S> static void Fields(V& v, S& b) {
        v.field(b.recordLength); v.field(b.startOfRecord); v.field(b.trigLevel); v.field(b.trigChannel);
        v.field(b.pretrigger); v.field(b.recordLengthUnit); v.field(b.pretriggerUnit);
    }

    bool Load(Stream& stream);
    bool Save(Stream& stream) const;
    static constexpr std::uint32_t GetStoredSize() { return 29; }
    std::int64_t GetRecordLengthTicks() const;
    bool operator==(const RecordSettings&) const = default;
};

}  // namespace raw
}  // namespace k2210
