// The summary of a project node's measurement cells with their newest
// readings and reference values, as the route preview shows them. The cache is bound to one
// analyser project and keeps every summary it made for as long as it lives;
// it is not refreshed when the project changes.
#pragma once

#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records/meas_record.h"
#include "core/units/unit.h"

namespace k2210 {

class BufferProject;

// One reading's value in a summary: present when bits 0 and 1 of `flags`
// are both set.
struct SummaryValue {
    std::uint8_t flags = 0;
    double value = DBL_MAX;
    bool IsPresent() const { return (flags & 3) == 3; }
};

struct CellSummary {
    bool valid = false;              // set when the summary was filled
    std::string name;                // the cell's name, in `nameCodePage`
    std::int32_t nameCodePage = 0;
    std::uint32_t cellId = 0;
    ReferenceStamp ownReference;     // the measurement record's own reference block
    ReferenceStamp activeReference;  // the reference block the record draws
    double referenceValue = DBL_MAX;  // DBL_MAX: no stored reference
    // From the cell's data file: the newest reading (with its status word) and
    // the one before it; absent while the file holds fewer readings.
    SummaryValue current;
    std::uint32_t status = 0;
    SummaryValue last;
    Unit unit;                       // the definition's unit, or the empty unit
};

class CellSummaryCache {
public:
    explicit CellSummaryCache(BufferProject& project) : project_(project) {}

    // The summary of a cell, made and cached on the first request; the
    // default (invalid) summary for an unknown id or a node that is not a
    // single-value measurement cell.
    CellSummary GetSummary(std::uint32_t cellId);
    // For a measurement cell its summary when valid; for any other node the
    // valid summaries of the measurement cells listed under it, in order.
    std::vector<CellSummary> Collect(std::uint32_t nodeId);

private:
    CellSummary Make(std::uint32_t cellId);

    BufferProject& project_;
    std::map<std::uint32_t, CellSummary> cache_;
};

}  // namespace k2210
