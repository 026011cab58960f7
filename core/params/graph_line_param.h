// How graphs draw their lines (continuous or discrete): a setting of the
// graph properties, stored under the language-independent key "graph lines".
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace graph_line_texts {
TranslatableText& GraphLines();            // "Graph Lines"
TranslatableText& GraphLinesContinuous();  // "continuous"
TranslatableText& GraphLinesDiscrete();    // "discrete"
TranslatableText& GraphLinesBoth();        // "both": has a text, is never valid
}  // namespace graph_line_texts

enum GraphLines : std::int32_t { GraphLinesContinuous = 0, GraphLinesDiscrete = 1, GraphLinesBoth = 2 };

class ParamDstGraphLines : public ParamDstEnum<GraphLines> {
public:
    explicit ParamDstGraphLines(std::int32_t* destination)
        : ParamDstEnum<GraphLines>(as_enum_field<GraphLines>(destination)) {}

    CString GetName() const override { return graph_line_texts::GraphLines().Current(); }
    CString GetKey() const override { return L"graph lines"; }
    GraphLines GetDefault() const override { return GraphLinesContinuous; }
    const std::vector<GraphLines>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

}  // namespace k2210
