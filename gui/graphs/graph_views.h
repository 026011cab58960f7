// What turns mouse input into actions on a graph's signal windows: views
// (the windows of one presentation; picking moves the cursor, and in the
// trend and combined views also the history time), the axis feedback objects
// that carry a mouse-zoomed range over to the other axes of a group, to the
// visible data window or to the graph's trend range, and the display-line
// caches that keep a spectrum's converted values until source or conversion
// change. Also the program-wide history time of the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/buffers/view_buffer.h"
#include "core/defs/definition.h"
#include "gui/graphs/graph_axis.h"
#include "host/ui/wnd.h"

class SignalWindow;

// The history state every graph reads (times in 100-ns units).
struct HistoryTime {
    int mode = 0;  // 1: history mode on
    std::int64_t start = 0, end = 0;
    std::int64_t cursor = 0;
    std::int64_t defaultStart = 0, defaultEnd = 0;
    bool relativeTime = false;
    std::int64_t picked = 0;  // the time last picked in a trend view
};
HistoryTime& history_time();
void reset_history_time();

// Sent (not posted) to the graph's parent after a picked history time was stored.
inline constexpr UINT kMsgHistoryTimePicked = 0x801F;

class View {
public:
    virtual ~View() = default;
    virtual bool PickAt(POINT point) = 0;
    void AddWindow(SignalWindow* window) { windows_.push_back(window); }
    void ClearWindows() { windows_.clear(); }
    bool BeginDragAt(int x, int y);
    bool PanAt(int fromX, int fromY, int toX, int toY);
    bool ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY);

protected:
    SignalWindow* WindowAt(int x, int y) const;
    std::vector<SignalWindow*> windows_;
};

class ViewDynamics : public View {
public:
    void Attach(const k2210::DataCellTypeParam* definition, k2210::ViewBuffer* viewBuffer) {
        definition_ = definition;
        view_ = viewBuffer;
    }
    bool PickAt(POINT point) override;
    void ApplyXRange();
    void SetCursor(int index);

protected:
    const k2210::DataCellTypeParam* definition_ = nullptr;
    k2210::ViewBuffer* view_ = nullptr;
};

// The cascade and spectrograph windows: a pick moves the cursor to the line
// picked and, on a stored spectrum, makes that reading's time the history time
// and tells the graph host.
class ViewCombined : public ViewDynamics {
public:
    // The time of the reading drawn at a depth; false when none is there.
    using DepthTime = std::function<bool(double depth, std::int64_t& time)>;
    // graphWindow: the graph's window, whose parent (the graph host) is told of a picked time.
    void SetGraphWindow(CWnd* graphWindow) { graph_ = graphWindow; }
    // Without one, a depth counts seconds from the history start.
    void SetDepthTime(DepthTime depthTime) { depthTime_ = std::move(depthTime); }
    bool PickAt(POINT point) override;

private:
    CWnd* graph_ = nullptr;
    DepthTime depthTime_;
};

class ViewTrends : public View {
public:
    void Attach(CWnd* graphWindow, const std::vector<std::int64_t>* readingTimes) {
        graph_ = graphWindow;
        times_ = readingTimes;
    }
    bool PickAt(POINT point) override;

private:
    CWnd* graph_ = nullptr;
    const std::vector<std::int64_t>* times_ = nullptr;
};

// The axes a feedback object serves; attaching makes this object each axis' feedback.
class AxeFeedbackGroup : public AxeFeedbackI {
public:
    void SetAxes(GraphAxis* a1, GraphAxis* a2 = nullptr, GraphAxis* a3 = nullptr, GraphAxis* a4 = nullptr,
                 GraphAxis* a5 = nullptr, GraphAxis* a6 = nullptr);
    void AddAxes(GraphAxis* a1, GraphAxis* a2 = nullptr, GraphAxis* a3 = nullptr, GraphAxis* a4 = nullptr,
                 GraphAxis* a5 = nullptr, GraphAxis* a6 = nullptr);
    const std::vector<GraphAxis*>& Axes() const { return axes_; }

protected:
    std::vector<GraphAxis*> axes_;
};

// Every listed axis takes the range, kept inside its limits.
class AxeFeedback : public AxeFeedbackGroup {
public:
    void RangeChanged(GraphAxis& axis, double min, double max) override;
};
class AxeFeedbackOrdinate : public AxeFeedback {};

// The range becomes the view buffer's visible index window.
class AxeFeedbackAbscissa : public AxeFeedbackGroup {
public:
    void Attach(k2210::ViewBuffer* viewBuffer, bool roundEnd) {
        view_ = viewBuffer;
        roundEnd_ = roundEnd;
    }
    void RangeChanged(GraphAxis& axis, double min, double max) override;

private:
    k2210::ViewBuffer* view_ = nullptr;
    bool roundEnd_ = false;
};

// The graph's trend range.
class AxeFeedbackTrend : public AxeFeedbackGroup {
public:
    void SetGraph(std::function<void(double, double)> trendRangeChanged) { graph_ = std::move(trendRangeChanged); }
    void RangeChanged(GraphAxis&, double min, double max) override {
        if (graph_) graph_(min, max);
    }

private:
    std::function<void(double, double)> graph_;
};

// The window of a view buffer moved (and shortened only when longer than the data) into
// [minimum, maximum]; the cursor clamped into the data.
void clamp_view_to_data(k2210::ViewBuffer& view);

// One spectrum line array as a cache sees it: address, count and three words of the definition.
struct LineSource {
    const double* values = nullptr;
    int count = 0;
    std::uint32_t word1 = 0, word2 = 0, word3 = 0;
    bool operator==(const LineSource&) const = default;
};

class DisplayLineCache {
public:
    // kind: 0 none, 1 / 2 single / double integration, -1 / -2 derivation. True when recomputed.
    bool Update(const LineSource& source, int kind, double firstX, double spacing);
    void Reset() { valid_ = false; }
    const double* values() const { return values_; }
    int count() const { return source_.count; }

private:
    bool valid_ = false;
    LineSource source_;
    int kind_ = 0;
    double firstX_ = 0.0, spacing_ = 0.0;
    std::vector<double> own_;
    const double* values_ = nullptr;
};

class PhaseLineCache {
public:
    bool Update(const LineSource& source, int order, bool sign);
    void Reset() { valid_ = false; }
    const double* values() const { return values_; }
    int count() const { return source_.count; }

private:
    bool valid_ = false;
    LineSource source_;
    int order_ = 0;
    bool sign_ = false;
    std::vector<double> own_;
    const double* values_ = nullptr;
};
