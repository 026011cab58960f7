#include "modules/screens/screen_launcher.h"

#include <algorithm>
#include <string>

#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "measure/sources/nodra/nodra_pool_holder.h"
#include "modules/screens/settings_items.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/logger.h"
#include "platform/files/data_disk.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/settings_secrets.h"
#include "services/datadisk/data_disk_scripts.h"

namespace {

bool large_display_type() { return theme::displayType >= 2; }

bool down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The skin's picture name of a module; the analyser's for ids without one of their own.
const wchar_t* module_picture(int id) {
    switch (id) {
        case 2: return L"route";
        case 3: return L"runup";
        case 4: return L"balancer";
        case 5: return L"recorder";
        case 6: return L"stethoscope";
        case 7: return L"mavel";
        case 8: return L"pelto";
        case 9: return L"octave";
        case 11: return L"bumptest";
        case 12: return L"qrb";
        case 14: return L"ultrasound";
        case 15: return L"thermo";
        case 16: return L"camera";
        case 17: return L"galery";
        case 18: return L"mcsa";
        case 19: return L"advbalancer";
        case 20: return L"wavanimation";
        default: return L"analyzer";
    }
}

// The (selected, plain) pair of the skin's module pictures.
Icon::PicturePair module_pictures(int id) {
    const ScreenLayout& skin = screen_layout();
    const std::wstring name = module_picture(id);
    const int type = theme::displayType;
    for (int slot = ScreenLayout::kFirstModule; slot + 1 < ScreenLayout::kFirstKey; slot += 2)
        if (skin_picture_name(slot + 1, type).name == name)
            return {skin.pictures[static_cast<std::size_t>(slot)], skin.pictures[static_cast<std::size_t>(slot + 1)]};
    return {};
}

}  // namespace

int launcher_row_gap(const ScreenLayout& skin) {
    // The large layout's geometry has no row gap: its tiles would touch, so they keep the column gap.
    return skin.iconSpaceY > 0 ? skin.iconSpaceY : skin.iconSpaceX;
}

namespace {

// True when "icons.json"'s member "hidden" says true for the module's key.
bool hidden_by(const Json::Value& hidden, int id) {
    const Json::Value* v = k2210::json_find(hidden, module_key(id));
    return v && v->isBool() && v->asBool();
}

}  // namespace

int& ScreenLauncher::remembered_module() {
    static int id = 0;
    return id;
}

std::function<bool()>& ScreenLauncher::remote_script_present() {
    static std::function<bool()> query = [] { return settings_items::remote_script_present().load(); };
    return query;
}

ScreenLauncher::ScreenLauncher() = default;

ScreenLauncher::~ScreenLauncher() {
    // The window goes first, while the icons still tell which one has the focus.
    if (GetSafeHwnd()) DestroyWindow();
    icons_.clear();
}

// ---------------------------------------------------------------------------
// Held keys

bool ScreenLauncher::CombinationHeld() {
    if (key_panel_shown()) return (down(VK_ESCAPE) || down(VK_DELETE)) && down(VK_TAB);
    return down(VK_F10) && down(VK_ESCAPE);
}

bool ScreenLauncher::CopyKeyHeld() {
    if (key_panel_shown()) return down(VK_ESCAPE) || down(VK_DELETE);
    return down(VK_F10);
}

// ---------------------------------------------------------------------------
// Creation

