// Small helpers the windows, dialogs and graphs share: centring, a straight
// line through two points, phase wrapping, disk figures, key and window tests,
// the repair of a typed date and time, splitting a text, a holder for an open
// handle and a walk over all descendants of a window. None keeps state.
//
// send_cover_changed sends WM_COVER_CHANGED down a window tree when a panel or
// dialog comes over it or goes, so that an empty graph centres its "No Data" in
// what still shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/event.h"
#include "host/time.h"
#include "host/ui/types.h"
#include "host/ui/wnd.h"

// Where an item of `length` starts when centred in [a, b] (integer halves toward zero).
int centre_start(int a, int b, int length);
int rect_centre_x(const RECT& r);
int rect_centre_y(const RECT& r);
// Note the order: both x first, then both y.
void line_through_points(double x1, double x2, double y1, double y2, double& slope, double& intercept);
// A phase or position angle into (-180, 180], as the channel dialogs store it; the no-value
// marker passes through.
double wrap_phase_deg(double angle);

// The disk figures of the volume of a path; `known` is false (and every figure 0) when the
// free-space query failed, so that the caller shows "unknown" instead of numbers.
struct DiskFigures {
    bool known = false;
    double totalGiB = 0.0, freeGiB = 0.0, usedGiB = 0.0, freePercent = 0.0, usedPercent = 0.0;
};
DiskFigures disk_sizes_gib(const std::wstring& path);
// 100 - the whole percent free; -1 when the query failed.
int disk_used_percent(const std::wstring& path);
// "unknown" for figures that could not be read, else the number with one decimal.
CString disk_figure_text(const DiskFigures& figures, double value);

bool is_key_toggled(int virtualKey);
// The class name is exactly "Edit" (case-sensitive).
bool is_edit_control(HWND window);

// Repairs a typed date and time: month, day in the month, hour in the clock kind, minute and
// second; year, weekday and milliseconds stay.
void fix_system_time(SYSTEMTIME& time, const SYSTEMTIME& reference, bool use24Hours);
// Hour into 1..12; sets pm (never clears it) from 12 h on.
void to_12_hour(SYSTEMTIME& time, bool& pm);
// Appends the parts of text between separators; only the last part is trimmed on the left, and
// a text ending in the separator adds nothing after it, even with keepEmpty.
void split_string(const CString& text, const CString& separator, std::vector<CString>& out, bool keepEmpty);

// One open handle, closed by its owner (or at the end of its scope).
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    void Set(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    HANDLE Get() const { return handle_; }
    void Close() { CloseChecked(); }
    // True when nothing was open or the close succeeded; the handle is forgotten either way.
    bool CloseChecked();

private:
    HANDLE handle_ = nullptr;
};

// All descendants of a window in pre-order (a window, its subtree, then its next sibling).
// WM_COVER_CHANGED to every window under `root`.
void send_cover_changed(CWnd* root);

class DescendantWindowIterator {
public:
    explicit DescendantWindowIterator(CWnd* root) : current_(root) {}
    // Null at the end, and for ever after.
    CWnd* Next();

private:
    bool firstStep_ = true;
    CWnd* current_;
    std::unique_ptr<DescendantWindowIterator> child_;
};
