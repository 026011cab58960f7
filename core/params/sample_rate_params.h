// How fast a measurement samples and the single frequencies it works at: the
// rate of ordinary measurements (following the upper band edge, or chosen
// freely for oversampling), of the Vorn types and of recordings, the centre of
// a zoom spectrum, the fixed frequency (or machine speed) of amplitude-and-
// phase measurements, and standard or fast sampling. The rate and the upper
// edge follow each other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/params/band_edge_params.h"
#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace sample_rate_texts {
TranslatableText& SamplingFreq();     // "Sampling Freq"
TranslatableText& VornSampling();     // "Vorn Sampling"
TranslatableText& ByFmax();           // "by fmax"
TranslatableText& Oversampling();     // "oversampling"
TranslatableText& CenterFreq();       // "Center Freq"
TranslatableText& Frequency();        // "Frequency"
TranslatableText& Speed();            // "speed": a frequency of 0 follows the machine speed
TranslatableText& FrequencyRange();   // "Frequency Range"
TranslatableText& Sampling();         // "Sampling"
TranslatableText& SamplingStandard(); // "standard"
TranslatableText& SamplingFast();     // "fast"
}  // namespace sample_rate_texts

enum Sampling : std::int32_t { SamplingStandard = 0, SamplingFast = 1 };

// The sampling rate of ordinary measurements; 0 means "by fmax": the rate
// follows the upper edge. With `independent` the user may oversample.
class ParamDstFs : public ParamDstFreqTempl<float> {
public:
    ParamDstFs(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool independent,
               FloatParamPtr upperEdge);

    CString GetName() const override;
    CString GetHint() const override { return L"FS"; }
    bool IsEditable() const override;
    CString GetValueText() const override;
    CString ValueToText(const float& value) const override;
    CString GetDescription() const override;
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return false; }
    float GetDefault() const override { return 0.0f; }
    void Check(const float& value) const override;

    // Validator on this rate: lowers the upper edge to what the new rate carries.
    bool OnFsChanging(float rate);
    // Listener on the upper edge.
    bool OnUpperEdgeChanged(float newEdge, float oldEdge);

    static const std::vector<float>& Rates();

    bool independent;
    FloatParamPtr upperEdge;  // may be empty

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the upper edge's listener holds it weakly
};

class ParamDstFsVorn : public ParamDstFreqTempl<float> {
public:
    ParamDstFsVorn(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool showRange)
        : ParamDstFreqTempl<float>(destination, format, unit), showRange(showRange) {}

    CString GetName() const override;
    CString GetHint() const override { return L"VORN FS"; }
    CString GetDescription() const override;
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return false; }
    float GetDefault() const override { return 1024.0f; }
    void Check(const float& value) const override;

    bool showRange;
};

class ParamDstFsRecord : public ParamDstFreqTempl<int> {
public:
    ParamDstFsRecord(int* destination, const NumberFormat& format, const FrequencyUnit& unit)
        : ParamDstFreqTempl<int>(destination, format, unit) {}

    CString GetName() const override;
    CString GetDescription() const override;
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return false; }
    int GetDefault() const override { return 65536; }
    void Check(const int& value) const override;
};

class ParamDstCenterFreq : public ParamDstFreqTempl<float> {
public:
    ParamDstCenterFreq(float* destination, const NumberFormat& format, const FrequencyUnit& unit,
                       std::function<double()> nearestSource)
        : ParamDstFreqTempl<float>(destination, format, unit), nearestSource(std::move(nearestSource)) {}

    CString GetName() const override;
    CString GetHint() const override { return L"FC"; }
    CString GetDescription() const override;
    VariableList GetAllowedValues() const override;
    float GetDefault() const override { return 6400.0f; }
    void Check(const float& value) const override;

    std::function<double()> nearestSource;  // the nearest centre the settings can realise; may be empty
};

// A fixed frequency; 0 follows the machine speed.
class ParamDstFrequency : public ParamDstFreqTempl<double> {
public:
    ParamDstFrequency(double* destination, const NumberFormat& format, const FrequencyUnit& unit)
        : ParamDstFreqTempl<double>(destination, format, unit) {}

    CString GetName() const override;
    CString GetHint() const override;
    CString ValueToText(const double& value) const override;
    VariableList GetAllowedValues() const override;
    double GetDefault() const override { return 0.0; }
    void Check(const double& value) const override;
};

class ParamDstSampling : public ParamDstEnum<Sampling> {
public:
    ParamDstSampling(Sampling* destination, bool fastAllowed)
        : ParamDstEnum<Sampling>(destination), fastAllowed(fastAllowed) {}

    CString GetName() const override { return sample_rate_texts::Sampling().Current(); }
    // A stored fast value stays visible where fast is not offered.
    bool IsActive() const override { return fastAllowed || *destination == SamplingFast; }
    Sampling GetDefault() const override { return SamplingStandard; }
    const std::vector<Sampling>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
    void Check(const Sampling& value) const override;

    bool fastAllowed;
};

}  // namespace k2210
