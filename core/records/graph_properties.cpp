#include "core/records/graph_properties.h"

#include <algorithm>
#include <cstring>

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {
// Fixed fields with the length word and the position count, without the unit block.
constexpr std::uint32_t kFixedSize = 176;
}  // namespace

GraphProperties& GraphProperties::operator=(GraphProperties&& other) noexcept {
    if (this == &other) return *this;
    std::vector<std::int32_t> positions = std::move(other.tablePositions);
    other.tablePositions.clear();
    tablePositions.clear();
    *this = static_cast<const GraphProperties&>(other);  // every field, the (now empty) vector too
    tablePositions = std::move(positions);
    return *this;
}

const GraphProperties& GraphProperties::Default() {
    static const GraphProperties d;
    return d;
}

std::uint32_t GraphProperties::GetStoredSize() const {
    return kFixedSize + Unit::GetStoredSize() + 4 * static_cast<std::uint32_t>(tablePositions.size());
}

bool GraphProperties::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize())) return false;
    bool ok = w.Write1(displayFlagA) && w.Write4(frfView) && w.Write4(orbitView) && w.Write4(apsView) &&
              w.Write4(spectrumView) && w.Write4(scaleMode) && w.Write8(scaleValue) && w.Write8(scaleValueB) &&
              w.Write4(axisX) && w.Write4(axisY) && w.Write1(displayFlagB) && w.Write4(axisZ) &&
              w.Write8(rangeDb) && w.Write1(ordersTable) && w.Write1(primaryCursor) &&
              w.Write4(spectrumCursorType) && w.Write4(timeCursorType) && w.Write1(bearingFaults) &&
              w.Write4(orderZ) && w.Write4(detection) && w.Write1(peaksList) && w.Write1(statisticsTable) &&
              w.Write8(displayValueA) && w.WriteBytes(periodLines, 5) && w.Write1(synchTable) &&
              w.Write4(signalView) && w.Write4(display) && w.Write4(graphLines) && w.Write4(phaseShiftView) &&
              w.Write4(timeView) && w.Write4(orderView) && w.Write4(fftOutput) && w.WriteBytes(orderVisible, 11) &&
              graphUnit.Write(stream) && w.Write4(xMinMode) && w.Write4(xMaxMode) && w.Write8(xMinValue) &&
              w.Write8(xMaxValue) && w.Write4(frfFormat) && w.Write4(lineStyle) && w.Write4(timeAxisUnit) &&
              w.WriteVector(tablePositions);
    return ok && w.End();
}

bool GraphProperties::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    bool ok = r.Read1(displayFlagA) && r.Read4(frfView) && r.Read4(orbitView) && r.Read4(apsView) &&
              r.Read4(spectrumView) && r.Read4(scaleMode) && r.Read8(scaleValue) && r.Read8(scaleValueB) &&
              r.Read4(axisX) && r.Read4(axisY) && r.Read1(displayFlagB) && r.Read4(axisZ) && r.Read8(rangeDb) &&
              r.Read1(ordersTable) && r.Read1(primaryCursor) && r.Read4(spectrumCursorType) &&
              r.Read4(timeCursorType) && r.Read1(bearingFaults) && r.Read4(orderZ) && r.Read4(detection) &&
              r.Read1(peaksList) && r.Read1(statisticsTable) && r.Read8(displayValueA);
    for (std::uint8_t& b : periodLines) ok = ok && r.Read1(b);
    ok = ok && r.Read1(synchTable) && r.Read4(signalView) && r.Read4(display) && r.Read4(graphLines) &&
         r.Read4(phaseShiftView) && r.Read4(timeView) && r.Read4(orderView) && r.Read4(fftOutput);
    for (std::uint8_t& b : orderVisible) ok = ok && r.Read1(b);
    // A damaged count reads the positions that lie inside the block and fails.
    ok = ok && record_io::read_nested(r, graphUnit) && r.Read4(xMinMode) && r.Read4(xMaxMode) && r.Read8(xMinValue) &&
         r.Read8(xMaxValue) && r.Read4(frfFormat) && r.Read4(lineStyle) && r.Read4(timeAxisUnit) &&
         r.ReadVector(tablePositions);
    return ok && r.End();
}

bool GraphProperties::operator==(const GraphProperties& o) const {
    return displayFlagA == o.displayFlagA && frfView == o.frfView && orbitView == o.orbitView &&
           apsView == o.apsView && spectrumView == o.spectrumView && scaleMode == o.scaleMode &&
           compare_doubles(scaleValue, o.scaleValue) && compare_doubles(scaleValueB, o.scaleValueB) &&
           axisX == o.axisX && axisY == o.axisY && axisZ == o.axisZ && compare_doubles(rangeDb, o.rangeDb) &&
           ordersTable == o.ordersTable && primaryCursor == o.primaryCursor &&
           spectrumCursorType == o.spectrumCursorType && timeCursorType == o.timeCursorType &&
           bearingFaults == o.bearingFaults && orderZ == o.orderZ && detection == o.detection &&
           peaksList == o.peaksList && statisticsTable == o.statisticsTable &&
           compare_doubles(displayValueA, o.displayValueA) &&
           std::memcmp(periodLines, o.periodLines, sizeof periodLines) == 0 && synchTable == o.synchTable &&
           signalView == o.signalView && display == o.display && graphLines == o.graphLines &&
           phaseShiftView == o.phaseShiftView && timeView == o.timeView && orderView == o.orderView &&
           fftOutput == o.fftOutput && std::memcmp(orderVisible, o.orderVisible, sizeof orderVisible) == 0 &&
           graphUnit == o.graphUnit && xMinMode == o.xMinMode && xMaxMode == o.xMaxMode &&
           compare_doubles(xMinValue, o.xMinValue) && compare_doubles(xMaxValue, o.xMaxValue) &&
           frfFormat == o.frfFormat && lineStyle == o.lineStyle && timeAxisUnit == o.timeAxisUnit &&
           tablePositions == o.tablePositions;
}

bool is_spectrum_output(std::int32_t fftOutput) { return fftOutput == 0 || fftOutput == 1; }

bool GraphProperties::IsSpectrumOutput() const { return is_spectrum_output(fftOutput); }

void GraphProperties::ResetDensityOutput() {
    if (!is_spectrum_output(fftOutput)) fftOutput = 0;
}

void GraphProperties::HidePeriodLines() { std::fill(std::begin(periodLines), std::end(periodLines), 0); }

std::int32_t pick_code_default3(const GraphProperties& gp, std::int32_t fallback) {
    if (gp.detection != 0) return gp.detection;
    if (fallback != 0) return fallback;
    return 3;
}

std::pair<Unit, Unit> frf_unit_pair(std::int32_t frfFormat, const Unit& defaultFirst, const Unit& defaultSecond,
                                    const FrfUnitSource& s) {
    switch (frfFormat) {
        case 1: return {s.force, s.acceleration};
        case 2: return {s.force, s.velocity};
        case 3: return {s.force, s.displacement};
        case 4: return {s.acceleration, s.force};
        case 5: return {s.velocity, s.force};
        case 6: return {s.displacement, s.force};
        default: return {defaultFirst, defaultSecond};
    }
}

}  // namespace k2210