int ScreenLauncher::OnCreate(LPCREATESTRUCT cs) {
    if (auto* pool = dynamic_cast<NodraPoolHolder*>(instrument().Resource())) pool->StopNodraPool();
    if (Screen::OnCreate(cs) != 0) return -1;
    click_ = [this](Icon& icon) {
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_OPEN_MODULE, 0, icon.GetDlgCtrlID());
    };
    const ScreenLayout& skin = screen_layout();
    utils::load_picture(background_, skin.pictures[ScreenLayout::kBackground]);
    utils::load_picture(iconSelected_, skin.pictures[ScreenLayout::kIconSel]);
    utils::load_picture(iconNotSelected_, skin.pictures[ScreenLayout::kIconNsel]);
    CRect client;
    GetClientRect(&client);
    BuildBackground(client.Width(), client.Height());
    CreateIcons();
    LayoutIcons();
    if (!key_panel_shown()) screen_bar().SetButtonText(5, nullptr, CString(), true);
    firstShown_ = 0;
    if (!icons_.empty()) {
        FocusIcon(0);
        for (std::size_t i = 0; i < icons_.size(); ++i) {
            if (icons_[i]->GetDlgCtrlID() != remembered_module()) continue;
            ShowPage(static_cast<int>(i));
            FocusIcon(static_cast<int>(i));
            break;
        }
    }
    RefreshKeys();
    UpdateStatusLine();
    return 0;
}

void ScreenLauncher::OnDestroy() {
    const int focused = FocusedIndex();
    remembered_module() = focused >= 0 ? icons_[static_cast<std::size_t>(focused)]->GetDlgCtrlID() : 0;
    Screen::OnDestroy();
}

std::vector<int> launcher_modules(const std::wstring& file, const std::vector<int>& offered) {
    std::string messages;
    Json::Value doc;
    if (k2210::read_json_file(messages, file, doc, false) != 0) {
        main_log().Log(0, L"icons.json: %hs", messages.c_str());
        doc = Json::Value();
    }
    const Json::Value* found = k2210::json_find(doc, "hidden");
    const Json::Value hidden = found ? *found : Json::Value(Json::objectValue);
    std::vector<int> shown;
    for (int id : offered)
        if (!hidden_by(hidden, id)) shown.push_back(id);
    return shown;
}

void ScreenLauncher::CreateIcons() {
    const std::wstring file = k2210::join_path(app_paths().data_dir, L"icons.json");
    for (int id : launcher_modules(file, instrument().GetOfferedModules())) {
        auto icon = std::make_unique<Icon>();
        icon->SetCommand(click_);
        icon->SetText(&module_caption(id));
        icon->SetFrames(&backgroundBitmap_, &iconSelected_, &iconNotSelected_);
        icon->LoadPictures(module_pictures(id));
        if (!icon->Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, static_cast<UINT>(id)))
            continue;
        icons_.push_back(std::move(icon));
    }
}

void ScreenLauncher::LayoutIcons() {
    const ScreenLayout& skin = screen_layout();
    CRect work;
    GetWorkRect(work);
    CRect client;
    GetClientRect(&client);
    const int n = static_cast<int>(icons_.size());
    const int px = std::max(skin.iconWidth, 1), py = std::max(skin.iconHeight, 1);
    const int stepX = std::max(px + skin.iconSpaceX, 1), gapY = launcher_row_gap(skin), stepY = py + gapY;
    const int top = skin.iconTop;
    columns_ = std::max(std::min(n, work.Width() / stepX), 1);
    // The rows the work area holds whole, each with its gap: the last one never runs past the bottom.
    const int fitting = std::min((work.bottom - skin.iconSpaceY - top) / py, (work.bottom - top + gapY) / stepY);
    rows_ = std::max(std::min((n + columns_ - 1) / columns_, fitting), 1);
    perPage_ = rows_ * columns_;
    pages_ = (n + perPage_ - 1) / perPage_;
    moreThanColumns_ = columns_ < n;
    const int left = work.left + (work.Width() - columns_ * stepX) / 2 + skin.iconSpaceX / 2;
    for (int i = 0; i < n; ++i) {
        const int inPage = i % perPage_;
        const int x = left + (inPage % columns_) * stepX, y = top + (inPage / columns_) * stepY;
        Icon& icon = *icons_[static_cast<std::size_t>(i)];
        icon.MoveWindow(x, y, px, py, FALSE);
        icon.ShowWindow(i < perPage_ ? SW_SHOW : SW_HIDE);
    }

    dots_.clear();
    dotHits_.clear();
    dotSpan_.SetRectEmpty();
    if (pages_ < 2) return;
    const int textHeight = font_height(key_theme::status_row_font());
    const int bandTop = std::max(rows_ * stepY - gapY + top, static_cast<int>(client.bottom) - 2 * textHeight);
    const int h = std::max(static_cast<int>(client.bottom) - bandTop, 1);
    const int spanWidth = (3 * pages_ - 3) * h;
    const int spanLeft = client.CenterPoint().x - spanWidth / 2;
    dotSpan_.SetRect(spanLeft, bandTop, spanLeft + spanWidth, client.bottom);
    const int side = std::max(std::min(textHeight * 3 / 4, h - 1), 1);
    for (int p = 0; p < pages_; ++p) {
        const int x = spanLeft + (spanWidth - side) * p / (pages_ - 1);
        CRect dot(x, bandTop, x + side, bandTop + side);
        CRect hit(dot.left - side, dot.top - 2 * side, dot.right + side, dot.bottom + 2 * side);
        if (p == 0) hit.left -= side;
        if (p == pages_ - 1) hit.right += side;
        dots_.push_back(dot);
        dotHits_.push_back(hit);
    }
}

