#include "measure/processors/data_processor.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/buffers/frequency_response_buffers.h"
#include "core/defs/data_type.h"
#include "core/signal/spectral.h"
#include "core/defs/params_conditions.h"
#include "core/units/angle_wrap.h"
#include "core/units/unit_conversion.h"
#include "core/units/unit_value.h"
#include "dsp/speed/speed_source.h"
#include "dsp/speed/threshold_group.h"
#include "host/file_io.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "measure/instrument/meas_setup.h"
#include "measure/processors/alarm_levels.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

// A reading whose status holds one of these marks the next one's begin.
constexpr std::uint32_t kCarriedStates = k2210::status_bits::kOutsideLimits | k2210::status_bits::kSpeedConditionNotMet;
constexpr std::int64_t kTicksPerSecond = 10000000;


// The measurement type's text (the wrappers by their base type).
CString type_text(const k2210::DataCellTypeParam& d) {
    const char* word = k2210::data_type_keyword(d.EffectiveType());
    CString text;
    if (word != nullptr) {
        for (const char* p = word; *p; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    } else {
        text.Format(L"%d", d.EffectiveType());
    }
    return text;
}

// The unit's symbol; "-" for a unit without one.
CString unit_text(const k2210::Unit& u) {
    const CString text = u.ToCString();
    return text.IsEmpty() ? CString(L"-") : text;
}

// Factor from the board's speed (Hz) into the measurement's unit, through the
// board's diameter for a surface speed; 0 when it cannot be converted.
float board_unit_factor(const BoardEntry& board, const k2210::Unit* unit) {
    if (unit == nullptr) return 0.0f;
    try {
        const double f = k2210::UnitValue(1.0, k2210::units::Hz).ConvertToWithDiameter(*unit, board.measPlace.diameter).GetValue();
        return std::isfinite(f) ? static_cast<float>(f) : 0.0f;
    } catch (const std::exception&) {
        return 0.0f;
    }
}

std::uint64_t local_now() {
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    return host::filetime_to_u64(local);
}

CString time_text(std::uint64_t t) {
    SYSTEMTIME st{};
    const FILETIME ft = host::u64_to_filetime(t);
    FileTimeToSystemTime(&ft, &st);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return text;
}

// Header offsets of the value's severity zone, the crossed zone limit and
// the packed channel code.
constexpr std::uint32_t kAlarmLevel = 32;
constexpr std::uint32_t kCrossedLimit = 36;
constexpr std::uint32_t kChannelCode = 40;

// The channel's machine group in the low six bits, its foundation in the top two.
std::uint8_t channel_code(const MachineSettings& m) {
    return static_cast<std::uint8_t>((m.flagA & 0x3F) | ((m.flagB & 0x03) << 6));
}

}  // namespace

CString& shared_record_folder() {
    static CString folder;
    return folder;
}


CString RunContext::NameOf(std::uint32_t id) const {
    const auto it = names.find(id);
    return it != names.end() ? it->second : defaultName;
}

bool scale_by_integration_order(double& value, double frequency, int order) {
    if (order == 0) return true;
    if (frequency <= DBL_MIN || k2210::markers::is_no_value(frequency)) {
        k2210::markers::set_no_value(value);
        return false;
    }
    if (k2210::markers::is_no_value(value)) return order >= -2 && order <= 2;
    switch (order) {
        case 1: value /= frequency; return true;
        case 2: value /= frequency * frequency; return true;
        case -1: value *= frequency; return true;
        case -2: value *= frequency * frequency; return true;
        default: return false;
    }
}

// --- construction

DataProcessor::DataProcessor() {
    binding.settings = &instrument_globals();
    binding.instrumentTable = &instrument();
    trigState.Init(0, 0, 0);
}

DataProcessor::~DataProcessor() {
    if (outputs.resultFile) std::fclose(outputs.resultFile);
}

void DataProcessor::SetInstrument(Instrument* table, InstrumentGlobals* globals) {
    if (table) binding.instrumentTable = table;
    if (globals) binding.settings = globals;
}

std::uint32_t DataProcessor::GetCellId() const { return buffer ? buffer->GetCellNumber() : 0; }

bool DataProcessor::SaveIcpValues() const { return binding.settings && binding.settings->saveIcpValues; }

int DataProcessor::BoardTriggerMode() const {
    if (binding.board == nullptr) return 0;
    return binding.board->modeValue >= 0 ? binding.board->modeValue
                                         : static_cast<int>(binding.board->measPlace.trigger.trigMode);
}

double DataProcessor::MinTachoSpeed() const { return binding.hub ? binding.hub->Setup().minTachoSpeedHz : 0.0; }

// --- online buttons

void DataProcessor::OnOneReadingButton() {
    LogLine(L"one reading button");
    reading.RequestOne();
}

void DataProcessor::OnAllReadingsButton(std::uint32_t button, std::uint64_t until) {
    if (reading.controlledByButtons == 0) return;
    reading.PressAll(button, until);
    if (button == 0) {
        LogLine(L"all readings button %u", button);
    } else if (binding.log) {
        LogLine(L"all readings button %u (until %s)", button, time_text(until));
    }
}

std::uint32_t DataProcessor::IsAllReadingsActive() {
    bool timedOut = false;
    const std::uint32_t button = reading.ActiveButton(local_now, timedOut);
    if (timedOut) LogLine(L"all readings button timeout");
    return button;
}

// --- what some kinds report

double DataProcessor::ProgressCount() {
    ReadingProgress* p = dynamic_cast<ReadingProgress*>(this);
    return p ? p->ProgressCount() : 0.0;
}

bool DataProcessor::IsWaiting() {
    ReadingProgress* p = dynamic_cast<ReadingProgress*>(this);
    return p && p->IsWaiting();
}

