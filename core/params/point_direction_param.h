// The measuring direction of a Talon monitoring point as a parameter.
// Stand-in: only what the measurement names need (the value texts); the
// parameter-set builder's full parameter comes with the measurement
// parameters' direction and severity classes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

enum PointDirection : std::int32_t { PointDirectionRadial = 0, PointDirectionAxial = 1 };

namespace point_direction_texts {
TranslatableText& Name();    // "Point Direction"
TranslatableText& Radial();  // "radial"
TranslatableText& Axial();   // "axial"
}  // namespace point_direction_texts

class ParamDstPointDirection : public ParamDstEnum<PointDirection> {
public:
    using ParamDstEnum<PointDirection>::ParamDstEnum;

    CString GetName() const override { return point_direction_texts::Name().Current(); }
    PointDirection GetDefault() const override { return PointDirectionRadial; }
    const std::vector<PointDirection>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

}  // namespace k2210
