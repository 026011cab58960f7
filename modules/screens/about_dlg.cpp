#include "modules/screens/about_dlg.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/battery_gauge_table.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/window_pos_dlg.h"
#include "gui/framework/ui_helpers.h"
#include "host/time.h"
#include "modules/screens/key_test_wnd.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/files/data_disk.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/calib_checker.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/power/power_management.h"

namespace {

constexpr wchar_t kSection[] = L"ABOUT BOX";
constexpr wchar_t kPanelKeysKey[] = L"unlock panel keys";
constexpr wchar_t kSoftKeysKey[] = L"unlock soft keys";
constexpr UINT kFirstKeypadKey = VK_F13, kLastKeypadKey = VK_F24;
constexpr int kMargin = 10, kRowGap = 2;
const CString kWindowPos = L"Wnd\nPos";

std::atomic<bool> g_testFunctionUnlocked{false};

bool is_keypad_key(UINT vk) {
    return vk >= kFirstKeypadKey && vk <= kLastKeypadKey;
}

CString format_gb(double gb) {
    CString s;
    s.Format(L"%.1fGB", gb);
    return s;
}

CString format_gb_share(double gb, double percent) {
    CString s;
    s.Format(L"%.1fGB (%.1f%%)", gb, percent);
    return s;
}

// The text cut at its end, with "...", to fit `width` in the font.
CString cut_to_width(CFont* font, CString text, int width) {
    if (measure_text_with_font(font, text).cx <= width) return text;
    while (!text.IsEmpty() && measure_text_with_font(font, text + L"...").cx > width)
        text = text.Left(text.GetLength() - 1);
    return text + L"...";
}

// The file time as the local wall clock, for display.
CString local_file_time_text(const FILETIME& utc) {
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    return FormatFileTime(local);
}

}  // namespace

UnlockSequence parse_unlock_sequence(const std::wstring& text, const UnlockSequence& fallback) {
    UnlockSequence out{};
    std::size_t count = 0, i = 0;
    while (i <= text.size()) {
        const std::size_t comma = std::min(text.find(L',', i), text.size());
        std::wstring field = text.substr(i, comma - i);
        while (!field.empty() && std::iswspace(field.front())) field.erase(field.begin());
        while (!field.empty() && std::iswspace(field.back())) field.pop_back();
        if (field.empty() || field.size() > 3 || count == out.size() ||
            !std::all_of(field.begin(), field.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            return fallback;
        const UINT vk = static_cast<UINT>(std::stoul(field));
        if (vk < 1 || vk > 254 || is_keypad_key(vk)) return fallback;
        out[count++] = vk;
        i = comma + 1;
    }
    return count == out.size() ? out : fallback;
}

UnlockSequence unlock_sequence(bool keyPanel) {
    const wchar_t* key = keyPanel ? kPanelKeysKey : kSoftKeysKey;
    const UnlockSequence& fallback = keyPanel ? kPanelUnlockDefault : kSoftKeysUnlockDefault;
    const std::wstring text = app_settings().GetString(kSection, key);
    if (text.empty()) return fallback;
    const UnlockSequence s = parse_unlock_sequence(text, UnlockSequence{});
    if (s != UnlockSequence{}) return s;
    main_log().Log(0, L"about box: [%s] \"%s\" is not four key codes, the default is used", kSection, key);
    return fallback;
}

bool testFunctionUnlocked() {
    return g_testFunctionUnlocked.load();
}
void reset_test_function_for_tests() {
    g_testFunctionUnlocked = false;
}
void unlock_test_function_for_tests() {
    g_testFunctionUnlocked = true;
}

bool AboutDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    serviceView_ = false;
    const std::wstring disk = k2210::data_disk_path();
    markerPresent_ = !disk.empty() && k2210::file_exists(k2210::join_path(disk, L"kontrola.flg"));
    unlock_ = unlock_sequence(key_panel_shown());
    SetUpKeys();
    CreateRows();
    LayOut();
    ShowView();
    SetTimer(kBatteryTimer, kBatteryPeriodMs);
    return true;
}

void AboutDlg::SetUpKeys() {
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        // Enter, Escape and Home without a command of their own: the dialog base closes the box.
        for (int k : {15, 10, 18}) keys.SetKey(k, nullptr, true, nullptr, nullptr);
        keys.SetKey(0, &b.ExportLog, true, nullptr, &keyCommand_);
        keys.SetKeyText(3, markerPresent_ ? kWindowPos : CString(), true, nullptr, &keyCommand_);
        for (int k : {4, 5}) keys.SetKey(k, nullptr, true, nullptr, &keyCommand_);
        exportKey_ = VK_F2;
        windowPosKey_ = VK_F5;
        keyTestKey_ = VK_F6;
        viewKey_ = VK_F7;
    } else {
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &soft_key_images().start, &b.Ok, true);
        bar.SetButtonText(0, nullptr, CString(), true);
        bar.SetButtonText(1, nullptr, CString(), true);
        bar.SetButtonText(3, nullptr, markerPresent_ ? kWindowPos : CString(), true);
        bar.SetButton(4, nullptr, &b.ExportLog, true);
        exportKey_ = VK_F3;
        windowPosKey_ = VK_F2;
        keyTestKey_ = VK_TAB;
        viewKey_ = VK_F10;
    }
}

