#include "modules/balancing/adv_balancer_dlg.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

namespace balancing {

namespace {

constexpr std::int32_t kMaxResolution = 1024;

CString number(long long v) {
    CString s;
    s.Format(L"%lld", v);
    return s;
}

CString resolution_text(std::int32_t v) {
    CString speed = k2210::common_texts().Speed;
    speed.MakeLower();
    CString s;
    s.Format(L"%s / %d", speed.GetString(), v);
    return s;
}

CString channel_text(std::int32_t ch) {
    if (ch < 0) return k2210::common_texts().off;
    if (ch > 255) return number(ch);
    const auto byte = static_cast<std::uint8_t>(ch);
    return format_channel_number(&byte, 1);
}

}  // namespace

AdvBalancerDlg::AdvBalancerDlg(AdvBalancerSettings settings) : settings_(std::move(settings)) {}

int AdvBalancerDlg::ChannelCount() const {
    if (channels_ >= 0) return channels_;
    const Instrument& table = instrument();
    return table.boardCount * table.acChannelsPerBoard;
}

void AdvBalancerDlg::BuildRows() {
    settings_.Normalize();
    const auto& basic = k2210::balancer_basic_dlg_texts();
    const auto& meas = k2210::meas_dlg_texts();
    const auto& bal = k2210::balancer_texts();
    const auto& common = k2210::common_texts();
    AddValueRow(basic.Planes, number(settings_.planeCount), kPlanesRow, &settings_.planeCount);
    AddValueRow(basic.Points, number(settings_.pointCount), kPointsRow, &settings_.pointCount);
    AddValueRow(basic.Measmode,
                settings_.measMode == 1   ? basic.MeasmodeSingle
                : settings_.measMode == 0 ? basic.MeasmodeOnlineMeter
                                          : CString(L"???"),
                kMeasModeRow, &settings_.measMode);
    AddValueRow(meas.Avg, settings_.averages > 1 ? number(settings_.averages) : common.off, kAveragesRow,
                &settings_.averages);
    CString revolutions;
    revolutions.Format(L"t = %d %s", settings_.resolution, common.revs.GetString());
    AddRow(meas.Resolution, resolution_text(settings_.resolution), kResolutionRow, &settings_.resolution,
           &settings_.resolution, static_cast<int>(sizeof settings_.resolution), L"", L"", 0, true, revolutions, L"",
           {});
    for (std::int32_t i = 0; i < settings_.pointCount && i < static_cast<std::int32_t>(settings_.pointChannels.size());
         ++i) {
        CString label;
        label.Format(L"%s %c - %s", bal.Point.GetString(), static_cast<wchar_t>(L'A' + i), meas.Channel.GetString());
        AddValueRow(label, channel_text(settings_.pointChannels[static_cast<std::size_t>(i)]),
                    kFirstChannelRow + static_cast<unsigned>(i), &settings_.pointChannels[static_cast<std::size_t>(i)]);
    }
    for (std::int32_t i = 0; i < settings_.planeCount && i < static_cast<std::int32_t>(settings_.removeTrial.size());
         ++i) {
        CString label;
        label.Format(L"%s %d - %s", bal.Plane.GetString(), i + 1, basic.RemoveTrial.GetString());
        std::uint8_t& flag = settings_.removeTrial[static_cast<std::size_t>(i)];
        AddValueRow(label, flag != 0 ? common.yes : common.no, kFirstRemoveTrialRow + static_cast<unsigned>(i), &flag);
    }
    AddValueRow(meas.Sampling,
                settings_.sampling == 0   ? meas.SamplingStandard
                : settings_.sampling == 1 ? meas.SamplingFast
                                          : CString(L"???"),
                kSamplingRow, &settings_.sampling);
}

void AdvBalancerDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const auto& basic = k2210::balancer_basic_dlg_texts();
    const auto& meas = k2210::meas_dlg_texts();
    const auto& common = k2210::common_texts();
    auto value = [this](const CString& text, std::int32_t v) { AddSubmenuValue(text, v); };
    if (rowId >= kFirstRemoveTrialRow) {
        AddSubmenuValue(common.yes, std::uint8_t{1});
        AddSubmenuValue(common.no, std::uint8_t{0});
        return;
    }
    if (rowId >= kFirstChannelRow) {
        for (int ch = 0; ch < ChannelCount(); ++ch) value(channel_text(ch), ch);
        value(common.off, -1);
        return;
    }
    switch (rowId) {
        case kPlanesRow:
            for (std::int32_t n = 1; n <= kMaxCount; ++n) value(number(n), n);
            return;
        case kPointsRow:
            for (std::int32_t n = settings_.planeCount; n <= kMaxCount; ++n) value(number(n), n);
            return;
        case kMeasModeRow:
            value(basic.MeasmodeSingle, 1);
            value(basic.MeasmodeOnlineMeter, 0);
            return;
        case kAveragesRow:
            for (std::int32_t n : {1, 2, 4, 8, 16, 32}) value(n > 1 ? number(n) : common.off, n);
            submenu->AddItem(meas.user, kTypeEntry);
            return;
        case kResolutionRow:
            for (std::int32_t n = 1; n <= kMaxResolution; n *= 2) value(resolution_text(n), n);
            submenu->AddItem(meas.user, kTypeEntry);
            return;
        case kSamplingRow:
            value(meas.SamplingStandard, 0);
            value(meas.SamplingFast, 1);
            return;
        default: return;
    }
}

void AdvBalancerDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    std::int32_t* field = rowId == kResolutionRow ? &settings_.resolution
                          : rowId == kPlanesRow   ? &settings_.planeCount
                          : rowId == kPointsRow   ? &settings_.pointCount
                          : rowId == kAveragesRow ? &settings_.averages
                                                  : nullptr;
    if (field == nullptr) return;
    // A whole decimal integer only: anything else keeps the value.
    const wchar_t* begin = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(begin, &end, 10);
    while (end != nullptr && *end == L' ') ++end;
    if (end == begin || end == nullptr || *end != L'\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        noChange = true;
        return;
    }
    // The counts size the per-point and per-plane lists: a project holds 1 to 64 of each.
    if ((field == &settings_.planeCount || field == &settings_.pointCount) && (v < 1 || v > 64)) {
        noChange = true;
        return;
    }
    *field = static_cast<std::int32_t>(v);
}

void AdvBalancerDlg::ApplySubmenuChoice() {
    SyncSubmenuData();
    if (settings_.pointCount < settings_.planeCount) {
        const unsigned row = GetCellId(currentRow);
        if (row == kPlanesRow) settings_.pointCount = settings_.planeCount;
        if (row == kPointsRow) settings_.planeCount = settings_.pointCount;
    }
}

}  // namespace balancing
