// How long and how many: the duration of density and min/max measurements,
// the integration time of the equivalent sound level, the length and shift of
// the transient and exponential windows, the number of samples (or triggers),
// the trigger-control switch, the block overlap and a threshold. The sample
// count follows the trigger switch; the window times follow the block duration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"
#include "core/units/unit.h"

namespace k2210 {

namespace time_count_texts {
TranslatableText& Duration();        // "Duration"
TranslatableText& Time();            // "Time" (of the equivalent sound level)
TranslatableText& HourShortcut();    // "h"
TranslatableText& MinuteShortcut();  // "m"
TranslatableText& SecondShortcut();  // "s"
TranslatableText& WinLength();       // "Length"
TranslatableText& WinShift();        // "Shift"
TranslatableText& Triggers();        // "Number of Triggers"
TranslatableText& Samples();         // "Samples"
TranslatableText& TriggerControl();  // "Trigger Control"
TranslatableText& Overlap();         // "Overlap"
TranslatableText& Threshold();       // "Threshold"
}  // namespace time_count_texts

// A duration in seconds, typed and shown as hh:mm[:ss].
class ParamDstDurationSeconds : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;

    int GetInputKind() const override { return 5; }
    CString GetName() const override;
    unsigned int GetDefault() const override { return 3600; }
    VariableList GetAllowedValues() const override;
    CString ValueToText(const unsigned int& value) const override;
    unsigned int TextToValue(const CString& text) const override;
    void Check(const unsigned int& value) const override;

    static constexpr unsigned int kMin = 10;
    static constexpr unsigned int kMax = 3600000;
};

class ParamDstTime : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;

    CString GetName() const override;
    int GetDefault() const override { return 1; }
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
    void Check(const int& value) const override;
};

// Window length and shift in ms; bounded by the duration of one block (s)
// when the window parameter gives one.
class ParamDstLength : public ParamDstUFloatTempl<float> {
public:
    ParamDstLength(float* destination, const NumberFormat& format, std::function<double()> blockTimeSource)
        : ParamDstUFloatTempl<float>(destination, format), blockTimeSource(std::move(blockTimeSource)) {}

    CString GetName() const override;
    float GetDefault() const override;
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
    void Check(const float& value) const override;

    std::function<double()> blockTimeSource;  // may be empty
};

class ParamDstShift : public ParamDstUFloatTempl<float> {
public:
    ParamDstShift(float* destination, const NumberFormat& format, std::function<double()> blockTimeSource)
        : ParamDstUFloatTempl<float>(destination, format), blockTimeSource(std::move(blockTimeSource)) {}

    CString GetName() const override;
    float GetDefault() const override { return 0.0f; }
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
    void Check(const float& value) const override;

    std::function<double()> blockTimeSource;  // may be empty
};

class ParamDstTrigControl : public ParamDstBoolOnOff {
public:
    ParamDstTrigControl(bool* destination, bool enabled) : ParamDstBoolOnOff(destination), enabled(enabled) {}

    CString GetName() const override { return time_count_texts::TriggerControl().Current(); }
    bool IsActive() const override { return enabled || *destination; }
    bool AcceptsUserValue() const override { return false; }
    bool GetDefault() const override { return false; }
    void Check(const bool& value) const override;

    bool enabled;  // trigger control is possible for this measurement
};

// The number of samples of a time signal, or of triggers when the
// measurement is trigger-controlled.
class ParamDstNumSamples : public ParamDstInt32Common {
public:
    struct Config {
        int listSelector = 0;                   // 0 up to 65536, 1 up to 8388608
        std::function<double()> durationSource;  // signal duration in s; may be empty
        bool offersUser = false;
    };

    ParamDstNumSamples(int* destination, const Config& config, std::shared_ptr<ParamDstTrigControl> triggerControl);

    CString GetName() const override;
    CString GetHint() const override;
    CString GetDescription() const override;
    int GetDefault() const override;
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return !IsTriggered() && offersUser; }
    void Check(const int& value) const override;

    bool IsTriggered() const { return triggerControl && *triggerControl->GetDestination(); }
    const std::vector<int>& SampleCounts() const;
    // Listener on the trigger control: the default of the new mode.
    bool OnTriggerControlChanged();

    int listSelector;
    std::function<double()> durationSource;
    bool offersUser;
    std::shared_ptr<ParamDstTrigControl> triggerControl;  // may be empty

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the trigger control's listener holds it weakly
};

// Block overlap in percent.
class ParamDstOverlap : public ParamDstTemplate<unsigned char> {
public:
    ParamDstOverlap(unsigned char* destination, bool enabled)
        : ParamDstTemplate<unsigned char>(destination), enabled(enabled) {}

    CString GetName() const override { return time_count_texts::Overlap().Current(); }
    bool IsEditable() const override { return enabled; }
    bool AcceptsUserValue() const override { return false; }
    unsigned char GetDefault() const override { return 0; }
    VariableList GetAllowedValues() const override;
    CString ValueToText(const unsigned char& value) const override;
    unsigned char TextToValue(const CString& text) const override;
    void Check(const unsigned char& value) const override;

    bool enabled;  // overlap can be set for this measurement
};

// A threshold stored in one unit and shown in another.
class ParamDstTreshold : public ParamDstValueWithUnitTempl<float> {
public:
    ParamDstTreshold(float* destination, const NumberFormat& format, const Unit& storedUnit, const Unit& displayUnit);

    CString GetName() const override;
    float GetDefault() const override;
    VariableList GetAllowedValues() const override;
    void Check(const float&) const override {}
};

}  // namespace k2210
