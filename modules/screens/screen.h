// Screen: the full-window view the main dialog hosts, the base of the
// launcher and of every module screen. It owns its two status bars and up to
// three overlay panels (the side parameter dialog, the list panel and the
// second list panel, all children of the main dialog placed over the
// screen), routes the keys of both key sources (the soft-button bar, or the
// on-screen key panel when it is shown) to its panels or to its virtual
// operations, and keeps the process-wide screen stack, the current status
// bars, the panel and list tops and the graph heights.
//
// Subclasses supply captions, keys, panels, predicates and actions through
// the virtual operations below, in this order; most have a default. The
// settings items and shortcuts (screen_settings_items.cpp), the exit and
// settings application (screen_exit.cpp) and the service actions of the
// screen (screen_services.cpp) have their bodies in files of their own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/sensors/sensor.h"
#include "gui/framework/ftion.h"
#include "gui/framework/list_box.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/status_bar.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"

class LayerWndRecPreview;

// One entry of a settings item list: the item type, whether the list's purpose offers it, and
// whether it may run now (the signal source only where the screen allows a change).
struct SettingsItem {
    std::int32_t type = 0;
    bool available = false;
    bool allowed = true;
};

class Screen : public CWnd {
public:
    static constexpr int kKeyPages = 7;
    static constexpr int kShortcuts = 9;
    // Control ids of the side panels (also the notification's lParam).
    static constexpr int kSidePanel1 = 1, kChannelPanel = 2, kSidePanel3 = 3, kSettingsPanel = 4;
    // The messages the panels post to their screen.
    static constexpr UINT kSideDialogNotify = 0x8005, kListNotify = 0x8006;

    Screen();
    ~Screen() override;

    // --- state (read by the key layouts, the module screens and the tests)
    bool modal = false;
    std::array<bool, kKeyPages> keyPageAvailable{};
    bool hasKeyPages = false;
    bool previewKeysShown = false;
    LayerWndRecPreview* keysPreview = nullptr;  // not owned
    std::int32_t arrowRepeatSkip = 0;
    std::int32_t arrowRepeatCount = 1;
    std::int32_t keyPage = 0;
    CString panelCaption;
    std::unique_ptr<MyListBox> sideDialog;
    std::unique_ptr<MySelectDlg> listPanel;
    std::unique_ptr<MySelectDlg> secondListPanel;
    std::vector<k2210::Sensor> savedSensors;
    CMyStatusBar statusBar;
    CMyStatusBar secondStatusBar;

    // --- key commands, bound to the virtual operations of the same name
    std::array<FtionBool<Screen>, 4> ftOpenSidePanel;  // panels 1 to 4
    FtionBool<Screen> ftExitKey, ftOkKey, ftBackKey, ftTabKey, ftF2Key, ftF3Key, ftF10Key, ftListAction0,
        ftGraphKeyAction, ftListAction3, ftListF2Key, ftListF3Key, ftSecondListF2Key, ftSecondListF3Key,
        ftListRightKey, ftSecondListRightKey;
    FtionBool<Screen> ftTogglePause;
    FtionBool<Screen> ftLeftKey, ftRightKey, ftUpKey, ftDownKey;  // repeatable
    FtionBool<Screen> ftTryClose, ftCloseAndReturn;
    // Page commands: ftSelectKeyPage[j] selects page j.
    std::array<Ftion, kKeyPages> ftSelectKeyPage;
    FtionVoid<Screen> ftNextKeyPage, ftFindInTopList;
    FtionVoid<Screen> ftVolumeUp, ftVolumeDown;  // repeatable
    FtionVoid<Screen> ftToggleSpeakerMute;
    std::array<FtionVoid<Screen>, kShortcuts> ftShortcut;
    FtionVoid<Screen> ftToggleListSort;  // the open list panel's sort key

