// The recorder's settings as parameters: the record length and the pretrigger
// (time spans kept in minutes, shown in minutes or seconds), how recording
// starts, one switch per recorded input, the input group and the amplitude
// trigger level. The rate is ParamDstFsRecord; the trigger channel is a
// channel parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"
#include "core/units/unit.h"

namespace k2210 {

namespace recorder_param_texts {
TranslatableText& Length();            // "Length"
TranslatableText& Pretrig();           // "Pretrig[minutes]"
TranslatableText& StartOfRec();        // "Start of Rec"
TranslatableText& Freerun();           // "freerun"
TranslatableText& External();          // "external"
TranslatableText& Amplitude();         // "amplitude"
TranslatableText& ManuallyStopped();   // "manually stopped": a length of 0
TranslatableText& Group();             // "Group"
TranslatableText& TrigLevel();         // "Ampl Trig Level"
TranslatableText& Ac();                // "AC"
TranslatableText& Dc();                // "DC"
TranslatableText& Speed();             // "Speed"
TranslatableText& AvailableSpace();    // "Available space" (bound to no catalogue entry)
TranslatableText& LengthShortened();   // "Required length shortened!" (bound to no catalogue entry)
}  // namespace recorder_param_texts

enum QM7_RecorderTrigger : std::int32_t {
    RecorderTriggerFreerun = 0,
    RecorderTriggerExternal = 1,
    RecorderTriggerAmplitude = 2,
};

// A time span kept in minutes; the record field that `timeUnit` points to
// says whether it is shown in minutes (0) or seconds (1).
class ParamDstDuration : public ParamDstUFloatTempl<float> {
public:
    ParamDstDuration(float* destination, const NumberFormat& format, std::int32_t* timeUnit)
        : ParamDstUFloatTempl<float>(destination, format), timeUnit(timeUnit) {}

    virtual CString GetBaseTitle() const = 0;

    CString GetName() const override;
    CString GetTitle(const Variable& item) const override;
    VariableList GetAllowedValues() const override;
    bool IsCurrent(const Variable& item) const override;
    void SetFromUserText(const CString& text, const Variable& item) override;
    CString ValueToText(const float& value) const override;
    float TextToValue(const CString& text) const override;
    float GetDefault() const override { return 0.0f; }
    void Check(const float& value) const override;

    bool InSeconds() const { return timeUnit != nullptr && *timeUnit == 1; }

    std::int32_t* timeUnit;  // not owned; may be null (minutes)
};

// The free storage (bytes) and the recording time it allows (100 ns units).
using RecorderSpaceSource = std::function<void(std::uint64_t& freeBytes, std::int64_t& freeTime)>;

// 0 records until stopped by hand. A length beyond the free space is cut to
// it, stored, and reported with a warning.
class ParamDstRecordLength : public ParamDstDuration {
public:
    ParamDstRecordLength(float* destination, std::int32_t* timeUnit, const NumberFormat& format,
                         RecorderSpaceSource spaceSource);

    CString GetBaseTitle() const override { return recorder_param_texts::Length().Current(); }
    CString GetName() const override;
    CString ValueToText(const float& value) const override;
    CString GetDescription() const override;

    // Listener on itself.
    bool OnLengthChanged();

    RecorderSpaceSource spaceSource;  // may be empty
};

class ParamDstStartOfRec : public ParamDstEnum<QM7_RecorderTrigger> {
public:
    using ParamDstEnum<QM7_RecorderTrigger>::ParamDstEnum;

    CString GetName() const override { return recorder_param_texts::StartOfRec().Current(); }
    QM7_RecorderTrigger GetDefault() const override { return RecorderTriggerFreerun; }
    const std::vector<QM7_RecorderTrigger>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// Pretrigger in minutes, 0 to 10; shown only when recording waits for a trigger.
class ParamDstPretrig : public ParamDstDuration {
public:
    ParamDstPretrig(float* destination, const NumberFormat& format, std::int32_t* timeUnit,
                    std::shared_ptr<ParamDstStartOfRec> startOfRec)
        : ParamDstDuration(destination, format, timeUnit), startOfRec(std::move(startOfRec)) {}

    CString GetBaseTitle() const override { return recorder_param_texts::Pretrig().Current(); }
    bool IsActive() const override;
    void Check(const float& value) const override;

    std::shared_ptr<ParamDstStartOfRec> startOfRec;  // may be empty (then as freerun)
};

class ParamDstGroup : public ParamDstUInt32Common {
public:
    ParamDstGroup(unsigned int* destination, unsigned int maxGroup)
        : ParamDstUInt32Common(destination), maxGroup(maxGroup) {}

    CString GetName() const override { return recorder_param_texts::Group().Current(); }
    bool IsActive() const override { return maxGroup > 0 || *destination != 0; }
    bool AcceptsUserValue() const override { return false; }
    unsigned int GetDefault() const override { return 0; }
    VariableList GetAllowedValues() const override;
    // One capital letter: A for 0, B for 1...
    CString ValueToText(const unsigned int& value) const override;
    void Check(const unsigned int& value) const override;

    unsigned int maxGroup;
};

// Whether one input is recorded.
class ParamDstRecordChannel : public ParamDstBoolOnOff {
public:
    struct Config {
        int inputKind = 0;            // 0 AC, 1 DC, 2 speed
        std::uint8_t inputIndex = 0;  // 0-based, group offset included
        bool numbered = false;
    };

    ParamDstRecordChannel(bool* destination, const Config& config, std::shared_ptr<ParamDstGroup> group)
        : ParamDstBoolOnOff(destination), inputKind(config.inputKind), inputIndex(config.inputIndex),
          numbered(config.numbered), group(std::move(group)) {}

    CString GetName() const override;
    bool GetDefault() const override { return false; }

    int inputKind;
    std::uint8_t inputIndex;
    bool numbered;
    std::shared_ptr<ParamDstGroup> group;  // may be empty
};

// The amplitude that starts a recording, in the unit of the trigger input.
class ParamDstTrigLevel : public ParamDstUFloatTempl<float> {
public:
    ParamDstTrigLevel(float* destination, const NumberFormat& format, const Unit& unit)
        : ParamDstUFloatTempl<float>(destination, format), unit(unit) {}

    CString GetName() const override;
    float GetDefault() const override { return 1.0f; }
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
    void Check(const float& value) const override;

    Unit unit;
};

}  // namespace k2210
