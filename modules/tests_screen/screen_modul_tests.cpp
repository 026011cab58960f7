#include "modules/tests_screen/screen_modul_tests.h"

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "measure/instrument/run_preparation.h"
#include "modules/tests_screen/test_screen_calib.h"
#include "modules/tests_screen/test_screen_status.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

void restore_channel_configuration(Screen& screen) {
    Instrument& table = instrument();
    RunPreparation(table).TakeIcpSnapshots();
    app_settings().LoadSensors(true);
    app_settings().LoadDcSensors(true);
    screen.SendChannelsToUnits();
    RunPreparation(table).DropIcpSnapshots();
}

ScreenModulTests::ScreenModulTests() { stopOrLeave_.Set(this, &ScreenModulTests::StopOrLeave); }

ScreenModulTests::~ScreenModulTests() {
    keyboard_panel_keys().Forget(&stopOrLeave_);
    meas_start_delay() = 0;
    DestroyPages();
}

void ScreenModulTests::DestroyPages() {
    for (std::unique_ptr<TestScreen>& page : pages_) {
        if (page && page->GetSafeHwnd()) page->DestroyWindow();
        page.reset();
    }
    pages_.clear();
}

void ScreenModulTests::OnDestroy() {
    DestroyPages();
    ScreenModul::OnDestroy();
}

void ScreenModulTests::Activate() {
    ScreenModul::Activate();
    DestroyPages();
    const bool extended = extended_hardware();
    if (extended) {
        pages_.push_back(std::make_unique<TestScreenTmprAndBat>(this));
        pages_.push_back(std::make_unique<TestScreenStrobo>(this));
    }
    pages_.push_back(std::make_unique<TestScreenIcp>(this));
    pages_.push_back(std::make_unique<TestScreenCalibAc>(this));
    pages_.push_back(std::make_unique<TestScreenCalibDc>(this));
    if (extended) pages_.push_back(std::make_unique<TestScreenCalibBat>(this));
    CRect work;
    GetWorkRect(work);
    for (std::unique_ptr<TestScreen>& page : pages_) page->CreatePage(work);
    // The first selection shows page 0 (nothing is shown before it).
    index_ = static_cast<unsigned>(pages_.size());
    SelectPage(0);
    FillSoftButtons();
    UpdateStatusLine();
}

void ScreenModulTests::SelectPage(unsigned i) {
    if (i >= pages_.size()) return;
    restore_channel_configuration(*this);
    if (TestScreen* shown = CurrentPage()) shown->ShowWindow(SW_HIDE);
    index_ = i;
    TestScreen& page = *pages_[i];
    page.ShowWindow(SW_SHOW);
    page.OnShow();
    page.Refresh();
    show_arrow_hints(false);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulTests::Close(bool) { restore_channel_configuration(*this); }

bool ScreenModulTests::IsMeasuring() {
    TestScreen* page = CurrentPage();
    return page != nullptr && page->IsRunning();
}

void ScreenModulTests::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (sideDialog || listPanel || secondListPanel) return;  // the panel's own keys follow
    const bool running = IsMeasuring();
    TestScreen* page = CurrentPage();
    // The page describes its keys on the soft-button bar (off screen with the panel): the
    // panel shows the same captions and states. The panel's keys draw their caption over a
    // picture in the picture's own colour, so a chosen option is marked in the caption.
    if (page) page->FillSoftKeys();
    const SoftButtonBar& bar = screen_bar();
    Ftion* const pageKeys[5] = {&ftF10Key, &ftTabKey, &ftBackKey, &ftF2Key, &ftF3Key};
    for (int k = 0; k < 5; ++k) {
        const SoftKeyRecord& r = bar.record(k);
        if (page == nullptr || r.Label().IsEmpty()) {
            keys.DisableKey(k);
            continue;
        }
        const bool chosen = r.picture == &soft_key_images().selectedLeft;
        keys.SetKeyText(k, chosen ? r.Label() + kChosenMark : r.Label(), r.enabled != 0, nullptr, pageKeys[k]);
    }
    const auto& b = k2210::buttons_texts();
    keys.SetKey(kStartKey, running ? &b.Stop : &b.Start, page != nullptr, nullptr, &ftOkKey);
    keys.SetKeyText(kPrevKey, L"PREV", !running && index_ > 0 && index_ < pages_.size(), nullptr, &ftOpenSidePanel[0]);
    keys.SetKeyText(kNextKey, L"NEXT", !running && index_ + 1 < pages_.size(), nullptr, &ftOpenSidePanel[1]);
    keys.DisableKey(8);
    keys.DisableKey(9);
    keys.SetKey(kCloseKey, nullptr, true, nullptr, &stopOrLeave_);
    // The arrows as the page offers them on the bar (Up 14, Left 11, Right 10, Down 13).
    const std::pair<int, std::pair<int, Ftion*>> arrows[] = {
        {11, {14, &ftUpKey}}, {12, {11, &ftLeftKey}}, {13, {10, &ftRightKey}}, {14, {13, &ftDownKey}}};
    for (const auto& [key, from] : arrows) keys.SetKey(key, nullptr, page && bar.record(from.first).enabled, nullptr, from.second);
    keys.SetKey(15, nullptr, page != nullptr, nullptr, &ftOkKey);
}

