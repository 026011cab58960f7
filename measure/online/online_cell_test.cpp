// The online fields of a measurement's cell record reach its online cell:
// the saving flag decides whether a regulator saves its readings, and a
// record with its own regulator settings replaces the configuration's and
// raises the cell's log level.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/records/cell_record.h"
#include "host/file_io.h"
#include "measure/online/online_binary_processor.h"
#include "measure/online/online_cell.h"
#include "measure/online/online_config.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_queue.h"
#include "platform/paths/app_paths.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

class OnlineCellRecordTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        init_paths(N("work").wstring());
        online_config() = OnlineQueueCfg();
    }
    void TearDown() override {
        online_config() = OnlineQueueCfg();
        testsupport::TempDirTest::TearDown();
    }
    static OnlineQueueSettings Small() {
        OnlineQueueSettings s;
        s.optimalPacket = 100000;
        s.memoryPackets = 4;
        s.filePackets = 8;
        s.reportingIntervalMs = 3600000;
        return s;
    }
    static k2210::CellRecord Measurement(std::uint32_t id) {
        k2210::CellRecord node;
        k2210::MakeDefaultMeasCell(node);
        node.id = id;
        node.payload.measurement.definition.type = k2210::DataTypeStat;
        return node;
    }
    // Everything the cell logs of its measurement `id`.
    std::string CellLogText(std::uint32_t id) const {
        std::string text;
        std::error_code ec;
        const std::string key = "_id=" + std::string(5 - std::to_string(id).size(), '0') + std::to_string(id);
        for (fs::directory_iterator it(host::native_path(meas_log_dir()), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.find(key) == std::string::npos || name.find("_summary") != std::string::npos) continue;
            std::ifstream f(it->path(), std::ios::binary);
            std::ostringstream all;
            all << f.rdbuf();
            text += all.str();
        }
        return text;
    }
};

// A measurement whose record says not to save gets no regulator; the
// default record saves; a binary input of an I/O board alike.
TEST_F(OnlineCellRecordTest, TheSavingFlagDecidesWhetherReadingsAreSaved) {
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers;  // outlive the cells
    OnlineInterface online(L"p", false, N("queue").wstring(), Small());
    for (const bool saving : {true, false}) {
        k2210::CellRecord node = Measurement(saving ? 31 : 32);
        if (!saving) node.payload.measurement.flagE = 0;
        auto buffer = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_NE(buffer, nullptr);
        ASSERT_NE(online.CreateCell(buffer.get(), nullptr, CString(L"t")), nullptr);
        EXPECT_EQ(online.Cells().back()->GetRegulator() != nullptr, saving) << saving;
        buffers.push_back(std::move(buffer));
    }
    // A binary input of an I/O board reads the same flag.
    OnlineBinaryList list;
    for (const bool saving : {true, false}) {
        k2210::CellRecord node = Measurement(saving ? 33 : 34);
        node.payload.measurement.definition.ChangeType(k2210::DataTypeBinary, 0, true);
        if (!saving) node.payload.measurement.flagE = 0;
        auto buffer = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_NE(buffer, nullptr);
        int code = -1;
        std::vector<CString> errors;
        ASSERT_TRUE(add_binary_processor(list, buffer.get(), code, errors));
        buffers.push_back(std::move(buffer));
    }
    attach_binary_cells(list, &online, nullptr);
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(list[i].cell, nullptr) << i;
        EXPECT_EQ(list[i].cell->GetRegulator() != nullptr, i == 0) << i;
    }
}

// "params from script": the record's own settings are the regulator's, its
// own log level opens the cell log over a configuration that logs nothing,
// and the delay after a minimum is taken with or without them.
TEST_F(OnlineCellRecordTest, ARecordWithItsOwnSettingsReplacesTheConfiguration) {
    online_config().defaults.log = 0;
    k2210::CellRecord node = Measurement(41);
    k2210::MeasRecord& m = node.payload.measurement;
    m.hasOption = true;
    m.option = 77;
    m.hasPeriodBlock = true;
    m.periodBlock.flagA = 0;
    m.periodBlock.flagB = 1;
    m.periodBlock.periodA = 60;
    m.periodBlock.listA = {0.5};
    m.periodBlock.listB = {0.25};
    m.periodBlock.listC = {0.125};
    m.periodBlock.flagC = 1;
    m.periodBlock.valueA = 5;
    m.periodBlock.valueC = 2;  // own log level
    m.periodBlock.periodB = 600;

    const OnlineCellRecord r = online_cell_record(m);
    EXPECT_TRUE(r.saving);
    EXPECT_TRUE(r.paramsFromScript);
    EXPECT_TRUE(r.delayAfterMinFlag);
    EXPECT_EQ(r.delayAfterMin, 77u);
    EXPECT_EQ(r.saveInterval, 60u);
    EXPECT_EQ(r.minInterval, 5u);
    EXPECT_EQ(r.summaryInterval, 600u);
    EXPECT_EQ(r.logLevel, 2);
    EXPECT_TRUE(r.alwaysSaveFirst);
    EXPECT_FALSE(r.allReadings);

    auto buffer = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(buffer, nullptr);
    {
        OnlineInterface online(L"p", false, N("queue").wstring(), Small());
        ASSERT_NE(online.CreateCell(buffer.get(), nullptr, CString(L"t")), nullptr);
        ASSERT_NE(online.Cells().back()->GetRegulator(), nullptr);
    }
    const std::string log = CellLogText(41);
    EXPECT_NE(log.find("params from script"), std::string::npos) << log;
    EXPECT_NE(log.find("script abs0: 0.5"), std::string::npos) << log;
    EXPECT_NE(log.find("script rel0: 0.25"), std::string::npos) << log;
    EXPECT_NE(log.find("script min0: 0.125"), std::string::npos) << log;
    EXPECT_NE(log.find("save interval: 60"), std::string::npos) << log;
    EXPECT_NE(log.find("delay after min: 77"), std::string::npos) << log;

    // Without a period block the configuration rules and logs nothing here.
    k2210::CellRecord plain = Measurement(42);
    const OnlineCellRecord p = online_cell_record(plain.payload.measurement);
    EXPECT_FALSE(p.paramsFromScript);
    EXPECT_FALSE(p.delayAfterMinFlag);
    EXPECT_TRUE(p.saving);
}

}  // namespace
