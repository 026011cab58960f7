// Peak search in magnitude spectra: windows whose lines rise to the centre
// and fall after it, weighed by their energy and placed between lines by a
// two-line interpolation; the spectral speed detector built on it, and the
// speed-detection group that finds the strongest peak near its members'
// recorded speeds.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "dsp/ipp_wrappers.h"
#include "dsp/time_windows.h"
#include "host/cstring.h"

namespace SignalAnalysis {

class AbscissaForPeak {
public:
    virtual ~AbscissaForPeak() = default;
    virtual double Step() const = 0;
    virtual double ToIndex(double x) const = 0;
    virtual double ToAbscissa(double index) const = 0;
    virtual double ToAbscissa(int index) const = 0;
};

class AbscissaForPeakByParams : public AbscissaForPeak {
public:
    AbscissaForPeakByParams(double x0, double dx) : x0_(x0), dx_(dx) {}
    double Step() const override { return dx_; }
    double ToIndex(double x) const override { return (x - x0_) / dx_; }
    double ToAbscissa(double index) const override { return x0_ + index * dx_; }
    double ToAbscissa(int index) const override { return x0_ + index * dx_; }

private:
    double x0_;
    double dx_;
};

inline std::shared_ptr<const AbscissaForPeak> make_abscissa(double x0, double dx) {
    return std::make_shared<AbscissaForPeakByParams>(x0, dx);
}

}  // namespace SignalAnalysis

struct PeakWindow {
    const double* first = nullptr;
    int start = -1;
    int width = 0;
    double energy;      // NaN until computed
    double abscissa;    // NaN until computed
    double bandLow = 0.0;
    double bandHigh = 0.0;
    int isPeak = -1;    // -1 not yet tested, 0 no, 1 yes

    PeakWindow();
    PeakWindow(const double* lines, int startIndex, int w);
    bool IsNull() const { return first == nullptr; }
};

class PeakSearch {
public:
    PeakSearch() = default;
    PeakSearch(const double* lines, int count, std::shared_ptr<const SignalAnalysis::AbscissaForPeak> axis) {
        Init(lines, count, std::move(axis));
    }
    void Init(const double* lines, int count, std::shared_ptr<const SignalAnalysis::AbscissaForPeak> axis);

    // Cached in the window.
    bool IsPeak(PeakWindow& w) const;
    double Energy(PeakWindow& w) const;
    double Abscissa(PeakWindow& w) const;

    std::vector<PeakWindow> FindPeaks(int width, double minEnergy, int iLow, int iHigh) const;
    PeakWindow FindBestPeak(int width, double minEnergy, double xLow, double xHigh) const;
    PeakWindow FindBestPeakAround(int width, double minEnergy, double x, double halfWidth) const {
        return FindBestPeak(width, minEnergy, x - halfWidth, x + halfWidth);
    }
    // The abscissa of the width-3 peak at the band's largest line, or 0.
    double FindMaxPeak(double xLow, double xHigh, double minEnergy) const;

    // (abscissa, energy) of the peaks of `width` lines (the instrument's
    // "peak schema") holding more than 5 % of the energy, largest energy
    // first, appended to out.
    static void PeakList(const double* lines, int count, double dx, int width,
                         std::vector<std::pair<double, double>>& out);

    CString Text(PeakWindow& w) const;
    CString Text(std::vector<PeakWindow>& list) const;

private:
    // First start index and last start index for windows of `width` over
    // lines iLow .. iHigh.
    void StartRange(int width, int iLow, int iHigh, int* first, int* last) const;

    const double* lines_ = nullptr;
    int count_ = 0;
    std::shared_ptr<const SignalAnalysis::AbscissaForPeak> axis_;
};

struct SpeedDetectionParams {
    unsigned char enabled = 0;
    unsigned char secondFlag = 0;
    double expectedHz = 50.0;
    int tolerancePercent = 5;
    double resolutionHz = 0.5;
    bool operator==(const SpeedDetectionParams& o) const {
        return enabled == o.enabled && secondFlag == o.secondFlag && expectedHz == o.expectedHz &&
               tolerancePercent == o.tolerancePercent && resolutionHz == o.resolutionHz;
    }
    bool operator!=(const SpeedDetectionParams& o) const { return !(*this == o); }
};

// Finds the largest line near an expected speed frequency in a channel's
// own running spectrum.
class SpectralSpeedDetector {
public:
    // The block is at most 2^23 samples, however fine the resolution asked.
    static constexpr int kMaxBlock = 1 << 23;

    SpectralSpeedDetector(const SpeedDetectionParams& params, double fs, int tag);
    // Collects samples (those beyond a full block are dropped); on a full
    // block finds the peak. Answers the last detected frequency (0: none).
    double AddSamples(const double* samples, int n);
    void Reset();

    int BlockLength() const { return n_; }
    double BandLow() const { return bandLow_; }
    double BandHigh() const { return bandHigh_; }
    int Tag() const { return tag_; }

private:
    double last_ = 0.0;
    SpeedDetectionParams params_;
    int collected_ = 0;
    int n_ = 1;
    std::vector<double> buffer_;
    std::vector<double> spectrum_;
    int lineCount_ = 1;
    RealTransform transform_;
    WindowTable window_;
    std::shared_ptr<const SignalAnalysis::AbscissaForPeak> axis_;
    double bandLow_ = 0.0;
    double bandHigh_ = 0.0;
    int tag_ = 0;
};

namespace SignalAnalysis {

// What the group reads of one member's measurement buffer, under the
// buffer's lock.
struct SpeedDetectionView {
    double speed = 0.0;            // speed stored in the record header
    bool valid = false;            // the buffer's valid flag
    int valueCount = 0;            // values in the record header
    bool alarm = false;            // status_has_alarm of the header status
    const double* lines = nullptr;  // the spectrum lines
    int lineCount = 0;
    double df = 0.0;               // line spacing
    double speedFactor = 1.0;      // speed factor of the member's cell record
};

// A member's buffer: calls fn with its view while holding the buffer's lock.
class SpeedDetectionMember {
public:
    virtual ~SpeedDetectionMember() = default;
    virtual void Visit(const std::function<void(const SpeedDetectionView&)>& fn) = 0;
};

class SpeedDetectionGroup {
public:
    // A group the engine makes (ownGroup false) computes once per module
    // step; a group a processor makes for itself recomputes on every call.
    // A new group answers 0 until the first step clears its computed mark.
    SpeedDetectionGroup(int machineId, bool ownGroup) : machineId_(machineId), caching_(!ownGroup) {}
    void AddMember(std::shared_ptr<SpeedDetectionMember> member) { members_.insert(std::move(member)); }
    int MachineId() const { return machineId_; }
    void ClearComputed() { computed_ = false; }
    // The module's step, after its block passes.
    void BeginStep() { ClearComputed(); }
    std::size_t MemberCount() const { return members_.size(); }
    // The strongest peak within toleranceHz (the instrument's "speed
    // detection tolerance [Hz]") of any member's recorded speed, divided by
    // its speed factor; until one is found, the first positive recorded speed.
    double Speed(double toleranceHz);

private:
    int machineId_;
    std::set<std::shared_ptr<SpeedDetectionMember>> members_;
    bool caching_;
    bool computed_ = true;
    double speed_ = 0.0;
};

}  // namespace SignalAnalysis
