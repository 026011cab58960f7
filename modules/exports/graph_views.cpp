#include "modules/exports/graph_views.h"

#include <algorithm>

#include "core/defs/data_type.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"

namespace {

bool is_time_axis(std::int32_t type) {
    return type == k2210::DataTypeTime || type == k2210::DataTypeEtime;
}

}  // namespace

bool BufferGraphViews::GetAxisNotes(k2210::DataBuffer& buffer, AxisNotes& notes) {
    notes = AxisNotes();
    if (!buffer.HasAxis()) return false;
    const int count = std::max(buffer.GetAxisLength(), 0);
    const double start = buffer.GetAbscissaStart(), step = buffer.GetAbscissaStep();
    notes.shown.assign(static_cast<std::size_t>(count), 1);
    notes.texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        notes.texts.push_back(format_value(start + i * step, 6, true, true, false, false).GetString());
    if (is_time_axis(buffer.GetDefinition().EffectiveType())) {
        notes.name = L"Time";
        notes.unit = L"s";
    } else {
        notes.name = L"Frequency";
        notes.unit = L"Hz";
    }
    return true;
}

std::vector<SignalView> BufferGraphViews::GetSignalViews(k2210::DataBuffer& buffer, bool) {
    std::vector<SignalView> views;
    SignalView first;
    if (const k2210::Unit* unit = buffer.GetDefinition().GetUnit(); unit != nullptr && !unit->IsEmpty()) {
        const int quantity = unit->GetQuantity();
        first.name = format_quantity_name(&quantity).GetString();
        first.unit = unit->ToText();
    }
    if (first.name.empty()) first.name = L"Value";
    if (buffer.HasSingleValue()) {
        // A trend: one view per summary column, one value per summary entry;
        // the columns after the first are named by their number.
        const auto* row = buffer.GetSummary();
        const std::size_t columns = row ? row->values.size() : 0;
        for (std::size_t c = 0; c < columns; ++c) {
            SignalView view = c == 0 ? first : SignalView{L"Value " + std::to_wstring(c + 1), L"", {}};
            view.values = buffer.GetSummaryColumn(c);
            views.push_back(std::move(view));
        }
        return views;
    }
    const double* data = buffer.GetDisplayData();
    if (data == nullptr) return views;
    const int count = std::min(std::max(buffer.GetDisplayCount(), 0), std::max(buffer.GetAxisLength(), 0));
    first.values.assign(data, data + count);
    views.push_back(std::move(first));
    return views;
}