void AboutDlg::CreateRows() {
    const k2210::AboutDlgTexts& t = k2210::about_dlg_texts();
    std::array<CString, 2 * kRows> texts;
    auto set = [&](int row, const CString& label, const CString& value) {
        texts[static_cast<std::size_t>(2 * row)] = label;
        texts[static_cast<std::size_t>(2 * row + 1)] = value;
    };
    set(kVersion, t.Version, CString(program_version_text().c_str()));

    const std::wstring& program = app_paths().program_path;
    FILETIME written{}, born{};
    const bool times = !program.empty() && k2210::file_write_and_birth_time(program, written, born);
    set(kBuilt, t.Built, times ? local_file_time_text(written) : CString(L"-"));
    set(kInstalled, t.Install, times ? local_file_time_text(born) : CString(L"-"));

    const std::wstring& work =
        app_paths().work_root.empty() ? app_paths().program_dir : app_paths().work_root;
    if (const DiskFigures f = disk_sizes_gib(work); f.known) {
        set(kCapacity, t.Capacity, format_gb(f.totalGiB));
        set(kUsed, t.UsedSpace, format_gb_share(f.usedGiB, f.usedPercent));
        set(kFree, t.FreeSpace, format_gb_share(f.freeGiB, f.freePercent));
    } else {
        set(kCapacity, t.Capacity, L"-");
        set(kUsed, t.UsedSpace, L"-");
        set(kFree, t.FreeSpace, L"-");
    }

    CString diskText = L"-";
    const std::wstring disk = k2210::data_disk_path();
    if (const DiskFigures f = disk.empty() ? DiskFigures{} : disk_sizes_gib(disk); f.known)
        diskText.Format(L"%.1f%%", f.freePercent);
    set(kDataDisk, replace_product_word(t.FlashFreeSpace), diskText);
    set(kBattery, t.Battery, CString());

    const Instrument& ins = instrument();
    set(kCpu, ins.processorText.IsEmpty() ? CString() : t.CPU, ins.processorText);
    // Filled but never labelled, so the layout hides them.
    set(kComputer, CString(), ins.computerModelText);
    set(kHwVersion, CString(), ins.hardwareRevisionText);
    set(kCharger, CString(), ins.chargerText);
    const CString calibration = CalibChecker::GetCalibrationDateText();
    const CString expiry = CalibChecker::GetExpirationDateText();
    set(kCalibrationDate, calibration.IsEmpty() ? CString() : t.CalibrationDate, calibration);
    set(kCalibrationExpiry, expiry.IsEmpty() ? CString() : t.CalibrationExp, expiry);

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        CFont* font = i % 2 == 0 ? theme::listFont : theme::valueFont;
        rows_[i].CreateLabel(texts[i], this, font, key_theme::main_text_colour(), nullptr, 0, 0, 1, 1,
                             SS_LEFT, true);
    }
    batteryValue_ = &value(kBattery);
    RefreshBattery();
}

