// The value columns of one result buffer for the measurement CSV export: one
// column per value array of the buffer, in array order (first list first),
// each with its name, unit text and displayed values. The set reads the
// buffer as it was when the set was made; build a new one for a new export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/graphs/buffer_value_view.h"
#include "host/cstring.h"

namespace k2210 {
class DataBuffer;
}

// One column of the export: a view of one value array of the buffer.
using ExportColumn = BufferValueView;

class ExportColumnSet {
public:
    // Mode 1: the buffer's value arrays (both lists) with their axis offsets;
    // mode 0: its summary columns. A non-zero flag shows the values in the
    // display unit and scaling of the graphs. Throws utils::UtilsError when a
    // column cannot be made (the buffer lacks an array it counts); nothing of
    // the set stays allocated then.
    ExportColumnSet(const k2210::DataBuffer& buffer, int mode, std::uint8_t flag);
    ExportColumnSet(const ExportColumnSet&) = delete;
    ExportColumnSet& operator=(const ExportColumnSet&) = delete;

    std::size_t Count() const { return columns_.size(); }
    // No index is checked: the caller keeps i below Count.
    const CString& Name(std::size_t i) const { return columns_[i]->GetCaption(); }
    const CString& Unit(std::size_t i) const { return columns_[i]->GetUnitText(); }
    // The converted value of column i at the row (the no-value marker past
    // the array's end).
    double Value(std::size_t i, std::int32_t row) const { return columns_[i]->Value(row); }

private:
    std::vector<std::unique_ptr<ExportColumn>> columns_;
};
