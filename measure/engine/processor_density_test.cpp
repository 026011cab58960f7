#include "measure/processors/processor_density.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/defs/definition_builders.h"
#include "measure/engine/processor_factory.h"
#include "measure/processors/processor_mcsa.h"
#include "measure/processors/processor_pelto.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_ultrasound.h"
#include "host/file_io.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"
#include "testsupport/temp_dir_test.h"

namespace {

using processor_testing::Rig;

// The factory builds the composite kinds by their data types.
TEST(CompositeProcessors, FactoryBuildsThemByDataType) {
    struct Case {
        k2210::DataCellTypeParam def;
        const std::type_info* want;
    } cases[] = {
        {k2210::make_definition(k2210::DataTypePelto), &typeid(DataProcessorPelto)},
        {k2210::make_definition(k2210::DataTypeUltrasound), &typeid(DataProcessorUltrasound)},
        {k2210::make_definition(k2210::DataTypeMcsa), &typeid(DataProcessorMca)},
        {k2210::make_definition(k2210::DataTypeDensity, k2210::DataTypeStat), &typeid(DataProcessorDensity)},
    };
    for (const Case& c : cases) {
        k2210::DataBufferHolder holder;
        holder.Create(c.def, 1);
        ASSERT_NE(holder.Get(), nullptr) << c.def.type;
        std::unique_ptr<DataProcessor> p = CreateDataProcessor(holder.Get(), false);
        ASSERT_NE(p, nullptr) << c.def.type;
        EXPECT_EQ(typeid(*p), *c.want) << c.def.type;
    }
}

class DensityProcessor : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        init_paths(P());
        settings_records().log.logDensity = false;
    }
    void TearDown() override {
        settings_records().log.logDensity = false;
        TempDirTest::TearDown();
    }

    // A density of DC values (interval 2, 5 bands) over `seconds`.
    static k2210::DataCellTypeParam Definition(std::uint32_t seconds) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeDensity, k2210::DataTypeDc);
        d.duration = seconds;
        d.density_interval = 2;
        d.bands_per_interval = 5;
        return d;
    }
    std::filesystem::path Csv(std::uint32_t id) const {
        return std::filesystem::path(host::native_path(app_paths().data_dir)) / ("density" + std::to_string(id) + ".csv");
    }

    Rig rig{512};
    DataProcessorDensity p;
};

// Every step's DC reading is one count: 1.0 in band 0, 3.0 in band 7, 0.3 in
// band -9, -3.0 in band 7 of the negative map, 0 and tiny values as zeros.
TEST_F(DensityProcessor, CountsEachInnerReadingIntoItsBand) {
    ASSERT_TRUE(rig.Bind(p, Definition(60), 7)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    ASSERT_NE(p.Inner(), nullptr);
    p.BeginReading(&rig.modul);
    for (double v : {1.0, 3.0, 0.3, -3.0, 0.0, 1e-40, 3.0}) {
        rig.modul.dc[0] = v;
        rig.Step({&p});
    }
    const k2210::DensityHistogram& h = p.Histogram();
    EXPECT_EQ(h.positiveCounts, (std::map<std::int32_t, std::int32_t>{{-9, 1}, {0, 1}, {7, 2}}));
    EXPECT_EQ(h.negativeCounts, (std::map<std::int32_t, std::int32_t>{{7, 1}}));
    EXPECT_EQ(h.zeroCount, 2);
    // The buffer holds the same after every reading, with the band settings.
    auto* b = dynamic_cast<k2210::DataBufferDensity*>(p.GetBuffer());
    EXPECT_EQ(b->GetHistogram().positiveCounts, h.positiveCounts);
    EXPECT_EQ(b->GetHistogram().Total(), 7);
    EXPECT_EQ(b->GetHistogram().interval, 2);
    EXPECT_EQ(b->GetHistogram().bandsPerInterval, 5);
    EXPECT_FALSE(p.IsFinished());
}

// The reading ends with its duration; "log density" decides about the file.
TEST_F(DensityProcessor, WritesTheCsvOnlyWithLogDensityOn) {
    for (bool on : {false, true}) {
        settings_records().log.logDensity = on;
        Rig big(16384);
        DataProcessorDensity q;
        ASSERT_TRUE(big.Bind(q, Definition(10), 9)) << (big.errors.empty() ? CString() : big.errors.back()).GetString();
        std::filesystem::remove(Csv(9));
        q.BeginReading(&big.modul);
        big.modul.dc[0] = 3.0;
        big.Run({&q}, 9.9);
        EXPECT_FALSE(q.IsFinished());
        big.Run({&q}, 0.3);
        EXPECT_TRUE(q.IsFinished()) << on;
        EXPECT_EQ(std::filesystem::exists(Csv(9)), on);
        if (!on) continue;
        std::ifstream in(Csv(9));
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("interval: 2;"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("bands per interval: 5;"), std::string::npos);
        EXPECT_NE(text.str().find("\n7;"), std::string::npos);
        // The histogram starts over for the next reading.
        EXPECT_EQ(q.Histogram().Total(), 0);
    }
}

// An inner reading with a status ends the density reading with that status.
TEST_F(DensityProcessor, InnerStatusEndsTheReading) {
    ASSERT_TRUE(rig.Bind(p, Definition(60)));
    p.BeginReading(&rig.modul);
    rig.modul.dc[0] = 1.0;
    rig.Step({&p});
    ASSERT_FALSE(p.IsFinished());
    rig.modul.context.dcOverload[0] = 1;
    rig.Step({&p});
    EXPECT_TRUE(p.IsFinished());
    EXPECT_NE(p.GetBuffer()->GetHeader().GetStatus(), 0u);
}

}  // namespace
