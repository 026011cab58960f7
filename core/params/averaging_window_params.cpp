#include "core/params/averaging_window_params.h"

#include <memory>

#include "core/params/time_count_params.h"

namespace k2210 {

namespace averaging_window_texts {
TranslatableText& AvgType() { static TranslatableText t(L"Averaging"); return t; }
TranslatableText& AvgTypeLinear() { static TranslatableText t(L"linear"); return t; }
TranslatableText& AvgTypePeakHold() { static TranslatableText t(L"peak hold"); return t; }
TranslatableText& AvgTypeExponential() { static TranslatableText t(L"exponential"); return t; }
TranslatableText& AvgTypeTimeSynchro() { static TranslatableText t(L"time synchro"); return t; }
TranslatableText& AvgTypeMaximum() { static TranslatableText t(L"maximum"); return t; }
TranslatableText& AvgTypeMinimum() { static TranslatableText t(L"minimum"); return t; }
TranslatableText& AvgTypeMedian() { static TranslatableText t(L"median"); return t; }
TranslatableText& Window() { static TranslatableText t(L"Window"); return t; }
TranslatableText& WinHanning() { static TranslatableText t(L"hanning"); return t; }
TranslatableText& WinRectangular() { static TranslatableText t(L"rectangular"); return t; }
TranslatableText& WinTransient() { static TranslatableText t(L"transient"); return t; }
TranslatableText& WinExponential() { static TranslatableText t(L"exponential"); return t; }
TranslatableText& WinFlatTop() { static TranslatableText t(L"flat top"); return t; }
}  // namespace averaging_window_texts

namespace t = averaging_window_texts;

const std::vector<StatAveragingTypes>& ParamDstStatAvg::GetEnumValues() const {
    static const std::vector<StatAveragingTypes> values{StatAvgLinear, StatAvgMaximum, StatAvgMinimum, StatAvgMedian};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstStatAvg::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::AvgTypeLinear(), &t::AvgTypeMaximum(),
                                                            &t::AvgTypeMinimum(), &t::AvgTypeMedian()};
    return texts;
}

const std::vector<SpecAveragingTypes>& ParamDstSpecAvg::GetEnumValues() const {
    static const std::vector<SpecAveragingTypes> full{SpecAvgLinear, SpecAvgPeakHold, SpecAvgExponential};
    static const std::vector<SpecAveragingTypes> plain{SpecAvgLinear, SpecAvgPeakHold};
    return exponentialAllowed ? full : plain;
}

const std::vector<const TranslatableText*>& ParamDstSpecAvg::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::AvgTypeLinear(), &t::AvgTypePeakHold(),
                                                            &t::AvgTypeExponential()};
    return texts;
}

const std::vector<SpecAveragingTypesEx>& ParamDstSpecAvgEx::GetEnumValues() const {
    static const std::vector<SpecAveragingTypesEx> full{SpecAvgExLinear, SpecAvgExPeakHold, SpecAvgExExponential,
                                                        SpecAvgExTimeSynchro};
    static const std::vector<SpecAveragingTypesEx> plain{SpecAvgExLinear, SpecAvgExPeakHold, SpecAvgExTimeSynchro};
    return exponentialAllowed ? full : plain;
}

const std::vector<const TranslatableText*>& ParamDstSpecAvgEx::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::AvgTypeLinear(), &t::AvgTypePeakHold(),
                                                            &t::AvgTypeExponential(), &t::AvgTypeTimeSynchro()};
    return texts;
}

ParamList ParamDstWindow::GetSubParams() const {
    const std::int32_t kind = window->type;
    if (kind != WindowTransient && kind != WindowExponential) return {};
    return {std::make_shared<ParamDstShift>(&window->shift_ms, numberFormat, measurementTime),
            std::make_shared<ParamDstLength>(&window->length_ms, numberFormat, measurementTime)};
}

const std::vector<SpecWindows>& ParamDstWindow::GetEnumValues() const {
    static const std::vector<SpecWindows> values{WindowHanning, WindowRectangular, WindowTransient,
                                                 WindowExponential, WindowFlatTop};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstWindow::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::WinHanning(), &t::WinRectangular(),
                                                            &t::WinTransient(), &t::WinExponential(),
                                                            &t::WinFlatTop()};
    return texts;
}

}  // namespace k2210
