// The integer parameters that size a measurement: spectral lines, the
// resolution of order analyses in revolutions, the number of averages and
// the bands per interval of a density result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/params/spectrum_flag_params.h"
#include "core/params/typed_params.h"

namespace k2210 {

class ParamDstOrder;

// The short line list (25 to 25600) and the long one (25 to 3276800), rising.
const std::vector<int>& short_line_list();
const std::vector<int>& long_line_list();

// Lines of a spectrum: from the long list when the set offers the extended
// modes (selector not 0), else from the short one.
class ParamDstLines : public ParamDstInt32Common {
public:
    // Acquisition time of one block in seconds.
    using TimeSource = std::function<double()>;

    ParamDstLines(int* destination, int lineListSelector, TimeSource timeSource,
                  std::shared_ptr<const ParamDstTemplate<float>> rangeParam);

    CString GetName() const override;
    CString GetHint() const override { return L"L"; }
    CString GetDescription() const override;
    int GetDefault() const override { return 1600; }
    void Check(const int& value) const override;
    VariableList GetAllowedValues() const override;

    const int lineListSelector;
    const TimeSource timeSource;
    // The frequency range of the set, for the line spacing; may be empty.
    const std::shared_ptr<const ParamDstTemplate<float>> rangeParam;

private:
    const std::vector<int>& List() const { return lineListSelector == 0 ? short_line_list() : long_line_list(); }
};

// Lines of an order spectrum: always the short list.
class ParamDstLinesOrdSpec : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;
    CString GetName() const override;
    CString GetHint() const override { return L"L"; }
    int GetDefault() const override { return 400; }
    void Check(const int& value) const override;
    VariableList GetAllowedValues() const override;
};

// Resolution of an order analysis as a count of revolutions, shown as the
// count of its base ("speed / 16").
class ParamDstResolution : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;

    CString GetName() const override;
    CString GetDescription() const override;
    unsigned int GetDefault() const override { return 4; }
    void Check(const unsigned int& value) const override;
    VariableList GetAllowedValues() const override;
    CString ValueToText(const unsigned int& value) const override;
    // The plain count, so that a stored setting reads back.
    CString GetValueKey() const override { return ParamDstUInt32Common::ValueToText(*destination); }

    // The order the resolution refers to, and the word of its base.
    virtual float GetBaseOrder() const = 0;
    virtual CString GetBaseText() const = 0;

protected:
    // After the linked order changed: the smallest whole count for it.
    void FollowBaseOrder();
};

// The resolution of an amplitude-and-phase definition follows its order.
class ParamDstResolutionAps : public ParamDstResolution {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ParamDstResolutionAps> Create(unsigned int* destination,
                                                        std::shared_ptr<ParamDstOrder> orderParam,
                                                        std::shared_ptr<const ParamDstTemplate<double>> frequencyParam);
    ParamDstResolutionAps(Token, unsigned int* destination, std::shared_ptr<ParamDstOrder> orderParam,
                          std::shared_ptr<const ParamDstTemplate<double>> frequencyParam);

    float GetBaseOrder() const override;
    CString GetBaseText() const override;

    const std::shared_ptr<ParamDstOrder> orderParam;
    // The fixed frequency (0 follows the speed); may be empty.
    const std::shared_ptr<const ParamDstTemplate<double>> frequencyParam;
};

class ParamDstNumAvg : public ParamDstUInt32Common {
public:
    // Total acquisition time in seconds; may be empty.
    using TimeSource = std::function<double()>;

    ParamDstNumAvg(unsigned int* destination, TimeSource timeSource, bool alwaysNumeric,
                   std::shared_ptr<const ParamDstSpectrumFlag> modeParam);

    bool IsActive() const override;
    CString GetName() const override;
    CString GetDescription() const override;
    unsigned int GetDefault() const override { return 1; }
    void Check(const unsigned int& value) const override;
    VariableList GetAllowedValues() const override;
    CString ValueToText(const unsigned int& value) const override;
    // Also reads the "off" it shows for a single average.
    unsigned int TextToValue(const CString& text) const override;

    const TimeSource timeSource;
    const bool alwaysNumeric;
    // A spectrum mode that, offered and set, takes no averages; may be empty.
    const std::shared_ptr<const ParamDstSpectrumFlag> modeParam;
};

class ParamDstBandsPerInterval : public ParamDstUInt32Common {
public:
    ParamDstBandsPerInterval(unsigned int* destination, const std::int32_t* interval)
        : ParamDstUInt32Common(destination), interval(interval) {}

    CString GetName() const override;
    unsigned int GetDefault() const override { return 5; }
    void Check(const unsigned int& value) const override;
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }

    const std::int32_t* interval;  // the density interval of the definition: 2 octave, 10 decade
};

}  // namespace k2210
