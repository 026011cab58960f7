// The saving regulator of one online cell: decides reading by reading which
// readings are kept (start, requests, status changes, significant changes of
// values or spectrum bands, the save interval), serialises a kept reading
// into a saved reading record and puts it into the packet queue.
// It never includes the cell, which owns it.
#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "measure/online/online_cell_record.h"
#include "measure/online/online_config.h"
#include "measure/online/online_data.h"

class Logger;
class OnlineQueue;

namespace k2210 {
struct Unit;
}

struct SpectrumBands {
    bool active = false;
    std::vector<double> values;
    std::vector<std::uint8_t> marked;
    std::size_t lowLines = 0;
    double df = 0.0;
    std::size_t firstOctave = 0;
    double width = 0.0;
};

struct AmplitudePhaseArrays {
    bool active = false;
    std::vector<double> amplitude;
    std::vector<double> phase;
};

struct RegulatorCounters {
    std::uint32_t checked = 0, saved = 0, start = 0, systemTimeChange = 0, headStatusChange = 0,
                  significantChange = 0, spectrumSignificantChange = 0, last = 0, timeInterval = 0, allReadings = 0,
                  oneReading = 0, nC = 0;
    std::vector<std::uint32_t> bands;
};

struct RegulatorCandidate {
    std::uint64_t time = 0;
    std::vector<std::complex<double>> values;
    SpectrumBands bands;
    AmplitudePhaseArrays arrays;
    std::uint32_t status = 0;
    bool statusToSave = false;
    std::int32_t averages = 0;
    std::vector<std::uint8_t> record;
    bool minOk = true;
};

// The threshold of a list ("mm/s,0.3;g,0.5") for a value's unit, through a
// convertible fallback unit when the list does not name it; 0 when none.
double threshold_for_unit(const k2210::Unit& unit, const std::string& list);

class OnlineRegulator {
public:
    // Kept readings go into `queue`, which outlives the regulator.
    OnlineRegulator(OnlineData* data, OnlineQueue* queue, Logger* cellLog, Logger* summaryLog,
                    const OnlineCellRecord& record, OnlineValueSource values);

    bool CheckSaving();
    void RequestOneReading();
    void SetAllReadings(bool on, std::uint64_t until);
    bool IsAllReadingsOn();
    void Reset();

    const RegulatorCounters& Counters() const { return counters_; }
    const std::vector<double>& AbsThresholds() const { return abs_; }
    const std::vector<double>& RelThresholds() const { return rel_; }
    const std::vector<double>& MinThresholds() const { return min_; }
    std::uint64_t SaveInterval() const { return saveInterval_; }

    void AnalyseSpectrum(const double* x, std::size_t n, double df, SpectrumBands& bands, double t, bool g);
    bool IsBandChange(const SpectrumBands& r, const SpectrumBands& t, double abs, double rel, std::size_t& index);

private:
    void Evaluate();
    void PrepareArrays();
    template <class F>
    void WithHistory(F&& f);
    void PrepareCandidate();
    bool SaveCandidate(const char* letter);
    bool IsValueChange(const std::complex<double>& cur, const std::complex<double>& ref, double abs, double rel);
    bool IsPhaseChange(const AmplitudePhaseArrays& r, const AmplitudePhaseArrays& t, double abs, double rel,
                       double min);
    void BuildReadingRecord(std::vector<std::uint8_t>& out);
    double Threshold(const std::vector<double>& v, std::size_t i) const { return i < v.size() ? v[i] : 0.0; }
    void WriteSummaryLine();
    void SetSummaryHeader();

    OnlineData* data_;
    OnlineQueue* queue_;
    Logger* cellLog_;
    Logger* summaryLog_;
    OnlineValueSource valueSource_;
    std::int32_t measurementId_ = 0;
    bool scalar_ = false;
    bool gDemod_ = false;
    // The buffer had a reading history when the regulator was made.
    bool hasHistory_ = false;

    bool allReadings_ = false, checkChanges_ = true, checkInterval_ = true, alwaysSaveFirst_ = false,
         saveOnMachineAlone_ = false, skipLowLines_ = false;
    std::uint64_t saveInterval_ = 0, delayAfterMin_ = 0, minInterval_ = 0, summaryInterval_ = 0;
    std::vector<double> abs_, rel_, min_;
    int logLevel_ = 0;

    std::uint64_t curTime_ = 0;
    std::vector<std::complex<double>> curValues_;
    SpectrumBands curBands_;
    AmplitudePhaseArrays curArrays_;
    std::uint32_t status_ = 0, status17_ = 0;
    bool statusToSave_ = false;
    std::int32_t averages_ = 0;

    std::uint64_t lastTime_ = 0;
    std::vector<std::complex<double>> lastValues_;
    SpectrumBands lastBands_;
    AmplitudePhaseArrays lastArrays_;
    std::uint32_t lastStatus_ = 0;
    bool lastMinOk_ = true;

    RegulatorCandidate candidate_;
    bool started_ = false, statusClean_ = false, minOk_ = true, machineOk_ = true, interestOk_ = true;
    std::uint64_t minNotOkTime_ = 0;

    std::atomic<bool> oneReading_{false};
    // The mode and its end time are published together as one word pair
    // under a tiny lock (client threads and the measuring thread).
    std::mutex requestLock_;
    bool allReadingsMode_ = false;
    std::uint64_t allReadingsUntil_ = 0;

    RegulatorCounters counters_, snapshot_;
    std::uint64_t lastSummaryTime_ = 0;
    std::ostringstream text_;
};
