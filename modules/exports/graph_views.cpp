#include "modules/exports/graph_views.h"

#include <algorithm>

#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"

AxisNotes axis_notes_from(const AxeNotes& source) {
    AxisNotes notes;
    notes.shown.reserve(source.count);
    notes.texts.reserve(source.count);
    for (std::uint32_t i = 0; i < source.count; ++i) {
        notes.shown.push_back(source.IsValid(i) ? 1 : 0);
        notes.texts.emplace_back(source.Label(i).GetString());
    }
    notes.name = source.symbol.GetString();
    notes.unit = source.unit.GetString();
    return notes;
}

bool BufferGraphViews::GetAxisNotes(k2210::DataBuffer& buffer, AxisNotes& notes) {
    notes = AxisNotes();
    if (!buffer.HasAxis()) return false;
    notes = axis_notes_from(*CreateAxeNotes(buffer));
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
