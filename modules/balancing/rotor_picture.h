// RotorPicture: the picture of a balancing setup. An installation that has the
// picture's frame folder plays its frames through a bitmap player; without
// one (this program ships none) the picture is drawn here: the shaft with its
// bearings and the rotor discs of the arrangement (intermediate, overhung or
// two outside rotors; one or two correction planes), seen from the look side,
// with the rotation arrow when the rotation is known, a marker running round
// the discs on a timer, forwards or backwards, one frame per step; disabled
// it shows the first frame greyed. Undefined arrangements have no picture.
// The balancing settings dialog shows it beside its lists; the balancing
// screens show the run pictures (initial, trial, correction) of a plane.
#pragma once

#include <cstdint>

#include <string>

#include "core/records/balancer_records.h"
#include "gui/framework/bitmap_player.h"
#include "gui/framework/wnd_double_buffer.h"

class RotorPicture : public CWndDoubleBuffer {
public:
    // What the picture stands for: the setup itself, or one run of a plane.
    enum class Kind { Base, Initial, Correction, TrialPlane1, TrialPlane2 };
    static constexpr UINT_PTR kBackwardsTimer = 1, kForwardsTimer = 2;
    static constexpr int kFrames = 14;
    static constexpr int kShortestPeriodMs = 10;

    RotorPicture();
    ~RotorPicture() override;

    // A hidden child (control id 1), clipping its siblings.
    BOOL Create(CWnd* parent);
    // Chooses the picture of the setup for a window `height` pixels high (its width follows
    // the arrangement); false, with nothing to show, for an undefined arrangement. `plane`
    // (0-based) marks that plane for the run kinds.
    bool Load(const k2210::BalancerSettings& settings, int height, Kind kind = Kind::Base, int plane = 0);
    // The frames of a bitmap player's folder (its "%dx%d" size folders, the tallest that fits
    // `height`) in place of the drawn picture; false when the folder has none (a drawn picture
    // stays as it was, earlier frames are gone).
    bool LoadFrames(const std::wstring& folder, int height);
    bool PlaysFrames() const { return fromFiles_; }
    int FrameCount() const;
    bool HasPicture() const { return picture_; }
    SIZE GetSize() const { return size_; }
    void MoveTo(int x, int y);
    // Shows the window above its siblings at its place (nothing without a picture).
    void Show();
    // Steps through the frames: one frame every periodMs x cycleLength / kFrames ms.
    void Play(bool backwards, int periodMs, int cycleLength);
    void Stop();

    // The direction of the animation for the setup: with two planes backwards for CW; with one
    // plane backwards for CW seen from the left, or CCW seen from the right.
    static bool PlaysBackwards(const k2210::BalancerSettings& settings);

    int current_frame() const { return frame_; }
    bool playing() const { return playing_; }
    std::uint32_t arrangement() const { return arrangement_; }
    std::uint32_t rotation() const { return rotation_; }
    std::uint32_t look() const { return look_; }

    void Draw(CDC& dc) override;

protected:
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Palette;
    void DrawRotor(CDC& dc, const Palette& p, int cx, int cy, int rx, int ry, bool marked, int label);
    void DrawArrow(CDC& dc, const Palette& p, int cx, int cy, int rx, int ry);

    bool picture_ = false;
    bool fromFiles_ = false;
    BitmapPlayer files_;  // a store of frames, never a window of its own
    SIZE size_{0, 0};
    std::uint32_t arrangement_ = 4, rotation_ = 2, look_ = 0;
    Kind kind_ = Kind::Base;
    int plane_ = 0;
    int frame_ = 0;
    bool playing_ = false;
    bool backwards_ = false;
    CPen outline_, shaft_, arrow_, grey_;
    CBrush paper_, metal_, disc_, marker_, trial_, greyFill_;
    CFont font_;
};
