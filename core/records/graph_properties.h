// How one configured measurement's result is shown: graph views, axis kinds
// and scales, cursors, tables and marker lines, the display unit, the FRF
// presentation and the user's table positions. Stored inside every
// measurement record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/units/unit.h"

namespace k2210 {

class Stream;

// The units from which an FRF presentation takes its pair (the graph-property
// globals supply them).
struct FrfUnitSource {
    Unit force;
    Unit acceleration;
    Unit velocity;
    Unit displacement;
};

struct GraphProperties {
    std::uint32_t sizeWord = 248;  // never stored, never compared
    std::uint8_t displayFlagA = 1;
    std::int32_t frfView = 3;       // 0 ampl,phase .. 7 amplitudes
    std::int32_t orbitView = 0;     // 0 orbit, 1 AB, 2 XY
    std::int32_t apsView = 0;       // 0 single .. 5 trend3D_t
    std::int32_t spectrumView = 0;  // 0 amplitude, 1 cascade, 2 spectrograph, 3 phase
    std::int32_t scaleMode = 0;     // 0 max, 1 auto, 2 user
    double scaleValue = 1.0;
    double scaleValueB = 1.0;
    std::int32_t axisX = 0;         // 0 lin, 1 log, 2 dB
    std::int32_t axisY = 0;
    std::uint8_t displayFlagB = 0;  // not compared
    std::int32_t axisZ = 0;         // 0 time, 1 speed, 2 regular
    double rangeDb = 100.0;
    std::uint8_t ordersTable = 0;
    std::uint8_t primaryCursor = 0;
    std::int32_t spectrumCursorType = 0;  // 0 single, 1 harmonic, 2 sideband, 3 delta
    std::int32_t timeCursorType = 0;      // 0 single, 1 periodic, 2 delta
    std::uint8_t bearingFaults = 0;
    std::int32_t orderZ = 0;
    std::int32_t detection = 0;     // 0 not set, 1 peak, 2 peak-to-peak, 3 RMS
    std::uint8_t peaksList = 0;
    std::uint8_t statisticsTable = 0;
    double displayValueA = 120.0;
    std::uint8_t periodLines[5] = {0, 0, 0, 0, 0};  // speed, FTF, BSF2, BPFO, BPFI
    std::uint8_t synchTable = 0;
    std::int32_t signalView = 0;
    std::int32_t display = 0;
    std::int32_t graphLines = 0;
    std::int32_t phaseShiftView = 0;
    std::int32_t timeView = 0;
    std::int32_t orderView = 0;
    std::int32_t fftOutput = 0;     // 0 amplitude .. 4 energy spectral density
    std::uint8_t orderVisible[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    Unit graphUnit;
    std::int32_t xMinMode = 0;
    std::int32_t xMaxMode = 0;
    double xMinValue = 1.0;
    double xMaxValue = 1.0;
    std::int32_t frfFormat = 0;     // 0 default .. 6 dynamic stiffness
    std::int32_t lineStyle = 2;     // 0 continuous, 1 discrete, 2 both
    std::int32_t timeAxisUnit = 0;  // 0 time unit, 1 degrees
    std::vector<std::int32_t> tablePositions;

    GraphProperties() = default;
    GraphProperties(const GraphProperties&) = default;
    GraphProperties& operator=(const GraphProperties&) = default;
    GraphProperties(GraphProperties&& other) noexcept { *this = std::move(other); }
    // Copies the fields and takes the positions over; the source keeps none.
    GraphProperties& operator=(GraphProperties&& other) noexcept;

    // The process-wide default every read starts from.
    static const GraphProperties& Default();

    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const GraphProperties& other) const;
    bool operator!=(const GraphProperties& other) const { return !(*this == other); }

    bool IsPairedSpectrumCursor() const { return spectrumCursorType == 2 || spectrumCursorType == 3; }
    bool IsPairedTimeCursor() const { return timeCursorType == 1 || timeCursorType == 2; }
    bool IsSpectrumOutput() const;
    void ResetDensityOutput();
    void HidePeriodLines();
};

// FFT output codes 0 and 1 (not a density).
bool is_spectrum_output(std::int32_t fftOutput);
// `detection` when set, else the fallback when set, else 3 (RMS).
std::int32_t pick_code_default3(const GraphProperties& gp, std::int32_t fallback);
// The unit pair of an FRF presentation; codes outside 1..6 give the defaults.
std::pair<Unit, Unit> frf_unit_pair(std::int32_t frfFormat, const Unit& defaultFirst, const Unit& defaultSecond,
                                    const FrfUnitSource& source);

}  // namespace k2210
