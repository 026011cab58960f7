#include "modules/balancing/bal_basic_dialog.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "services/ui/window_ops.h"

namespace {

const k2210::BalancerBasicDlgTexts& T() { return k2210::balancer_basic_dlg_texts(); }
const CString kUnknown = L"???";

CString number(long long v) {
    CString s;
    s.Format(L"%lld", v);
    return s;
}

CString image_text(std::uint32_t image) {
    switch (image) {
        case 1:
        case 6: return T().ImageOverhungRotor;
        case 3: return T().ImageOutsideRotors;
        case 4:
        case 5: return T().ImageUndef;
        case 0:
        case 2: return T().ImageIntermediateRotor;
        default: return kUnknown;
    }
}

CString look_text(std::uint32_t look) { return look == 0 ? T().LookRight : look == 1 ? T().LookLeft : kUnknown; }

CString rotation_text(std::uint32_t r) {
    return r == 0 ? T().RotationCW : r == 1 ? T().RotationCCW : r == 2 ? T().RotationUndef : kUnknown;
}

CString weights_text(std::uint8_t w) {
    return w == 0 ? T().add : w == 1 ? T().remove : w == 2 ? T().slidingBlocks : kUnknown;
}

CString components_text(int n) { return n >= 3 ? number(n) : T().ComponentsNone; }

CString yes_no(std::uint8_t v) { return v != 0 ? k2210::common_texts().yes : k2210::common_texts().no; }

// "speed / 4" up to "speed / 1024".
CString resolution_text(std::uint8_t code) {
    if (code > 8) return kUnknown;
    CString speed = k2210::common_texts().Speed;
    speed.MakeLower();
    CString s;
    s.Format(L"%s / %d", speed.GetString(), 4 << code);
    return s;
}

CString channel_text(std::uint8_t ch) { return format_channel_number(&ch, 1); }

// The arrangement of the other plane count: one plane keeps the rotor's kind where it has one.
std::uint32_t arrangement_for(std::uint32_t image, std::uint32_t planes) {
    if (planes == 1) return image == 2 ? 0u : image == 3 ? 1u : 4u;
    return image == 0 ? 2u : image == 1 ? 3u : 5u;
}

}  // namespace

BalBasicDialog::BalBasicDialog() = default;

BalBasicDialog::~BalBasicDialog() {
    if (picture_) picture_->DestroyWindow();
}

void BalBasicDialog::SetData(const k2210::BalancerSettings& settings, const std::vector<k2210::BalancerPlane>& points) {
    const Instrument& table = instrument();
    SetData(settings, points, table.boardCount * table.acChannelsPerBoard);
}

void BalBasicDialog::SetData(const k2210::BalancerSettings& settings, const std::vector<k2210::BalancerPlane>& points,
                             int acChannels) {
    settings_ = settings;
    acChannels_ = std::clamp(acChannels, 0, 256);
    planes_ = static_cast<std::uint32_t>(settings_.PlaneCount());
    // A point the project does not have yet (the second, when one plane becomes two) starts on
    // its own channel, as a new project's points do: the row then shows the channel measured.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        points_[i] = k2210::BalancerPlane::Default();
        points_[i].pointChannel = static_cast<std::uint8_t>(i);
    }
    const std::size_t n = std::min<std::size_t>({points.size(), 2, planes_});
    for (std::size_t i = 0; i < n; ++i) points_[i] = points[i];
    for (int i = 0; i < 2; ++i)
        removeTrial_[static_cast<std::size_t>(i)] =
            settings_.correctionWeights != 2 && (settings_.flagB & (1u << i)) == 0 ? 1 : 0;
    if (!picture_) picture_ = std::make_unique<RotorPicture>();
    if (!picture_->GetSafeHwnd() && AfxGetMainWnd() != nullptr) picture_->Create(AfxGetMainWnd());
    if (picture_->GetSafeHwnd()) {
        // Bottom right of the display area, clear of the lists on the left.
        const CRect work(theme::workArea);
        pictureHeight_ = std::max(40, std::min(work.Height() * 2 / 5, work.Width() * 2 / 9));
        picture_->Load(settings_, pictureHeight_);
        const SIZE s = picture_->GetSize();
        picture_->MoveTo(work.right - s.cx - 4, work.bottom - s.cy - 4);
        picture_->ShowWindow(SW_HIDE);
    }
}

