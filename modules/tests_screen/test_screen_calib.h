// The calibration pages of the tests module: the AC factors, the DC offsets
// and factors, and the battery factor of the measuring board, each measured
// against a reference, offered for writing into the board's calibration
// record, and checked afterwards ("Meas"). A factor that is not finite and
// above 0, or an offset whose code does not fit 16 bits, is never offered:
// its line reads "WARNING" and the box has OK only.
#pragma once

#include <array>

#include "modules/tests_screen/test_screen.h"

// The calibration steps the pages share: the record read before anything is written.
class TestScreenCalibBase {
protected:
    // Reads the board's record into `record_`; false (and the read's message) on failure.
    bool ReadRecord();
    bool WriteRecord();

    BoardCalibrationRecord record_;
    // A record was read on this page: only such a record is ever written back.
    bool recordRead_ = false;
};

class TestScreenCalibAc : public TestScreenMeas, protected TestScreenCalibBase {
public:
    explicit TestScreenCalibAc(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"Calibration AC"; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void FillSoftKeys() override;
    void OnSoftKey0() override { SetMode(0); }
    void OnSoftKey1() override { SetMode(1); }
    bool PrepareStart() override;
    void AfterStop() override;
    bool BoardModeFlag() override { return mode_ == 1; }
    void CollectBuffers(std::vector<k2210::DataBuffer*>& out) override;
    void Draw() override;

    int Mode() const { return mode_; }
    const BoardCalibrationRecord& Record() const { return record_; }
    k2210::DataBuffer* Channel(int i) const { return channels_[i].Buffer(); }

private:
    void SetMode(int mode);

    std::array<TestChannel, 4> channels_;
    CGraphPlainCanvas canvas_;
    double reference_ = 100.0;
    CString unitText_ = L"mV";
    int mode_ = 0;
};

class TestScreenCalibDc : public TestScreenMeas, protected TestScreenCalibBase {
public:
    explicit TestScreenCalibDc(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"Calibration DC"; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void FillSoftKeys() override;
    void OnSoftKey0() override { SetMode(0); }
    void OnSoftKey1() override { SetMode(1); }
    void OnSoftKey2() override { SetMode(2); }
    bool PrepareStart() override;
    void AfterStop() override;
    bool BoardModeFlag() override { return mode_ == 2; }
    void CollectBuffers(std::vector<k2210::DataBuffer*>& out) override;
    void Draw() override;

    int Mode() const { return mode_; }
    const BoardCalibrationRecord& Record() const { return record_; }
    k2210::DataBuffer* Channel(int i) const { return channels_[i].Buffer(); }

private:
    void SetMode(int mode);
    void AfterOffsets();
    void AfterFactors();

    std::array<TestChannel, 4> channels_;
    CGraphPlainCanvas canvas_;
    double reference_ = 24.0;
    CString unitText_ = L"V";
    int mode_ = 0;
};

class TestScreenCalibBat : public TestScreenStat, protected TestScreenCalibBase {
public:
    explicit TestScreenCalibBat(ScreenModul* owner);

    void GetTitle(CString& out) override { out = L"Calibration Battery"; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void FillSoftKeys() override;
    void OnSoftKey0() override { SetMode(0); }
    void OnSoftKey1() override { SetMode(1); }
    bool PrepareStart() override;
    void AfterStop() override;
    void ShowValues() override;

    int Mode() const { return mode_; }
    const BoardCalibrationRecord& Record() const { return record_; }

private:
    void SetMode(int mode);

    CGraphPlainCanvas canvas_;
    double reference_ = 7.4;
    CString unitText_ = L"V";
    int mode_ = 0;
};

// Volts of a raw battery reading.
double battery_volts(std::uint16_t raw);
// Fills the page's mode buttons 0..count-1 (selected icon on `mode`), clears the rest of 0..4
// and the arrow buttons.
void fill_mode_keys(const wchar_t* const* captions, int count, int mode, bool enabled);
