// The checking pages of the tests module, which write nothing to the board:
// the ICP supply and separation of the four channels, the stroboscope
// output, and the unit's temperatures and battery voltage.
#pragma once

#include <array>

#include "gui/graphs/graph_display.h"
#include "modules/tests_screen/test_screen.h"

class TestScreenIcp : public TestScreenMeas {
public:
    explicit TestScreenIcp(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"ICP Separation"; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnShow() override;
    void FillSoftKeys() override;
    void OnSoftKey0() override { Toggle(0); }
    void OnSoftKey1() override { Toggle(1); }
    void OnSoftKey2() override { Toggle(2); }
    void OnSoftKey3() override { Toggle(3); }
    void OnSoftKey4() override;
    bool PrepareStart() override;
    void AfterStop() override;
    bool UsesFastRefresh() override { return true; }
    void CollectBuffers(std::vector<k2210::DataBuffer*>& out) override;
    void Draw() override;

    const std::array<bool, 4>& Icp() const { return icp_; }
    k2210::DataBuffer* Channel(int i) const { return channels_[i].Buffer(); }
    // The colour line n was drawn in.
    COLORREF LineColour(int n) const { return colours_[n]; }

private:
    void Toggle(int channel);

    std::array<TestChannel, 4> channels_;
    CGraphPlainCanvas canvas_;
    std::array<bool, 4> icp_{};
    double onLow_ = 1.0, onHigh_ = 12000.0, offLow_ = 0.0, offHigh_ = 0.2;
    std::array<COLORREF, 4> colours_{};
};

// The two text panels of the status pages.
class TestScreenStatusText : public TestScreenStat {
public:
    using TestScreenStat::TestScreenStat;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;

    CGraphDisplay& ValueDisplay() { return value_; }

protected:
    void ShowLines(const CString& text);

    CGraphDisplay background_, value_;
};

class TestScreenStrobo : public TestScreenStatusText {
public:
    explicit TestScreenStrobo(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"Strobo"; }
    void FillSoftKeys() override;
    void OnSoftKey0() override;
    void OnSoftKey1() override;
    void OnSoftKey2() override;
    void OnKeyUp() override;
    void OnKeyDown() override;
    void OnKeyLeft() override;
    void OnKeyRight() override;
    void ShowValues() override;

    float Frequency() const { return settings_.frequency; }
    bool TachoMode() const { return settings_.tachoMode; }

private:
    void SetFrequency(double hz);
    void Apply();
};

class TestScreenTmprAndBat : public TestScreenStatusText {
public:
    explicit TestScreenTmprAndBat(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"Temperature / Battery"; }
    void FillSoftKeys() override;
    void ShowValues() override;
};

// "%.1f °C" of a temperature code, "error I2C (0x%x)" for 57644, "error (0x%x)" above 32767.
CString temperature_text(std::uint16_t code);
