// A channel's band filter (high-pass with or without integration, low-pass)
// from the coefficient files, or from given taps.
#pragma once

#include <string>

#include "dsp/ipp_wrappers.h"

class ChannelFilter {
public:
    // Kind 0 plain high-pass ("HP.txt"), 1 with single integration
    // ("IHP.txt"), 2 with double integration ("IIHP.txt"); any other kind
    // fails. The nearest entry of the file is used.
    bool InitHighpass(double fs, double f, int kind, double scale1, double scale2);
    // Fails unless f > 0 and fs / f > 2.5.
    bool InitLowpass(double fs, double f);
    // An exact or bracketing entry is required.
    bool InitFromFile(const std::wstring& path, double key);
    void InitFromTaps(const double* taps, double preGain, double postGain);
    // dst = IIR(src x preGain) x postGain; false (nothing written) without a filter.
    bool Apply(const double* src, double* dst, int n);
    bool ApplyInPlace(double* v, int n);
    void Free();

    // The folder of the coefficient files; empty means the installation's.
    void SetCoefFolder(const std::wstring& folder) { folder_ = folder; }
    double PreGain() const { return preGain_; }
    double PostGain() const { return postGain_; }
    double IntegrationScale() const { return integrationScale_; }
    int Kind() const { return kind_; }
    bool IsValid() const { return filter_.IsValid(); }

private:
    bool Load(const std::wstring& path, double key, bool nearestAtEnd);
    std::wstring FilePath(const wchar_t* name) const;

    std::wstring folder_;
    int kind_ = 0;
    double integrationScale_ = 1.0;
    double preGain_ = 1.0;
    double postGain_ = 1.0;
    double taps_[30] = {};
    IirFilter filter_;
};