// ---------------------------------------------------------------------------
// Pages and focus

int ScreenLauncher::FocusedIndex() const {
    CWnd* focus = CWnd::GetFocus();
    for (std::size_t i = 0; i < icons_.size(); ++i)
        if (icons_[i].get() == focus) return static_cast<int>(i);
    return -1;
}

bool ScreenLauncher::HasFocus() const {
    CWnd* focus = CWnd::GetFocus();
    return focus && (focus == this || FocusedIndex() >= 0);
}

void ScreenLauncher::FocusIcon(int index) {
    if (index < 0 || index >= static_cast<int>(icons_.size())) return;
    icons_[static_cast<std::size_t>(index)]->SetFocus();
}

void ScreenLauncher::ShowPage(int index) {
    if (icons_.empty() || perPage_ < 1) return;
    const int first = index - index % perPage_;
    if (first == firstShown_) return;
    const int n = static_cast<int>(icons_.size());
    for (int i = 0; i < n; ++i)
        icons_[static_cast<std::size_t>(i)]->ShowWindow(i >= first && i < first + perPage_ ? SW_SHOW : SW_HIDE);
    firstShown_ = first;
    InvalidateDots();
}

void ScreenLauncher::InvalidateDots() {
    if (dotSpan_.IsRectEmpty()) return;
    CRect area = dotSpan_;
    for (const CRect& hit : dotHits_) area.UnionRect(&area, &hit);
    InvalidateRect(&area, FALSE);
}

void ScreenLauncher::NextPage() {
    const int next = firstShown_ + perPage_;
    if (next >= static_cast<int>(icons_.size())) return;
    ShowPage(next);
    FocusIcon(next);
}

void ScreenLauncher::PreviousPage() {
    if (firstShown_ == 0) return;
    const int previous = firstShown_ - perPage_;
    ShowPage(previous);
    FocusIcon(previous);
}

bool ScreenLauncher::MoveFocus(std::int32_t vk) {
    const int n = static_cast<int>(icons_.size());
    if (n == 0) return false;
    int b = std::max(FocusedIndex(), 0);
    const int per = perPage_, cols = columns_;
    auto split = [&](int i, int& page, int& row, int& col) {
        page = i / per;
        row = (i % per) / cols;
        col = (i % per) % cols;
    };
    auto join = [&](int page, int row, int col) { return page * per + row * cols + col; };
    switch (vk) {
        case VK_RIGHT: b = (b + 1) % n; break;
        case VK_LEFT: b = (b + n - 1) % n; break;
        case VK_DOWN:
        case VK_UP: {
            int page = 0, row = 0, col = 0;
            split(b, page, row, col);
            // Positions beyond the last icon are stepped over; a full round comes back to b.
            for (int guard = 0; guard <= pages_ * per; ++guard) {
                if (vk == VK_DOWN) {
                    if (++row == rows_) {
                        row = 0;
                        if (++col == cols) {
                            col = 0;
                            if (++page == pages_) page = 0;
                        }
                    }
                } else if (--row < 0) {
                    row = rows_ - 1;
                    if (--col < 0) {
                        col = cols - 1;
                        if (--page < 0) page = pages_ - 1;
                    }
                }
                if (join(page, row, col) < n) break;
            }
            b = std::min(join(page, row, col), n - 1);
            break;
        }
        default: break;
    }
    ShowPage(b);
    FocusIcon(b);
    return true;
}

