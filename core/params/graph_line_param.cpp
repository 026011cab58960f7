#include "core/params/graph_line_param.h"

namespace k2210 {

namespace graph_line_texts {
TranslatableText& GraphLines() { static TranslatableText t(L"Graph Lines"); return t; }
TranslatableText& GraphLinesContinuous() { static TranslatableText t(L"continuous"); return t; }
TranslatableText& GraphLinesDiscrete() { static TranslatableText t(L"discrete"); return t; }
TranslatableText& GraphLinesBoth() { static TranslatableText t(L"both"); return t; }
}  // namespace graph_line_texts

const std::vector<GraphLines>& ParamDstGraphLines::GetEnumValues() const {
    static const std::vector<GraphLines> values{GraphLinesContinuous, GraphLinesDiscrete};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstGraphLines::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&graph_line_texts::GraphLinesContinuous(),
                                                            &graph_line_texts::GraphLinesDiscrete(),
                                                            &graph_line_texts::GraphLinesBoth()};
    return texts;
}

}  // namespace k2210
