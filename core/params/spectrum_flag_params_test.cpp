#include "core/params/spectrum_flag_params.h"

#include <gtest/gtest.h>

#include "core/params/manual_entry_param.h"

namespace k2210 {
namespace {

TEST(CursorLineParams, LimitsNamesAndKeys) {
    unsigned int n = 8;
    ParamDstHarmonicLines h(&n);
    ParamDstPeriodicLines p(&n);
    ParamDstSidebandLines s(&n);
    EXPECT_THROW(h.Check(0), Exceptions::MustBeGreater);
    EXPECT_NO_THROW(h.Check(1000));
    EXPECT_THROW(h.Check(1001), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(h.GetKey(), CString(L"harmonic lines"));
    EXPECT_EQ(p.GetKey(), CString(L"periodic lines"));
    EXPECT_EQ(s.GetKey(), CString(L"sideband lines"));
    EXPECT_EQ(s.GetName(), CString(L"Sideband Lines"));
    EXPECT_EQ(p.GetDefault(), 8u);
}

TEST(SpectrumFlagParams, ASetFlagStaysVisible) {
    bool zoom = false;
    ParamDstZoomSpectrum notOffered(&zoom, false);
    EXPECT_FALSE(notOffered.IsActive());
    zoom = true;
    EXPECT_TRUE(notOffered.IsActive());
    bool full = false;
    EXPECT_TRUE(ParamDstFullSpectrum(&full, true).IsActive());
    bool peaks = true;
    ParamDstUsePeaksList list(&peaks);
    EXPECT_EQ(list.GetKey(), CString(L"use peak list"));
    EXPECT_EQ(list.GetName(), CString(L"Peaks List"));
    list.SetDefault();
    EXPECT_FALSE(peaks);
}

TEST(ManualEntryParam, TextsChoicesAndTheRebuildListener) {
    QM7_Subtype subtype = 1000;
    int rebuilds = 0;
    ParamDstManualEntry p(&subtype, [&rebuilds](const QM7_Subtype&, const QM7_Subtype&) {
        ++rebuilds;
        return true;
    });
    EXPECT_EQ(p.GetValueText(), CString(L"yes"));
    EXPECT_EQ(p.ToText(VariableTemplate<QM7_Subtype>(0)), CString(L"no"));
    EXPECT_EQ(p.ToText(VariableTemplate<QM7_Subtype>(7)), CString(L"no"));
    EXPECT_THROW(p.Set(5), Exceptions::InvalidValue);
    EXPECT_THROW(p.SetFromKey(p.GetValueKey()), Exceptions::InvalidText);
    EXPECT_EQ(rebuilds, 0);
    subtype = 5;
    p.Validate();
    EXPECT_EQ(subtype, 0);
    EXPECT_EQ(rebuilds, 1);
    const VariableList items = p.GetAllowedValues();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(dynamic_cast<VariableTemplate<QM7_Subtype>&>(*items[0]).value, 1000);
}

}  // namespace
}  // namespace k2210
