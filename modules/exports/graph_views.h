// What the measurement CSV export takes from a buffer's graph: the axis
// notes (the abscissa labelling: per point a shown flag and a text, the
// axis name and unit) and the signal views (one per displayed signal with
// its name, unit text and values after the graph's value transforms). The
// graphs give their own through `GraphViewSource`; `BufferGraphViews` is the
// form read from the buffer alone: the abscissa notes of the buffer's axis
// kind (`CreateAxeNotes`: time, frequency, quefrency, orders, octave bands,
// with the axis symbol as its name), and one view of the stored signal in
// the measurement's unit (for a trend of single values, one view per summary
// column).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "gui/graphs/axe_notes.h"

struct AxisNotes {
    std::vector<std::uint8_t> shown;  // one per point
    std::vector<std::wstring> texts;  // one per point
    std::wstring name;
    std::wstring unit;
    int Count() const { return static_cast<int>(texts.size()); }
};

struct SignalView {
    std::wstring name;
    std::wstring unit;
    std::vector<double> values;  // one per point
};

// The export's form of a graph's abscissa notes.
AxisNotes axis_notes_from(const AxeNotes& source);

class GraphViewSource {
public:
    virtual ~GraphViewSource() = default;
    // False when the buffer shows no abscissa axis.
    virtual bool GetAxisNotes(k2210::DataBuffer& buffer, AxisNotes& notes) = 0;
    virtual std::vector<SignalView> GetSignalViews(k2210::DataBuffer& buffer, bool inViewUnits) = 0;
};

class BufferGraphViews : public GraphViewSource {
public:
    bool GetAxisNotes(k2210::DataBuffer& buffer, AxisNotes& notes) override;
    std::vector<SignalView> GetSignalViews(k2210::DataBuffer& buffer, bool inViewUnits) override;
};