std::vector<k2210::BalancerPlane> BalBasicDialog::GetPoints() const {
    return std::vector<k2210::BalancerPlane>(points_.begin(), points_.begin() + (planes_ == 2 ? 2 : 1));
}

void BalBasicDialog::UpdatePicture(const k2210::BalancerSettings& s) {
    if (!picture_ || !picture_->GetSafeHwnd()) return;
    const bool same = picture_->HasPicture() && picture_->arrangement() == s.image &&
                      picture_->rotation() == s.rotation &&
                      picture_->look() == (s.HasLookDirection() ? s.look : 0u) && picture_->IsWindowVisible();
    if (same) return;  // keeps running without a jump back to its first frame
    if (!picture_->Load(s, pictureHeight_)) {
        picture_->ShowWindow(SW_HIDE);
        return;
    }
    const CRect work(theme::workArea);
    const SIZE size = picture_->GetSize();
    picture_->MoveTo(work.right - size.cx - 4, work.bottom - size.cy - 4);
    picture_->Show();
    picture_->Play(RotorPicture::PlaysBackwards(s), kPicturePeriodMs, kPictureSteps);
}

CString BalBasicDialog::PlaneSuffix(int plane) const {
    CString s;
    s.Format(L" (%s %d)", k2210::balancer_texts().Plane.GetString(), plane);
    return s;
}

int BalBasicDialog::EffectiveComponents2() const {
    if (settings_.flagC == 0) return settings_.flagA;
    if (settings_.flagC == 1) return 0;
    return settings_.flagC;
}

