// Damaged colour files (".col", imported from the data disk): every read takes
// what it can without a crash or an overrun (the sanitizers watch), and the
// colours it ends with are saved and read back unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "gui/framework/ui_theme.h"
#include "host/file_io.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class GraphColorsFuzz : public testsupport::TempDirTest {};

bool same_colours(const GraphColors& a, const GraphColors& b) {
    if (a.background != b.background || a.cursor != b.cursor || a.grid != b.grid || a.qrbAxes != b.qrbAxes ||
        a.qrbEdges != b.qrbEdges || a.semaphoreNotice != b.semaphoreNotice || a.cascadeCursorPen != b.cascadeCursorPen ||
        a.signalGeneral.colour != b.signalGeneral.colour || a.cascade != b.cascade)
        return false;
    for (std::size_t i = 0; i < a.signal.size(); ++i)
        if (a.signal[i].colour != b.signal[i].colour) return false;
    return true;
}

TEST_F(GraphColorsFuzz, DamagedColourFilesReadAndSaveStable) {
    GraphColors light;
    light.SetLight();
    ASSERT_TRUE(light.SaveFile(P(L"seed.col")));
    std::ifstream in(host::native_path(P(L"seed.col")), std::ios::binary);
    const Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = "[Graph]\r\nbackground=12;34;56\r\nsignal 1=256;0;0\r\ncursor=1;2\r\n[QRB]\r\nedges=9;9;9\r\n";
    const std::wstring path = P(L"damaged.col"), copy = P(L"copy.col");
    const long runs = k2210::fuzzing::run_mutations({seed, Bytes(plain.begin(), plain.end())}, [&](const Bytes& input) {
        Put("damaged.col", std::string(input.begin(), input.end()));
        GraphColors read;
        read.LoadFile(path);
        read.RebuildTools();
        EXPECT_TRUE(read.SaveFile(copy));
        GraphColors back;
        back.SetLight();
        back.LoadFile(copy);
        EXPECT_TRUE(same_colours(read, back));
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
