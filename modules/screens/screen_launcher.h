// ScreenLauncher: the home screen. One icon per measurement module the
// instrument offers (less those "icons.json" hides), in a centred grid with
// pages and page dots; Enter or a double click asks the main dialog to open
// the module. Held keys reach a few service functions: the settings file
// copied to the data disk, the data disk's button scripts, the mouse cursor
// shown or hidden, and an end of the program without a system shutdown.
// The copy is "<settings file>.cpy" ("QM7.cfg.cpy"), never written over an
// existing one (a failed copy is reported) and without the networked units'
// password; the scripts are the disk's "OnButton*" files and "remote.bat",
// run through the disk's script runner; the cursor is F6 and the end F9
// (panel keys 4 and 7 with the key panel, and panel key 0).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/launcher_icon.h"
#include "gui/framework/mem_bitmap.h"
#include "modules/screens/screen.h"
#include "services/ui/pictures.h"

// The offered modules that "icons.json" at `file` does not hide (its member "hidden" holds a
// module's key set true), in their order; a file that cannot be read hides none (logged).
std::vector<int> launcher_modules(const std::wstring& file, const std::vector<int>& offered);

struct ScreenLayout;
// The gap between the rows of icons: the skin's "space py", or its "space px" when that is none.
int launcher_row_gap(const ScreenLayout& skin);

class ScreenLauncher : public Screen {
public:
    ScreenLauncher();
    ~ScreenLauncher() override;

    // --- operations of Screen
    void Activate() override {}
    void Close(bool /*forced*/) override {}
    CString GetCaption() override { return CString(); }
    std::int32_t GetLayoutKind() override { return 1; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override;
    bool OpenSidePanel1() override;
    bool OpenSidePanel2() override;
    bool OpenSidePanel3() override { return true; }  // the update files are never offered
    bool OpenSidePanel4() override;
    bool OnExitKey() override;
    bool OnOkKey() override;
    bool OnBackKey() override { return true; }
    bool OnTabKey() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    bool AllowsUpdate() override { return false; }
    void OnShortcut0() override;
    void OnShortcut4() override;
    void OnShortcut6() override;
    void OnShortcut7() override;
    void OnShortcut8() override;
    // In the place of the module screens' start of a measurement: nothing to start.
    virtual int StartMeasurement() { return 1; }

    // --- the launcher's own
    // The focus is on the launcher or one of its icons (the main dialog asks before an eject).
    bool HasFocus() const;
    void CreateIcons();
    void LayoutIcons();
    // Shows the page holding the icon `index`.
    void ShowPage(int index);
    void OpenFocusedModule();
    void CopyToFlashDrive();
    void RunButtonScripts();
    void ToggleMouseCursor();
    // Moves the focus by an arrow key; false without icons.
    bool MoveFocus(std::int32_t vk);

    // The held-key tests, read from the keys' physical state now: with the key panel in use
    // Escape or Delete with Tab (copy key: Escape or Delete), else F10 with Escape (copy key: F10).
    static bool CombinationHeld();
    static bool CopyKeyHeld();

    // --- what tests and the main dialog read
    const std::vector<std::unique_ptr<Icon>>& icons() const { return icons_; }
    // The icon index of the focused icon; -1 when none has the focus.
    int FocusedIndex() const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int icons_per_page() const { return perPage_; }
    int pages() const { return pages_; }
    int first_shown() const { return firstShown_; }
    bool more_than_columns() const { return moreThanColumns_; }
    const std::vector<CRect>& dots() const { return dots_; }
    const std::vector<CRect>& dot_hits() const { return dotHits_; }
    const CRect& dot_span() const { return dotSpan_; }

    // The module id of the icon focused when the last launcher went (0: none); a new launcher
    // focuses that icon again.
    static int& remembered_module();
    // Whether the data disk held "remote.bat" at the last start-up imports (the "Remote" key's
    // state); by default the flag those imports set (settings_items::remote_script_present).
    static std::function<bool()>& remote_script_present();

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSetFocus(CWnd* old) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void BuildBackground(int cx, int cy);
    void FocusIcon(int index);
    void InvalidateDots();
    void NextPage();
    void PreviousPage();
    // The terminating shortcut: logged, no system shutdown afterwards, then the exit key.
    void TerminateWithoutShutdown();

    std::vector<std::unique_ptr<Icon>> icons_;
    int columns_ = 1, rows_ = 1, perPage_ = 1, pages_ = 0;
    bool moreThanColumns_ = false;
    int firstShown_ = 0;
    std::vector<CRect> dots_, dotHits_;
    CRect dotSpan_;
    bool dragging_ = false;
    CPoint dragStart_;
    utils::Picture background_, iconSelected_, iconNotSelected_;
    MemBitmap backgroundBitmap_;
    Icon::Command click_;
};
