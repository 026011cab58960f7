#include "core/params/time_count_params.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "core/num/number_parsing.h"
#include "core/num/significant_format.h"
#include "core/params/nan_refusal.h"
#include "core/params/param_texts.h"
#include "core/text/text_operations.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace time_count_texts {
TranslatableText& Duration() { static TranslatableText t(L"Duration"); return t; }
TranslatableText& Time() { static TranslatableText t(L"Time"); return t; }
TranslatableText& HourShortcut() { static TranslatableText t(L"h", L"shortcut for hour (one letter)"); return t; }
TranslatableText& MinuteShortcut() { static TranslatableText t(L"m", L"shortcut for minute (one letter)"); return t; }
TranslatableText& SecondShortcut() { static TranslatableText t(L"s", L"shortcut for second(one letter)"); return t; }
TranslatableText& WinLength() { static TranslatableText t(L"Length"); return t; }
TranslatableText& WinShift() { static TranslatableText t(L"Shift"); return t; }
TranslatableText& Triggers() { static TranslatableText t(L"Number of Triggers"); return t; }
TranslatableText& Samples() { static TranslatableText t(L"Samples"); return t; }
TranslatableText& TriggerControl() { static TranslatableText t(L"Trigger Control"); return t; }
TranslatableText& Overlap() { static TranslatableText t(L"Overlap"); return t; }
TranslatableText& Threshold() { static TranslatableText t(L"Threshold"); return t; }
}  // namespace time_count_texts

// --- ParamDstDurationSeconds

CString ParamDstDurationSeconds::GetName() const {
    const CString h = time_count_texts::HourShortcut().Current();
    const CString m = time_count_texts::MinuteShortcut().Current();
    CString pattern = h + h + L":" + m + m;
    if (*destination % 60 != 0) {
        const CString s = time_count_texts::SecondShortcut().Current();
        pattern += L":" + s + s;
    }
    return time_count_texts::Duration().Current() + L" [" + pattern + L"]";
}

VariableList ParamDstDurationSeconds::GetAllowedValues() const {
    const std::vector<unsigned int> values{3600, 10800, 21600};
    return MakeChoiceList(values.begin(), values.end(), true);
}

CString ParamDstDurationSeconds::ValueToText(const unsigned int& value) const {
    const unsigned int hours = value / 3600, minutes = value / 60 % 60, seconds = value % 60;
    CString s;
    if (seconds != 0) s.Format(L"%02u:%02u:%02u", hours, minutes, seconds);
    else s.Format(L"%02u:%02u", hours, minutes);
    return s;
}

unsigned int ParamDstDurationSeconds::TextToValue(const CString& text) const {
    // The sum is taken in 64 bits: a duration too long for 32 bits is refused
    // as too long, never wrapped into a short one.
    const std::uint64_t total = param_text_to_duration_seconds(text.str(), this);
    if (total > std::numeric_limits<unsigned int>::max()) throw Exceptions::MustBeLessOrEq(this, ValueToText(kMax));
    return static_cast<unsigned int>(total);
}

void ParamDstDurationSeconds::Check(const unsigned int& value) const {
    check_less_or_eq(*this, value, kMax);
    check_greater_or_eq(*this, value, kMin);
}

// --- ParamDstTime

CString ParamDstTime::GetName() const {
    return label_with_unit(time_count_texts::Time().Current(), param_texts::Seconds().Current());
}

void ParamDstTime::Check(const int& value) const {
    check_greater_or_eq(*this, value, 1);
    check_less(*this, value, 100000);
}

// --- ParamDstLength, ParamDstShift

CString ParamDstLength::GetName() const { return time_count_texts::WinLength().Current() + L" [ms]"; }

float ParamDstLength::GetDefault() const {
    return blockTimeSource ? static_cast<float>(blockTimeSource() * 100.0) : 10.0f;
}

void ParamDstLength::Check(const float& value) const {
    if (!blockTimeSource) return;
    refuse_nan(this, value);
    const float blockMs = static_cast<float>(blockTimeSource() * 1000.0);
    check_greater(*this, value, 0.0f);
    check_less(*this, value, blockMs);
}

CString ParamDstShift::GetName() const { return time_count_texts::WinShift().Current() + L" [ms]"; }

void ParamDstShift::Check(const float& value) const {
    if (!blockTimeSource) return;
    refuse_nan(this, value);
    const float blockMs = static_cast<float>(blockTimeSource() * 1000.0);
    check_greater(*this, value, -blockMs);
    check_less(*this, value, blockMs);
}

// --- ParamDstTrigControl

void ParamDstTrigControl::Check(const bool& value) const {
    if (value && !enabled) throw Exceptions::InvalidValue(this);
}

// --- ParamDstNumSamples

