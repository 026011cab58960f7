#include "core/params/recorder_params.h"

#include "core/params/nan_refusal.h"
#include "core/params/time_unit_choice.h"

namespace k2210 {

namespace recorder_param_texts {
TranslatableText& Length() { static TranslatableText t(L"Length"); return t; }
TranslatableText& Pretrig() { static TranslatableText t(L"Pretrig[minutes]"); return t; }
TranslatableText& StartOfRec() { static TranslatableText t(L"Start of Rec"); return t; }
TranslatableText& Freerun() { static TranslatableText t(L"freerun"); return t; }
TranslatableText& External() { static TranslatableText t(L"external"); return t; }
TranslatableText& Amplitude() { static TranslatableText t(L"amplitude"); return t; }
TranslatableText& ManuallyStopped() { static TranslatableText t(L"manually stopped"); return t; }
TranslatableText& Group() { static TranslatableText t(L"Group"); return t; }
TranslatableText& TrigLevel() { static TranslatableText t(L"Ampl Trig Level"); return t; }
TranslatableText& Ac() { static TranslatableText t(L"AC"); return t; }
TranslatableText& Dc() { static TranslatableText t(L"DC"); return t; }
TranslatableText& Speed() { static TranslatableText t(L"Speed"); return t; }
TranslatableText& AvailableSpace() { static TranslatableText t(L"Available space"); return t; }
TranslatableText& LengthShortened() { static TranslatableText t(L"Required length shortened!"); return t; }
}  // namespace recorder_param_texts

// --- ParamDstDuration

namespace {

const VariableTimeUnit* as_time_unit(const Variable& item) { return dynamic_cast<const VariableTimeUnit*>(&item); }

// The base title keeps any bracket of its own: "Pretrig[minutes] [seconds]".
CString title_with_unit(const CString& base, const CString& unit) { return base + L" [" + unit + L"]"; }

}  // namespace

CString ParamDstDuration::GetName() const {
    return title_with_unit(GetBaseTitle(), VariableTimeUnit(InSeconds() ? 1 : 0).ToText());
}

CString ParamDstDuration::GetTitle(const Variable& item) const {
    if (const VariableTimeUnit* unit = as_time_unit(item)) return title_with_unit(GetBaseTitle(), unit->ToText());
    return GetName();
}

VariableList ParamDstDuration::GetAllowedValues() const {
    return {std::make_shared<VariableTemplate<float>>(GetDefault()), make_time_unit_minutes(),
            make_time_unit_seconds()};
}

bool ParamDstDuration::IsCurrent(const Variable& item) const {
    if (const VariableTimeUnit* unit = as_time_unit(item)) return unit->GetCode() == (InSeconds() ? 1 : 0);
    return Equals(item);
}

void ParamDstDuration::SetFromUserText(const CString& text, const Variable& item) {
    if (const VariableTimeUnit* unit = as_time_unit(item)) {
        if (timeUnit != nullptr) *timeUnit = unit->GetCode();
    }
    SetFromText(text);
}

CString ParamDstDuration::ValueToText(const float& value) const {
    return Format(static_cast<double>(InSeconds() ? value * 60.0f : value));
}

float ParamDstDuration::TextToValue(const CString& text) const {
    const float shown = ParamDstUFloatTempl<float>::TextToValue(text);
    return InSeconds() ? shown / 60.0f : shown;
}

void ParamDstDuration::Check(const float& value) const {
    refuse_nan(this, value);
    check_greater_or_eq(*this, value, 0.0f);
}

// --- ParamDstRecordLength

ParamDstRecordLength::ParamDstRecordLength(float* destination, std::int32_t* timeUnit, const NumberFormat& format,
                                           RecorderSpaceSource spaceSource)
    : ParamDstDuration(destination, format, timeUnit), spaceSource(std::move(spaceSource)) {
    // Our own hook vector dies with us, so a plain pointer is safe here.
    AddListener([this](const float&, const float&) { return OnLengthChanged(); });
}

CString ParamDstRecordLength::GetName() const {
    if (*destination == 0.0f) return GetBaseTitle();
    return ParamDstDuration::GetName();
}

CString ParamDstRecordLength::ValueToText(const float& value) const {
    if (value == 0.0f) return recorder_param_texts::ManuallyStopped().Current();
    return ParamDstDuration::ValueToText(value);
}

CString ParamDstRecordLength::GetDescription() const {
    if (!spaceSource) return CString();
    std::uint64_t freeBytes = 0;
    std::int64_t freeTime = 0;
    spaceSource(freeBytes, freeTime);
    const long long seconds = freeTime / 10000000;
    const long long minutes = seconds / 60;
    const long long hours = minutes / 60;
    CString s;
    s.Format(L"%s: %llu MB / %02lld:%02lld:%02lld", recorder_param_texts::AvailableSpace().CurrentText(),
             static_cast<unsigned long long>(freeBytes / 1000000), hours, minutes % 60, seconds % 60);
    return s;
}

bool ParamDstRecordLength::OnLengthChanged() {
    if (!spaceSource) return true;
    std::uint64_t freeBytes = 0;
    std::int64_t freeTime = 0;
    spaceSource(freeBytes, freeTime);
    // Whole minutes; but less than one free minute is kept as its fraction,
    // since 0 would turn a bounded recording into one stopped only by hand.
    float available = static_cast<float>(freeTime / 600000000);
    if (available < 1.0f && freeTime > 0) available = static_cast<float>(static_cast<double>(freeTime) / 600000000.0);
    if (available < 0.0f) available = 0.0f;  // a source reporting a deficit leaves no room at all
    if (*destination > available) {
        Set(available);
        throw Exceptions::Text(recorder_param_texts::LengthShortened().Current(), 0);
    }
    return true;
}

// --- ParamDstStartOfRec

const std::vector<QM7_RecorderTrigger>& ParamDstStartOfRec::GetEnumValues() const {
    static const std::vector<QM7_RecorderTrigger> v{RecorderTriggerFreerun, RecorderTriggerExternal,
                                                    RecorderTriggerAmplitude};
    return v;
}

const std::vector<const TranslatableText*>& ParamDstStartOfRec::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> t{&recorder_param_texts::Freerun(), &recorder_param_texts::External(),
                                                        &recorder_param_texts::Amplitude()};
    return t;
}

