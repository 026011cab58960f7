#include "modules/wav_animation_screen/wav_animation_dialog.h"

#include <cstring>

#include "core/params/limits.h"
#include "core/params/meas_limits.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/wnd.h"
#include "modules/screens/validated_number_entry.h"
#include "platform/base/utils_error.h"
#include "platform/format/channel_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

CString percent_text(double v) { return format_value(v, 3, true, false, false, false); }

CString percent_label(const CString& caption) { return caption + L" [%]"; }

}  // namespace

WavAnimationDialog::WavAnimationDialog() {
    // The time waveforms stay time waveforms, and each direction row sets its cell's channel.
    hideTypeRow = true;
    hideChannelRows = true;
    if (CWnd* main = AfxGetMainWnd()) {
        const CRect work(theme::workArea);
        const CRect corner(work.right - kPreviewSize, work.bottom - kPreviewSize, work.right, work.bottom);
        preview_ = std::make_unique<qrb::AnimationWnd>(main, corner, previewAnimation_);
        if (preview_->GetSafeHwnd()) preview_->ShowWindow(SW_HIDE);
    }
}

WavAnimationDialog::~WavAnimationDialog() {
    if (preview_ && preview_->GetSafeHwnd()) preview_->DestroyWindow();
    preview_.reset();
}

void WavAnimationDialog::Init(const k2210::MeasRecord& record, const CString& modelName, const ShapeModel& model,
                              const AnimationParameters& parameters, bool hasData,
                              const std::map<std::int32_t, std::uint8_t>& channels) {
    modelName_ = modelName;
    model_ = model;
    parameters_ = parameters;
    hasData_ = hasData;
    cache_[modelName_] = model_;
    names_.clear();
    for (const std::wstring& title : file_titles_in(models_dir(), L".model")) names_.emplace_back(title.c_str());
    selectedModel_ = static_cast<int>(names_.size());
    notInList_ = true;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == modelName_) {
            selectedModel_ = static_cast<int>(i);
            notInList_ = false;
            break;
        }
    SelectModel(selectedModel_);
    RebuildChannels();
    if (GetModel(selectedModel_) == model_)
        for (auto& [direction, channel] : channels_)
            if (const auto it = channels.find(direction); it != channels.end()) channel = it->second;
    CGraphDialog::Init(record, &k2210::meas_limits(), false, false, false, true);
    hideTypeRow = true;  // Init shows it again
}

const ShapeModel& WavAnimationDialog::GetModel(int index) {
    const bool listed = index >= 0 && index < static_cast<int>(names_.size());
    const CString name = listed ? names_[static_cast<std::size_t>(index)] : modelName_;
    if (const auto it = cache_.find(name); it != cache_.end()) return it->second;
    ShapeModel loaded;
    try {
        loaded = LoadModel(join_path(models_dir(), std::wstring(name.GetString()) + L".model"));
    } catch (const utils::UtilsError& e) {
        e.Show();
        loaded.Clear();
    }
    return cache_[name] = loaded;
}

CString WavAnimationDialog::SelectedModelName() const {
    const bool listed = selectedModel_ >= 0 && selectedModel_ < static_cast<int>(names_.size());
    return listed ? names_[static_cast<std::size_t>(selectedModel_)] : modelName_;
}

std::int32_t WavAnimationDialog::ModelRowValue() const {
    return selectedModel_ < static_cast<int>(names_.size()) ? selectedModel_ : -1;
}

bool WavAnimationDialog::IsChannelRow(unsigned rowId) const {
    return rowId >= kFirstChannelRow && rowId < kFirstChannelRow + channels_.size();
}

void WavAnimationDialog::SelectModel(int index) {
    previousModel_ = index;
    const bool listed = index >= 0 && index < static_cast<int>(names_.size());
    const CString name = listed ? names_[static_cast<std::size_t>(index)] : modelName_;
    const ShapeModel& model = GetModel(index);
    previewAnimation_.SetContent(name, model, AnimationParameters{0.0, 10.0});
    if (!preview_ || !preview_->GetSafeHwnd()) return;
    if (model.IsEmpty()) {
        preview_->ShowWindow(SW_HIDE);
        return;
    }
    preview_->SetShowDirectionLabels(true);
    preview_->ShowWindow(SW_SHOW);
    // Above the parameter list, which raises itself when it opens.
    preview_->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    preview_->Invalidate();
}

void WavAnimationDialog::RebuildChannels() {
    channels_.clear();
    const Instrument& inst = instrument();
    const int count = std::max(0, inst.boardCount) * std::max(0, inst.acChannelsPerBoard);
    const ShapeModel& model = GetModel(selectedModel_);
    for (std::size_t i = 0; i < model.dirs.size(); ++i)
        channels_[model.dirs[i].id] = static_cast<int>(i) < count ? static_cast<std::uint8_t>(i) : kNoChannel;
}

