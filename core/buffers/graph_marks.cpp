#include "core/buffers/graph_marks.h"

#include <stdexcept>

namespace k2210 {

void GraphMark::Init(double pos, double h, std::int32_t k, std::wstring text, std::int32_t f) {
    position = pos;
    endPosition = pos;
    height = h;
    kind = k;
    label = std::move(text);
    flag = f;
}

void GraphMarkList::Init() {
    marks_.clear();
    links_.clear();
    shown_ = true;
}

void GraphMarkList::AddPair(const GraphMark& first, const GraphMark& second) {
    const auto i = static_cast<std::int32_t>(marks_.size());
    marks_.push_back(first);
    marks_.push_back(second);
    links_.emplace_back(i, i + 1);
}

void GraphMarkList::Clear() {
    marks_.clear();
    links_.clear();
}

const GraphMark& GraphMarkList::FindByKind(std::int32_t kind) const {
    for (const GraphMark& m : marks_)
        if (m.kind == kind) return m;
    throw std::out_of_range("invalid vector subscript");
}

}  // namespace k2210