bool DataProcessor::IsDependentOn(DataProcessor* other) {
    if (other == nullptr || other == this || other->buffer == nullptr) return false;
    const std::uint32_t otherId = other->GetCellId();
    if (other->IsConditionMeasurement()) {
        if (otherId != cell_.conditionId) return false;
        LogLine(L"Is dependent on %d (condition)", static_cast<int>(otherId));
        return true;
    }
    if (cell_.thresholdId != 0 && cell_.thresholdId == otherId) {
        LogLine(L"Is dependent on %d (treshold)", static_cast<int>(otherId));
        return true;
    }
    if (binding.speedSource && binding.speedSource->SourceProcessor() == other) {
        LogLine(L"Is dependent on %d (speed source)", static_cast<int>(otherId));
        return true;
    }
    return false;
}

bool DataProcessor::UsesAcChannel(int channel) {
    for (std::uint8_t c : channels.acChannels)
        if (c == channel) return true;
    return false;
}

bool DataProcessor::UsesDcChannel(int channel) {
    for (std::uint8_t c : channels.dcChannels)
        if (c == channel) return true;
    return false;
}

// --- Init and the checks

bool DataProcessor::Init(k2210::DataBuffer* target, const std::vector<DataProcessor*>& processors,
                         std::int32_t& status, Texts& errors, Texts& warnings, std::shared_ptr<RunContext> ctx) {
    status = BUFFER_ERROR_UNKNOWN;
    binding.context = std::move(ctx);
    FreeBuffers();
    buffer = nullptr;
    if (target == nullptr) {
        errors.push_back(CString(L"null buffer"));
        return false;
    }
    target->Clear();
    const k2210::DataCellTypeParam& def = target->GetDefinition();

    binding.board = nullptr;
    const int index = def.GetBoardIndex();
    if (binding.instrumentTable && index >= 0 && index < static_cast<int>(binding.instrumentTable->boards.size()))
        binding.board = &binding.instrumentTable->boards[static_cast<std::size_t>(index)];
    judging.threshold = target->GetMeasRecord().threshold;
    if (!std::isfinite(judging.threshold) || judging.threshold < 0.0) judging.threshold = 0.0;
    buffer = target;  // the checks read the definition through it
    if (AttachObserver* o = Observer()) o->OnAttachBuffer(target);
    if (binding.board == nullptr) {
        errors.push_back(CString(L"incorrect channels"));
        status = BUFFER_ERROR_CHANNELS_SETTINGS;
        buffer = nullptr;
        TellAttachFailed();
        return false;
    }

    channels.useSpeed = binding.board->measPlace.saveStreamSpeed ? 1 : 0;
    channels.boardValue = static_cast<std::int64_t>(binding.board->linkValue);
    channels.boardSpeed = binding.board->nominalSpeedPeltoOnly && !def.IsPelto() ? 0.0 : binding.board->nominalSpeed;
    if (!(channels.boardSpeed > 0.0) && binding.board->screenSpeed > 0.0) channels.boardSpeed = binding.board->screenSpeed;
    bool paramsOk = true;
    if (binding.instrumentTable && binding.settings) {
        auto conditions =
            fill_meas_setup<k2210::DataCellTypeParam::ParamsConditions>(*binding.instrumentTable, *binding.settings, false);
        // The sensors are CheckSensors' business, with its own status and texts.
        conditions->ac_sensors.clear();
        conditions->dc_inputs.clear();
        // A processor measures every type the program knows, the module
        // types (motor current) too: the type is checked against the widest list.
        // The sound-level types are checked as their own (octave) module
        // makes them, which alone offers exponential averaging.
        const std::int32_t t = def.type;
        conditions->mode = (t == k2210::DataTypeOctave || t == k2210::DataTypeLevel || t == k2210::DataTypeLeq) ? 3 : 7;
        paramsOk = def.CheckParams(*conditions, &errors);
    }
    const bool channelsOk = CheckChannels(errors);
    bool sensorsOk = true, anglesOk = true, triggerOk = true;
    if (channelsOk) {
        sensorsOk = CheckSensors(errors);
        anglesOk = CheckSensorAngles(errors);
        triggerOk = CheckTrigger(errors);
    }
    reading.controlledByButtons = 0;
    state.blocked = false;
    std::int32_t failed = BUFFER_ERROR_OK;
    if (!paramsOk) failed = BUFFER_ERROR_MEAS_SETTINGS;
    else if (!channelsOk) failed = BUFFER_ERROR_CHANNELS_SETTINGS;
    else if (!sensorsOk) failed = BUFFER_ERROR_SENSOR_SETTINGS;
    else if (!anglesOk) failed = BUFFER_ERROR_SENSOR_ANGLES;
    else if (!triggerOk) failed = BUFFER_ERROR_TRIGGER_SETTINGS;
    if (failed != BUFFER_ERROR_OK) {
        status = failed;
        buffer = nullptr;
        TellAttachFailed();
        return false;
    }

    header.Reset();
    header.SetCellId(static_cast<std::int32_t>(target->GetCellNumber()));
    header.Set<std::int32_t>(k2210::RecordHeader::kTriggerMode, BoardTriggerMode());
    header.Set<std::int32_t>(49, 13);
    header.SetStatus(k2210::status_bits::kInitial);
    valueCount = def.GetValueCount();
    header.SetValueCount(valueCount);
    // Angles count as the processor's table says (never in the shape module).
    if (binding.settings)
        header.SetBit0(binding.instrumentTable ? binding.settings->AnglesCounting(*binding.instrumentTable) : binding.settings->AnglesCounting());
    header.Set<float>(k2210::RecordHeader::kUnitFactor, board_unit_factor(*binding.board, def.GetUnit()));
    progress.started = 0;
    progress.shown = 0;
    progress.value = 0;
    if (target) target->SetProgress(false, 0);

    progress.rate = def.GetFsRange().first;
    channels.gaps[0] = channels.gaps[1] = GapPair{};
    if (def.IsTwoSignalTimeType() && def.GetUnit() != nullptr && def.GetUnit()->IsGapUnit() &&
        !channels.acChannels.empty()) {
        bool ok = SetupGapChannel(0, 0);
        if (ok && channels.acChannels.size() == 2) ok = SetupGapChannel(1, 1);
        if (!ok) {
            channels.gaps[0].index = channels.gaps[1].index = -1;
            warnings.push_back(
                CString(L"DC gap channel not set correctly.\nDifferent units, sensitivities or positions defined."));
        }
    }
    // Only the interactive program counts long measurements down.
    if (progress.rate > 0.0 && !engine_build()) {
        progress.measurementTime = target->GetMeasurementTime();
        if (binding.settings && progress.measurementTime >= binding.settings->minimalMeasCountDownGraph) progress.shown = 1;
    }

    if (!SetDataBuffer(target, status, errors, warnings)) {
        buffer = nullptr;
        if (status == BUFFER_ERROR_UNKNOWN || status == BUFFER_ERROR_OK) status = BUFFER_ERROR_MEAS_SETTINGS;
        TellAttachFailed();
        return false;
    }
    buffer = target;
    reading.wanted = cell_.readingCount == 1 ? 0 : cell_.readingCount;
    status = BUFFER_ERROR_OK;
    target->GetOwnHeader().SetValueCount(valueCount);
    target->Resize(static_cast<std::uint32_t>(valueCount > 0 ? valueCount : 0));
    target->Clear();
    if (!CheckDependencies(processors)) {
        status = BUFFER_ERROR_MEAS_SETTINGS;
        CString text;
        text.Format(L"%s, file: %s, line: %d", L"invalid dependencies", L"DataProcessor", 133);
        errors.push_back(text);
        buffer = nullptr;
        TellAttachFailed();
        return false;
    }
    if (judging.threshold > 0.0) results.assign(static_cast<std::size_t>(std::max(0, ResultCount())), ResultValue{});
    // The headless engine honours the cells' control buttons.
    if (engine_build()) reading.controlledByButtons = cell_.controlButtons;
    return true;
}