void WavAnimationDialog::BuildRows() {
    const auto& w = k2210::wav_animation_texts();
    modelRow_ = ModelRowValue();
    AddValueRow(w.Model, SelectedModelName(), kModelRow, &modelRow_);
    const ShapeModel& model = GetModel(selectedModel_);
    for (std::size_t i = 0; i < model.dirs.size(); ++i) {
        const std::int32_t id = model.dirs[i].id;
        std::uint8_t& channel = channels_[id];
        CString label;
        label.Format(w.ChannelForDirection.GetString(), id);
        AddValueRow(label, format_channel_number(&channel, 1), kFirstChannelRow + static_cast<unsigned>(i), &channel);
    }
    CGraphDialog::BuildRows();
    const auto& q = k2210::qrb_texts();
    AddValueRow(percent_label(q.VibrationScale), percent_text(parameters_.vibrationScale), kScaleRow,
                &parameters_.vibrationScale);
    AddValueRow(percent_label(q.PlaybackSpeed), percent_text(parameters_.playbackSpeed), kSpeedRow,
                &parameters_.playbackSpeed);
    if (preview_ && preview_->GetSafeHwnd() && preview_->IsWindowVisible())
        preview_->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WavAnimationDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (IsChannelRow(rowId)) {
        // The base's channel list, whose entries stand for the 0-based input.
        for (const Choice& ch : ChoicesFor(7))
            submenu->AddRow(ch.text, L"", ch.id, nullptr, ch.bytes.data(), static_cast<int>(ch.bytes.size()), L"",
                            L"", 0, ch.enabled, L"", L"", {});
        return;
    }
    if (rowId == kModelRow) {
        if (notInList_ && !model_.IsEmpty()) AddSubmenuValue(modelName_, std::int32_t{-1});
        for (std::size_t i = 0; i < names_.size(); ++i) AddSubmenuValue(names_[i], static_cast<std::int32_t>(i));
        return;
    }
    CGraphDialog::BuildSubmenu(rowId);
}

void WavAnimationDialog::SelectCurrentInSubmenu(unsigned rowId) {
    if (rowId == kModelRow || IsChannelRow(rowId)) {
        ModalParamDlg::SelectCurrentInSubmenu(rowId);
        return;
    }
    CGraphDialog::SelectCurrentInSubmenu(rowId);
}

void WavAnimationDialog::ApplySubmenuChoice() {
    if (!submenu) return;
    const unsigned rowId = GetSelectedId();
    if (IsChannelRow(rowId)) {
        SyncSubmenuData();
        return;
    }
    if (rowId != kModelRow) {
        CGraphDialog::ApplySubmenuChoice();
        return;
    }
    SyncSubmenuData();
    const int chosen = modelRow_ < 0 ? static_cast<int>(names_.size()) : modelRow_;
    if (chosen == selectedModel_) return;
    selectedModel_ = chosen;
    if (previousModel_ != chosen) SelectModel(chosen);
    RebuildChannels();
}

void WavAnimationDialog::OnSubmenuSelectionChanged() {
    if (!submenu || GetSelectedId() != kModelRow) return;
    const MyListBoxCell* entry = submenu->Row(submenu->GetSelectedIndex());
    if (entry == nullptr || entry->data.size() < sizeof(std::int32_t)) return;
    std::int32_t value = 0;
    std::memcpy(&value, entry->data.data(), sizeof(value));
    const int index = value < 0 ? static_cast<int>(names_.size()) : value;
    if (index != previousModel_) SelectModel(index);
}

void WavAnimationDialog::OnSubmenuClosed() {
    // A list left without a choice: the preview shows the chosen model again.
    if (previousModel_ != selectedModel_) SelectModel(selectedModel_);
}

bool WavAnimationDialog::HasSubmenu(unsigned rowId) { return !Locked(rowId); }

bool WavAnimationDialog::HasDirectEdit(unsigned rowId) {
    if (Locked(rowId)) return false;
    if (rowId == kScaleRow || rowId == kSpeedRow) return true;
    return CGraphDialog::HasDirectEdit(rowId);
}

int WavAnimationDialog::GetEditOption() {
    const unsigned rowId = GetSelectedId();
    if (rowId == kScaleRow || rowId == kSpeedRow) return 1;
    return CGraphDialog::GetEditOption();
}

void WavAnimationDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kScaleRow && rowId != kSpeedRow) {
        CGraphDialog::ApplyEditedValue(text, rowId);
        return;
    }
    double value = 0.0;
    if (!read_entry_double(text, value)) {
        noChange = true;
        return;
    }
    const auto& q = k2210::qrb_texts();
    const bool scale = rowId == kScaleRow;
    const k2210::BoundList bounds = scale ? k2210::make_range_limits() : k2210::make_symmetric_limits();
    for (const auto& bound : bounds)
        if (!check_limits_double(value, *bound, scale ? q.VibrationScale : q.PlaybackSpeed)) {
            noChange = true;
            return;
        }
    (scale ? parameters_.vibrationScale : parameters_.playbackSpeed) = value;
}
