// Project2StandInWnd: a plain project window for the project screens until
// their module windows land, and for their tests and pictures. It measures
// one spectrum of channel 1 on whatever source the instrument has (the demo
// board in the tests) and shows the project's name, what it holds and the
// state of its measurement. It records what the screen asked of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "modules/screens/screen_modul_project2.h"

class Project2StandInWnd : public Project2Wnd {
public:
    static constexpr std::int32_t kCloseRow = 1;

    // `description`: a line about what the project holds (shown under the name).
    Project2StandInWnd(CWnd* parent, const CString& name, const CString& description);
    ~Project2StandInWnd() override;

    // --- what tests set and read
    bool busy = false;
    bool canStart = true;
    bool prepare = true;
    std::vector<std::string> calls;  // "opened", "stopped", "menu 3", ...
    int ticks = 0;                   // refresh timer ticks of the current run
    bool measuring = false;
    k2210::DataBuffer* Buffer() const { return buffer_.Get(); }

    // --- Project2Wnd
    void OnSettingsChanged() override { calls.push_back("settings"); }
    void OnInputsChanged() override { calls.push_back("inputs"); }
    void OnProjectOpened() override;
    CString GetProjectName() override { return GetName(); }
    CString GetStatusText() override;
    // Key 6: the window's menu.
    bool FillKeyPanel() override;
    void FillSoftButtons() override {}
    CString GetMenuKeyCaption() override;
    bool OpenMenuPanel() override { return false; }
    void FillMenu(MyListBox& list) override;
    // Row 1 ("Close Project") closes the project and shows the list.
    void OnMenuItem(std::int32_t id) override;
    CString GetThirdKeyCaption() override { return CString(); }
    bool OpenThirdPanel() override { return false; }
    void FillThirdPanel(MyListBox&) override {}
    void OnThirdPanelItem(std::int32_t id) override { calls.push_back("third " + std::to_string(id)); }
    bool OnArrowKey(std::int32_t vk) override;
    bool OnTabKey() override { return false; }
    bool OnF10Key() override { return false; }
    bool OnF2Key() override { return false; }
    bool OnF3Key() override { return false; }
    bool OnBackKey() override { return false; }
    bool CanStartMeasurement() override { return canStart; }
    bool PrepareMeasurement() override { return prepare; }
    void ConfigureInstrument() override { calls.push_back("configure"); }
    void GetMeasurements(std::vector<k2210::DataBuffer*>& out) override;
    void OnRefreshTimer() override;
    void OnMeasurementStopped() override;
    void OnClosing() override {}
    bool IsBusy() override { return busy; }
    CWnd* GetGraphWnd() override { return nullptr; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CString description_;
    k2210::DataBufferHolder buffer_;
};
