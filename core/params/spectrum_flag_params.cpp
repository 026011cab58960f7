#include "core/params/spectrum_flag_params.h"

#include "core/params/meas_param_texts.h"

namespace k2210 {

void ParamDstCursorLines::Check(const unsigned int& value) const {
    check_greater(*this, value, 0u);
    check_less_or_eq(*this, value, 1000u);
}

CString ParamDstHarmonicLines::GetName() const { return meas_param_texts::HarmonicLines().Current(); }
CString ParamDstPeriodicLines::GetName() const { return meas_param_texts::PeriodicLines().Current(); }
CString ParamDstSidebandLines::GetName() const { return meas_param_texts::SidebandLines().Current(); }
CString ParamDstFullSpectrum::GetName() const { return meas_param_texts::FullSpectrum().Current(); }
CString ParamDstZoomSpectrum::GetName() const { return meas_param_texts::ZoomSpectrum().Current(); }
CString ParamDstUsePeaksList::GetName() const { return meas_param_texts::PeaksList().Current(); }

}  // namespace k2210
