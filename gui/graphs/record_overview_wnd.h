// The overview of a stored record: every channel one above the other as a
// min/max envelope over a common time axis, with a selection (a time window
// of the record) that the arrow keys, a click or a drag move, resize, zoom
// into and page through. The recorder screen saves the selection. Base
// layer: the envelopes; top layer: the selection bracket and the texts.
//
// Sample positions always keep 0 <= loaded start <= selection start,
// selection start + shortest length - 1 <= selection end <= loaded end <=
// last sample; a command that would break this puts the whole record back.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/time.h"

class RecordFile;

class LayerWndRecPreviewAll : public LayerWnd {
public:
    // The commands the owner binds to its keys, called with the key panel's repeat count.
    enum Command {
        kScrollSelectionLeft,
        kScrollSelectionRight,
        kShrinkSelection,
        kGrowSelection,
        kZoomIn,
        kZoomOut,
        kZoomYOut,
        kZoomYIn,
        kPageBack,
        kPageForward,
        kShiftYUp,
        kShiftYDown,
        // What the four arrow keys do in the current arrow mode, and the mode switch.
        kKeyLeft,
        kKeyRight,
        kKeyUp,
        kKeyDown,
        kNextArrowMode,
        kCommands
    };

    LayerWndRecPreviewAll();
    BOOL DestroyWindow() override;
    BOOL Attach(RecordFile* record, CWnd* parent, const RECT& rect, UINT id);
    // The selection as blocks of the record (what "Save Selection As" keeps).
    void GetSelection(std::int64_t& from, std::int64_t& to) const;

    void KeyLeft(int n);
    void KeyRight(int n);
    void KeyUp(int n);
    void KeyDown(int n);
    void ScrollSelectionLeft(int n);
    void ScrollSelectionRight(int n);
    void ShrinkSelection(int n);
    void GrowSelection(int n);
    void ZoomIn(int n);
    void ZoomOut(int n);
    void PageBack(int n);
    void PageForward(int n);
    void ZoomYIn(int n);
    void ZoomYOut(int n);
    void ShiftYUp(int n);
    void ShiftYDown(int n);
    void NextArrowMode();
    // Puts the selection on the sample span, kept within the order above as the commands keep it.
    void SelectSamples(std::int64_t first, std::int64_t last);
    // Both layers drawn again (the owner, once the record changed or finished loading).
    void Rebuild();
    // The screen bar's keys (page 0) and the arrow hints for the current mode.
    void UpdateSoftButtons();
    Ftion* GetCommand(int i) { return i >= 0 && i < kCommands ? &commands_[i] : nullptr; }

    // Whether each command would act now.
    bool CanScrollSelectionLeft() const { return selStart_ > loadedStart_; }
    bool CanScrollSelectionRight() const { return selStart_ + minLength_ < loadedEnd_; }
    bool CanShrinkSelection() const { return selStart_ + minLength_ < selEnd_; }
    bool CanGrowSelection() const { return selEnd_ < loadedEnd_; }
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    bool CanPageBack() const { return !playing_ && loadedStart_ > fullStart_; }
    bool CanPageForward() const { return !playing_ && loadedEnd_ < fullEnd_; }
    bool CanZoomYIn() const;
    bool CanZoomYOut() const;
    bool CanShiftYUp() const;
    bool CanShiftYDown() const;
    bool ModeActs(int mode) const;

    int ArrowMode() const { return arrowMode_; }
    std::int64_t SelStart() const { return selStart_; }
    std::int64_t SelEnd() const { return selEnd_; }
    std::int64_t LoadedStart() const { return loadedStart_; }
    std::int64_t LoadedEnd() const { return loadedEnd_; }
    std::int64_t FullEnd() const { return fullEnd_; }
    std::int64_t MinLength() const { return minLength_; }
    std::size_t ZoomDepth() const { return zoomHistory_.size(); }
    bool IsPlaying() const { return playing_; }
    // Whether the positions keep their order (see the top of this file).
    bool SelectionValid() const;
    int ChannelCount() const { return channelCount_; }
    SignalWindowProporcional& Window(int i) { return *windows_[static_cast<std::size_t>(i)]; }
    const CRect& HeaderRect() const { return headerRect_; }
    const CString& Caption(int i) const { return captions_[static_cast<std::size_t>(i)]; }
    // The sample under a point of the client area, -1 outside every channel.
    std::int64_t PointToSample(CPoint p) const;

protected:
    void Layout() override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    void OnTimer(UINT_PTR id) override;

private:
    std::int64_t Step(int n) const;
    void DragTo(std::int64_t s);
    void Clamp();
    // True when the whole record had to be put back.
    bool ValidateSelection();
    void Load(std::int64_t start, std::int64_t end);
    void LoadWhole();
    // Every command ends here: the base layer again only when `base`.
    void Finish(bool base);
    void RenderBase();
    void RenderOverlay();
    void Repaint();

    RecordFile* record_ = nullptr;
    FILETIME recordStart_{};
    int channelCount_ = 0;
    std::vector<std::unique_ptr<SignalWindowProporcional>> windows_;
    std::vector<CRect> rows_;
    std::vector<CString> captions_;
    std::vector<COLORREF> captionColours_;
    CRect headerRect_;
    bool playing_ = false, timerOn_ = false;
    int arrowMode_ = 0;
    std::int64_t minLength_ = 1;
    std::int64_t selStart_ = 0, selEnd_ = 0, loadedStart_ = 0, loadedEnd_ = 0, fullStart_ = 0, fullEnd_ = 0;
    std::deque<std::pair<std::int64_t, std::int64_t>> zoomHistory_;
    bool dragMovesStart_ = true;
    Ftion commands_[kCommands];
};
