// The lower and upper edges of a measurement's frequency band and the range
// of spectra: one family of frequency parameters. Each leaf fixes its name,
// its standard values, the free range it accepts when the user types a value,
// whether 0 (no filter) passes, and its default. An upper edge that knows the
// lower edge of the same band keeps the two apart whichever one changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"
#include "core/units/unit.h"

namespace k2210 {

namespace band_edge_texts {
TranslatableText& AccFmin();     // "Acc fmin"
TranslatableText& VelFmin();     // "Vel fmin"
TranslatableText& BandFmin();    // "Band fmin"
TranslatableText& BandFmax();    // "Band fmax"
TranslatableText& DemodFmin();   // "DEMOD fmin"
TranslatableText& DemodFmax();   // "DEMOD fmax"
TranslatableText& Range();       // "Range"
TranslatableText& None();        // "none": a lower or upper edge of 0
TranslatableText& LowSpeed();    // "low speed"
TranslatableText& Integrator();  // "integrator" (bound to no catalogue entry)
}  // namespace band_edge_texts

using FloatParamPtr = std::shared_ptr<ParamDstTemplate<float>>;

class ParamDstFilterFreq : public ParamDstFreqTempl<float> {
public:
    ParamDstFilterFreq(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber)
        : ParamDstFreqTempl<float>(destination, format, unit), zeroAsNumber(zeroAsNumber) {}

    // 0 reads "none" unless it is written as a number.
    CString ValueToText(const float& value) const override;

    bool zeroAsNumber;

protected:
    // "<title> [<unit>]"; a unit without a name shows "???".
    CString TitleWithUnit(const TranslatableText& title) const;
};

// Lower edges. The unit parameter of the same set, with the units its inputs
// deliver, tells whether an edge of 0 leaves an integration without a filter.
class ParamDstFmin : public ParamDstFilterFreq {
public:
    ParamDstFmin(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                 std::shared_ptr<ParamDstTemplate<Unit>> unitParam, std::vector<const Unit*> inputUnits)
        : ParamDstFilterFreq(destination, format, unit, zeroAsNumber), unitParam(std::move(unitParam)),
          inputUnits(std::move(inputUnits)) {}

    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;
    virtual const std::vector<float>& GetStandardValues() const = 0;
    virtual bool OffersUserValue() const = 0;
    virtual bool AcceptsZero() const = 0;

    CString GetHint() const override { return L"Bmin"; }
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return OffersUserValue(); }
    void Check(const float& value) const override;
    CString GetDescription() const override;

    std::shared_ptr<ParamDstTemplate<Unit>> unitParam;  // may be empty
    std::vector<const Unit*> inputUnits;                // not owned; null entries need no integration
};

// Upper edges and ranges.
class ParamDstFmax : public ParamDstFilterFreq {
public:
    ParamDstFmax(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                 FloatParamPtr lowerEdge);

    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;
    virtual const std::vector<float>& GetStandardValues() const = 0;
    virtual bool OffersUserValue() const = 0;
    virtual bool ToleratesUserValue() const = 0;
    virtual bool AcceptsZero() const = 0;

    CString GetHint() const override { return L"Bmax"; }
    VariableList GetAllowedValues() const override;
    bool AcceptsUserValue() const override { return OffersUserValue(); }
    void Check(const float& value) const override;

    // Validator on the lower edge: refuses a lower edge at or above this one.
    bool OnLowerLimitChanging(float newLower);

    FloatParamPtr lowerEdge;  // may be empty

private:
    // The validator on the lower edge holds only a weak reference to this, so
    // it neither keeps this parameter alive nor calls it once it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// An upper edge that shows the sampling rate of its measurement.
class ParamDstFmaxWithFs : public ParamDstFmax {
public:
    ParamDstFmaxWithFs(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                       FloatParamPtr lowerEdge, std::function<int()> sampleRateSource)
        : ParamDstFmax(destination, format, unit, zeroAsNumber, std::move(lowerEdge)),
          sampleRateSource(std::move(sampleRateSource)) {}

    CString GetDescription() const override;

    std::function<int()> sampleRateSource;  // Hz; may be empty
};

// --- lower edges

class ParamDstAccFmin : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::AccFmin()); }
    CString GetHint() const override { return CString(); }
    float GetDefault() const override { return 500.0f; }
    float GetMinValue() const override { return 1.0f; }
    float GetMaxValue() const override { return 12800.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstVelFmin : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::VelFmin()); }
    CString GetHint() const override { return CString(); }
    float GetDefault() const override { return 10.0f; }
    float GetMinValue() const override { return 1.0f; }
    float GetMaxValue() const override { return 10.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return false; }
};

class ParamDstHighpass : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmin()); }
    float GetDefault() const override { return 10.0f; }
    float GetMinValue() const override { return 1.0f; }
    float GetMaxValue() const override { return 75000.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstHighpassVorn : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmin()); }
    float GetDefault() const override { return 500.0f; }
    float GetMinValue() const override { return 0.0f; }
    float GetMaxValue() const override { return 25500.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstHighpassEnv : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::DemodFmin()); }
    float GetDefault() const override { return 500.0f; }
    float GetMinValue() const override { return 0.0f; }
    float GetMaxValue() const override { return 75000.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return false; }
};

