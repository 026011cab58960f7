// How a measurement combines successive blocks (averaging of scalar results,
// of spectral and band results, of spectra with time-synchronous averaging)
// and the time window a spectrum applies, with the shift and length of the
// transient and exponential windows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/signal/spectral.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace averaging_window_texts {
TranslatableText& AvgType();             // "Averaging"
TranslatableText& AvgTypeLinear();       // "linear"
TranslatableText& AvgTypePeakHold();     // "peak hold"
TranslatableText& AvgTypeExponential();  // "exponential"
TranslatableText& AvgTypeTimeSynchro();  // "time synchro"
TranslatableText& AvgTypeMaximum();      // "maximum"
TranslatableText& AvgTypeMinimum();      // "minimum"
TranslatableText& AvgTypeMedian();       // "median"
TranslatableText& Window();              // "Window"
TranslatableText& WinHanning();          // "hanning"
TranslatableText& WinRectangular();      // "rectangular"
TranslatableText& WinTransient();        // "transient"
TranslatableText& WinExponential();      // "exponential" (a word of its own)
TranslatableText& WinFlatTop();          // "flat top"
}  // namespace averaging_window_texts

enum SpecAveragingTypes : std::int32_t {
    SpecAvgLinear = 0,
    SpecAvgPeakHold = 1,
    SpecAvgExponential = 2,
};

enum SpecAveragingTypesEx : std::int32_t {
    SpecAvgExLinear = 0,
    SpecAvgExPeakHold = 1,
    SpecAvgExExponential = 2,
    SpecAvgExTimeSynchro = 3,
};

enum StatAveragingTypes : std::int32_t {
    StatAvgLinear = 0,
    StatAvgMaximum = 1,
    StatAvgMinimum = 2,
    StatAvgMedian = 3,
};

// The window kinds (SpecWindows) are those of core/signal/spectral.h.

class ParamDstStatAvg : public ParamDstEnum<StatAveragingTypes> {
public:
    explicit ParamDstStatAvg(std::int32_t* destination)
        : ParamDstEnum<StatAveragingTypes>(as_enum_field<StatAveragingTypes>(destination)) {}

    CString GetName() const override { return averaging_window_texts::AvgType().Current(); }
    StatAveragingTypes GetDefault() const override { return StatAvgLinear; }
    const std::vector<StatAveragingTypes>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// Exponential averaging only where the set allows it (the octave module);
// a stored exponential value still shows its text.
class ParamDstSpecAvg : public ParamDstEnum<SpecAveragingTypes> {
public:
    ParamDstSpecAvg(std::int32_t* destination, bool exponentialAllowed)
        : ParamDstEnum<SpecAveragingTypes>(as_enum_field<SpecAveragingTypes>(destination)),
          exponentialAllowed(exponentialAllowed) {}

    CString GetName() const override { return averaging_window_texts::AvgType().Current(); }
    SpecAveragingTypes GetDefault() const override { return SpecAvgLinear; }
    const std::vector<SpecAveragingTypes>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    const bool exponentialAllowed;
};

class ParamDstSpecAvgEx : public ParamDstEnum<SpecAveragingTypesEx> {
public:
    ParamDstSpecAvgEx(std::int32_t* destination, bool exponentialAllowed)
        : ParamDstEnum<SpecAveragingTypesEx>(as_enum_field<SpecAveragingTypesEx>(destination)),
          exponentialAllowed(exponentialAllowed) {}

    CString GetName() const override { return averaging_window_texts::AvgType().Current(); }
    SpecAveragingTypesEx GetDefault() const override { return SpecAvgExLinear; }
    const std::vector<SpecAveragingTypesEx>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    const bool exponentialAllowed;
};

// The window kind of a spectrum; a transient or exponential window also
// offers its shift and length (made anew on every call).
class ParamDstWindow : public ParamDstEnum<SpecWindows> {
public:
    // Acquisition time of one block in seconds.
    using TimeSource = std::function<double()>;

    ParamDstWindow(SpecWindowParam* window, const NumberFormat& format, TimeSource measurementTime)
        : ParamDstEnum<SpecWindows>(as_enum_field<SpecWindows>(&window->type)), window(window),
          numberFormat(format), measurementTime(std::move(measurementTime)) {}

    CString GetName() const override { return averaging_window_texts::Window().Current(); }
    ParamList GetSubParams() const override;
    SpecWindows GetDefault() const override { return WindowHanning; }
    const std::vector<SpecWindows>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    SpecWindowParam* const window;  // not owned
    const NumberFormat numberFormat;
    const TimeSource measurementTime;  // may be empty
};

}  // namespace k2210
