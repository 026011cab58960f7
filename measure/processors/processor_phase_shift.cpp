#include "measure/processors/processor_phase_shift.h"

#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/records/meas_record.h"
#include "core/units/angle_wrap.h"
#include "dsp/speed/speed_source.h"
#include "platform/settings/board_table.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;
}

k2210::DataCellTypeParam phase_shift_channel_definition(const k2210::DataCellTypeParam& phaseShift, int index) {
    const k2210::PhaseShiftParams& s = phaseShift.params.phase_shift;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeAps);
    d.subtype = 0;
    k2210::ApsParams& a = d.params.aps;
    a.channel = index == 0 ? s.channel : s.channel2;
    a.avgnum = s.avgnum;
    a.resolution = s.resolution;
    a.sampling = s.sampling;
    a.frequency = s.frequency;
    a.order = s.frequency == 0.0 ? s.order : 1.0f;
    a.aps_aux = 1;
    return d;
}

bool DataProcessorPhaseShift::ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts&) {
    if (buffer == nullptr) return false;
    // Both channels must be channel records of the module's board.
    bool present = binding.board != nullptr && channels.acChannels.size() == 2;
    for (std::size_t i = 0; present && i < 2; ++i)
        present = channels.acChannels[i] < 4 && binding.board->ChannelPresent(channels.acChannels[i]);
    if (!present) {
        status = 3;
        return false;
    }
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    for (int i = 0; i < 2; ++i) {
        k2210::MeasRecord record = buffer->GetMeasRecord();
        record.definition = phase_shift_channel_definition(def, i);
        // The channel's own sensor gives the unit (no conversion between the two).
        if (const k2210::Sensor* sensor = binding.board->Channel(channels.acChannels[static_cast<std::size_t>(i)]))
            record.definition.params.aps.unit = sensor->GetUnit();
        aps[i] = dynamic_cast<k2210::DataBufferAps*>(AddAuxMeasurement(m, record, status, errors));
    }
    if (aps[0] == nullptr || aps[1] == nullptr) return false;
    if (frequencySource) SetFrequencySource(frequencySource);
    const std::uint32_t avg = def.params.phase_shift.avgnum;
    target = avg == 0 ? 1u : avg;
    averager.Init(target);
    return true;
}

void DataProcessorPhaseShift::SetFrequencySource(std::shared_ptr<SignalAnalysis::SpeedSource> source) {
    frequencySource = std::move(source);
    if (binding.modul == nullptr) return;
    for (k2210::DataBufferAps* b : aps)
        if (b != nullptr)
            if (DataProcessor* p = binding.modul->ProcessorOf(b)) p->SetSpeedSource(frequencySource);
}

void DataProcessorPhaseShift::Compute(int) {
    if (aps[0] == nullptr || aps[1] == nullptr || phaseBuffer == nullptr) return;
    // Each input under its own lock, one at a time, never with the own lock.
    double a1, p1, a2, p2;
    {
        std::lock_guard g(aps[0]->GetLock());
        header.AssignFrom(aps[0]->GetHeader(), 0, 0, true);
        a1 = aps[0]->GetAmplitude();
        p1 = aps[0]->GetPhase();
    }
    {
        std::lock_guard g(aps[1]->GetLock());
        header.AssignFrom(aps[1]->GetHeader(), 0, 1, false);
        a2 = aps[1]->GetAmplitude();
        p2 = aps[1]->GetPhase();
    }
    if (p1 > 360.0 || p2 > 360.0) {
        header.SetAverages(0);
        state.stored = state.finished = true;
        averager.Reset();
        std::lock_guard g(buffer->GetLock());
        phaseBuffer->Reset();
        CheckReadingEnd(state.finished, false);
    } else {
        double ratio = 0.0, phase = 0.0, coherence = 0.0;
        averager.Add(a1, p1, a2, p2, &ratio, &phase, &coherence);
        phase = k2210::normalize_angle_180(phase);
        const unsigned count = averager.Count();
        header.SetAverages(static_cast<std::int32_t>(count));
        state.finished = state.stored = count >= target;
        std::lock_guard g(buffer->GetLock());
        phaseBuffer->SetValue(0, ratio);
        phaseBuffer->SetValue(1, phase);
        phaseBuffer->SetValue(2, coherence);
        CheckReadingEnd(state.finished, false);
    }
    if (state.finished) Reset();
}

void DataProcessorPhaseShift::StoreResult() {
    if (results.empty() || phaseBuffer == nullptr) return;
    const double ratio = phaseBuffer->GetValue(0), phase = phaseBuffer->GetValue(1);
    if (!k2210::markers::is_valid_value(ratio) || !k2210::markers::is_valid_value(phase)) {
        results[0] = {DBL_MAX, DBL_MAX};
        return;
    }
    results[0] = {ratio * std::cos(phase * kDegToRad), ratio * std::sin(phase * kDegToRad)};
}

std::unique_ptr<DataProcessor> make_phase_shift_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorPhaseShift>();
}
