// ScreenModulTests: the tests module (module 13), the service bench. A thin
// host of the service test pages (test_screen.h): it shows one page at a
// time, steps through them with PREV and NEXT, and routes its keys, its
// refresh timer and the start/stop cycle to the page shown. Every page
// change and the module's end give every channel its stored sensor again.
// The page's keys are soft buttons 0 to 4 and the arrows; the title line
// reads "Test %d / %d" and the page's title; every AC and DC channel gets its
// sensor back through restore_channel_configuration. The temperature, strobe
// and battery pages are offered only with the extended-hardware flag
// (Instrument::unitDiagnostics).
#pragma once

#include <memory>
#include <vector>

#include "modules/screens/screen_modul.h"
#include "modules/tests_screen/test_screen.h"

class ScreenModulTests : public ScreenModul {
public:
    // The key panel's keys of the screen itself (the page's keys take 0 to 4).
    static constexpr int kStartKey = 5, kPrevKey = 6, kNextKey = 7, kCloseKey = 10;
    // Below the caption of a page key whose option is chosen (on the bar: its selected icon).
    static constexpr const wchar_t* kChosenMark = L"\n\u25CF";

    ScreenModulTests();
    ~ScreenModulTests() override;

    // --- Screen
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    bool IsMeasuring() override;
    bool AllowsSignalSourceChange() override { return false; }
    bool AllowsTriggerSettings() override { return false; }
    bool AllowsGraphProperties() override { return false; }
    bool AllowsProfilesAndNotes() override { return false; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override;
    bool OpenSidePanel1() override;
    bool OpenSidePanel2() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;

    // --- ScreenModul
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void ConfigureBoards() override;

    // The page steps and the start of the shown page.
    void NextPage() { SelectPage(index_ + 1); }
    void PreviousPage() { SelectPage(index_ - 1); }
    void StartPage();

    std::size_t PageCount() const { return pages_.size(); }
    unsigned PageIndex() const { return index_; }
    TestScreen* CurrentPage() const { return index_ < pages_.size() ? pages_[index_].get() : nullptr; }
    TestScreen* Page(std::size_t i) const { return i < pages_.size() ? pages_[i].get() : nullptr; }

protected:
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void SelectPage(unsigned i);
    void DestroyPages();
    // The panel's X: a running page is asked to stop, an idle screen is left.
    bool StopOrLeave();

    std::vector<std::unique_ptr<TestScreen>> pages_;
    unsigned index_ = 0;
    FtionBool<ScreenModulTests> stopOrLeave_;
};

// Every AC and DC channel gets its stored sensor again and the units are told.
void restore_channel_configuration(Screen& screen);
