// Marks that a data buffer attaches to its graphs (the motor-current analysis
// draws its sidebands with them): a list of marks, pairs of marks drawn as a
// connected pair, and whether the list is shown.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2210 {

struct GraphMark {
    GraphMark() = default;
    GraphMark(double position, double height, std::int32_t kind, std::wstring label, std::int32_t flag) {
        Init(position, height, kind, std::move(label), flag);
    }
    // Both positions at `position`.
    void Init(double position, double height, std::int32_t kind, std::wstring label, std::int32_t flag);

    double position = 0.0;     // x, a frequency for spectrum marks
    double endPosition = 0.0;  // second x position
    double height = 0.0;       // y value
    std::int32_t kind = 0;     // the producer's code
    std::wstring label;        // may be empty
    std::int32_t flag = 0;     // 1 when made by the producer
};

class GraphMarkList {
public:
    using Link = std::pair<std::int32_t, std::int32_t>;

    // Empty marks and links, shown.
    void Init();
    void Add(const GraphMark& mark) { marks_.push_back(mark); }
    // Appends both marks and links their indexes.
    void AddPair(const GraphMark& first, const GraphMark& second);
    // Empties the marks and the links; the shown flag stays.
    void Clear();
    void SetShown(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }
    // The first mark of the kind; std::out_of_range ("invalid vector
    // subscript") when there is none.
    const GraphMark& FindByKind(std::int32_t kind) const;
    const std::vector<Link>& Links() const { return links_; }
    const std::vector<GraphMark>& Marks() const { return marks_; }
    // For a producer that moves its marks (cursor items following a peak).
    std::vector<GraphMark>& Marks() { return marks_; }

private:
    std::vector<GraphMark> marks_;
    bool shown_ = true;
    std::vector<Link> links_;
};

}  // namespace k2210