void DataProcessor::NotifyInvalidMeas(k2210::DataBuffer* target, std::shared_ptr<RunContext> ctx) {
    binding.context = std::move(ctx);
    if (AttachObserver* o = Observer()) o->OnInvalidMeas(target);
}

bool DataProcessor::CheckChannels(Texts& errors) {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    if (binding.board == nullptr || binding.instrumentTable == nullptr) {
        CString text;
        text.Format(L"%s, file: %s, line: %d", L"null params", L"DataProcessor", 735);
        errors.push_back(text);
        return false;
    }
    bool ok = true;
    const int perAc = std::max(1, binding.instrumentTable->acChannelsPerBoard);
    const int perDc = std::max(1, binding.instrumentTable->dcChannelsPerBoard);
    const int ownIndex = def.GetBoardIndex();
    const std::vector<std::uint8_t> ac = def.GetAcChannels();
    const std::vector<std::uint8_t> dc = def.GetDcChannels();
    const std::vector<std::uint8_t> tacho = def.GetSpeedChannels();
    channels.acChannels.clear();
    channels.dcChannels.clear();
    channels.tachoChannels.clear();
    bool incorrect = false;
    // A playback board may lack a channel; every missing one is listed.
    auto missing = [&](const wchar_t* format, int channel) {
        CString name, text;
        name.Format(L"%d", channel + 1);
        text.Format(format, name);
        errors.push_back(text);
        ok = false;
    };
    for (std::uint8_t ch : ac) {
        const int local = ch % perAc;
        if (ch / perAc != ownIndex || local >= std::min(perAc, binding.board->acUsed)) incorrect = true;
        else if (!binding.board->ChannelPresent(local)) missing(L"Record does not contain ac channel %s", ch);
        channels.acChannels.push_back(static_cast<std::uint8_t>(local));
    }
    for (std::uint8_t ch : dc) {
        const int local = ch % perDc;
        if (ch / perDc != ownIndex || local >= std::min(perDc, binding.board->dcUsed)) incorrect = true;
        else if (!binding.board->ChannelFlagB(local)) missing(L"Record does not contain dc channel %s", ch);
        channels.dcChannels.push_back(static_cast<std::uint8_t>(local));
    }
    for (std::uint8_t ch : tacho) {
        // A playback board without its record has no tacho either.
        if (ch != ownIndex || binding.board->Tacho(0) == nullptr) incorrect = true;
        channels.tachoChannels.push_back(0);
    }
    if (incorrect) {
        errors.push_back(CString(L"incorrect channels"));
        ok = false;
    }
    channels.acRelation.assign(channels.acChannels.size(), 0);
    channels.acScale.assign(channels.acChannels.size(), 1.0);
    channels.acOffset.assign(channels.acChannels.size(), 0.0);
    state.acIcp.assign(channels.acChannels.size(), false);
    state.acOverload.assign(channels.acChannels.size(), false);
    state.acSpare.assign(channels.acChannels.size(), false);
    channels.dcScale.assign(channels.dcChannels.size(), 1.0);
    channels.dcOffset.assign(channels.dcChannels.size(), 0.0);
    state.dcOverload.assign(channels.dcChannels.size(), false);
    channels.tachoScale.assign(channels.tachoChannels.size(), 1.0);
    channels.tachoOffset.assign(channels.tachoChannels.size(), 0.0);
    return ok;
}