void ScreenLauncher::OpenFocusedModule() {
    const int focused = FocusedIndex();
    if (focused < 0) {
        SetFocus();
        return;
    }
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_OPEN_MODULE, 0, icons_[static_cast<std::size_t>(focused)]->GetDlgCtrlID());
}

// ---------------------------------------------------------------------------
// Keys

void ScreenLauncher::FillKeyPanel() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    for (int i = 6; i <= 8; ++i) {
        const bool bound = i != 6 || !listPanel;
        keys.SetKeyText(i, GetShortcutCaption(i), true, nullptr,
                        bound ? &ftShortcut[static_cast<std::size_t>(i)] : nullptr);
    }
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, true, nullptr, &ftOpenSidePanel[3]);
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        return;
    }
    for (int i = 0; i <= 5; ++i)
        keys.SetKeyText(i, GetShortcutCaption(i), true, nullptr, &ftShortcut[static_cast<std::size_t>(i)]);
    keys.SetKey(15, nullptr, true, nullptr, &ftOkKey);
    keys.SetKey(11, nullptr, true, nullptr, &ftUpKey);
    keys.SetKey(12, nullptr, true, nullptr, &ftLeftKey);
    keys.SetKey(13, nullptr, true, nullptr, &ftRightKey);
    keys.SetKey(14, nullptr, true, nullptr, &ftDownKey);
    keys.DisableKey(10);
}

void ScreenLauncher::FillSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    if (sideDialog || listPanel || secondListPanel) {
        bar.SetButton(2, &img.stop, &empty_text(), true);
        if (sideDialog)
            FillSoftButtonsForSideDialog();
        else
            FillSoftButtonsForList();
        return;
    }
    const auto& buttons = k2210::buttons_texts();
    const auto& menu = k2210::menu_texts();
    const int count = static_cast<int>(icons_.size());
    bar.SetButton(0, nullptr, &buttons.PreviousModes, firstShown_ > 0);
    bar.SetButton(1, nullptr, &buttons.NextModes, firstShown_ + perPage_ < count);
    bar.SetButton(2, nullptr, &empty_text(), false);
    bar.SetButtonState(3, false);
    const auto& remote = remote_script_present();
    bar.SetButtonText(4, nullptr, L"Remote", remote && remote());
    bar.SetButtonText(5, nullptr, CString(), true);
    bar.SetButton(6, nullptr, &menu.Sensors, true);
    bar.SetButton(7, nullptr, &empty_text(), false);
    bar.SetButton(8, nullptr, &menu.Global, true);
    bar.SetButton(9, nullptr, &menu.Exit, true);
    bar.SetButton(10, &img.right, &empty_text(), true);
    bar.SetButton(11, &img.left, &empty_text(), true);
    bar.SetButton(12, &img.start, &buttons.Ok, true);
    bar.SetButton(13, &img.down, &empty_text(), moreThanColumns_);
    bar.SetButton(14, &img.up, &empty_text(), moreThanColumns_);
}

void ScreenLauncher::UpdateStatusLine() {
    UpdateStatusText();
    if (!statusBar.GetSafeHwnd()) return;
    if (!large_display_type()) {
        statusBar.SetItemText(k2210::launcher_texts().SelectMode, 0, CMyStatusBar::kLeft);
        return;
    }
    // The large display's launcher has no caption: an empty bar would be a band over the ground,
    // so it goes until a text comes (a text shows it again).
    const auto& rows = statusBar.rows();
    const bool empty = statusBar.message().IsEmpty() &&
                       std::all_of(rows.begin(), rows.end(), [](const CMyStatusBar::Row& r) {
                           return r.left.IsEmpty() && r.centre.IsEmpty() && r.right.IsEmpty();
                       });
    if (empty) statusBar.ShowWindow(SW_HIDE);
}

