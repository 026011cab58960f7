#include "gui/framework/bitmap_player.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "host/codepage.h"
#include "platform/base/logger.h"

namespace fs = std::filesystem;

BitmapPlayer::BitmapPlayer() = default;

BitmapPlayer::~BitmapPlayer() {
    DestroyWindow();
    Unload();
    disabled_.Clear();
}

BOOL BitmapPlayer::Create(CWnd* parent) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent, 1);
}

void BitmapPlayer::Unload() {
    playing_ = false;
    if (GetSafeHwnd()) {
        KillTimer(kBackwardsTimer);
        KillTimer(kForwardsTimer);
    }
    frames_.clear();
    disabledReady_ = false;
}

bool BitmapPlayer::Load(const std::wstring& folder, int maxHeight, bool makeDisabledImage) {
    Unload();
    current_ = 0;
    chosen_.clear();
    const fs::path base(host::to_utf8(folder));
    std::error_code ec;
    int bestHeight = -1;
    fs::path best;
    fs::directory_iterator it(base, ec);
    if (ec) main_log().Log(0, L"Loading bitmaps ERROR FindFirstFile %s", CString((folder + L"/*").c_str()));
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !it->is_directory(ec)) continue;
        int w = 0, h = 0;
        char tail = 0;
        if (std::sscanf(name.c_str(), "%dx%d%c", &w, &h, &tail) != 2) continue;
        if (h <= maxHeight && h > bestHeight) {
            bestHeight = h;
            best = it->path();
        }
    }
    if (bestHeight < 0) {
        main_log().Log(0, L"Loading bitmaps ERROR path empty");
        return false;
    }
    chosen_ = host::from_utf8(best.string());
    std::vector<fs::path> files;
    fs::directory_iterator fit(best, ec);
    if (ec) main_log().Log(0, L"Loading bitmaps ERROR FindFirstFile %s", CString((chosen_ + L"/*").c_str()));
    for (; !ec && fit != fs::directory_iterator(); fit.increment(ec)) {
        const std::string name = fit->path().filename().string();
        if (name.empty() || name[0] == '.' || fit->is_directory(ec)) continue;
        files.push_back(fit->path());
    }
    // One order on every file system, so a sequence of frames plays the same everywhere.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::wstring path = host::from_utf8(f.string());
        std::string lower = f.filename().string();
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The picture cache of another system is no frame; it is left where it is.
        if (lower == "thumbs.db") continue;
        try {
            auto frame = std::make_unique<MemBitmap>();
            if (frame->LoadBmp(path.c_str()))
                frames_.push_back(std::move(frame));
            else
                main_log().Log(0, L"Loading bitmaps ERROR load from file %s", CString(path.c_str()));
        } catch (const std::exception&) {
            main_log().Log(0, L"Loading bitmaps ERROR exception occured %s", CString(path.c_str()));
        }
    }
    if (frames_.empty()) {
        main_log().Log(0, L"Loading bitmaps ERROR no bitmaps");
        return false;
    }
    if (makeDisabledImage) MakeDisabledImage();
    return true;
}

void BitmapPlayer::MakeDisabledImage() {
    MemBitmap& first = *frames_.front();
    const SIZE s = first.GetSize();
    const int w = s.cx, h = s.cy;
    if (w <= 0 || h <= 0 || !disabled_.Create(w, h)) return;
    std::vector<COLORREF> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = first.GetPixel(x, y);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy)
                for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx) {
                    const COLORREF c = px[static_cast<std::size_t>(yy) * w + xx];
                    r += GetRValue(c), g += GetGValue(c), b += GetBValue(c), ++n;
                }
            r /= n, g /= n, b /= n;
            disabled_.SetPixel(x, y, r > 250 && g > 250 && b > 250 ? RGB(230, 230, 230) : RGB(r, g, b));
        }
    }
    disabledReady_ = true;
}

SIZE BitmapPlayer::GetSize() { return frames_.empty() ? SIZE{0, 0} : frames_.front()->GetSize(); }

void BitmapPlayer::MoveTo(int x, int y) {
    const SIZE s = GetSize();
    SetWindowPos(nullptr, x, y, s.cx, s.cy, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void BitmapPlayer::MoveToBottomRight(int x, int y) {
    const SIZE s = GetSize();
    MoveTo(x - s.cx, y - s.cy);
}

void BitmapPlayer::Play(bool backwards, int periodMs, int cycleLength) {
    Stop();
    if (!GetSafeHwnd() || !IsWindowEnabled() || frames_.empty()) return;
    int period = periodMs;
    if (cycleLength > 0) period *= cycleLength / static_cast<int>(frames_.size());
    // A cycle shorter than the frames gives a period of 0: the shortest window timer then, as
    // on the instrument, not a repaint every millisecond.
    SetTimer(backwards ? kBackwardsTimer : kForwardsTimer, static_cast<UINT>(std::max(kShortestPeriodMs, period)));
    playing_ = true;
}

void BitmapPlayer::Stop() {
    playing_ = false;
    if (GetSafeHwnd()) {
        KillTimer(kBackwardsTimer);
        KillTimer(kForwardsTimer);
    }
    current_ = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void BitmapPlayer::OnTimer(UINT_PTR id) {
    const int n = static_cast<int>(frames_.size());
    if (n == 0) return;
    if (id == kForwardsTimer) current_ = (current_ + 1) % n;
    else if (id == kBackwardsTimer) current_ = (current_ + n - 1) % n;
    else return CWnd::OnTimer(id);
    Invalidate(FALSE);
}

void BitmapPlayer::DrawCurrent(CDC& dc) { DrawFrame(dc, current_, IsWindowEnabled() != FALSE); }

void BitmapPlayer::DrawFrame(CDC& dc, int index, bool enabled) {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return;
    if (enabled)
        frames_[static_cast<std::size_t>(index)]->Draw(dc, POINT{0, 0});
    else if (disabledReady_)
        disabled_.Draw(dc, POINT{0, 0});
}

void BitmapPlayer::OnPaint() {
    CPaintDC dc(this);
    DrawCurrent(dc);
}

void BitmapPlayer::OnDestroy() {
    Unload();
    CWnd::OnDestroy();
}

LRESULT BitmapPlayer::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ENABLE) Invalidate(FALSE);
    return CWnd::WindowProc(msg, wp, lp);
}
