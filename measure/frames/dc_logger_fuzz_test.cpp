// Bounded random damage to the "LOG DC" section of the settings file and of
// its override file: every set-up reads what it can without a crash (the
// sanitizer builds watch) and ends with channels of this board, counts that
// are not negative and at most the bounded number of rotating files. Fixed
// seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "measure/frames/dc_logger.h"
#include "measure/frames/raw_frame_decoder.h"
#include "platform/base/log_test_util.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

class DcLogIniFuzz : public testsupport::TempDirTest {};

TEST_F(DcLogIniFuzz, DamagedSectionsGiveBoundedSetUps) {
    const std::wstring main_text =
        L"[globals]\r\nband lines=3\r\n[LOG DC]\r\nchannels=4,5,x,-1,99999999999,7\r\nfiles=3\r\n"
        L"interval sec=10\r\nhistory sec=100\r\n[LOG]\r\nloglevel=0\r\n";
    const std::vector<Bytes> main_seeds = {bytes_of("\xFF\xFE" + host::to_utf16le_bytes(main_text)),
                                           bytes_of(host::to_utf8(main_text))};
    const Bytes override_seed = bytes_of("[LOG DC]\ninterval sec=-2147483648\nhistory sec=2147483647\nfiles=1\n");
    const int per_board_choices[] = {1, 2, 4};
    const std::uint32_t lengths[] = {0, 1, 1024, 65536, 0xFFFFFFFFu};
    const std::uint32_t rates[] = {0, 1, 25600, 65536, 0xFFFFFFFFu};
    log_testing::MainLogCapture log;  // the parse errors go here, not to the console
    std::mt19937 rng(99);
    const int rounds = testsupport::fuzz_rounds(200);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes main = k2210::fuzzing::mutate(main_seeds[static_cast<std::size_t>(round) % 2], rng);
        const Bytes over = k2210::fuzzing::mutate(override_seed, rng);
        Put("QM7.cfg", std::string(main.begin(), main.end()));
        Put("scriptEx.cfg", std::string(over.begin(), over.end()));
        const int per_board = per_board_choices[rng() % 3];
        const int board = static_cast<int>(rng() % 3);
        DcLogger logger;
        logger.Setup(P(L"QM7.cfg"), P(L"scriptEx.cfg"), P(L"QM7log"), board, per_board, lengths[rng() % 5],
                     rates[rng() % 5]);
        for (int c : logger.Channels()) {
            ASSERT_GE(c, 0);
            ASSERT_LT(c, per_board);
        }
        ASSERT_GE(logger.BlocksPerInterval(), 0);
        ASSERT_GE(logger.LinesPerFile(), 0);
        if (!logger.Active()) continue;
        ASSERT_FALSE(logger.Channels().empty());
        ASSERT_GE(logger.FilesInRotation(), 1);
        ASSERT_LE(logger.FilesInRotation(), 100);
        RawFrameDecoder decoder;
        for (int block = 0; block < 3; ++block) logger.OnBlock(decoder);
    }
}

}  // namespace