bool ScreenLauncher::OpenSidePanel1() {
    if (CopyKeyHeld()) CopyToFlashDrive();
    return true;
}

bool ScreenLauncher::OpenSidePanel2() {
    if (!CombinationHeld()) return Screen::OpenSidePanel2();
    ToggleMouseCursor();
    return true;
}

bool ScreenLauncher::OpenSidePanel4() {
    if (!CombinationHeld()) return Screen::OpenSidePanel4();
    RunButtonScripts();
    return true;
}

void ScreenLauncher::TerminateWithoutShutdown() {
    main_log().Log(0, L"terminating shortcut pressed");
    exit_requests().shutdownBlocked = true;
    Screen::OnExitKey();
}

bool ScreenLauncher::OnExitKey() {
    if (CombinationHeld()) {
        TerminateWithoutShutdown();
        return true;
    }
    main_log().Log(0, L"exit button pressed");
    Screen::OnExitKey();
    return true;
}

bool ScreenLauncher::OnOkKey() {
    OpenFocusedModule();
    return true;
}

bool ScreenLauncher::OnTabKey() {
    NextPage();
    return true;
}

bool ScreenLauncher::OnF10Key() {
    PreviousPage();
    return true;
}

bool ScreenLauncher::OnF3Key() {
    // The remote-control script is asked for like every other script of the disk: by its full
    // path, then run as an argument vector.
    k2210::run_data_disk_scripts(L"remote.bat");
    return true;
}

bool ScreenLauncher::OnArrowKey(std::int32_t vk) { return MoveFocus(vk); }

void ScreenLauncher::OnShortcut0() {
    if (CombinationHeld())
        TerminateWithoutShutdown();
    else
        Screen::OnShortcut0();
}

void ScreenLauncher::OnShortcut6() {
    if (CopyKeyHeld())
        CopyToFlashDrive();
    else
        Screen::OnShortcut6();
}

// With the key panel F6 and F9 arrive as panel keys 4 and 7: held with the combination they do
// what they do with the soft keys (the cursor shown or hidden, the end without a shutdown).
void ScreenLauncher::OnShortcut4() {
    if (CombinationHeld())
        ToggleMouseCursor();
    else
        Screen::OnShortcut4();
}

void ScreenLauncher::OnShortcut7() {
    if (CombinationHeld())
        TerminateWithoutShutdown();
    else
        Screen::OnShortcut7();
}

void ScreenLauncher::OnShortcut8() {
    if (!CombinationHeld()) Screen::OnShortcut8();
}

// ---------------------------------------------------------------------------
// Service functions

void ScreenLauncher::CopyToFlashDrive() {
    CMsgDlg question(CString(), msg_flags::kYes | msg_flags::kNo, 0, k2210::messages_texts().ExportConfigQuestion);
    if (question.RunModal() != static_cast<int>(msg_flags::kYes)) return;
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return;
    app_settings().SaveAll();
    // The file the settings store saves to ("QM7.cfg" of the data folder).
    const std::wstring source =
        app_settings().MainPath().empty() ? app_paths().settings_file_path : app_settings().MainPath();
    std::wstring name = source;
    const auto slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const std::wstring target = k2210::join_path(disk, name + L".cpy");
    // The disk is anybody's: the copy leaves the secrets out (the networked units' password).
    int leftOut = 0;
    if (settings_secrets::write_copy_without_secrets(source, target, &leftOut)) {
        if (leftOut > 0)
            main_log().Log(0, L"CopyToFlashDrive: %d secret setting(s) left out of %ls", leftOut, target.c_str());
        return;
    }
    // An existing copy is never replaced; the user is told the copy did not happen.
    main_log().Log(0, L"CopyToFlashDrive: cannot copy %ls to %ls", source.c_str(), target.c_str());
    message_box(k2210::messages_texts().CannotCopyItem, CString(target.c_str()));
}