// --- ParamDstPretrig

bool ParamDstPretrig::IsActive() const {
    return startOfRec && *startOfRec->GetDestination() != RecorderTriggerFreerun;
}

void ParamDstPretrig::Check(const float& value) const {
    ParamDstDuration::Check(value);
    check_less_or_eq(*this, value, 10.0f);
}

// --- ParamDstGroup

VariableList ParamDstGroup::GetAllowedValues() const {
    VariableList list;
    for (unsigned int g = 0;; ++g) {
        list.push_back(std::make_shared<VariableTemplate<unsigned int>>(g));
        if (g == maxGroup) break;
    }
    return list;
}

CString ParamDstGroup::ValueToText(const unsigned int& value) const {
    const wchar_t letter = static_cast<wchar_t>(static_cast<std::uint8_t>(L'A' + value));
    return CString(std::wstring(1, letter));
}

void ParamDstGroup::Check(const unsigned int& value) const { check_less_or_eq(*this, value, maxGroup); }

// --- ParamDstRecordChannel

CString ParamDstRecordChannel::GetName() const {
    CString name;
    switch (inputKind) {
    case 0: name = recorder_param_texts::Ac().Current(); break;
    case 1: name = recorder_param_texts::Dc().Current(); break;
    case 2: name = recorder_param_texts::Speed().Current(); break;
    // The message of an exception that names this parameter would ask this
    // name again; the refusal is therefore built without the name.
    default: throw Exceptions::UnknownConstrain(nullptr);
    }
    if (group && group->IsActive()) name += L" " + group->GetValueText();
    if (numbered) {
        CString number;
        number.Format(L"%u", static_cast<unsigned>(inputIndex) + 1u);
        name += number;
    }
    return name;
}

// --- ParamDstTrigLevel

CString ParamDstTrigLevel::GetName() const {
    return recorder_param_texts::TrigLevel().Current() + L" [" + unit.ToCString() + L"]";
}

void ParamDstTrigLevel::Check(const float& value) const {
    refuse_nan(this, value);
    if (value == 0.0f) throw Exceptions::InvalidValue(this);
}

}  // namespace k2210