bool DataProcessor::CheckSensors(Texts& errors) {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    bool ok = true;
    const double ppr = binding.board->measPlace.tacho.pulsesPerRotation;
    if (!(std::isfinite(ppr) && ppr == std::floor(ppr))) {
        CString text;
        text.Format(L"measurement (%s) is not allowed with pulses per rotation invalid value", type_text(def));
        errors.push_back(text);
        return false;
    }
    const k2210::Unit* target = def.GetUnit();
    const int perAc = std::max(1, binding.instrumentTable->acChannelsPerBoard);
    const int perDc = std::max(1, binding.instrumentTable->dcChannelsPerBoard);
    // Integration and derivation both need a measurement whose unit may be chosen.
    const bool allowsIntegration = def.HasSelectableUnit();
    const bool allowsSelectableUnit = def.HasSelectableUnit();
    auto unrelated = [&](const k2210::Unit& input, int global) {
        CString text;
        text.Format(k2210::messages_texts().UnrelatedUnits.GetString(), type_text(def), unit_text(*target),
                    unit_text(input), global + 1);
        errors.push_back(text);
        ok = false;
    };
    for (std::size_t i = 0; i < channels.acChannels.size(); ++i) {
        if (target == nullptr) continue;
        const int local = channels.acChannels[i];
        const k2210::Sensor* sensor = local < BoardEntry::kInputs ? binding.board->Channel(local) : nullptr;
        if (sensor == nullptr) {
            errors.push_back(CString(L"Missing sensor"));
            ok = false;
            continue;
        }
        double factor = 1.0, offset = 0.0;
        std::int32_t order = 0;
        bool conv = k2210::unit_conversion_ex(sensor->GetUnit(), *target, factor, offset, order);
        if (!conv && sensor->IsNotWireless()) {
            // An external sensor may be measured as the voltage it gives.
            conv = k2210::unit_conversion_ex(k2210::units::MV, *target, factor, offset, order);
            if (conv) factor *= sensor->GetSensitivityMv();
        }
        if (!conv || (order > 0 && !allowsIntegration) || (order < 0 && !allowsSelectableUnit)) {
            unrelated(sensor->GetUnit(), binding.board->position * perAc + local);
            continue;
        }
        if (order > 0 && !def.IsFminValid()) {
            CString edge, text;
            edge.Format(L"%g", def.GetRangeStart());
            text.Format(k2210::messages_texts().UnrelatedUnitsIntegration.GetString(), edge);
            errors.push_back(text);
            ok = false;
            continue;
        }
        channels.acScale[i] = factor;
        channels.acOffset[i] = offset;
        channels.acRelation[i] = order;
    }
    for (std::size_t i = 0; i < channels.dcChannels.size(); ++i) {
        const int local = channels.dcChannels[i];
        const k2210::DcSensor* input = local < BoardEntry::kInputs ? binding.board->ChannelCalib(local) : nullptr;
        if (input == nullptr) {
            errors.push_back(CString(L"Missing sensor"));
            ok = false;
            continue;
        }
        double scale = 1.0, offset = 0.0;
        if (target != nullptr && !DcCalibration(*target, *input, scale, offset)) {
            unrelated(input->unit, binding.board->position * perDc + local);
            continue;
        }
        channels.dcScale[i] = scale;
        channels.dcOffset[i] = offset;
    }
    for (std::size_t i = 0; i < channels.tachoChannels.size(); ++i) {
        if (target == nullptr) continue;
        double factor = 1.0, offset = 0.0;
        if (!k2210::unit_conversion(k2210::units::Hz, *target, factor, offset)) {
            CString text;
            text.Format(k2210::messages_texts().InAdmissibleUnit.GetString(), type_text(def), unit_text(*target));
            errors.push_back(text);
            ok = false;
            continue;
        }
        channels.tachoScale[i] = factor;
        channels.tachoOffset[i] = offset;
    }
    return ok;
}

bool DataProcessor::DcCalibration(const k2210::Unit& unit, const k2210::DcSensor& input, double& scale,
                                  double& offset) const {
    double factor = 1.0, off = 0.0;
    const bool inMa = binding.instrumentTable != nullptr && binding.instrumentTable->DcInputInMa();
    if (k2210::unit_conversion(input.unit, unit, factor, off)) {
        const double s = input.sensitivity != 0.0f ? input.sensitivity : 1.0;
        scale = factor / s;
        offset = off - input.offset * scale;
    } else if (k2210::unit_conversion(k2210::units::MV, unit, factor, off) ||
               (inMa && k2210::unit_conversion(k2210::units::MA, unit, factor, off))) {
        // The input's own voltage, or the current of a current input.
        scale = factor;
        offset = off;
    } else {
        return false;
    }
    // Current inputs read the voltage over their resistor.
    const double gain = inMa ? settings_records().instrumentIo.dcInputResistorOhm : 1.0;
    scale /= gain > 0.0 ? gain : 1.0;
    return true;
}

bool DataProcessor::CheckSensorAngles(Texts& errors) {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const int t = def.EffectiveType();
    if (t != k2210::DataTypeOrbit && t != k2210::DataTypeCenterline && t != k2210::DataTypeForbit) return true;
    double a = 0.0, b = 0.0;
    if (channels.acChannels.size() == 2) {
        const k2210::Sensor* sa = channels.acChannels[0] < 4 ? binding.board->Channel(channels.acChannels[0]) : nullptr;
        const k2210::Sensor* sb = channels.acChannels[1] < 4 ? binding.board->Channel(channels.acChannels[1]) : nullptr;
        if (sa == nullptr || sb == nullptr) {
            errors.push_back(CString(L"Missing sensors"));
            return false;
        }
        a = sa->GetAngle();
        b = sb->GetAngle();
    } else if (channels.dcChannels.size() == 2) {
        const k2210::DcSensor* sa = channels.dcChannels[0] < 4 ? binding.board->ChannelCalib(channels.dcChannels[0]) : nullptr;
        const k2210::DcSensor* sb = channels.dcChannels[1] < 4 ? binding.board->ChannelCalib(channels.dcChannels[1]) : nullptr;
        if (sa == nullptr || sb == nullptr) {
            errors.push_back(CString(L"Missing sensors"));
            return false;
        }
        a = sa->angle;
        b = sb->angle;
    } else {
        return true;
    }
    if (a >= FLT_MAX || b >= FLT_MAX) {
        errors.push_back(CString(L"Positions of sensors are not defined."));
        return false;
    }
    const double limit = binding.settings ? binding.settings->minimalSensorAnglesDifference : 0.0;
    if (std::fabs(std::sin((a - b) * M_PI / 180.0)) < limit) {
        CString text;
        text.Format(L"Positions of sensors A = %d\u00b0 and B = %d\u00b0 do not enable orbit graph.",
                    static_cast<int>(a), static_cast<int>(b));
        errors.push_back(text);
        return false;
    }
    return true;
}

