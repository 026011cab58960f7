// The measuring direction of a Talon monitoring point (radial or axial),
// stored under the language-independent key "point direction".
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/enum_param_variants.h"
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
    explicit ParamDstPointDirection(std::uint32_t* destination)
        : ParamDstEnum<PointDirection>(as_enum_field<PointDirection>(destination)) {}

    CString GetName() const override { return point_direction_texts::Name().Current(); }
    CString GetKey() const override { return L"point direction"; }
    PointDirection GetDefault() const override { return PointDirectionRadial; }
    const std::vector<PointDirection>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

}  // namespace k2210
