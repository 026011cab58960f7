// One value array (axis) of a result buffer as the instrument shows it: the
// axis offset added, converted from the measured unit into the display unit
// and scaled (linear detection factor or decibels), with its caption and unit
// texts. The view points into the buffer's array: read it under the buffer's
// lock and re-initialise it after the buffer resizes or reads a record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/units/unit.h"
#include "gui/graphs/transform.h"
#include "host/cstring.h"

namespace k2210 {
class DataBuffer;
}

class BufferValueView {
public:
    BufferValueView() = default;
    BufferValueView(const BufferValueView&) = delete;
    BufferValueView& operator=(const BufferValueView&) = delete;

    // With `useAxisOffsets` the view shows the buffer's array of `axis` with
    // the record's axis offset; without, the summary column of `axis` (one
    // value per record) without offset. Without `withDisplay` the values stay
    // in the measured unit. False (and an empty view) when the buffer has no
    // such array.
    bool Init(const k2210::DataBuffer& buffer, int axis, bool useAxisOffsets, bool withDisplay);
    // Init, then the caption and unit texts.
    bool InitWithTexts(const k2210::DataBuffer& buffer, int axis, bool useAxisOffsets, bool withDisplay);

    // scale(unit(values[i] + offset)); no value outside the array.
    double Value(std::int32_t i) const;
    std::int32_t Count() const { return count_; }

    std::int32_t GetKind() const { return kind_; }
    double GetOffset() const { return offset_; }
    const k2210::Unit& GetSourceUnit() const { return sourceUnit_; }
    const k2210::Unit& GetDisplayUnit() const { return displayUnit_; }
    // Null when the kind has none.
    const std::int32_t* GetScaleMode() const { return scaleMode_; }
    const std::int32_t* GetDetection() const { return detection_; }
    const Transform& GetUnitTransform() const { return *unitTransform_; }
    const Transform& GetScaleTransform() const { return *scaleTransform_; }
    const CString& GetCaption() const { return caption_; }
    const CString& GetUnitText() const { return unitText_; }

private:
    void Clear();

    const double* values_ = nullptr;
    std::vector<double> summary_;  // the summary column the view shows, when it shows one
    std::int32_t count_ = 0;
    std::int32_t kind_ = 0;
    const std::int32_t* scaleMode_ = nullptr;
    const std::int32_t* detection_ = nullptr;
    bool hasUnit_ = false;
    k2210::Unit sourceUnit_;
    k2210::Unit displayUnit_;
    double offset_ = 0.0;
    std::unique_ptr<Transform> unitTransform_ = std::make_unique<TransformIdentity>();
    std::unique_ptr<Transform> scaleTransform_ = std::make_unique<TransformIdentity>();
    CString caption_;
    CString unitText_;
};

// The offset of a projection axis (2 or 3) of two probes at `alpha` and
// `beta` degrees whose own offsets are `a` and `b`: no value when both angles
// are 0 or an offset is no value; 0 when an angle is invalid or the probes
// are less than 30 degrees from parallel.
double projection_axis_offset(int axis, double alpha, double beta, double a, double b);