bool DataProcessor::CheckTrigger(Texts& errors) {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const int mode = BoardTriggerMode();
    CString text;
    if (mode == 0 && def.IsTimeOrTimeSynchro() && def.IsAveraged()) {
        text.Format(L"measurement (%s) can be averaged only with trigger", type_text(def));
        errors.push_back(text);
        return false;
    }
    // The external trigger takes the tacho input, which the measurements that
    // follow the speed (and the speed itself) need as their reference.
    if (mode == 1 && def.NeedsSpeed()) {
        text.Format(L"measurement (%s) is not allowed with external trigger", type_text(def));
        errors.push_back(text);
        return false;
    }
    return true;
}

bool DataProcessor::SetupGapChannel(int index, int pair) {
    if (index >= static_cast<int>(channels.acChannels.size()) || channels.acChannels[index] >= 4) return false;
    const k2210::Sensor* sensor = binding.board->Channel(channels.acChannels[index]);
    if (sensor == nullptr) return false;
    if (!sensor->GetUnit().IsGapUnit()) return true;
    const int dc = sensor->GetGapChannel();
    if (dc >= 4) return true;
    const k2210::DcSensor* input = binding.board->ChannelCalib(dc);
    if (input == nullptr || !(input->unit == sensor->GetUnit()) || input->sensitivity != sensor->sensitivity ||
        input->angle != sensor->angle)
        return false;
    double scale = 1.0, offset = 0.0;
    const k2210::Unit* unit = buffer->GetDefinition().GetUnit();
    if (unit == nullptr || !DcCalibration(*unit, *input, scale, offset)) return false;
    channels.gaps[pair].index = dc;
    channels.gaps[pair].scale = scale;
    channels.gaps[pair].offset = offset;
    return true;
}

void DataProcessor::SetupChannelClass(AlarmLevels& levels) {
    if (channels.acChannels.empty() || binding.board == nullptr || buffer == nullptr) return;
    const std::uint8_t code = channel_code(binding.board->measPlace.channelFlags[channels.acChannels[0] & 3]);
    header.bytes[kChannelCode] = code;
    const k2210::IsoClass machineClass = k2210::IsoClass::Unpack(code);
    levels.Setup(&buffer->GetDefinition(), &machineClass);
}

void DataProcessor::ClassifyValue(const AlarmLevels& levels, double value) {
    std::int32_t zone = header.Get<std::int32_t>(kAlarmLevel);
    float limit = 0.0f;
    levels.Classify(value, zone, limit);
    header.Set<std::int32_t>(kAlarmLevel, zone);
    header.Set<float>(kCrossedLimit, limit);
}

bool DataProcessor::AttachToModul(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) {
    binding.modul = m;
    if (!ValidateAttach(m, status, errors, warnings)) {
        TellAttachFailed();
        return false;
    }
    return true;
}

void DataProcessor::BindOnlineCell(OnlineInterfaceLink* online) {
    binding.onlineCell = nullptr;
    binding.log = nullptr;
    if (buffer == nullptr) return;
    if (online != nullptr || judging.threshold > 0.0) {
        judging.detectPeak = cell_.detectionFlag && cell_.detectionMode == 1 ? 1 : 0;
        results.assign(static_cast<std::size_t>(std::max(0, ResultCount())), ResultValue{});
    }
    if (online != nullptr && !cell_.isCondition) {
        const CString name = binding.context ? binding.context->NameOf(GetCellId()) : CString();
        binding.onlineCell = online->CreateCell(buffer, this, name);
        binding.log = binding.onlineCell ? binding.onlineCell->GetLogger() : nullptr;
    }
}

bool DataProcessor::Setup(SignalAnalysis::ChannelHub* h, Texts* errors) {
    binding.hub = h;
    state.lastRecordComplete = false;
    if (buffer && h) {
        std::lock_guard g(buffer->GetLock());
        const SignalAnalysis::ModuleStepData& data = h->Data();
        if (data.sensors)
            for (std::size_t i = 0; i < channels.acChannels.size(); ++i)
                if (channels.acChannels[i] < 4) buffer->SetSensor(i, data.sensors[channels.acChannels[i]]);
        if (data.dcSensors)
            for (std::size_t i = 0; i < channels.dcChannels.size(); ++i)
                if (channels.dcChannels[i] < 4) buffer->SetAuxSensor(i, data.dcSensors[channels.dcChannels[i]]);
        channels.sensorDirection = 0;
        if (data.sensors && channels.acChannels.size() == 2 && channels.acChannels[0] < 4 && channels.acChannels[1] < 4) {
            const double a = k2210::normalize_angle_180(data.sensors[channels.acChannels[0]].GetAngle());
            const double b = k2210::normalize_angle_180(data.sensors[channels.acChannels[1]].GetAngle());
            channels.sensorDirection = k2210::normalize_angle_180(b - a) > 0.0 ? 1 : 0;
        }
    }
    state.stored = false;
    // A frequency-response buffer's signals take their units from the sensors
    // just set, its display units from the instrument's settings.
    if (auto* fresp = dynamic_cast<k2210::DataBufferFresp*>(buffer)) {
        std::lock_guard g(fresp->GetLock());
        fresp->UpdateFrfUnits(header.IsBit0());
        if (binding.settings) fresp->CreateFrfUnit(k2210::frf_unit_settings(*binding.settings));
    }
    bool ok = true;
    for (DataProcessor* d : outputs.dependents) ok = d->Setup(h, nullptr) && ok;
    if (!ok) return false;
    return Prepare(errors);
}

// --- result file

bool DataProcessor::OpenResultFile(const std::wstring& folder) {
    if (outputs.resultFile) {
        std::fclose(outputs.resultFile);
        outputs.resultFile = nullptr;
    }
    CString name;
    if (cell_.sequenceNumber < 0) name.Format(L"%05d.txt", static_cast<int>(GetCellId()));
    else name.Format(L"%03d_%05d.txt", cell_.sequenceNumber + 1, static_cast<int>(GetCellId()));
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
    path += name.GetString();
    outputs.resultFile = std::fopen(host::native_path(path).c_str(), "wb");
    return outputs.resultFile != nullptr;
}

void DataProcessor::WriteResultText() {
    if (!outputs.resultFile || !buffer) return;
    const double* values = buffer->GetData();
    const int n = header.GetValueCount();
    if (!values) return;
    std::fseek(outputs.resultFile, 0, SEEK_SET);
    for (int i = 0; i < n && i < std::max(1, valueCount); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%-32.6g\n", values[i]);
        std::fwrite(line, 1, 33, outputs.resultFile);
    }
    std::fflush(outputs.resultFile);
}

