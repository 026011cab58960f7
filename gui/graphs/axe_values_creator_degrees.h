// The value creator of horizontal axes whose signal carries once-per-revolution
// reference marks (tacho pulses): every mark reads "0" and the space up to the
// next mark is divided into degrees, so a revolution reads 0 to 360 whatever
// the speed. It also turns a sample index into the angle since the previous
// mark (the cursor read-out). The axis's physical values are sample indices.
#pragma once

#include <cstdint>
#include <vector>

#include "core/buffers/view_buffer.h"
#include "gui/graphs/axis_ticks.h"

class AxeValuesCreatorDegrees : public AxeValuesCreator {
public:
    // `marks` holds one byte per sample index of the buffer (non-zero at a
    // mark), `window` the buffer's view record (visible and data indices);
    // `direction` the measurement's direction flag (angles count down when it
    // is clear; null counts as set). None of them is owned.
    AxeValuesCreatorDegrees(const std::uint8_t* marks, const k2210::ViewBuffer* window, const bool* direction = nullptr)
        : marks_(marks), window_(window), direction_(direction) {}

    std::vector<TickLabel> CreateLabels(CDC& dc, const GraphAxis& axis, double min, double max) override;
    // The angle of an index since the mark at or before it; no value without
    // that mark and the next one.
    double ScaleValue(double x) override;
    double InverseScaleValue(double x) override { return x; }

    // The marks changed: the next build starts afresh.
    void Invalidate() { dirty_ = true; }

private:
    bool IsMark(std::int32_t i) const { return marks_ != nullptr && marks_[i] != 0; }
    // The mark at or before p (else the first after it), or -1.
    std::int32_t MarkAtOrBefore(std::int32_t p) const;
    // The first mark after p, or -1.
    std::int32_t NextMark(std::int32_t p) const;
    void LabelRevolution(CDC& dc, const GraphAxis& axis, std::int32_t i, std::int32_t j);
    void Add(CDC& dc, const CString& text, int pixel, bool emphasised);

    const std::uint8_t* marks_;
    const k2210::ViewBuffer* window_;
    const bool* direction_;
    std::vector<TickLabel> labels_;
    int sign_ = 1;  // -1 on a vertical axis, whose pixels fall as indices rise
    int markWidth_ = 0;
    int minGap_ = 0;
    int cachedStart_ = 0, cachedEnd_ = 0;
    std::int32_t cachedFirst_ = 0, cachedLast_ = 0;
    bool dirty_ = true;
};
