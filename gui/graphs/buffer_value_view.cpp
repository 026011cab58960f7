#include "gui/graphs/buffer_value_view.h"

#include <cfloat>
#include <cmath>

#include "core/buffers/data_buffer.h"
#include "core/units/amplitude.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "core/units/value_kind.h"
#include "platform/format/format_settings.h"
#include "platform/format/unit_label.h"

using k2210::is_no_value;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool is_valid_angle(double x) { return x >= -360.0 && x <= 360.0; }

}  // namespace

double projection_axis_offset(int axis, double alpha, double beta, double a, double b) {
    if (alpha == 0.0 && beta == 0.0) return DBL_MAX;
    if (!is_valid_angle(alpha) || !is_valid_angle(beta)) return 0.0;
    const double s = std::sin((alpha - beta) * kDegree);
    if (std::fabs(s) < 0.5) return 0.0;
    if (is_no_value(a) || is_no_value(b)) return DBL_MAX;
    const double ra = alpha * kDegree;
    const double rb = beta * kDegree;
    if (axis == 2) return (std::cos(ra) * b - std::cos(rb) * a) / s;
    return (std::sin(rb) * a - std::sin(ra) * b) / s;
}

void BufferValueView::Clear() {
    values_ = nullptr;
    summary_.clear();
    count_ = 0;
    kind_ = 0;
    scaleMode_ = nullptr;
    detection_ = nullptr;
    hasUnit_ = false;
    sourceUnit_ = k2210::Unit();
    displayUnit_ = k2210::Unit();
    offset_ = 0.0;
    unitTransform_ = std::make_unique<TransformIdentity>();
    scaleTransform_ = std::make_unique<TransformIdentity>();
    caption_.Empty();
    unitText_.Empty();
}

bool BufferValueView::Init(const k2210::DataBuffer& buffer, int axis, bool useAxisOffsets, bool withDisplay) {
    Clear();
    if (axis < 0) return false;
    const auto index = static_cast<std::size_t>(axis);

    // 1. The value array and its offset.
    if (useAxisOffsets) {
        values_ = buffer.GetArray(index);
        if (values_ == nullptr) return false;
        count_ = buffer.GetValueCount() > 0 ? buffer.GetValueCount() : 0;
        const k2210::RecordHeader& header = buffer.GetHeader();
        const double a = header.Get<float>(k2210::RecordHeader::kGap0);
        const double b = header.Get<float>(k2210::RecordHeader::kGap1);
        if (axis == 0) offset_ = a;
        else if (axis == 1) offset_ = b;
        else if (axis == 2 || axis == 3)
            offset_ = projection_axis_offset(axis, buffer.GetSensor(0).GetAngle(), buffer.GetSensor(1).GetAngle(),
                                             a, b);
    } else {
        if (index >= buffer.GetArrayCount(false)) return false;
        summary_ = buffer.GetSummaryColumn(index);
        values_ = summary_.data();
        count_ = static_cast<std::int32_t>(summary_.size());
    }

    // 2. The kind and the display settings it carries.
    kind_ = static_cast<std::int32_t>(buffer.GetComponentId(index));
    const k2210::GraphProperties& graph = buffer.GetNode().payload.measurement.graphProperties;
    switch (kind_) {
        case 6:
        case 20:
        case 21:
            scaleMode_ = &graph.axisY;
            detection_ = &graph.detection;
            break;
        case 7:
        case 11:
        case 12:
        case 22:
        case 23:
            detection_ = &graph.detection;
            break;
        default:
            break;
    }

    // 3. Units.
    switch (k2210::value_kind_unit(kind_)) {
        case k2210::ValueKindUnit::None:
            break;
        case k2210::ValueKindUnit::Fixed:
            hasUnit_ = true;
            sourceUnit_ = displayUnit_ = k2210::value_kind_fixed_unit(kind_);
            break;
        case k2210::ValueKindUnit::Measured:
            if (const k2210::Unit* unit = buffer.GetDefinition().GetUnit()) {
                hasUnit_ = true;
                sourceUnit_ = *unit;
                displayUnit_ = graph.graphUnit.IsEmpty() ? sourceUnit_ : graph.graphUnit;
            }
            break;
    }

    // 4. The display transforms.
    if (!withDisplay) {
        displayUnit_ = sourceUnit_;
        return true;
    }
    if (hasUnit_ && sourceUnit_.GetQuantity() == k2210::QuantityAngle) {
        if (format_settings::phase_range() == 1) unitTransform_ = std::make_unique<TransformPhase>();
    } else if (hasUnit_) {
        double factor = 1.0;
        double shift = 0.0;
        if (k2210::unit_conversion(sourceUnit_, displayUnit_, factor, shift))
            unitTransform_ = std::make_unique<TransformLin1>(factor, shift);
    }
    if (scaleMode_ != nullptr && *scaleMode_ == 2) {
        scaleTransform_ = std::make_unique<TransformLog1>(20.0, displayUnit_.GetScale());
    } else if (detection_ != nullptr) {
        const double factor = k2210::detection_factor(k2210::DetectRms, *detection_);
        if (factor != 1.0) scaleTransform_ = std::make_unique<TransformLin1>(factor, 0.0);
    }
    return true;
}

bool BufferValueView::InitWithTexts(const k2210::DataBuffer& buffer, int axis, bool useAxisOffsets,
                                    bool withDisplay) {
    const bool ok = Init(buffer, axis, useAxisOffsets, withDisplay);
    // No buffer offers an axis name of its own yet: kind 1 is "Y".
    caption_ = k2210::value_kind_caption(kind_);
    if (hasUnit_) {
        const int* scale = scaleMode_ != nullptr ? scaleMode_ : nullptr;
        const int* detection = detection_ != nullptr ? detection_ : nullptr;
        unitText_ = format_quantity_label(&displayUnit_, detection, withDisplay ? scale : nullptr, false, false, true,
                                          nullptr);
    }
    return ok;
}

double BufferValueView::Value(std::int32_t i) const {
    if (values_ == nullptr || i < 0 || i >= count_) return DBL_MAX;
    const double x = values_[i];
    if (is_no_value(x) || is_no_value(offset_)) return DBL_MAX;
    return scaleTransform_->Apply(unitTransform_->Apply(x + offset_));
}