void DataProcessor::AddStoredListener(std::function<void()> callback, const void* tag) {
    outputs.storedListeners.push_back({std::move(callback), tag});
}

void DataProcessor::RemoveStoredListeners(const void* tag) {
    std::erase_if(outputs.storedListeners, [tag](const StoredListener& l) { return l.tag == tag && tag != nullptr; });
}

// --- helpers

std::pair<double, double> DataProcessor::LevelOfValues(const double* values, int n, double preset) const {
    if (judging.detectPeak == 1) {
        double m = -DBL_MAX;
        for (int i = 0; i < n; ++i) m = std::max(m, values[i]);
        return {n > 0 ? m : 0.0, 0.0};
    }
    if (preset > 0.0) return {preset, 0.0};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += values[i] * values[i];
    const double b = buffer ? buffer->GetDefinition().GetWindowNoiseBandwidth() : 1.0;
    const double q = sum / (b > 0.0 ? b : 1.0);
    return {q < 0.0 ? std::nan("") : std::sqrt(q), 0.0};
}

double DataProcessor::CurrentSpeed() const {
    double speed = 0.0;
    const int index = binding.modul ? binding.modul->CurrentSampleIndex() : 0;
    if (binding.speedSource) speed = binding.speedSource->SpeedAt(static_cast<unsigned>(std::max(0, index)));
    else if (binding.modul && binding.modul->Speeds()) speed = binding.modul->Speeds()[std::max(0, index)];
    const double ratio = buffer ? buffer->GetMeasRecord().speedCoefficient : 1.0;
    return speed * ratio;
}

void DataProcessor::UpdateHeaderSpeed() { header.SetSpeed(channels.useSpeed ? CurrentSpeed() : 0.0); }

void DataProcessor::AddStatusAndStore(k2210::DataBuffer* target, std::uint32_t bits) {
    header.SetStatus(header.GetStatus() | bits);
    UpdateHeaderSpeed();
    StoreStatusOnly(target, header.GetStatus());
}

void DataProcessor::ApplyChannelStatusBits() {
    for (std::size_t i = 0; i < 3; ++i) {
        const bool icp = i < state.acIcp.size() && state.acIcp[i];
        const bool level = (i < state.acOverload.size() && state.acOverload[i]) || (i < state.dcOverload.size() && state.dcOverload[i]);
        header.SetIcpBit(static_cast<std::uint32_t>(i), icp);
        header.SetLevelBit(static_cast<std::uint32_t>(i), level);
    }
}

void DataProcessor::MarkChannelFaults(const ModulContext& ctx) {
    if (!buffer || buffer->GetDefinition().type == k2210::DataTypeRecord) return;
    const bool ignoreIcp = SaveIcpValues();
    bool any = false;
    for (std::size_t i = 0; i < channels.acChannels.size(); ++i) {
        const int local = channels.acChannels[i];
        if (local >= 4) continue;
        if (ctx.icpError[local]) {
            state.acIcp[i] = true;
            if (!ignoreIcp) any = true;
        }
        if (ctx.acOverload[local]) {
            state.acOverload[i] = true;
            any = true;
        }
    }
    for (std::size_t i = 0; i < channels.dcChannels.size(); ++i) {
        const int local = channels.dcChannels[i];
        if (local < 4 && ctx.dcOverload[local]) {
            state.dcOverload[i] = true;
            any = true;
        }
    }
    state.fault = any;
    if (any && !state.finished) {
        header.SetSpeed(CurrentSpeed());
        StoreStatusOnly(buffer, header.GetStatus());
    }
}

void DataProcessor::ProcessSpan() {
    if (!binding.hub) return;
    binding.hub->RewindBlocks();
    do {
        ProcessBlock();
    } while (binding.hub->NextBlock());
}

void DataProcessor::WalkSpan(const SignalAnalysis::ChannelWindow* window) {
    if (!window || !binding.hub) return;
    const SignalAnalysis::WindowSpan span = window->Span(binding.hub->Data().stepLength);
    const double* reference = window->ReferenceOutput();
    for (int at = 0; at < span.count;) {
        const int done = Work(SampleRun{span, reference, at, binding.hub});
        if (done <= 0) return;
        at += done;
    }
}

void DataProcessor::SetModulContext(const ModulContext& ctx) {
    MarkChannelFaults(ctx);
    for (DataProcessor* d : outputs.dependents) d->SetModulContext(ctx);
}

void DataProcessor::ConfigureWindow(WindowTable& table, const k2210::SpecWindowParam& w, int length,
                                    double rate) const {
    const double dt = rate > 0.0 ? 1.0 / rate : 1.0;
    const std::int32_t base = header.Get<std::int32_t>(k2210::RecordHeader::kPretrigger);
    switch (w.type) {
        case k2210::WindowRectangular: table.SetRectangular(); break;
        case k2210::WindowTransient:
            table.SetTransient(length, k2210::index_offset_by_time(w.shift_ms, dt, base),
                               k2210::index_offset_by_time(w.length_ms, dt, 0));
            break;
        case k2210::WindowExponential:
            table.SetExponential(length, k2210::index_offset_by_time(w.shift_ms, dt, base),
                                 k2210::exp_avg_coefficient(k2210::index_offset_by_time(w.length_ms, dt, 0)));
            break;
        case k2210::WindowFlatTop: table.SetFlatTop(length); break;
        default: table.SetHanning(length); break;
    }
}

bool DataProcessor::ConfigureWindow(WindowTable& table,
                                    const k2210::SpecWindowParam* (*select)(const k2210::DataCellTypeParam&),
                                    k2210::SpecWindowParam& applied, int length, double rate) {
    if (!buffer || !select) return false;
    {
        std::lock_guard g(buffer->GetLock());
        const k2210::SpecWindowParam* current = select(buffer->GetDefinition());
        if (!current || (current->type == applied.type && current->shift_ms == applied.shift_ms &&
                         current->length_ms == applied.length_ms))
            return false;
        applied = *current;
    }
    ConfigureWindow(table, applied, length, rate);
    return true;
}

