#include "core/params/point_direction_param.h"

namespace k2210 {

namespace point_direction_texts {
TranslatableText& Name() { static TranslatableText t(L"Point Direction"); return t; }
TranslatableText& Radial() { static TranslatableText t(L"radial"); return t; }
TranslatableText& Axial() { static TranslatableText t(L"axial"); return t; }
}  // namespace point_direction_texts

const std::vector<PointDirection>& ParamDstPointDirection::GetEnumValues() const {
    static const std::vector<PointDirection> values = {PointDirectionRadial, PointDirectionAxial};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstPointDirection::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts = {&point_direction_texts::Radial(),
                                                               &point_direction_texts::Axial()};
    return texts;
}

}  // namespace k2210
