// The strip that shows the current channel of a stored record in miniature
// (a min/max envelope) with the playback position, and `LayerWnd`, the window
// base it draws on: a stack of off-screen layers, each starting as a copy of
// the one below, so a moving marker repaints without redrawing the envelope.
//
// The marker moves by keys (a pixel's worth or, by the "cursor type" setting, to
// the largest value of the next pixel column), and by clicks and drags while
// stopped (0x8020 with wParam 1 asks the owner to activate the strip). While the
// record plays (not zoomed) the engine build's arrow and volume keys step the
// audio output level (buttons 11 and 10, the level plus 50 as the hint); the
// interactive build's do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/graphs/signal_window.h"
#include "host/ui/wnd.h"

class RecordFile;

class LayerWnd : public CWnd {
public:
    ~LayerWnd() override;
    void SetLayerCount(int n);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // Layer i selected into the drawing DC; above 0 it starts as layer i - 1.
    CDC* SelectLayer(int i);
    void RestoreDc();
    int width = 0, height = 0;

protected:
    virtual void Layout() {}
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;

    CDC drawDc, sourceDc;
    std::vector<std::unique_ptr<CBitmap>> layers_;
    CRgn region;

private:
    CPen* oldPen_ = nullptr;
    CFont* oldFont_ = nullptr;
    CBrush* oldBrush_ = nullptr;
    CBitmap* oldBitmap_ = nullptr;
    CBitmap* oldSourceBitmap_ = nullptr;
};

class LayerWndRecPreview : public LayerWnd {
public:
    // The commands the owner binds to its keys, called with the key panel's repeat count.
    enum Command {
        kScrollBack,
        kScrollForward,
        kPreviousChannel,
        kNextChannel,
        kNothing1,
        kNothing2,
        kVolumeUp,
        kVolumeDown,
        kCommands
    };

    LayerWndRecPreview();
    BOOL DestroyWindow() override;
    BOOL Attach(RecordFile* record, CWnd* parent, const RECT& rect, UINT id);
    void NextChannel();
    void PreviousChannel();
    // Zoomed, they page the time window; otherwise the engine build steps the audio output
    // level up (back) or down (forward) and the interactive one does nothing.
    void ScrollBack(int n);
    void ScrollForward(int n);
    // The audio output level one step up or down: only in the engine build, the interactive
    // one has no level keys here (both do nothing and are never enabled).
    void VolumeUp();
    void VolumeDown();
    bool CanRaiseVolume() const;
    bool CanLowerVolume() const;
    // A recording is shown and its time window is active (the record stopped): the arrow keys
    // page it.
    bool IsZoomed() const;
    void SetActive(bool active, bool focused);
    void Refresh();
    void Rebuild();
    // The arrow keys of the screen bar (page 0) and their hints; not zoomed, the engine build
    // turns buttons 11 and 10 into the level keys with the level as their hints.
    void UpdateSoftButtons();
    // The hints between Left and Right show the playback volume (or its overload).
    void UpdateVolumeHints();
    Ftion* GetCommand(int i) { return i >= 0 && i < kCommands ? &commands_[i] : nullptr; }

    bool CanScrollBack() const;
    bool CanScrollForward() const;
    bool HasNextChannel() const;
    bool HasPreviousChannel() const;
    bool HasOtherChannel() const { return HasNextChannel() || HasPreviousChannel(); }
    // Without a record or while playing the keys set the volume, else they move the position.
    bool CanLeftKey() const;
    bool CanRightKey() const;
    bool IsActive() const { return active_; }
    // The owner's other keys never apply to the preview.
    bool AlwaysTrue() const { return true; }
    bool CanZoomIn() const { return false; }
    bool CanZoomOut() const { return false; }
    bool IsFocused() const { return focused_; }
    // The position and the last index the keys and clicks move between
    // (blocks of the record, the unit its playback position counts in).
    std::int64_t Position() const;
    std::int64_t LastPoint() const { return lastPoint_; }
    const CRect& TextRect() const { return textRect_; }
    SignalWindowProporcional& Plot() { return plotWindow_; }

protected:
    void Layout() override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    void OnTimer(UINT_PTR id) override;

private:
    void RenderBase();
    void RenderOverlay();
    void MoveToPoint(CPoint p);
    std::int64_t StepTarget(int n, bool forward) const;
    void Repaint();
    void ScrollBackKey();
    void ScrollForwardKey();
    void StepVolume(int delta);
    void Nothing() {}

    RecordFile* record_ = nullptr;
    SignalWindowProporcional plotWindow_;
    CRect textRect_;
    std::int64_t firstPoint_ = 0, lastPoint_ = 0;
    std::int64_t shownPoints_ = 0;  // preview points drawn at the last base rendering
    bool active_ = false, focused_ = false, timerOn_ = false;
    FtionVoid<LayerWndRecPreview> commands_[kCommands];
};