void AboutDlg::LayOut() {
    CFont* font = theme::listFont;
    const int gap = measure_text_with_font(font, L"   ").cx;
    const int rowHeight = measure_text_with_font(font, L"Ag").cy;
    int widestLabel = 0, widestValue = 0;
    for (int r = 0; r < kRows; ++r) {
        rowUsed_[static_cast<std::size_t>(r)] = !label(r).text().IsEmpty();
        if (!rowUsed_[static_cast<std::size_t>(r)]) {
            for (MyStaticDisplay* d : {&label(r), &value(r)}) d->EnableWindow(FALSE);
            continue;
        }
        widestLabel = std::max<int>(widestLabel, measure_text_with_font(font, label(r).text()).cx);
        widestValue = std::max<int>(widestValue, measure_text_with_font(font, value(r).text()).cx);
    }
    // The battery value changes while the box is open: room for "100%" and for no battery.
    for (const wchar_t* battery : {L"100%", kNoBatteryText})
        widestValue = std::max<int>(widestValue, measure_text_with_font(font, battery).cx);
    const int valueColumn = kMargin + widestLabel + gap;
    // A long processor name on a small display: the box stays inside the work area and the values
    // too wide for it end in "...".
    const RECT& work = theme::workArea;
    const int roomForValues = (work.right - work.left) - valueColumn - kMargin;
    if (widestValue > roomForValues && roomForValues > 0) {
        widestValue = roomForValues;
        for (int r = 0; r < kRows; ++r)
            if (rowUsed_[static_cast<std::size_t>(r)])
                value(r).SetText(cut_to_width(font, value(r).text(), widestValue));
    }
    int y = kMargin;
    for (int r = 0; r < kRows; ++r) {
        if (!rowUsed_[static_cast<std::size_t>(r)]) continue;
        label(r).MoveWindow(kMargin, y, widestLabel, rowHeight, FALSE);
        value(r).MoveWindow(valueColumn, y, widestValue, rowHeight, FALSE);
        y += rowHeight + kRowGap;
    }
    const int width = widestValue + valueColumn + kMargin;
    tableSize_ = CSize(width, y + kMargin);

    BatteryGaugeLevels levels;
    levels.SetFromTexts(settings_records().battery.critical, settings_records().battery.shutdown);
    CString lines[2];
    lines[0].Format(L"Battery critical level: %d%%", levels.critical);
    lines[1].Format(L"Battery shutdown level: %d%%", levels.shutdown);
    CFont* small = &theme::fontSmall;
    const int smallHeight = measure_text_with_font(small, L"Ag").cy;
    int widestLine = 0;
    for (const CString& line : lines) widestLine = std::max<int>(widestLine, measure_text_with_font(small, line).cx);
    // The service view holds two short lines: a box of the table's size would be mostly empty.
    serviceSize_ = CSize(widestLine + 2 * kMargin, 2 * kMargin + 2 * smallHeight + 1);
    for (int k = 0; k < 2; ++k)
        serviceLines_[static_cast<std::size_t>(k)].CreateLabel(lines[k], this, small, key_theme::main_text_colour(),
                                                               nullptr, kMargin, kMargin + k * (smallHeight + 1),
                                                               std::max(widestLine, 1), smallHeight, SS_LEFT, true);
}

void AboutDlg::PlaceForView() {
    const CSize size = serviceView_ ? serviceSize_ : tableSize_;
    const RECT& work = theme::workArea;
    const int left = (work.left + work.right) / 2 - size.cx / 2;
    const int top = work.top + (work.bottom - work.top) / 5;
    SetWindowPos(nullptr, left, top, size.cx, size.cy, SWP_NOZORDER);
}

