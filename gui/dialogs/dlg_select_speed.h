// The speed choice beside a spectrum: candidate speeds (found by the speed
// detection) in a list with "Manual Entry" last, the spectrum they came from
// drawn to the right of it. The result index equals the number of candidates
// for the manual entry (the opener then asks for a typed speed).
#pragma once

#include <cstdint>
#include <vector>

#include "gui/dialogs/dlg_select.h"
#include "gui/graphs/graph_spectrum.h"

namespace k2210 {
class DataBuffer;
}

// The text of a speed in hertz: in the frequency unit when `frequency` is set, else in the
// speed unit; with the unit's symbol after a blank when `withUnit` is set.
struct SpeedToStr {
    std::int32_t precision = 4;
    std::uint8_t withUnit = 0;
    std::uint8_t frequency = 0;
    CString operator()(const double& hertz) const;
};

class DlgSelectSpeed : public DlgSelectValue<std::vector<double>::const_iterator, SpeedToStr> {
public:
    using Base = DlgSelectValue<std::vector<double>::const_iterator, SpeedToStr>;
    DlgSelectSpeed(std::vector<double>::const_iterator first, std::vector<double>::const_iterator end,
                   std::int32_t precision, std::uint8_t withUnit, std::uint8_t frequency, const CString& caption,
                   k2210::DataBuffer* spectrum);

    CGraphSpectrum graph;

protected:
    bool OnInitDialog() override;

private:
    k2210::DataBuffer* spectrum_;
};