    // --- virtual operations (defaults in the comments)
    virtual void AfterCreate() {}
    virtual void Activate() = 0;
    virtual bool CanClose() { return true; }
    virtual void Close(bool forced) = 0;
    virtual CString GetCaption() = 0;
    virtual bool IsMeasuring() { return false; }
    virtual bool QueryState1() { return false; }
    virtual bool QueryState2() { return false; }
    // While it holds the graph key page offers no START key.
    virtual bool QueryState3() { return false; }
    // With the key panel shown: the page and a key panel refresh.
    virtual void SetViewKeyPage(std::int32_t page);
    // 2; the launcher 1. The number of status fields.
    virtual std::int32_t GetLayoutKind() { return 2; }
    virtual bool AllowsSignalSourceChange() { return true; }
    virtual bool AllowsTriggerSettings() { return true; }
    virtual bool AllowsGraphProperties() { return true; }
    virtual bool AllowsProfilesAndNotes() { return true; }
    virtual void FillKeyPanel() = 0;
    virtual void FillSoftButtons() = 0;
    virtual CWnd* GetGraphWnd() = 0;
    virtual void UpdateStatusLine() = 0;
    virtual void FillSidePanel1(MyListBox& /*dialog*/) {}
    // The instrument's inputs.
    virtual void FillChannelPanel(MyListBox& dialog);
    virtual void FillSidePanel3(MyListBox& /*dialog*/) {}
    // The settings items of the side menu.
    virtual void FillSettingsPanel(MyListBox& dialog);
    virtual bool OpenSidePanel1();
    virtual bool OpenSidePanel2();
    virtual bool OpenSidePanel3();
    // On a large display the main menu instead.
    virtual bool OpenSidePanel4();
    virtual bool OnExitKey();
    virtual bool OnOkKey() { return false; }
    virtual bool OnBackKey() { return false; }
    virtual bool OnTabKey() { return false; }
    virtual bool OnF2Key() { return false; }
    virtual bool OnF3Key() { return false; }
    virtual bool OnF10Key() { return false; }
    virtual bool OnListAction0() { return false; }
    virtual bool OnGraphKeyAction() { return false; }
    virtual bool OnListAction3() { return false; }
    virtual bool OnListF2Key() { return false; }
    virtual bool OnListF3Key() { return false; }
    virtual bool OnSecondListF2Key() { return false; }
    // Deletes the selected profile (screen_services.cpp).
    virtual bool OnSecondListF3Key();
    virtual bool OnListRightKey() { return false; }
    // The record properties (screen_services.cpp).
    virtual bool OnSecondListRightKey();
    // vk 37 to 40.
    virtual bool OnArrowKey(std::int32_t /*vk*/) { return false; }
    // A key the screen acts on although its soft button is off at the moment (the button is
    // off for what it shows, not for the key). Every other key of a disabled button is
    // dropped; a screen answers true only where its own handler then takes the key.
    virtual bool ActsWithButtonOff(UINT /*vk*/) { return false; }
    virtual bool TogglePause() { return false; }
    virtual bool OnLeftKey() { return OnArrowKey(VK_LEFT); }
    virtual bool OnRightKey() { return OnArrowKey(VK_RIGHT); }
    virtual bool OnUpKey() { return OnArrowKey(VK_UP); }
    virtual bool OnDownKey() { return OnArrowKey(VK_DOWN); }
    virtual bool TryClose();
    virtual bool CloseAndReturn();
    virtual bool IsIdle() { return false; }
    virtual bool OnBKey() { return false; }
    virtual void RunSidePanel1Item(std::int32_t /*index*/, std::int32_t /*id*/, const CString* /*text*/) {}
    // screen_services.cpp.
    virtual void EditChannelSettings(std::int32_t index, std::int32_t id, const CString* text);
    virtual void RunSidePanel3Item(std::int32_t /*index*/, std::int32_t /*id*/, const CString* /*text*/) {}
    // screen_settings_items.cpp; only the type is used.
    virtual void RunSettingsItem(std::int32_t index, std::int32_t type, const CString* text);
    virtual bool InScreenshotMode() { return false; }
    // screen_services.cpp.
    virtual void Screenshot();
    virtual void BeforeScreenshot() {}
    virtual void AfterScreenshot() {}
    // A list-panel choice (screen_services.cpp).
    virtual void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                                const CString* text);
    // A second-list choice (screen_services.cpp).
    virtual void OnSecondListSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                      std::int32_t rowIndex, const CString* text);
    virtual void OnSensorSettingsChanged() {}
    virtual void OnGlobalSettingsChanged() {}
    virtual void OnGraphPropertiesChanged() {}
    virtual void OnSignalSourceChanged() {}
    virtual bool AllowsUpdate() { return false; }
    // Shortcut entries 0 to 8 (screen_settings_items.cpp).
    virtual void OnShortcut0();
    virtual void OnShortcut1();
    virtual void OnShortcut2();
    virtual void OnShortcut3();
    virtual void OnShortcut4();
    virtual void OnShortcut5();
    virtual void OnShortcut6();
    virtual void OnShortcut7();
    virtual void OnShortcut8();
    virtual bool AllowsTest() { return false; }
    virtual bool SuppressSensorNotice() { return false; }
    virtual void RunTest() {}

    // --- window
    // Creates the window as a child of the main dialog over the screen area.
    BOOL CreateWindowIn(CWnd* parent);
    // Runs the screen over the current one until its modal loop ends; the end code.
    std::int32_t RunModal();
    // Every key-down the main dialog gets for this screen; then the keys and the status line
    // are refreshed.
    void HandleKey(UINT vk, LPARAM flags);
    // The soft-button routing (key panel not shown); whether the key was handled.
    bool OnKeyDown(UINT vk, LPARAM flags);
    using CWnd::OnKeyDown;
    // The client rectangle below the main status bar.
    void GetWorkRect(RECT& r) const;
    // When idle: CloseAndReturn (the main dialog on WM_SCREEN_UPDATE).
    void ReturnIfIdle();

    // --- keys (screen_key_layouts.cpp)
    void RefreshKeys();
    void FillSoftButtonsForSideDialog();
    void FillSoftButtonsForList();
    void FillKeyPanelForSideDialog();
    void FillKeyPanelForList(bool clearBottomKeys);
    // The status text of the open panel, the first step of a screen's status line. The answer
    // is the status field the panel's title took (0 on a bar of one field, else 1), which the
    // screen then leaves alone; -1 when both fields are the screen's.
    int UpdateStatusText();
    void RelayoutPanels();
    // Enables the properties keys of the open list panels; a screen whose first list has
    // properties of its own answers for it.
    virtual bool CanShowProperties();
    // The open list panel sorted by text, or back in its own order.
    void ToggleListSort();
    void SelectKeyPage(std::int32_t page) { keyPage = page; }
    void NextKeyPage();

    // --- panels
    // The top panel (side dialog, second list, list; else the screen) shown, enabled and focused.
    bool ShowTopPanel();
    void CloseAllPanels();
    bool CloseSidePanel(bool reshow);
    bool CloseListPanel(bool reshow);
    bool CloseSecondPanel(bool reshow);
    bool OpenSelectPanel(std::int32_t controlId);
    bool OpenSecondSelectPanel(std::int32_t controlId);
    // A new list panel over the screen, notifying this screen; null when it cannot be made.
    std::unique_ptr<MySelectDlg> CreateSelectDlg(std::int32_t controlId);
    bool OpenSidePanelCore(int leftX, int rightX, std::int32_t controlId, std::int32_t keyIndex);
    // The panel the arrows and Enter act on: side dialog, second list panel, list panel; null.
    MyCellBox* TopPanel() const;
    void FindInList(MyCellBox& list);
    void FindInTopList();

    // --- sound
    void VolumeUp();
    void VolumeDown();
    void ToggleSpeakerMute();

    // --- settings items and shortcuts (screen_settings_items.cpp)
    void ListSettingsItems(std::vector<SettingsItem>& list, bool mainMenu);
    bool IsSettingsItemAvailable(std::int32_t type, bool mainMenu);
    // The one-line caption of an item, as the settings menu lists it.
    static CString SettingsItemCaption(std::int32_t type);
    CString GetShortcutCaption(int entry);
    bool IsShortcutAvailable(int entry);
    void RunShortcut(int entry);
    void EditShortcuts(int entry);
    void AddFolderRows(const std::wstring& folder, std::uint32_t rowId);

    // --- exit and settings application (screen_exit.cpp)
    void ApplySettingsChange();

    // --- service actions (screen_services.cpp)
    void ToggleLanguage();
    void ReloadInterface();
    void SendChannelsToUnits();

    // The window messages.
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnNcDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT OnSideDialogNotify(WPARAM code, LPARAM id);
    LRESULT OnListNotify(WPARAM code, LPARAM id);

private:
    bool OpenSidePanelNumber(int panel);
    void OpenSettingsMenu();
    bool CloseCore(bool toPageZero);
    bool ListKeyRouting(MySelectDlg& panel, bool second, UINT vk, bool& handled);
};

// --- process-wide state of the screens
// The screens whose windows exist, in creation order.
std::deque<Screen*>& screen_stack();
// The last of them; null when none.
Screen* current_screen();
// The top of the screen area plus the main status bar's height; list panels start at the list
// top (the same, or below the second status bar on a large display).
int& panel_top();
int& list_top();

// The heights the graph windows stack their graphs with (`graph_heights()` of
// gui/graphs/graph_wnd.h) are recomputed by every screen creation.

// The settings menu of a large display: runs the main menu over `items` for the screen and
// answers its end code (1 chosen), with the chosen entry's type (-1 outside the list). By default
// the main menu (run_main_menu); without one the menu key does nothing.
using SettingsMenuRunner = std::function<int(Screen& screen, const std::vector<SettingsItem>& items, int& type)>;
SettingsMenuRunner& settings_menu_runner();