void BalBasicDialog::BuildRows() {
    const k2210::BalancerBasicDlgTexts& t = T();
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    if (settings_.PlaneCount() != static_cast<int>(planes_) && (planes_ == 1 || planes_ == 2)) {
        settings_.image = arrangement_for(settings_.image, planes_);
        if (planes_ == 1) removeTrial_[1] = 1;
    }
    UpdatePicture(settings_);
    for (int i = 0; i < 2; ++i) {
        if (removeTrial_[static_cast<std::size_t>(i)] != 0) settings_.flagB &= static_cast<std::uint8_t>(~(1u << i));
        else settings_.flagB |= static_cast<std::uint8_t>(1u << i);
    }
    const bool onePlane = planes_ == 1, twoPlanes = planes_ == 2;
    const bool sliding = settings_.correctionWeights == 2;

    AddValueRow(t.Planes, onePlane ? L"1" : twoPlanes ? L"2" : kUnknown.GetString(), kPlanesRow, &planes_);
    AddValueRow(t.Image, image_text(settings_.image), kImageRow, &settings_.image);
    if (settings_.HasLookDirection()) AddValueRow(t.Look, look_text(settings_.look), kLookRow, &settings_.look);
    CString rotation = t.Rotation;
    if (planes_ > 1) rotation += PlaneSuffix(1);
    AddValueRow(rotation, rotation_text(settings_.rotation), kRotationRow, &settings_.rotation);
    if (onePlane || twoPlanes) {
        AddValueRow(onePlane ? t.PointChannel : t.PointAChannel, channel_text(points_[0].pointChannel),
                    kPointChannelRow, &points_[0].pointChannel);
        if (twoPlanes)
            AddValueRow(t.PointBChannel, channel_text(points_[1].pointChannel), kPointBChannelRow,
                        &points_[1].pointChannel);
        AddValueRow(t.CorrectionWeights, weights_text(settings_.correctionWeights), kCorrectionWeightsRow,
                    &settings_.correctionWeights);
        if (!sliding) {
            AddValueRow(twoPlanes ? t.RemoveTrial + PlaneSuffix(1) : t.RemoveTrial, yes_no(removeTrial_[0]),
                        kRemoveTrial1Row, &removeTrial_[0]);
            if (twoPlanes)
                AddValueRow(t.RemoveTrial + PlaneSuffix(2), yes_no(removeTrial_[1]), kRemoveTrial2Row,
                            &removeTrial_[1]);
        }
    }
    if (!sliding) {
        const bool split = settings_.PlaneCount() == 2;
        AddValueRow(split ? t.Components + PlaneSuffix(1) : t.Components, components_text(settings_.flagA),
                    kComponents1Row, &settings_.flagA);
        if (split)
            AddValueRow(t.Components + PlaneSuffix(2), components_text(EffectiveComponents2()), kComponents2Row,
                        &settings_.flagC);
    } else {
        AddValueRow(t.SlidingBlocksNumber, number(settings_.slidingBlocksNumber), kSlidingBlocksRow,
                    &settings_.slidingBlocksNumber);
    }
    AddValueRow(t.Measmode,
                settings_.measMode == 1   ? t.MeasmodeSingle
                : settings_.measMode == 0 ? t.MeasmodeOnlineMeter
                                          : kUnknown,
                kMeasModeRow, &settings_.measMode);
    AddValueRow(m.Avg, settings_.averages > 1 ? number(settings_.averages) : k2210::common_texts().off, kAveragesRow,
                &settings_.averages);
    AddValueRow(m.Resolution, resolution_text(settings_.resolution), kResolutionRow, &settings_.resolution);
    AddValueRow(m.Sampling,
                settings_.sampling == 0   ? m.SamplingStandard
                : settings_.sampling == 1 ? m.SamplingFast
                                          : kUnknown,
                kSamplingRow, &settings_.sampling);
}

void BalBasicDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::BalancerBasicDlgTexts& t = T();
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    auto code = [this](const CString& text, std::uint32_t v) { AddSubmenuValue(text, v); };
    auto byte = [this](const CString& text, std::uint8_t v) { AddSubmenuValue(text, v); };
    switch (rowId) {
        case kPlanesRow: code(L"1", 1), code(L"2", 2); return;
        case kImageRow:
            if (planes_ == 1) {
                code(t.ImageUndef, 4), code(t.ImageIntermediateRotor, 0), code(t.ImageOverhungRotor, 1);
            } else {
                code(t.ImageUndef, 5), code(t.ImageIntermediateRotor, 2), code(t.ImageOutsideRotors, 3);
                code(t.ImageOverhungRotor, 6);
            }
            return;
        case kLookRow: code(t.LookRight, 0), code(t.LookLeft, 1); return;
        case kRotationRow: code(t.RotationUndef, 2), code(t.RotationCW, 0), code(t.RotationCCW, 1); return;
        case kPointChannelRow:
        case kPointBChannelRow:
            for (int i = 0; i < acChannels_; ++i) byte(channel_text(static_cast<std::uint8_t>(i)), static_cast<std::uint8_t>(i));
            return;
        // Sliding blocks are chosen where the blocks are set up, not here.
        case kCorrectionWeightsRow: byte(t.add, 0), byte(t.remove, 1); return;
        case kRemoveTrial1Row:
        case kRemoveTrial2Row: byte(k2210::common_texts().yes, 1), byte(k2210::common_texts().no, 0); return;
        case kComponents1Row:
            byte(t.ComponentsNone, 0);
            submenu->AddItem(t.ComponentsEnterNumber, kTypeEntry);
            return;
        case kComponents2Row:
            byte(t.ComponentsAsPlane1, 0), byte(t.ComponentsNone, 1);
            submenu->AddItem(t.ComponentsEnterNumber, kTypeEntry);
            return;
        case kSlidingBlocksRow:
            for (std::int32_t n : {2, 3, 4}) AddSubmenuValue(number(n), n);
            return;
        case kMeasModeRow: code(t.MeasmodeSingle, 1), code(t.MeasmodeOnlineMeter, 0); return;
        case kAveragesRow:
            // The whole count: a choice never mixes with the bytes of a typed larger one.
            code(k2210::common_texts().off, 1);
            for (std::uint32_t n : {2u, 4u, 8u, 16u, 32u}) code(number(n), n);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kResolutionRow:
            for (std::uint8_t c = 0; c <= 8; ++c) byte(resolution_text(c), c);
            return;
        case kSamplingRow: code(m.SamplingStandard, 0), code(m.SamplingFast, 1); return;
        default: return;
    }
}

