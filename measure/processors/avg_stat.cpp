#include "measure/processors/avg_stat.h"

#include "core/params/averaging_window_params.h"
#include "core/params/detection_params.h"

namespace SignalAnalysis {

std::unique_ptr<AvgStat<double>> make_avg_stat(int n, int averagingType, int valueKind, bool floating) {
    std::unique_ptr<AvgStat<double>> s;
    if (averagingType == k2210::StatAvgMaximum) {
        s = floating ? std::unique_ptr<AvgStat<double>>(new AvgStatFloatMax<double>) : std::make_unique<AvgStatMax<double>>();
    } else if (averagingType == k2210::StatAvgMinimum) {
        s = floating ? std::unique_ptr<AvgStat<double>>(new AvgStatFloatMin<double>) : std::make_unique<AvgStatMin<double>>();
    } else if (averagingType == k2210::StatAvgMedian) {
        s = floating ? std::unique_ptr<AvgStat<double>>(new AvgStatFloatMed<double>) : std::make_unique<AvgStatMed<double>>();
    } else if (valueKind == k2210::DetectRMS || valueKind == k2210::DetectScaled0P || valueKind == k2210::DetectScaledPP) {
        s = floating ? std::unique_ptr<AvgStat<double>>(new AvgStatFloatSqr<double>) : std::make_unique<AvgStatSqr<double>>();
    } else {
        s = floating ? std::unique_ptr<AvgStat<double>>(new AvgStatFloatLin<double>) : std::make_unique<AvgStatLin<double>>();
    }
    s->wanted = n;
    if (n > 1) {
        s->count = 0;
        s->Reset();
    } else {
        // A single value is a complete reading at once.
        s->count = 1;
    }
    return s;
}

std::unique_ptr<AvgStat<double>> make_avg_stat(const std::uint32_t* n, const std::int32_t* averagingType,
                                               const std::int32_t* valueKind, bool floating) {
    return make_avg_stat(n ? static_cast<int>(*n) : 1, averagingType ? *averagingType : 0, valueKind ? *valueKind : 1,
                         floating);
}

bool avg_stat_step(AvgStat<double>& stat, double& x) {
    if (stat.wanted > 1) {
        if (stat.count >= stat.wanted) {
            stat.count = 0;
            stat.Reset();
        }
        stat.count += 1;
        stat.Add(x);
    }
    return stat.count >= stat.wanted;
}

}  // namespace SignalAnalysis
