// Small switches and counts of spectra and their graphs: the numbers of
// harmonic, periodic and sideband cursor lines, the full- and zoom-spectrum
// flags and the peaks-list switch.
#pragma once

#include "core/params/typed_params.h"

namespace k2210 {

// The cursor-line counts share their check, default and choice list.
class ParamDstCursorLines : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    unsigned int GetDefault() const override { return 8; }
    void Check(const unsigned int& value) const override;
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
};

class ParamDstHarmonicLines : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    CString GetName() const override;
    CString GetKey() const override { return L"harmonic lines"; }
};

class ParamDstPeriodicLines : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    CString GetName() const override;
    CString GetKey() const override { return L"periodic lines"; }
};

class ParamDstSidebandLines : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    CString GetName() const override;
    CString GetKey() const override { return L"sideband lines"; }
};

// A spectrum mode that the setup may not offer: a flag that is set stays
// visible, so that the user can switch it off.
class ParamDstSpectrumFlag : public ParamDstBoolYesNo {
public:
    ParamDstSpectrumFlag(bool* destination, bool offered) : ParamDstBoolYesNo(destination), offered(offered) {}
    bool IsActive() const override { return offered || *destination; }
    bool GetDefault() const override { return false; }

    const bool offered;
};

class ParamDstFullSpectrum : public ParamDstSpectrumFlag {
public:
    using ParamDstSpectrumFlag::ParamDstSpectrumFlag;
    CString GetName() const override;
};

class ParamDstZoomSpectrum : public ParamDstSpectrumFlag {
public:
    using ParamDstSpectrumFlag::ParamDstSpectrumFlag;
    CString GetName() const override;
};

class ParamDstUsePeaksList : public ParamDstBoolOnOff {
public:
    using ParamDstBoolOnOff::ParamDstBoolOnOff;
    CString GetName() const override;
    CString GetKey() const override { return L"use peak list"; }
    bool GetDefault() const override { return false; }
};

}  // namespace k2210