void BalBasicDialog::GetEditText(CString& out) {
    switch (GetSelectedId()) {
        case kComponents1Row:
            if (settings_.flagA < 4) {
                out = L"3";
                return;
            }
            break;
        case kComponents2Row:
            if (EffectiveComponents2() <= 3) {
                out = L"3";
                return;
            }
            break;
        case kAveragesRow:
            if (settings_.averages < 2) {
                out = L"1";
                return;
            }
            break;
        default: break;
    }
    ModalParamDlg::GetEditText(out);
}

void BalBasicDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    CString caption;
    GetEditCaption(caption);
    std::int32_t v = 0;
    switch (rowId) {
        case kComponents1Row:
            // A count that does not fit the byte is refused rather than cut to its low byte.
            if (dialog_numbers::parse_int_in_range(v, caption, text, INT_MIN, 255))
                settings_.flagA = static_cast<std::uint8_t>(v < 3 ? 0 : v);
            return;
        case kComponents2Row:
            if (dialog_numbers::parse_int_in_range(v, caption, text, 0, 255)) settings_.flagC = static_cast<std::uint8_t>(v);
            return;
        case kAveragesRow:
            if (dialog_numbers::parse_int_in_range(v, caption, text, INT_MIN, INT_MAX))
                settings_.averages = v <= 0 ? 1u : static_cast<std::uint32_t>(v);
            return;
        default: return;
    }
}

void BalBasicDialog::OnSubmenuSelectionChanged() {
    if (!submenu) return;
    const unsigned rowId = GetCellId(currentRow);
    if (rowId != kImageRow && rowId != kRotationRow && rowId != kLookRow) return;
    const MyListBoxCell* e = submenu->Row(submenu->GetSelectedIndex());
    if (e == nullptr || e->data.size() != sizeof(std::uint32_t)) return;
    std::uint32_t v = 0;
    std::memcpy(&v, e->data.data(), sizeof v);
    k2210::BalancerSettings browsed = settings_;
    (rowId == kImageRow ? browsed.image : rowId == kRotationRow ? browsed.rotation : browsed.look) = v;
    UpdatePicture(browsed);
}

// A long list (the channels of a large instrument) ends above the shown picture
// rather than running under it.
int BalBasicDialog::GetSubmenuBottom(unsigned rowId) {
    const int bottom = ModalParamDlg::GetSubmenuBottom(rowId);
    if (!picture_ || !picture_->GetSafeHwnd() || !picture_->IsWindowVisible()) return bottom;
    return std::min(bottom, utils::normal_top(picture_.get()) - 20);
}

// The picture stays above the lists, the one just opened too.
void BalBasicDialog::OnSubmenuShown() {
    if (picture_ && picture_->GetSafeHwnd() && picture_->IsWindowVisible()) picture_->Show();
}

void BalBasicDialog::OnSubmenuClosed() { UpdatePicture(settings_); }

LRESULT BalBasicDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY && picture_ && picture_->GetSafeHwnd()) {
        picture_->Stop();
        picture_->ShowWindow(SW_HIDE);
    }
    return ModalParamDlg::WindowProc(msg, wp, lp);
}
