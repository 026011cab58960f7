// WavAnimationDialog: the settings of the waveform animation on one parameter
// list: the model (the ".model" files of the models folder), the input channel
// of each of its directions, the rows of the time waveforms' measurement (the
// graph settings dialog it derives from) and the vibration scale and playback
// speed in percent. While it runs, a small preview in the bottom-right corner
// of the screen area shows the model under the list's highlight with its
// direction numbers. While the set holds saved data only the scale and speed
// can change (the rest would replace its cells). Nothing reaches the owner
// before OK: it reads the accessors afterwards. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gui/dialogs/graph_dialog.h"
#include "modules/wav_animation_screen/wav_animation.h"
#include "modules/shape/animation_wnd.h"

class WavAnimationDialog : public CGraphDialog {
public:
    static constexpr unsigned kScaleRow = 198, kSpeedRow = 199, kModelRow = 200, kFirstChannelRow = 201;
    // A direction without an input.
    static constexpr std::uint8_t kNoChannel = 255;
    static constexpr int kPreviewSize = 200;

    WavAnimationDialog();
    ~WavAnimationDialog() override;

    // `channels`: the inputs the directions of `model` measure now (direction -> 0-based
    // input); while that model stays selected its rows start from them, so that an OK
    // without a change keeps the set's cells. Directions not in it take the default order.
    void Init(const k2210::MeasRecord& record, const CString& modelName, const ShapeModel& model,
              const AnimationParameters& parameters, bool hasData,
              const std::map<std::int32_t, std::uint8_t>& channels = {});
    // The model of list index `index` (beyond the list: the one given at start), read once
    // from the models folder; a model that cannot be read is reported and stays empty.
    const ShapeModel& GetModel(int index);

    // --- read after OK
    const k2210::MeasRecord& Record() const { return Committed(); }
    CString SelectedModelName() const;
    const ShapeModel& SelectedModel() { return GetModel(selectedModel_); }
    const std::map<std::int32_t, std::uint8_t>& DirectionChannels() const { return channels_; }
    const AnimationParameters& Parameters() const { return parameters_; }

    // --- for the tests
    const std::vector<CString>& ModelNames() const { return names_; }
    int SelectedIndex() const { return selectedModel_; }
    bool CurrentNotInList() const { return notInList_; }
    qrb::AnimationWnd* Preview() const { return preview_.get(); }
    const WavAnimation& PreviewAnimation() const { return previewAnimation_; }

    // --- the hooks
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    bool HasDirectEdit(unsigned rowId) override;
    // With measured data only the scale and speed rows open: any other change would
    // replace the set's cells and lose the data.
    bool HasSubmenu(unsigned rowId) override;
    int GetEditOption() override;
    void SelectCurrentInSubmenu(unsigned rowId) override;
    void OnSubmenuSelectionChanged() override;
    void OnSubmenuClosed() override;

    // True when the set already holds measured data (Init's flag).
    bool HasData() const { return hasData_; }

private:
    bool IsChannelRow(unsigned rowId) const;
    // Measured data keeps the channels and the measurement; the model may still change (the window
    // binds it to the waveforms measured, when they cover it).
    bool Locked(unsigned rowId) const {
        return hasData_ && rowId != kScaleRow && rowId != kSpeedRow && rowId != kModelRow;
    }
    void SelectModel(int index);
    void RebuildChannels();
    // The row value of the model row: -1 for the model given at start.
    std::int32_t ModelRowValue() const;

    CString modelName_;
    ShapeModel model_;
    std::vector<CString> names_;
    int selectedModel_ = 0;
    int previousModel_ = -1;
    bool notInList_ = false;
    bool hasData_ = false;
    // The row's own copy of the selection (-1: the model given at start).
    std::int32_t modelRow_ = 0;
    WavAnimation previewAnimation_;
    std::unique_ptr<qrb::AnimationWnd> preview_;
    std::map<std::int32_t, std::uint8_t> channels_;
    std::map<CString, ShapeModel> cache_;
    AnimationParameters parameters_;
};