void ScreenLauncher::RunButtonScripts() {
    main_log().Log(0, L"Execute cmd on button");
    k2210::run_data_disk_scripts(L"OnButton*.bat");
    k2210::run_data_disk_scripts(L"OnButton*.cmd");
}

void ScreenLauncher::ToggleMouseCursor() {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    const bool showing = GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
    ShowCursor(showing ? FALSE : TRUE);
}

// ---------------------------------------------------------------------------
// Window messages

void ScreenLauncher::BuildBackground(int cx, int cy) {
    if (cx <= 0 || cy <= 0 || !backgroundBitmap_.Create(cx, cy)) return;
    CDC* dc = backgroundBitmap_.DrawingDC();
    if (!dc) return;
    const CRect client(0, 0, cx, cy);
    dc->FillRect(&client, &theme::buttonFaceBrush);
    if (!background_.empty()) {
        const int w = utils::picture_width(background_), h = utils::picture_height(background_);
        const bool natural = large_display_type() ? (w >= cx - 15 && h >= cy - 15) : (cx >= w && cy >= h);
        if (natural)
            background_.DrawAt(*dc, 0, 0);
        else
            background_.DrawPlain(*dc, client);
    }
    for (auto& icon : icons_) icon->Invalidate(FALSE);
}

void ScreenLauncher::OnSize(UINT type, int cx, int cy) {
    Screen::OnSize(type, cx, cy);
    BuildBackground(cx, cy);
    Invalidate(FALSE);
}

BOOL ScreenLauncher::OnEraseBkgnd(CDC*) { return TRUE; }

void ScreenLauncher::OnPaint() {
    CPaintDC dc(this);
    backgroundBitmap_.Draw(dc, POINT{0, 0});
    if (pages_ < 2) return;
    CPen pen(PS_SOLID, 1, theme::screenTextColor);
    CBrush fill(theme::screenTextColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.GetCurrentBrush();
    const int shown = perPage_ > 0 ? firstShown_ / perPage_ : 0;
    for (std::size_t p = 0; p < dots_.size(); ++p) {
        if (static_cast<int>(p) == shown)
            dc.SelectObject(&fill);
        else
            dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&dots_[p]);
    }
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
}

void ScreenLauncher::OnSetFocus(CWnd* old) {
    Screen::OnSetFocus(old);
    FocusIcon(firstShown_);
}

void ScreenLauncher::OnLButtonDown(UINT flags, CPoint point) {
    for (std::size_t p = 0; p < dotHits_.size(); ++p) {
        if (!dotHits_[p].PtInRect(point)) continue;
        const int first = static_cast<int>(p) * perPage_;
        if (first != firstShown_) {
            ShowPage(first);
            FocusIcon(first);
        }
        break;
    }
    dragging_ = true;
    dragStart_ = point;
    SetCapture();
    Screen::OnLButtonDown(flags, point);
}

void ScreenLauncher::OnMouseMove(UINT flags, CPoint point) {
    if (dragging_ && pages_ >= 2) {
        const int width = std::max(static_cast<int>(dotSpan_.Width()), 1);
        const int page = firstShown_ / std::max(perPage_, 1);
        if (point.x < dragStart_.x - width && page < pages_ - 1) {
            NextPage();
            dragStart_ = point;
        } else if (point.x > dragStart_.x + width && page > 0) {
            PreviousPage();
            dragStart_ = point;
        }
    }
    Screen::OnMouseMove(flags, point);
}

void ScreenLauncher::OnLButtonUp(UINT flags, CPoint point) {
    dragging_ = false;
    if (CWnd::GetCapture() == this) ReleaseCapture();
    Screen::OnLButtonUp(flags, point);
}
