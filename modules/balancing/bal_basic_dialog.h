// BalBasicDialog: the field-balancing task on the parameter-list screen: the
// plane count and rotor arrangement (the arrangement follows a changed plane
// count), look side and rotation, the measuring points' channels, the kind of
// correction weights with the trial-weight removal, components or sliding
// blocks, and the measurement options (mode, averages, resolution, sampling).
// It edits copies of the settings and of the points' entries that the owner
// takes back after OK. Beside the lists it shows the rotor picture of the
// setup, which follows the image, rotation and look lists while they are
// browsed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/balancer_records.h"
#include "gui/framework/param_list_screen.h"
#include "modules/balancing/rotor_picture.h"

class BalBasicDialog : public ModalParamDlg {
public:
    enum : unsigned {
        kPlanesRow = 115,
        kPointChannelRow = 117,
        kPointBChannelRow = 118,
        kImageRow = 119,
        kRotationRow = 120,
        kLookRow = 121,
        kRemoveTrial1Row = 122,
        kRemoveTrial2Row = 123,
        kCorrectionWeightsRow = 124,
        kSlidingBlocksRow = 125,
        kSamplingRow = 126,
        kMeasModeRow = 127,
        kComponents1Row = 133,
        kComponents2Row = 134,
        kAveragesRow = 135,
        kResolutionRow = 142,
    };
    // The picture's animation: a base period over so many steps.
    static constexpr int kPicturePeriodMs = 100, kPictureSteps = 14;

    BalBasicDialog();
    ~BalBasicDialog() override;

    // Copies the settings and the first point entries (at most two, at most the plane count),
    // and makes the rotor picture, hidden, as a child of the main window.
    void SetData(const k2210::BalancerSettings& settings, const std::vector<k2210::BalancerPlane>& points);
    // The same with the AC channel count given (else boards x channels per board).
    void SetData(const k2210::BalancerSettings& settings, const std::vector<k2210::BalancerPlane>& points,
                 int acChannels);
    // After OK: the edited settings and one point entry per plane.
    const k2210::BalancerSettings& GetSettings() const { return settings_; }
    std::vector<k2210::BalancerPlane> GetPoints() const;
    RotorPicture* picture() const { return picture_.get(); }
    int requested_planes() const { return static_cast<int>(planes_); }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    void GetEditText(CString& out) override;
    int GetSubmenuBottom(unsigned rowId) override;
    void OnSubmenuShown() override;
    void OnSubmenuClosed() override;
    void OnSubmenuSelectionChanged() override;

    // Loads the picture of the settings and shows and plays it, or hides it when there is none.
    void UpdatePicture(const k2210::BalancerSettings& settings);

protected:
    // The picture goes when the list does (the run ends), not only with the dialog object.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    CString PlaneSuffix(int plane) const;
    int EffectiveComponents2() const;

    std::uint32_t planes_ = 1;
    k2210::BalancerSettings settings_;
    std::array<k2210::BalancerPlane, 2> points_{};
    std::array<std::uint8_t, 2> removeTrial_{};
    int acChannels_ = 0;
    int pictureHeight_ = 200;
    std::unique_ptr<RotorPicture> picture_;
};