// Takes no unit parameter: its description never names an integrator.
class ParamDstHighpassVfdBearing : public ParamDstFmin {
public:
    ParamDstHighpassVfdBearing(float* destination, const NumberFormat& format, const FrequencyUnit& unit,
                               bool zeroAsNumber)
        : ParamDstFmin(destination, format, unit, zeroAsNumber, nullptr, {}) {}
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmin()); }
    float GetDefault() const override { return 500.0f; }
    float GetMinValue() const override { return 0.0f; }
    float GetMaxValue() const override { return 25500.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

// --- upper edges and ranges

class ParamDstLowpass : public ParamDstFmax {
public:
    ParamDstLowpass(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                    bool offersUser, FloatParamPtr lowerEdge)
        : ParamDstFmax(destination, format, unit, zeroAsNumber, std::move(lowerEdge)), offersUser(offersUser) {}
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmax()); }
    float GetDefault() const override { return 1000.0f; }
    float GetMinValue() const override { return 25.0f; }
    float GetMaxValue() const override { return 90000.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return offersUser; }
    bool ToleratesUserValue() const override { return false; }
    bool AcceptsZero() const override { return true; }

    bool offersUser;
};

class ParamDstLowpassEnv : public ParamDstFmaxWithFs {
public:
    ParamDstLowpassEnv(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                       bool offersUser, FloatParamPtr lowerEdge, std::function<int()> sampleRateSource)
        : ParamDstFmaxWithFs(destination, format, unit, zeroAsNumber, std::move(lowerEdge),
                             std::move(sampleRateSource)),
          offersUser(offersUser) {}
    CString GetName() const override { return TitleWithUnit(band_edge_texts::DemodFmax()); }
    float GetDefault() const override { return 25600.0f; }
    float GetMinValue() const override { return 25.0f; }
    float GetMaxValue() const override { return 90000.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return offersUser; }
    bool ToleratesUserValue() const override { return false; }
    bool AcceptsZero() const override { return false; }

    bool offersUser;
};

// The upper edge of an order spectrum: shows the lowest machine speed it can
// resolve. Has no lower edge.
class ParamDstLowpassOrdSpec : public ParamDstFmax {
public:
    ParamDstLowpassOrdSpec(float* destination, const NumberFormat& format, const FrequencyUnit& unit,
                           bool zeroAsNumber, const FrequencyUnit& speedUnit, std::function<double()> lowestSpeedSource)
        : ParamDstFmax(destination, format, unit, zeroAsNumber, nullptr), speedUnit(speedUnit),
          lowestSpeedSource(std::move(lowestSpeedSource)) {}
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmax()); }
    CString GetDescription() const override;
    float GetDefault() const override { return 3200.0f; }
    float GetMinValue() const override { return 25.0f; }
    float GetMaxValue() const override { return 90000.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return false; }
    bool ToleratesUserValue() const override { return false; }
    bool AcceptsZero() const override { return false; }

    FrequencyUnit speedUnit;
    std::function<double()> lowestSpeedSource;  // Hz; may be empty
};

class ParamDstLowpassVfdBearing : public ParamDstFmaxWithFs {
public:
    using ParamDstFmaxWithFs::ParamDstFmaxWithFs;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::BandFmax()); }
    float GetDefault() const override { return 25600.0f; }
    float GetMinValue() const override { return 25.0f; }
    float GetMaxValue() const override { return 25600.0f; }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return true; }
    bool ToleratesUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstRange : public ParamDstFmaxWithFs {
public:
    using ParamDstFmaxWithFs::ParamDstFmaxWithFs;
    CString GetName() const override { return TitleWithUnit(band_edge_texts::Range()); }
    CString GetKey() const override { return L"range[Hz]"; }
    float GetDefault() const override { return 1600.0f; }
    float GetMinValue() const override { return GetStandardValues().back(); }
    float GetMaxValue() const override { return GetStandardValues().front(); }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return false; }
    bool ToleratesUserValue() const override { return false; }
    bool AcceptsZero() const override { return false; }
    // An invalid range rises to the next standard band where that is accepted.
    float GetCorrected(const float& value) const override;
};

class ParamDstRangeTolerateUser : public ParamDstRange {
public:
    using ParamDstRange::ParamDstRange;
    float GetMinValue() const override { return 25.0f; }
    float GetMaxValue() const override { return 90000.0f; }
    bool ToleratesUserValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstRangeEnv : public ParamDstFmax {
public:
    ParamDstRangeEnv(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool zeroAsNumber,
                     FloatParamPtr lowerEdge)
        : ParamDstFmax(destination, format, unit, zeroAsNumber, std::move(lowerEdge)) {}
    CString GetName() const override { return TitleWithUnit(band_edge_texts::Range()); }
    CString GetHint() const override { return L"R"; }
    float GetDefault() const override { return 1600.0f; }
    float GetMinValue() const override { return GetStandardValues().back(); }
    float GetMaxValue() const override { return GetStandardValues().front(); }
    const std::vector<float>& GetStandardValues() const override;
    bool OffersUserValue() const override { return false; }
    bool ToleratesUserValue() const override { return false; }
    bool AcceptsZero() const override { return false; }
    float GetCorrected(const float& value) const override;
};

}  // namespace k2210