int DataProcessor::GetEffectiveOverlap() const {
    return buffer ? buffer->GetDefinition().GetEffectiveOverlap(BoardTriggerMode()) : 0;
}

CString DataProcessor::HeaderTimeText() const { return time_text(header.GetSecondTime()); }

void DataProcessor::WriteLog(const CString& text) {
    if (binding.log) binding.log->Log(0, text);
}

void DataProcessor::OnlineSavingCheck() {
    if (binding.onlineCell) binding.onlineCell->CheckSaving();
}

// --- reading control

void DataProcessor::BeginReading(ProcessorModul* m) {
    binding.modul = m;
    if (!state.finished) return;
    for (DataProcessor* d : outputs.dependents)
        if (!d->IsFinished()) return;
    if (binding.retrigGroup && binding.retrigGroup->free == 0) {
        if (binding.log) {
            if (binding.modul) {
                header.SetSecondTime(binding.modul->CurrentTime());
                header.Set<std::int32_t>(k2210::RecordHeader::kTimeStatus, binding.modul->TimeStatus());
            }
            LogLine(L"%s; Blocked by retrig group %d meas %d", HeaderTimeText(), binding.retrigGroup->groupId,
                    binding.retrigGroup->measId);
        }
        return;
    }
    if (binding.modul) {
        header.SetSecondTime(binding.modul->CurrentTime());
        header.Set<std::int32_t>(k2210::RecordHeader::kTimeStatus, binding.modul->TimeStatus());
        header.SetTime(header.GetSecondTime());
        const double* dc = binding.modul->DcValues();
        for (int p = 0; p < 2; ++p)
            if (channels.gaps[p].index >= 0 && dc)
                header.Set<float>(p == 0 ? k2210::RecordHeader::kGap0 : k2210::RecordHeader::kGap1,
                                  static_cast<float>(dc[channels.gaps[p].index] * channels.gaps[p].scale + channels.gaps[p].offset));
    }
    const std::uint32_t previous = header.GetStatus();
    header.bytes[81] = (previous & kCarriedStates) != 0 ? 1 : 0;
    header.SetStatus(0);
    header.bytes[k2210::RecordHeader::kAveragesByte] = 0;
    header.SetAverages(0);
    reading.averagesWanted = 1;
    header.Set<std::int32_t>(k2210::RecordHeader::kElapsed, 0);
    UpdateHeaderSpeed();
    if (header.GetSpeed() == 0.0) header.SetSpeed(channels.boardSpeed);

    if (buffer) {
        std::uint32_t st = header.GetStatus();
        if (buffer->CheckLinkedAlarms(SaveIcpValues(), false, &st)) {
            header.SetStatus(st);
            state.blocked = true;
            StoreStatusOnly(buffer, st);
            LogLine(L"%s; blocked by condition on reading's begin", HeaderTimeText());
            return;
        }
        header.SetStatus(st);
    }
    if (!reading.Allows([this] { return IsAllReadingsActive(); })) {
        state.blocked = true;
        StoreStatusOnly(buffer, header.GetStatus() | k2210::status_bits::kBlockedByButtons);
        LogLine(L"%s; blocked by control button", HeaderTimeText());
        return;
    }
    reading.TakeRequest();
    state.blocked = false;
    LogLine(L"%s; started", HeaderTimeText());
    std::fill(state.acIcp.begin(), state.acIcp.end(), false);
    std::fill(state.acOverload.begin(), state.acOverload.end(), false);
    std::fill(state.dcOverload.begin(), state.dcOverload.end(), false);
    state.finished = false;
    reading.done = 0;
    for (DataProcessor* d : outputs.dependents) d->BeginReading(m);
    if (binding.modul) {
        MarkChannelFaults(binding.modul->Context());
        if (state.finished) LogLine(L"%s; immediately stopped", HeaderTimeText());
    }
}

void DataProcessor::AfterBlocks() {
    for (DataProcessor* d : outputs.dependents) d->AfterBlocks();
    // A refused begin stored a status record; it must not open a series.
    if (state.finished && !state.blocked && buffer && buffer->HasValue() && reading.done < reading.wanted) state.finished = false;
    state.stored = false;
    if (progress.armed && !progress.shown) {
        DataProcessor* source = GetProgressSource();
        progress.seconds = progress.rate > 0.0 ? source->ProgressCount() / progress.rate : 0.0;
    }
    if (progress.shown && buffer) {
        DataProcessor* source = GetProgressSource();
        const double seconds = progress.rate > 0.0 ? source->ProgressCount() / progress.rate : 0.0;
        progress.seconds = seconds;
        std::lock_guard g(buffer->GetLock());
        if (seconds >= 1.0) {
            progress.value = static_cast<std::int32_t>(std::lround(seconds));
            progress.started = 1;
        } else if (progress.started && buffer->HasValue()) {
            progress.value = static_cast<std::int32_t>(std::lround(progress.measurementTime));
        } else {
            progress.value = 0;
        }
        // The graph shows the count in its title.
        buffer->SetProgress(true, progress.value);
    }
    if (state.finished) return;
    if (reading.duration > 0 && IsDone()) {
        if (binding.modul) {
            std::int64_t elapsed = static_cast<std::int64_t>(binding.modul->CurrentTime() - header.GetSecondTime());
            if (elapsed > reading.duration) elapsed = reading.duration;
            header.Set<std::int32_t>(k2210::RecordHeader::kElapsed, static_cast<std::int32_t>(elapsed / kTicksPerSecond));
            state.finished = elapsed >= reading.duration;
        } else {
            state.finished = true;
        }
    }
    if (!state.finished) return;
    trigState.Reset();
    ApplyChannelStatusBits();
    state.stored = state.finished = true;
    if (buffer) {
        std::lock_guard g(buffer->GetLock());
        CheckReadingEnd(true, true);
    }
    OnlineSavingCheck();
    Reset();
}

