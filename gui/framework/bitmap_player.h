// A child window that plays the pictures of a folder as an animation: of the
// "%dx%d" size subfolders it takes the tallest that fits the height given,
// loads its 24-bit BMP frames and steps through them on a timer, forwards
// or backwards. Disabled, it shows a blurred, greyed copy of the first
// frame. It never touches the files it plays (a "Thumbs.db" is skipped).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/framework/mem_bitmap.h"
#include "host/ui/wnd.h"

class BitmapPlayer : public CWnd {
public:
    static constexpr UINT_PTR kBackwardsTimer = 1;
    static constexpr UINT_PTR kForwardsTimer = 2;
    static constexpr int kShortestPeriodMs = 10;

    BitmapPlayer();
    ~BitmapPlayer() override;

    BOOL Create(CWnd* parent);
    bool Load(const std::wstring& folder, int maxHeight, bool makeDisabledImage);
    void Unload();
    void MoveTo(int x, int y);
    void MoveToBottomRight(int x, int y);
    SIZE GetSize();
    void Play(bool backwards, int periodMs, int cycleLength);
    void Stop();
    void DrawCurrent(CDC& dc);
    // Frame `index` at the top left, or (not `enabled`) the greyed copy when one was made.
    // A window that plays the frames its own way draws them so.
    void DrawFrame(CDC& dc, int index, bool enabled);

    std::size_t frame_count() const { return frames_.size(); }
    int current_frame() const { return current_; }
    bool playing() const { return playing_; }
    bool disabled_image_ready() const { return disabledReady_; }
    MemBitmap& disabled_image() { return disabled_; }
    const std::wstring& chosen_folder() const { return chosen_; }

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void MakeDisabledImage();

    std::vector<std::unique_ptr<MemBitmap>> frames_;
    bool disabledReady_ = false;
    MemBitmap disabled_;
    int current_ = 0;
    bool playing_ = false;
    std::wstring chosen_;
};