bool ScreenModulTests::StopOrLeave() {
    if (CloseMeasPopup()) {
        if (TestScreen* page = CurrentPage()) page->Stop();
        return true;
    }
    if (IsMeasuring()) {
        if (TestScreen* page = CurrentPage()) page->Stop();
        return true;
    }
    return TryClose();
}

void ScreenModulTests::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    const bool running = IsMeasuring();
    bar.SetButtonText(5, nullptr, L"PREV", !running && index_ > 0 && index_ < pages_.size());
    bar.SetButtonText(6, nullptr, L"NEXT", !running && index_ + 1 < pages_.size());
    bar.SetButton(7, nullptr, &empty_text(), false);
    bar.SetButton(8, nullptr, &empty_text(), false);
    bar.SetButton(9, nullptr, &k2210::menu_texts().MainScreen, !running);
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    SoftKeyImages& img = soft_key_images();
    const auto& b = k2210::buttons_texts();
    bar.SetButton(12, running ? &img.stop : &img.start, running ? &b.Stop : &b.Start, true);
    if (TestScreen* page = CurrentPage()) page->FillSoftKeys();
}

void ScreenModulTests::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd()) return;
    const int used = UpdateStatusText();
    if (used == 0) return;
    CString position;
    position.Format(L"Test %d / %d", static_cast<int>(index_) + 1, static_cast<int>(pages_.size()));
    statusBar.SetItemText(position, 0, CMyStatusBar::kLeft);
    if (used == 1) return;
    CString title;
    if (TestScreen* page = CurrentPage()) page->GetTitle(title);
    statusBar.SetLastRight(title);
}

bool ScreenModulTests::OpenSidePanel1() {
    if (!IsMeasuring()) PreviousPage();
    return true;
}

bool ScreenModulTests::OpenSidePanel2() {
    if (!IsMeasuring()) NextPage();
    return true;
}

void ScreenModulTests::StartPage() {
    TestScreen* page = CurrentPage();
    if (page == nullptr || page->IsRunning()) return;
    meas_start_delay() = 0;
    if (!page->PrepareStart()) return;
    main_log().Log(0, L"ScreenModulTests starting meas");
    page->Start();
    // A measuring page started the run's display with its own rate; a status page has none.
    if (MeasEngineGuiUtils::Current() == nullptr && GetSafeHwnd())
        SetTimer(kRefreshTimer, page->UsesFastRefresh() ? MeasEngineGuiUtils::kFastMs : kRefreshMs);
    RefreshKeys();
    UpdateStatusLine();
}

bool ScreenModulTests::OnOkKey() {
    if (CloseMeasPopup()) return true;
    TestScreen* page = CurrentPage();
    if (page == nullptr) return true;
    if (page->IsRunning()) page->Stop();
    else StartPage();
    return true;
}

bool ScreenModulTests::OnBackKey() {
    if (CloseMeasPopup()) {
        if (TestScreen* page = CurrentPage()) page->Stop();
        return true;
    }
    if (TestScreen* page = CurrentPage()) page->OnSoftKey2();
    RefreshKeys();
    return true;
}

bool ScreenModulTests::OnF10Key() {
    if (TestScreen* page = CurrentPage()) page->OnSoftKey0();
    RefreshKeys();
    return true;
}

bool ScreenModulTests::OnTabKey() {
    if (TestScreen* page = CurrentPage()) page->OnSoftKey1();
    RefreshKeys();
    return true;
}

bool ScreenModulTests::OnF2Key() {
    if (TestScreen* page = CurrentPage()) page->OnSoftKey3();
    RefreshKeys();
    return true;
}

bool ScreenModulTests::OnF3Key() {
    if (TestScreen* page = CurrentPage()) page->OnSoftKey4();
    RefreshKeys();
    return true;
}

bool ScreenModulTests::OnArrowKey(std::int32_t vk) {
    TestScreen* page = CurrentPage();
    if (page == nullptr) return true;
    switch (vk) {
        case VK_LEFT: page->OnKeyLeft(); break;
        case VK_UP: page->OnKeyUp(); break;
        case VK_RIGHT: page->OnKeyRight(); break;
        case VK_DOWN: page->OnKeyDown(); break;
        default: break;
    }
    return true;
}

void ScreenModulTests::OnTimer(UINT_PTR) {
    TestScreen* page = CurrentPage();
    if (page == nullptr) return;
    page->Refresh();
    if (!page->IsRunning()) {
        StopMeasurement();
        return;
    }
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested()) page->Stop();
    }
}

void ScreenModulTests::StopMeasurement() {
    if (GetSafeHwnd()) {
        UpdateWindow();
        KillTimer(kRefreshTimer);
    }
    if (MeasEngineGuiUtils::Current() != nullptr) {
        MeasEngineGuiUtils::Current()->Close();
        MeasEngineGuiUtils::Delete();
    }
    if (TestScreen* page = CurrentPage()) page->AfterStop();
    meas_start_delay() = 0;
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulTests::ConfigureBoards() {
    RunPreparation(instrument()).UpdateBoards();
    if (TestScreen* page = CurrentPage()) page->ApplyBoardSettings();
}
