// The trigonometric functions in the calculators' angle modes: radians ("_r"),
// degrees ("_o") and grads ("_g"). Results within 1e-12 of zero snap to +0,
// so that sin 180° shows 0 rather than a rounding residue.
#include <cmath>

#include "modules/expression/expr_node.h"
#include "modules/expression/lepton_exception.h"
#include "modules/expression/operation.h"

namespace Lepton {
namespace {

using Op = Operation;
using Nodes = std::vector<ExprNode>;

// Into radians.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kGradsToRadians = 0.015707963267948967;
// Out of radians.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kRadiansToGrads = 63.66197723675813;
// A quarter turn in each mode.
constexpr double kQuarterRadians = 1.5707963267948966;
constexpr double kQuarterDegrees = 90.0;
constexpr double kQuarterGrads = 100.0;

double snap(double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; }

[[noreturn]] void not_differentiable() { throw Exception("differentiate not implemented"); }

}  // namespace

#define LEPTON_ANGLE_OPERATION(Class, expression)                                                  \
    double Op::Class::compute(const double* a, const VariableMap&) const {                         \
        const double x = a[0];                                                                      \
        return expression;                                                                          \
    }                                                                                               \
    ExprNode Op::Class::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

LEPTON_ANGLE_OPERATION(Sin_r, snap(std::sin(x)))
LEPTON_ANGLE_OPERATION(Cos_r, snap(std::cos(x)))
LEPTON_ANGLE_OPERATION(Tan_r, snap(std::tan(x)))
LEPTON_ANGLE_OPERATION(Cot_r, snap(1.0 / std::tan(x)))
LEPTON_ANGLE_OPERATION(ASin_r, snap(std::asin(x)))
LEPTON_ANGLE_OPERATION(ACos_r, snap(std::acos(x)))
LEPTON_ANGLE_OPERATION(ATan_r, snap(std::atan(x)))
LEPTON_ANGLE_OPERATION(ACot_r, snap(kQuarterRadians - std::atan(x)))

LEPTON_ANGLE_OPERATION(Sin_o, snap(std::sin(x * kDegreesToRadians)))
LEPTON_ANGLE_OPERATION(Cos_o, snap(std::cos(x * kDegreesToRadians)))
LEPTON_ANGLE_OPERATION(Tan_o, snap(std::tan(x * kDegreesToRadians)))
LEPTON_ANGLE_OPERATION(Cot_o, snap(1.0 / std::tan(x * kDegreesToRadians)))
LEPTON_ANGLE_OPERATION(ASin_o, snap(std::asin(x)) * kRadiansToDegrees)
LEPTON_ANGLE_OPERATION(ACos_o, snap(std::acos(x)) * kRadiansToDegrees)
LEPTON_ANGLE_OPERATION(ATan_o, snap(std::atan(x)) * kRadiansToDegrees)
LEPTON_ANGLE_OPERATION(ACot_o, kQuarterDegrees - snap(std::atan(x)) * kRadiansToDegrees)

LEPTON_ANGLE_OPERATION(Sin_g, snap(std::sin(x * kGradsToRadians)))
LEPTON_ANGLE_OPERATION(Cos_g, snap(std::cos(x * kGradsToRadians)))
LEPTON_ANGLE_OPERATION(Tan_g, snap(std::tan(x * kGradsToRadians)))
// The tangent snaps before the reciprocal and the result does not: +inf
// wherever the tangent vanishes, the unsnapped tiny reciprocal near 100 grads.
LEPTON_ANGLE_OPERATION(Cot_g, 1.0 / snap(std::tan(x * kGradsToRadians)))
LEPTON_ANGLE_OPERATION(ASin_g, snap(std::asin(x)) * kRadiansToGrads)
LEPTON_ANGLE_OPERATION(ACos_g, snap(std::acos(x)) * kRadiansToGrads)
LEPTON_ANGLE_OPERATION(ATan_g, snap(std::atan(x)) * kRadiansToGrads)
LEPTON_ANGLE_OPERATION(ACot_g, kQuarterGrads - snap(std::atan(x)) * kRadiansToGrads)

#undef LEPTON_ANGLE_OPERATION

}  // namespace Lepton
