// MavelModel: the measurements of the greasing module on one channel, an
// overall acceleration level and an acceleration spectrum (both in g), and
// the level the screen compares: the first level of a run is the reference,
// each newer one the current level. The engine's threads fill the buffers
// under their locks; the model reads them on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace k2210 {
class DataBuffer;
class DataBufferHolder;
}  // namespace k2210

class MavelModel {
public:
    // The module's fixed measurements: the level from 500 Hz to 25.6 kHz over 65536
    // samples, the spectrum from 10 Hz to 25.6 kHz in 25600 lines (Hanning, one average,
    // no overlap), both in g without a trigger.
    static constexpr float kLevelFmin = 500.0f, kLevelFmax = 25600.0f;
    static constexpr std::uint32_t kLevelSamples = 65536;
    static constexpr float kSpectrumFmin = 10.0f, kSpectrumFmax = 25600.0f;
    static constexpr std::uint32_t kSpectrumLines = 25600;

    MavelModel();
    ~MavelModel();
    MavelModel(const MavelModel&) = delete;
    MavelModel& operator=(const MavelModel&) = delete;

    // Both measurements made afresh on `channel` (0-based).
    void Configure(std::uint8_t channel);
    // Level first, then the spectrum; empty before Configure.
    std::vector<k2210::DataBuffer*> GetBuffers() const;
    k2210::DataBuffer* LevelBuffer() const;
    k2210::DataBuffer* SpectrumBuffer() const;
    // Reads the level buffer when it holds a newer reading than the last seen.
    void Update();
    // At every start: the time, both levels and both buffers' data cleared, so the first level
    // of the run becomes the reference.
    void Reset();
    bool HasNoNewData() const { return !newData_; }
    void ClearNewData() { newData_ = false; }

    std::uint8_t channel() const { return channel_; }
    bool hasValue() const { return hasValue_; }
    double reference() const { return reference_; }
    double current() const { return current_; }

private:
    std::uint8_t channel_ = 0;
    std::unique_ptr<k2210::DataBufferHolder> level_, spectrum_;
    std::uint64_t lastTime_ = 0;
    bool newData_ = false;
    bool hasValue_ = false;
    double reference_ = 0.0;
    double current_ = 0.0;
};
