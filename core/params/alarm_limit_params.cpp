#include "core/params/alarm_limit_params.h"

#include "core/params/meas_param_texts.h"

namespace k2210 {

CString ParamDstWarning::GetName() const { return meas_param_texts::Warning().Current(); }
CString ParamDstDanger::GetName() const { return meas_param_texts::Danger().Current(); }
CString ParamDstRef100::GetName() const { return meas_param_texts::Ref100().Current(); }
CString ParamDstMultiplier::GetName() const { return meas_param_texts::Multiplier().Current(); }
CString ParamDstAccLimitsMultiplier::GetName() const { return meas_param_texts::AccLimitsMultiplier().Current(); }
CString ParamDstVelLimitsMultiplier::GetName() const { return meas_param_texts::VelLimitsMultiplier().Current(); }
CString ParamDstMultiplier64::GetName() const { return meas_param_texts::Multiplier().Current(); }

}  // namespace k2210
