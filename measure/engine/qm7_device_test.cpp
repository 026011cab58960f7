#include "measure/engine/qm7_device.h"

#include <gtest/gtest.h>

#include "measure/engine/engine_test_util.h"
#include "measure/processors/data_processor.h"
#include "platform/settings/board_table.h"

namespace {

struct Made {
    bool ok = false;
    std::int32_t status = -1;
    std::vector<CString> errors;
};

Made create(QM7Device& device, BoardEntry* entry, bool networked = false, std::uint32_t serial = 0) {
    Made m;
    m.ok = device.CreateSignalSource(entry, networked, serial, false, m.status, m.errors);
    return m;
}

}  // namespace

TEST(QM7Device, ListedKindsGetTheirSourceAndTheBoardStatusItsTexts) {
    for (auto [type, name] : {std::pair{BoardEntry::kDemo, L"DEMO"}, std::pair{BoardEntry::kMath, L"MATH"},
                              std::pair{BoardEntry::kGenerator, L"GENERATOR"}}) {
        BoardEntry entry;
        entry.SetKind(type, L"demo.txt");
        entry.index = 3;
        QM7Device device;
        const Made m = create(device, &entry);
        ASSERT_TRUE(m.ok) << type;
        EXPECT_TRUE(m.errors.empty());
        ASSERT_NE(device.Source(), nullptr);
        EXPECT_EQ(device.Source()->Facts().name, CString(name));
        EXPECT_EQ(device.Entry(), &entry);
        EXPECT_EQ(device.Status()->Name(), CString(name));
        EXPECT_EQ(device.Status()->SerialText(), CString(name));
        EXPECT_FALSE(device.Status()->Live());
        EXPECT_EQ(device.Source()->Status(), device.Status());
    }
}

TEST(QM7Device, BoardsWithoutAKindReportTheirStatus) {
    const struct {
        std::int32_t type;
        bool networked;
        std::uint32_t serial;
        std::int32_t status;
        const wchar_t* text;
    } cases[] = {
        {BoardEntry::kRecord, false, 0, BUFFER_ERROR_SIGNAL_SOURCE, L"Signal source error"},
        {BoardEntry::kWav, false, 0, BUFFER_ERROR_SIGNAL_SOURCE, L"Signal source error"},
        {BoardEntry::kHardware, false, 0, BUFFER_ERROR_SIGNAL_SOURCE, L"Signal source error"},
        {BoardEntry::kHardware, true, 0, BUFFER_ERROR_SENSOR_SN, L"Undefined sensor serial number"},
        {99, false, 0, BUFFER_ERROR_SIGNAL_SOURCE, L"Signal source error"},
    };
    for (const auto& c : cases) {
        BoardEntry entry;
        entry.type = c.type;
        QM7Device device;
        const Made m = create(device, &entry, c.networked, c.serial);
        EXPECT_FALSE(m.ok) << c.type;
        EXPECT_EQ(m.status, c.status) << c.type << " " << c.networked << " " << c.serial;
        ASSERT_EQ(m.errors.size(), 1u);
        EXPECT_EQ(m.errors[0], CString(c.text));
        EXPECT_EQ(device.Source(), nullptr);
    }
    QM7Device device;
    const Made none = create(device, nullptr);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.status, BUFFER_ERROR_SIGNAL_SOURCE);
    EXPECT_EQ(device.Entry(), nullptr);
}

TEST(QM7Device, AGivenMakerComesBeforeTheKinds) {
    BoardEntry entry;  // hardware: no kind of its own
    QM7Device device;
    device.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<engine_testing::SineSource>(100.0, 100.0);
    });
    const Made m = create(device, &entry, true, 0);  // the maker serves even a networked board without serial
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(device.Source()->Facts().name, CString(L"SINE"));
    EXPECT_EQ(device.Source()->Facts().rate, 65536u);
    // A maker that declines leaves the board to the kinds.
    entry.SetKind(BoardEntry::kDemo, L"demo.txt");
    device.SetSourceMaker([](k2210::SignalSourceSettings&) { return std::unique_ptr<SignalSource>(); });
    ASSERT_TRUE(create(device, &entry).ok);
    EXPECT_EQ(device.Source()->Facts().name, CString(L"DEMO"));
}

TEST(QM7Device, PreRollTakesTheProlongationAndAtLeastTheMinimumSettlingTime) {
    const std::int64_t step = 2500000;  // a quarter second
    struct Case {
        std::uint32_t steps, prolongation;
        int minimum;
        std::uint32_t want;
    } cases[] = {
        {3, 0, 0, 3},   // nothing added
        {3, 2, 0, 11},  // 0.75 s + 2 s
        {3, 0, 2, 8},   // at least 2 s
        {12, 0, 2, 12}, // already longer
        {3, 2, 4, 16},  // the longer of both
        {3, 0, -1, 3},  // below 1: none
    };
    for (const Case& c : cases)
        EXPECT_EQ(pre_roll_steps(step, c.steps, c.prolongation, c.minimum), c.want)
            << c.steps << " " << c.prolongation << " " << c.minimum;
    // A minimum that is not a whole number of steps is rounded up.
    EXPECT_EQ(pre_roll_steps(3000000, 0, 0, 1), 4u);
}