void AboutDlg::ShowView() {
    // The service lines lie over the first table rows: the hidden view's windows go too, or
    // their siblings would clip the shown ones.
    auto show = [](MyStaticDisplay& d, bool on) {
        d.Show(on);
        d.ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    for (MyStaticDisplay& line : serviceLines_) show(line, serviceView_);
    for (int r = 0; r < kRows; ++r) {
        const bool on = !serviceView_ && rowUsed_[static_cast<std::size_t>(r)];
        show(label(r), on);
        show(value(r), on);
    }
    PlaceForView();
    Invalidate();
}

void AboutDlg::RefreshBattery() {
    if (!batteryValue_) return;
    // The system's "no value" (255, any value above 100) means no battery reports a charge: a
    // full one would be a charge that is not there.
    const int percent = power_backend()->BatteryLifePercent();
    CString text;
    if (percent < 0 || percent > 100) text = kNoBatteryText;
    else text.Format(L"%d%%", percent);
    batteryValue_->SetText(text);
}

void AboutDlg::OnTimer(UINT_PTR /*id*/) {
    RefreshBattery();
}

BOOL AboutDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return MyDialog::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (is_keypad_key(vk)) return CWnd::PreTranslateMessage(msg);

    if (unlockProgress_ >= 0) {
        unlockProgress_ = vk == unlock_[static_cast<std::size_t>(unlockProgress_)] ? unlockProgress_ + 1 : 0;
        if (unlockProgress_ == static_cast<int>(unlock_.size())) {
            unlockProgress_ = -1;  // asked once per opening
            main_log().Log(0, L"about box: unlock sequence entered");
            const unsigned answer =
                question_box(L"Unlock Test function?",
                             L"Warning! This function is considered only for development purposes.");
            if (answer == msg_flags::kYes) {
                g_testFunctionUnlocked = true;
                main_log().Log(0, L"about box: test function unlocked");
            }
            return TRUE;
        }
    }

    if (vk == exportKey_) {
        ExportLogs();
        return TRUE;
    }
    if (vk == windowPosKey_) {
        if (markerPresent_) {
            WindowPosDlg dialog;
            dialog.RunModal();
        }
        return TRUE;
    }
    if (vk == keyTestKey_) {
        KeyboardTest test;
        test.RunModal();
        return TRUE;
    }
    if (vk == viewKey_) {
        serviceView_ = !serviceView_;
        ShowView();
        return TRUE;
    }
    return MyDialog::PreTranslateMessage(msg);
}

int AboutDlg::ExportLogs() {
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return -1;
    int failed = 0;
    {
        NotifyWndScope busy(replace_product_word(k2210::messages_texts().SavingToKVr), false, false, 0, 100);
        std::wstring target;
        k2210::append_path(disk.c_str(), L"Log", target);
        // Only this export is to be found there afterwards.
        k2210::delete_dir_ret(target, nullptr);
        k2210::create_dir_tree(target);
        // A plain listing: the clean-up listing would delete the log folder's sub-folders (the
        // measurement logs of "_meas" among them), which an export must never do.
        std::vector<k2210::FindData> entries, files;
        k2210::list_dir(entries, app_paths().log_dir, L"*");
        for (k2210::FindData& e : entries)
            if (!k2210::find_data_is_dir(e)) files.push_back(std::move(e));
        Logger& log = main_log();
        log.Log(0, L"Exporting logs...");
        for (const k2210::FindData& f : files) {
            const std::wstring source = k2210::join_path(app_paths().log_dir, f.cFileName);
            const std::wstring copy = k2210::join_path(target, f.cFileName);
            if (!k2210::copy_file(nullptr, source, copy, false, nullptr)) {
                ++failed;
                log.Log(0, L"log export: %s could not be copied to %s", source.c_str(), copy.c_str());
            }
        }
        if (failed == 0)
            log.Log(0, L"Logs exported");
        else
            log.Log(0, L"log export: %d of %d files could not be copied", failed,
                    static_cast<int>(files.size()));
        Sleep(500);
    }
    if (failed > 0) {
        CString text;
        text.Format(L"%d log files could not be copied.", failed);
        message_box(k2210::messages_texts().Error, text);
    }
    return failed;
}

void run_about_box(Screen& /*screen*/) {
    AboutDlg box;
    box.RunModal();
}
