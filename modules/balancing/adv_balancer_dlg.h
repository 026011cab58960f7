// AdvBalancerDlg: the advanced balancer's basic settings on the parameter-list
// screen: planes and points, measurement mode, averages and resolution, each
// point's input channel, the removal of each plane's trial weight and the
// sampling. It edits its own copy of the settings, which the window applies
// to the project only after OK; the point and plane rows follow the counts
// at once.
#pragma once

#include <cstdint>

#include "gui/framework/param_list_screen.h"
#include "modules/balancing/adv_balancer_project.h"

namespace balancing {

class AdvBalancerDlg : public ModalParamDlg {
public:
    enum : unsigned {
        kResolutionRow = 32,
        kPlanesRow = 115,
        kPointsRow = 116,
        kSamplingRow = 126,
        kMeasModeRow = 127,
        kAveragesRow = 135,
        kFirstChannelRow = 1000,
        kFirstRemoveTrialRow = 2000,
    };
    static constexpr std::int32_t kMaxCount = 8;

    explicit AdvBalancerDlg(AdvBalancerSettings settings);
    // The channel count offered (else the instrument's boards x channels per board).
    void SetChannelCount(int count) { channels_ = count; }

    AdvBalancerSettings& GetSettings() { return settings_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;

private:
    int ChannelCount() const;

    AdvBalancerSettings settings_;
    int channels_ = -1;
};

}  // namespace balancing
