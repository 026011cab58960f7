// The polar history of the balancing runs, one plot per measuring point: each
// run's vector as a marked point labelled "IR" (the initial run), "TR" or
// "TR1", "TR2" (the trial runs) and "CR1", "CR2"... (the correction runs); the
// initial run is joined to each trial run and to the first correction run,
// the correction runs form a chain. All points share one scale: the largest
// amplitude rounded up to a nice value.
//
// The points are captioned "Point A", "Point B" side by side, or stand alone; the
// scale is nice_axis_value over 1, 1.2, 1.6 ... 10.
#pragma once

#include <utility>
#include <vector>

#include "core/records/balancer_records.h"
#include "host/cstring.h"
#include "host/ui/dc.h"

namespace k2210 {
class ProjectBalancer;
}

class BalanceRunPlot {
public:
    // The run vectors are taken from the project now.
    BalanceRunPlot(CDC* dc, const k2210::ProjectBalancer& project);

    // Every measuring point side by side, each captioned "Point A", "Point B" when there are several.
    void DrawAll(const RECT& rect);
    // One measuring point without a caption (the report's picture of it).
    void DrawPoint(int point, const RECT& rect);

    // The label of run `run` with `trialCount` trial runs.
    static CString RunLabel(int run, int trialCount);
    // The largest amplitude rounded up over 1, 1.2, 1.6, 2, 2.4, 3, 4, 5, 6, 8, 10 times a power of ten.
    static double PlotScale(double maxAmplitude);

    double Scale() const { return scale_; }
    const k2210::BalancerPolarPoints& Runs() const { return runs_; }
    int TrialCount() const { return trialCount_; }

private:
    void DrawColumn(int point, const RECT& column, bool caption);
    // The place of a run's label of `size` at a corner of its mark clear of the joining lines,
    // the marks and the labels placed before.
    static CRect LabelBox(POINT mark, CSize size, const std::vector<std::pair<POINT, POINT>>& joins,
                          const std::vector<POINT>& marks, const std::vector<CRect>& placed);

    CDC* dc_;
    k2210::BalancerPolarPoints runs_;
    int trialCount_ = 1;
    double scale_ = 0.0;
};
