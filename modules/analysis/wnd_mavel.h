// WndMavel: the greasing screen's result window. A level line ("<current> g /
// 60% of <reference> g" in the channel's colour), the greasing picture bar,
// the status line ("Grease" with blinking dots while the level stays high,
// "Greased" once it fell to a third) and the acceleration spectrum. The blink
// timer (id 1: 600 ms while the level is above a third, 200 ms above two
// thirds) steps the picture and the dots. User-interface thread only.
#pragma once

#include <cstdint>

#include "gui/graphs/graph_display.h"
#include "gui/graphs/graph_oil.h"
#include "gui/graphs/graph_spectrum.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"

class MavelMeasPair;

class WndMavel : public CWnd {
public:
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kSlowBlinkMs = 600, kFastBlinkMs = 200;
    // Below this current level the bearing counts as greased whatever the percentage.
    static constexpr double kGreasedLevel = 0.24;
    enum State : int { kNoValue = 0, kForced = 1, kGreased = 2, kSlow = 3, kFast = 4 };

    // The model is the screen's; it outlives the window.
    explicit WndMavel(MavelMeasPair* model);
    ~WndMavel() override;

    // A visible child of `parent` over `rect`.
    BOOL CreateIn(CWnd* parent, const RECT& rect);
    // A full refresh (start and end of a run, a settings change).
    void Refresh();
    // The refresh tick of a run: only what new data changed.
    void RefreshTick();

    // The state of the table (kForced while `forced`) for a model's values.
    static int ComputeState(bool hasValue, double current, double reference, bool forced);
    // current / reference × 100; 0 without a value or without a positive reference.
    static double Percentage(bool hasValue, double current, double reference);
    CString FormatLevelText() const;

    // --- what the tests read
    int state() const { return state_; }
    int blinkStep() const { return blinkStep_; }
    const CString& statusText() const { return statusText_; }
    bool blinking() const { return blinkMs_ != 0; }
    UINT blinkMs() const { return blinkMs_; }
    const CGraphDisplay& levelLine() const { return levelLine_; }
    const CGraphDisplay& statusLine() const { return statusLine_; }
    const CGraphOil& pictureBar() const { return oil_; }
    CGraphSpectrum& spectrum() { return spectrum_; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;

private:
    void UpdateState();
    void DrawStatusText();
    void SetBlink(UINT ms);
    double CurrentPercentage() const;

    CGraphDisplay levelLine_;
    CGraphOil oil_;
    CGraphDisplay statusLine_;
    CGraphSpectrum spectrum_;
    MavelMeasPair* model_;
    CString unitText_;
    CString statusText_;
    int blinkStep_ = 0;
    bool forced_ = true;
    int state_ = kNoValue;
    UINT blinkMs_ = 0;
};