namespace {

const std::vector<int>& trigger_counts() {
    static const std::vector<int> v{1, 2, 4, 8, 16};
    return v;
}

}  // namespace

ParamDstNumSamples::ParamDstNumSamples(int* destination, const Config& config,
                                       std::shared_ptr<ParamDstTrigControl> trigger)
    : ParamDstInt32Common(destination), listSelector(config.listSelector), durationSource(config.durationSource),
      offersUser(config.offersUser), triggerControl(std::move(trigger)) {
    if (!triggerControl) return;
    std::weak_ptr<int> alive = alive_;
    triggerControl->AddListener([alive, this](const bool&, const bool&) {
        if (alive.expired()) return true;
        return OnTriggerControlChanged();
    });
}

const std::vector<int>& ParamDstNumSamples::SampleCounts() const {
    static const std::vector<int> shortList{64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
    static const std::vector<int> longList{64,    128,    256,    512,     1024,    2048,    4096,    8192,   16384,
                                           32768, 65536,  131072, 262144,  524288,  1048576, 2097152, 4194304,
                                           8388608};
    return listSelector == 1 ? longList : shortList;
}

CString ParamDstNumSamples::GetName() const {
    return IsTriggered() ? time_count_texts::Triggers().Current() : time_count_texts::Samples().Current();
}

CString ParamDstNumSamples::GetHint() const { return IsTriggered() ? CString(L"T") : CString(L"NS"); }

int ParamDstNumSamples::GetDefault() const { return IsTriggered() ? 4 : 4096; }

VariableList ParamDstNumSamples::GetAllowedValues() const {
    if (IsTriggered()) return MakeChoiceList(trigger_counts().rbegin(), trigger_counts().rend(), false);
    const std::vector<int>& counts = SampleCounts();
    return MakeChoiceList(counts.rbegin(), counts.rend(), offersUser);
}

void ParamDstNumSamples::Check(const int& value) const {
    if (IsTriggered()) {
        check_greater_or_eq(*this, value, trigger_counts().front());
        check_less_or_eq(*this, value, trigger_counts().back());
        return;
    }
    const std::vector<int>& counts = SampleCounts();
    if (!offersUser) {
        for (int c : counts)
            if (c == value) return;
        throw Exceptions::InvalidValue(this);
    }
    check_greater_or_eq(*this, value, counts.front());
    check_less_or_eq(*this, value, counts.back() * 32);
}

CString ParamDstNumSamples::GetDescription() const {
    if (IsTriggered() || !durationSource) return CString();
    const double d = durationSource();
    if (!(d > 0.0)) return CString();
    std::wostringstream os;
    print_duration(os, DurationValue{d, 3});
    return L"t = " + CString(os.str());
}

bool ParamDstNumSamples::OnTriggerControlChanged() {
    Set(GetDefault());
    return true;
}

// --- ParamDstOverlap

VariableList ParamDstOverlap::GetAllowedValues() const {
    const std::vector<unsigned char> values{0, 25, 50, 75};
    return MakeChoiceList(values.begin(), values.end(), false);
}

CString ParamDstOverlap::ValueToText(const unsigned char& value) const {
    CString s;
    s.Format(L"%u%%", enabled ? static_cast<unsigned>(value) : 0u);
    return s;
}

unsigned char ParamDstOverlap::TextToValue(const CString& text) const {
    try {
        return text_to_uchar(text.str());
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(this);
    }
}

void ParamDstOverlap::Check(const unsigned char& value) const {
    check_less_or_eq(*this, value, static_cast<unsigned char>(75));
}

// --- ParamDstTreshold

namespace {

struct ShownScale {
    float scale = 1.0f;
    float offset = 0.0f;
};

ShownScale shown_scale(const Unit& stored, const Unit& shown) {
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(stored, shown, factor, offset)) return {};
    return {static_cast<float>(factor), static_cast<float>(offset)};
}

}  // namespace

ParamDstTreshold::ParamDstTreshold(float* destination, const NumberFormat& format, const Unit& storedUnit,
                                   const Unit& displayUnit)
    : ParamDstValueWithUnitTempl<float>(destination, format, shown_scale(storedUnit, displayUnit).scale,
                                        shown_scale(storedUnit, displayUnit).offset, displayUnit.ToCString()) {}

CString ParamDstTreshold::GetName() const {
    return label_with_unit(time_count_texts::Threshold().Current(), unitText);
}

float ParamDstTreshold::GetDefault() const { return std::numeric_limits<float>::infinity(); }

VariableList ParamDstTreshold::GetAllowedValues() const {
    const std::vector<float> values{0.0f};
    return MakeChoiceList(values.begin(), values.end(), true);
}

}  // namespace k2210
