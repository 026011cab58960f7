#include "gui/graphs/graph_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "gui/graphs/graph_binary.h"
#include "gui/graphs/graph_cepstrum.h"
#include "gui/graphs/graph_density.h"
#include "gui/graphs/graph_filtered_orbit.h"
#include "gui/graphs/graph_frf.h"
#include "gui/graphs/graph_mca.h"
#include "gui/graphs/graph_octave.h"
#include "gui/graphs/graph_orbit.h"
#include "gui/graphs/graph_order_analysis.h"
#include "gui/graphs/graph_pelto.h"
#include "gui/graphs/graph_record.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_spectrum_views.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_trend_gap.h"
#include "gui/graphs/graph_trend_phase.h"
#include "gui/graphs/graph_trend_ultrasound.h"
#include "gui/graphs/graph_trend_wideband.h"

namespace {

struct Case {
    int type, base;
    bool views;
    const std::type_info* kind;  // null: no graph
};

// Every code of a kind and the wrappers; the exact class, not a base of it.
TEST(GraphFactory, EachDataTypeGetsItsGraphKind) {
    graph_testing::ThemedCanvas canvas;
    const Case cases[] = {
        {4, 0, true, &typeid(CGraphSpectrumViews)},   {4, 0, false, &typeid(CGraphSpectrum)},
        {5, 0, true, &typeid(CGraphSpectrum)},        {13, 0, true, &typeid(CGraphSpectrumViews)},
        {29, 0, false, &typeid(CGraphSpectrum)},      {54, 0, true, &typeid(CGraphSpectrumViews)},
        {35, 29, true, &typeid(CGraphSpectrumViews)}, {35, 9, false, &typeid(CGraphStaticOrda)},
        {35, 35, false, nullptr},                     {34, 2, false, &typeid(CGraphDensity)},
        {1, 0, false, &typeid(CGraphStaticWideband)}, {6, 0, true, &typeid(CGraphStaticWideband)},
        {53, 0, false, &typeid(CGraphStaticWideband)}, {2, 0, true, &typeid(CGraphTime)},
        {7, 0, false, &typeid(CGraphTime)},           {47, 0, false, &typeid(CGraphTime)},
        {3, 0, false, &typeid(CGraphOrbit)},          {10, 0, false, &typeid(CGraphStaticOrda)},
        {33, 0, false, &typeid(CGraphStaticOrda)},    {11, 0, false, &typeid(CGraphFresp)},
        {16, 0, false, &typeid(CGraphStaticGaps)},    {18, 0, false, &typeid(CGraphBinary)},
        {19, 0, false, &typeid(CGraphOctave)},        {22, 0, false, &typeid(CGraphCepstrum)},
        {23, 0, false, &typeid(CGraphPelto)},         {52, 0, false, &typeid(CGraphPelto)},
        {24, 0, false, &typeid(CGraphStaticPhaseShift)}, {25, 0, false, &typeid(CGraphRecord)},
        {27, 0, false, &typeid(CGraphStaticUltrasound)}, {28, 0, false, &typeid(CGraphStaticFOrbit)}, {32, 0, false, &typeid(CGraphMca)},
        {0, 0, true, nullptr},  {8, 0, true, nullptr},  {30, 0, true, nullptr}, {31, 0, true, nullptr},
        {36, 0, true, nullptr}, {46, 0, true, nullptr}, {55, 0, true, nullptr}, {-1, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGraph> g = CreateGraph(c.type, c.base, c.views);
        if (c.kind == nullptr) {
            EXPECT_EQ(g, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(g, nullptr) << c.type;
        EXPECT_EQ(typeid(*g), *c.kind) << c.type << " " << c.base << " " << c.views;
        EXPECT_EQ(g->GetSafeHwnd(), nullptr);  // only constructed
        EXPECT_EQ(g->GetBuffer(), nullptr);
    }
}

// The spectrum kinds wait for the first data with their automatic peak cursor.
TEST(GraphFactory, SpectraAreMadePending) {
    graph_testing::ThemedCanvas canvas;
    EXPECT_TRUE(CreateGraph(4, 0, false)->IsPending());
    EXPECT_TRUE(CreateGraph(4, 0, true)->IsPending());
    EXPECT_FALSE(CreateGraph(2, 0, false)->IsPending());
}

}  // namespace
