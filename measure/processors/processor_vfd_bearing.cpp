#include "measure/processors/processor_vfd_bearing.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/records/meas_record.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The sum of squared lines [first, first + count) divided by the noise
// bandwidth, square-rooted; no values count as 0.
double band_rms(const double* lines, int first, int count, double noiseFactor) {
    if (lines == nullptr || count <= 0) return 0.0;
    double s = 0.0;
    for (int i = first; i < first + count; ++i) s += k2210::markers::value_or_zero(lines[i]) * k2210::markers::value_or_zero(lines[i]);
    return std::sqrt(s / (noiseFactor > 0.0 ? noiseFactor : 1.0));
}

}  // namespace

k2210::DataCellTypeParam vfd_bearing_spectrum_definition(const k2210::DataCellTypeParam& vfd) {
    const k2210::VfdBearingParams& v = vfd.params.vfd_bearing;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpec);
    k2210::SpecParams& s = d.params.spec;
    s.fmin = v.fmin;
    s.fmax = v.fmax;
    s.channel = v.channel;
    s.unit = v.unit;
    s.avgtype = v.statavg;
    s.lines = 25600;
    s.avgnum = 1;
    s.fs = 65536.0f;
    return d;
}

// --- median spectrum

bool DataProcessorVfdBearingSpec::ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts&) {
    if (buffer == nullptr) return false;
    k2210::MeasRecord record = buffer->GetMeasRecord();
    record.definition.type = k2210::DataTypeSpec;
    record.definition.params.spec.full = false;
    plain = dynamic_cast<k2210::DataBufferSpec*>(AddAuxMeasurement(m, record, status, errors));
    if (plain == nullptr) return false;
    const double spacing = buffer->GetDefinition().GetAbscissaStep();
    const double halfHz = binding.settings ? binding.settings->bearMedianMaskHalfSizeHz : 500.0;
    median = MedianFilter(spacing > 0.0 ? static_cast<int>(std::lround(halfHz / spacing)) : 0);
    return true;
}

void DataProcessorVfdBearingSpec::Compute(int) {
    if (plain == nullptr || specBuffer == nullptr) return;
    // The input under its own lock, then the own buffer under its lock.
    int lines = 0;
    {
        std::lock_guard g(plain->GetLock());
        header.AssignFrom(plain->GetHeader(), 0, 0, true);
        lines = std::max(0, std::min(plain->GetValueCount(), std::max(0, valueCount)));
        const double* a = plain->GetData();
        const double* p = plain->GetPhase();
        amplitude.assign(a, a + (a ? lines : 0));
        phase.assign(p, p + (p ? lines : 0));
        const double* t = plain->GetSampleBlock();
        block.assign(t, t + (t ? plain->GetSampleBlockLength() : 0));
    }
    const DataProcessor* source = binding.modul ? binding.modul->ProcessorOf(plain) : nullptr;
    state.finished = source ? source->LastRecordComplete() : true;
    filtered.assign(amplitude.size(), 0.0);
    if (!amplitude.empty()) median.Apply(amplitude.data(), filtered.data(), static_cast<int>(amplitude.size()));
    {
        std::lock_guard g(buffer->GetLock());
        std::copy(filtered.begin(), filtered.end(), specBuffer->GetData());
        if (specBuffer->GetPhase()) std::copy(phase.begin(), phase.end(), specBuffer->GetPhase());
        if (double* t = specBuffer->GetSampleBlock())
            std::copy_n(block.begin(), std::min<std::size_t>(block.size(), static_cast<std::size_t>(specBuffer->GetSampleBlockLength())), t);
        specBuffer->CollectArrays();
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) Reset();
}

void DataProcessorVfdBearingSpec::StoreResult() {
    if (results.empty() || specBuffer == nullptr) return;
    results[0] = {LevelOfValues(specBuffer->GetData(), std::max(0, valueCount), specBuffer->GetResults()[0]).first, 0.0};
}

// --- value

bool DataProcessorVfdBearing::ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts&) {
    if (buffer == nullptr) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    k2210::MeasRecord record = buffer->GetMeasRecord();
    record.definition = vfd_bearing_spectrum_definition(def);
    plain = dynamic_cast<k2210::DataBufferSpec*>(AddAuxMeasurement(m, record, status, errors));
    if (plain == nullptr) return false;
    record.definition.type = k2210::DataTypeVfdBearingSpec;
    medianSpec = dynamic_cast<k2210::DataBufferSpec*>(AddAuxMeasurement(m, record, status, errors));
    if (medianSpec == nullptr) return false;
    firstLine = 0;
    lineCount = std::max(0, record.definition.GetValueCount());
    noiseFactor = record.definition.GetWindowNoiseBandwidth();
    const std::uint32_t* avg = def.GetNumAvg();
    const std::int32_t* type = def.GetStatAvg();
    statistic = SignalAnalysis::make_avg_stat(avg ? static_cast<int>(*avg) : 1, type ? *type : 0, 0,
                                              binding.settings && binding.settings->floatingAvg);
    return statistic != nullptr;
}

void DataProcessorVfdBearing::Reset() {
    if (statistic && statistic->wanted > 1) {
        statistic->count = 0;
        statistic->Reset();
    }
}

void DataProcessorVfdBearing::Compute(int) {
    if (plain == nullptr || medianSpec == nullptr || valueBuffer == nullptr || !statistic) return;
    double a = 0.0, b = 0.0;
    {
        std::lock_guard g(plain->GetLock());
        header.AssignFrom(plain->GetHeader(), 0, 0, true);
        a = band_rms(plain->GetData(), firstLine, std::min(lineCount, plain->GetValueCount()), noiseFactor);
    }
    {
        std::lock_guard g(medianSpec->GetLock());
        b = band_rms(medianSpec->GetData(), firstLine, std::min(lineCount, medianSpec->GetValueCount()), noiseFactor);
    }
    double v = std::min(b, a);
    if (statistic->wanted > 1) {
        if (statistic->count >= statistic->wanted) {
            statistic->count = 0;
            statistic->Reset();
        }
        ++statistic->count;
        statistic->Add(v);
    }
    const std::int32_t count = statistic->wanted > 1 ? statistic->count : 1;
    header.SetAverages(count);
    state.finished = count >= statistic->wanted;
    {
        std::lock_guard g(buffer->GetLock());
        valueBuffer->SetValue(0, v);
        CheckReadingEnd(state.finished, true);
        std::uint32_t status = header.GetStatus();
        valueBuffer->CheckAlarms(SaveIcpValues(), false, &status);
        if (outputs.resultFile && state.finished) WriteResultText();
    }
    if (state.finished) Reset();
}

void DataProcessorVfdBearing::StoreResult() {
    if (results.empty() || valueBuffer == nullptr) return;
    results[0] = {valueBuffer->GetValue(0), 0.0};
}

// Makers (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_vfd_bearing_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorVfdBearing>();
}
std::unique_ptr<DataProcessor> make_vfd_bearing_spec_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorVfdBearingSpec>();
}
