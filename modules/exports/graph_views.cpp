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
    const double* data = buffer.GetDisplayData();
    if (data == nullptr) return views;
    const int count = std::min(std::max(buffer.GetDisplayCount(), 0), std::max(buffer.GetAxisLength(), 0));
    SignalView view;
    if (const k2210::Unit* unit = buffer.GetDefinition().GetUnit(); unit != nullptr && !unit->IsEmpty()) {
        const int quantity = unit->GetQuantity();
        view.name = format_quantity_name(&quantity).GetString();
        view.unit = unit->ToText();
    }
    if (view.name.empty()) view.name = L"Value";
    view.values.assign(data, data + count);
    views.push_back(std::move(view));
    return views;
}