void DataProcessor::UpdateReadingTime() {
    if (reading.duration <= 0 || !IsDone()) return;
    if (binding.modul) {
        const std::int64_t elapsed = static_cast<std::int64_t>(binding.modul->CurrentTime() - header.GetSecondTime());
        if (elapsed < reading.duration) {
            header.Set<std::int32_t>(k2210::RecordHeader::kElapsed, static_cast<std::int32_t>(elapsed / kTicksPerSecond));
            state.finished = false;
        } else {
            header.Set<std::int32_t>(k2210::RecordHeader::kElapsed,
                                     static_cast<std::int32_t>(reading.duration / kTicksPerSecond));
            state.finished = true;
        }
    } else {
        state.finished = true;
    }
}

bool DataProcessor::IsFinishedWithData() { return state.finished && buffer && buffer->HasValue() && state.lastRecordComplete; }

bool DataProcessor::IsDone() {
    if (IsFinishedWithData()) return true;
    if (reading.duration <= 0) return false;
    return header.GetAverages() >= static_cast<std::int32_t>(reading.averagesWanted);
}

bool DataProcessor::CheckReadingEnd(bool finishedReading, bool force) {
    if (!buffer) return false;
    if (finishedReading) {
        ++reading.done;
        std::uint32_t st = header.GetStatus();
        if (!results.empty() && (header.GetAverages() != 0 || force) && (binding.onlineCell || judging.threshold > 0.0)) {
            StoreResult();
            if (judging.threshold > 0.0) {
                bool reached = false;
                for (const ResultValue& r : results)
                    if (std::hypot(r.re, r.im) >= judging.threshold) reached = true;
                if (!reached) {
                    st |= k2210::status_bits::kBelowThreshold;
                    LogLine(L"%s; blocked by treshold on reading's end", HeaderTimeText());
                }
            }
        }
        const bool ignoreIcp = SaveIcpValues();
        if (buffer->CheckLinkedAlarms(ignoreIcp, false, &st))
            LogLine(L"%s; blocked by conditionon on reading's end", HeaderTimeText());
        if (buffer->GetMeasRecord().IsSpeedOutOfRange(header.GetSpeed())) {
            st |= k2210::status_bits::kSpeedConditionNotMet;
            LogLine(L"%s; blocked by speed conditionon on reading's end", HeaderTimeText());
        }
        if (buffer->CheckAlarmSetLimits(ignoreIcp, false, &st))
            LogLine(L"%s; blocked by treshold id on reading's end", HeaderTimeText());
        header.SetStatus(st);
    }
    if ((header.GetStatus() & kCarriedStates) != 0) header.bytes[81] = 0;
    const bool result = buffer->BeginRecord(header, finishedReading, force);
    state.lastRecordComplete = finishedReading;
    // A listener may remove listeners: run over a copy.
    const std::vector<StoredListener> listeners = outputs.storedListeners;
    for (const StoredListener& l : listeners)
        if (l.callback) l.callback();
    return result;
}

void DataProcessor::StoreStatusOnly(k2210::DataBuffer* target, std::uint32_t status) {
    trigState.Reset();
    header.SetStatus(status);
    ApplyChannelStatusBits();
    state.stored = state.finished = true;
    if (target) {
        std::lock_guard g(target->GetLock());
        const k2210::RecordHeader& current = target->GetHeader();
        bool same = header.GetAverages() == 0 && target->HasValue() && header.GetStatus() == current.GetStatus() &&
                    header.GetSpeed() == current.GetSpeed();
        // The engine build re-marks a repeat only within one second of the
        // stored reading, either way: a clock set back must not swallow readings.
        if (same && engine_build()) {
            const std::int64_t diff = static_cast<std::int64_t>(header.GetSecondTime() - current.GetSecondTime());
            same = diff > -kTicksPerSecond && diff < kTicksPerSecond;
        }
        if (same) {
            target->MarkNewRecord();
        } else {
            if (header.GetAverages() == 0 && header.Get<std::int32_t>(k2210::RecordHeader::kElapsed) == 0)
                target->Clear();
            CheckReadingEnd(state.finished, false);
        }
    }
    OnlineSavingCheck();
    Reset();
}

void DataProcessor::Restart(std::uint32_t flags) {
    std::uint32_t status = 0;
    if (!state.finished) {
        status = header.GetStatus();
    } else {
        if (binding.modul) {
            header.SetSecondTime(binding.modul->CurrentTime());
            header.Set<std::int32_t>(k2210::RecordHeader::kTimeStatus, binding.modul->TimeStatus());
            header.SetTime(header.GetSecondTime());
        }
        header.Set<float>(k2210::RecordHeader::kGap0, 0.0f);
        header.Set<float>(k2210::RecordHeader::kGap1, 0.0f);
        header.SetSpeed(0.0);
        header.bytes[81] = 0;
        header.bytes[k2210::RecordHeader::kAveragesByte] = 0;
        header.SetAverages(0);
        header.Set<std::int32_t>(k2210::RecordHeader::kElapsed, 0);
    }
    header.SetStatus(status | flags);
    StoreStatusOnly(buffer, header.GetStatus());
}

void DataProcessor::RestartIfTriggerIdle() {
    if (!trigState.Value()) Restart(k2210::status_bits::kRestarted);
}

void DataProcessor::RestartFromRetrigger(bool withData) {
    if (!withData) {
        Restart(k2210::status_bits::kRetriggered);
        return;
    }
    if (state.finished) return;
    if (header.GetAverages() == 0 && header.Get<std::int32_t>(k2210::RecordHeader::kElapsed) == 0) return;
    Restart(k2210::status_bits::kRetriggeredWithData);
}

void DataProcessor::Finish() {
    state.finished = true;
    Reset();
}

bool DataProcessor::CheckRunComplete(bool) {
    if (buffer && buffer->HasSameAverageCount() && reading.done >= reading.wanted) Finish();
    return state.finished;
}

void DataProcessor::ReserveRetrigGroup() {
    if (!binding.retrigGroup) return;
    binding.retrigGroup->free = 0;
    binding.retrigGroup->measId = static_cast<std::int32_t>(GetCellId());
}
