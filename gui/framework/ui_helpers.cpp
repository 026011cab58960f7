#include "gui/framework/ui_helpers.h"

#include "gui/framework/app_messages.h"

#include <cfloat>
#include <cmath>

#include "core/files/paths.h"
#include "core/units/angle_wrap.h"
#include "host/ui/messages.h"

int centre_start(int a, int b, int length) { return a + (b - a) / 2 - length / 2; }
int rect_centre_x(const RECT& r) { return r.left + (r.right - r.left) / 2; }
int rect_centre_y(const RECT& r) { return r.top + (r.bottom - r.top) / 2; }

void line_through_points(double x1, double x2, double y1, double y2, double& slope, double& intercept) {
    slope = (y2 - y1) / (x2 - x1);
    intercept = y1 - slope * x1;
}

double wrap_phase_deg(double angle) { return k2210::normalize_angle_180(angle); }

DiskFigures disk_sizes_gib(const std::wstring& path) {
    DiskFigures f;
    std::uint64_t freeBytes = 0, totalBytes = 0;
    if (!k2210::disk_free_space(path, freeBytes, totalBytes) || totalBytes == 0) return f;
    f.known = true;
    f.totalGiB = static_cast<double>(totalBytes) / 1073741824.0;
    f.freeGiB = static_cast<double>(freeBytes) / 1073741824.0;
    f.usedGiB = f.totalGiB - f.freeGiB;
    f.freePercent = f.freeGiB / f.totalGiB * 100.0;
    f.usedPercent = 100.0 - f.freePercent;
    return f;
}

int disk_used_percent(const std::wstring& path) {
    std::uint64_t freeBytes = 0, totalBytes = 0;
    if (!k2210::disk_free_space(path, freeBytes, totalBytes) || totalBytes == 0) return -1;
    return 100 - static_cast<int>(static_cast<double>(freeBytes) / static_cast<double>(totalBytes) * 100.0);
}

CString disk_figure_text(const DiskFigures& figures, double value) {
    if (!figures.known) return CString(L"unknown");
    CString s;
    s.Format(L"%.1f", value);
    return s;
}

bool is_key_toggled(int virtualKey) { return (GetKeyState(virtualKey) & 1) != 0; }

bool is_edit_control(HWND window) {
    wchar_t name[10] = {};
    if (GetClassName(window, name, 10) <= 0) return false;
    return std::wstring(name) == L"Edit";
}

namespace {
int days_in_month(int month, int year) {
    switch (month) {
        case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        default: return month >= 1 && month <= 12 ? 31 : 30;
    }
}
}  // namespace

void fix_system_time(SYSTEMTIME& t, const SYSTEMTIME& reference, bool use24Hours) {
    if (t.wMonth == 0 || t.wMonth > 12) t.wMonth = reference.wMonth;
    if (t.wDay == 0) t.wDay = 1;
    const int last = days_in_month(t.wMonth, t.wYear);
    if (t.wDay > last) t.wDay = static_cast<WORD>(last);
    if (use24Hours) {
        if (t.wHour > 23) t.wHour = 23;
    } else {
        if (t.wHour == 0) t.wHour = 1;
        if (t.wHour > 12) t.wHour = 12;
    }
    if (t.wMinute >= 60) t.wMinute = 59;
    if (t.wSecond >= 60) t.wSecond = 59;
}

void to_12_hour(SYSTEMTIME& t, bool& pm) {
    if (t.wHour > 23) t.wHour = 23;
    if (t.wHour >= 12) pm = true;
    t.wHour = static_cast<WORD>(t.wHour % 12);
    if (t.wHour == 0) t.wHour = 12;
}

void split_string(const CString& text, const CString& separator, std::vector<CString>& out, bool keepEmpty) {
    CString rest = text;
    if (separator.IsEmpty()) {
        if (!rest.IsEmpty()) out.push_back(rest);
        return;
    }
    for (int at = rest.Find(separator.GetString()); at >= 0; at = rest.Find(separator.GetString())) {
        const CString part = rest.Left(at);
        if (!part.IsEmpty() || keepEmpty) out.push_back(part);
        rest = rest.Mid(at + separator.GetLength());
    }
    if (!rest.IsEmpty()) {
        rest.TrimLeft();
        if (!rest.IsEmpty() || keepEmpty) out.push_back(rest);
    }
}

bool FileHandle::CloseChecked() {
    HANDLE h = handle_;
    handle_ = nullptr;
    if (h == nullptr) return true;
    return CloseHandle(h) != FALSE;
}

CWnd* DescendantWindowIterator::Next() {
    if (current_ == nullptr) return nullptr;
    if (firstStep_) {
        firstStep_ = false;
        current_ = current_->GetWindow(GW_CHILD);
        child_ = current_ != nullptr ? std::make_unique<DescendantWindowIterator>(current_) : nullptr;
        return current_;
    }
    if (child_ != nullptr) {
        if (CWnd* w = child_->Next()) return w;
    }
    current_ = current_->GetWindow(GW_HWNDNEXT);
    child_ = current_ != nullptr ? std::make_unique<DescendantWindowIterator>(current_) : nullptr;
    return current_;
}

void send_cover_changed(CWnd* root) {
    if (root == nullptr || root->GetSafeHwnd() == nullptr) return;
    DescendantWindowIterator it(root);
    std::vector<CWnd*> all;
    for (CWnd* w = it.Next(); w != nullptr; w = it.Next()) all.push_back(w);
    for (CWnd* w : all)
        if (w->GetSafeHwnd() != nullptr) w->SendMessage(WM_COVER_CHANGED, 0, 0);
}
