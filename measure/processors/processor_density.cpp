#include "measure/processors/processor_density.h"

#include <fstream>
#include <mutex>

#include "core/units/no_value.h"
#include "host/file_io.h"
#include "measure/processors/processor_registry.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/base/product_identity.h"

DataProcessorDensity::~DataProcessorDensity() {
    outputs.dependents.clear();
    progress.source = nullptr;
    inner.reset();
}

bool DataProcessorDensity::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors,
                                         Texts& warnings) {
    FreeBuffers();
    outputs.dependents.clear();
    progress.source = nullptr;
    inner.reset();
    if (!BindBuffer(b, densityBuffer, status, errors)) return false;
    densityBuffer->RebuildInner();
    k2210::DataBuffer* innerBuffer = densityBuffer->GetInner();
    if (innerBuffer == nullptr) return false;
    inner = make_listed_processor(innerBuffer->GetDefinition());
    if (!inner) {
        status = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        errors.push_back(CString(L"unknown data type"));
        return false;
    }
    inner->SetInstrument(binding.instrumentTable, binding.settings);
    if (!inner->Init(innerBuffer, {}, status, errors, warnings, binding.context)) {
        inner.reset();
        return false;
    }

    const k2210::DataCellTypeParam& def = b->GetDefinition();
    histogram = k2210::DensityHistogram{};
    if (const std::int32_t* interval = def.DensityIntervalField()) histogram.interval = *interval;
    if (const std::uint32_t* n = def.BandsPerIntervalField()) histogram.bandsPerInterval = static_cast<std::int32_t>(*n);
    if (histogram.interval == 0) histogram.interval = 2;
    bands.Init(histogram);
    SetReadingDuration(static_cast<std::int64_t>(def.GetWrapperDurationFt()));

    progress.started = 0;
    progress.shown = 0;
    progress.value = 0;
    const k2210::DataCellTypeParam& innerDef = innerBuffer->GetDefinition();
    progress.rate = innerDef.GetFsRange().first;
    // Only the interactive program counts long measurements down.
    if (progress.rate > 0.0 && !engine_build()) {
        progress.measurementTime = innerDef.GetMeasurementTime();
        if (binding.settings && progress.measurementTime >= binding.settings->minimalMeasCountDownGraph) progress.shown = 1;
    }
    outputs.dependents = {inner.get()};
    progress.source = inner.get();  // the count-down follows the inner readings
    return true;
}

bool DataProcessorDensity::Prepare(Texts*) {
    FreeBuffers();
    trigState.Init((binding.hub && (binding.hub->FreeRun() || cell_.isCondition)) ? 1 : 0, 0, 0);
    recordDone = false;
    if (!state.finished && inner) inner->BeginReading(binding.modul);
    return true;
}

void DataProcessorDensity::Reset() {
    histogram.zeroCount = 0;
    histogram.positiveCounts.clear();
    histogram.negativeCounts.clear();
    if (inner) inner->Finish();
}

void DataProcessorDensity::ProcessBlock() {
    if (!inner) return;
    inner->ProcessBlock();
    RecordWhenReady();
}

void DataProcessorDensity::ProcessSpan() {
    if (!inner) return;
    inner->ProcessSpan();
    RecordWhenReady();
}

void DataProcessorDensity::RecordWhenReady() {
    if (!state.finished && inner->IsFinishedWithData()) RecordStep();
}

void DataProcessorDensity::RecordStep() {
    k2210::DataBuffer* innerBuffer = inner->GetBuffer();
    std::uint32_t innerStatus = 0;
    double value = DBL_MAX;
    {
        std::lock_guard g(innerBuffer->GetLock());
        innerStatus = innerBuffer->GetHeader().GetStatus();
        const double* data = innerBuffer->GetData();
        if (data != nullptr) value = data[0];
        // The reading is taken: the inner buffer is free for the next one.
        innerBuffer->Clear();
    }
    if (innerStatus != 0) {
        StoreStatusOnly(buffer, innerStatus);
        return;
    }
    // A reading without a value (the no-value marker) has no amplitude band.
    if (!k2210::is_no_value(value)) bands.Count(value);
    recordDone = true;
    trigState.Reset();
    UpdateReadingTime();
    ApplyChannelStatusBits();
    {
        std::lock_guard g(buffer->GetLock());
        densityBuffer->GetHistogram() = histogram;
        CheckReadingEnd(state.finished, true);
    }
    if (!state.finished) {
        inner->BeginReading(binding.modul);
        return;
    }
    if (settings_records().log.logDensity) WriteCsv();
    OnlineSavingCheck();
    Reset();
}

void DataProcessorDensity::WriteCsv() {
    const std::wstring folder = app_paths().data_dir;
    if (folder.empty()) return;
    CString name;
    name.Format(L"density%d.csv", static_cast<int>(GetCellId()));
    std::ofstream out(host::native_path(join_path(folder, name.GetString())), std::ios::out | std::ios::trunc);
    // A file that cannot be opened is skipped.
    if (!out) return;
    std::lock_guard g(buffer->GetLock());
    densityBuffer->GetDescription(out);
}

std::unique_ptr<DataProcessor> make_density_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorDensity>();
}
