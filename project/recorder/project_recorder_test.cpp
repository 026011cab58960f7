#include "project/recorder/project_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "core/io/stream.h"
#include "host/codepage.h"
#include "testsupport/allocation_watch.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

class Recorder : public testsupport::TempDirTest {
protected:
    // Four AC channels, marker, 1024 frames and 16 extra bytes a block, at `rate`.
    raw::RecordingSetup FourChannels(std::uint32_t rate = 1024) {
        raw::RecordingSetup s = raw::default_recording_setup();
        s.format.rate = rate;
        for (auto& f : s.format.acChannels) f = 1;
        s.format.extraChannel = 1;
        s.blockLength = 1024;
        s.blockHeaderBytes = 16;
        return s;
    }
    // A recording of `blocks` blocks (their frames filled with 0x55, the
    // 16 extra bytes after them, or before them as a "QM7" header).
    void MakeRecording(ProjectRecorder& r, std::uint32_t rate, std::size_t blocks, bool headerFirst) {
        ASSERT_EQ(create_recording(P(), L"rec"), NoError);
        ASSERT_EQ(r.Open(P(), L"rec"), NoError);
        FILETIME start{};
        ASSERT_EQ(r.Create(FourChannels(rate), start, 0), NoError);
        std::vector<std::uint8_t> block(r.GetBlockBytes(), 0x55);
        std::uint8_t* extra = block.data() + (headerFirst ? 0 : block.size() - 16);
        std::fill(extra, extra + 16, 0);
        if (headerFirst) {
            extra[0] = 'Q';
            extra[1] = 'M';
            extra[2] = '7';
            std::uint8_t x = 0;
            for (int i = 0; i < 15; ++i) x ^= extra[i];
            extra[15] = x;
        }
        const float row[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        for (std::size_t k = 0; k < blocks; ++k) {
            ASSERT_TRUE(r.WriteData(block.data(), static_cast<std::uint32_t>(block.size())));
            ASSERT_TRUE(r.WritePreview(row, sizeof row));
        }
        r.CloseData();
        r.ClosePreview();
    }
    std::string RunPython(const std::string& script, const std::string& args) {
        Put("walker.py", script);
        std::string out;
        if (std::FILE* pipe = ::popen(("python3 " + N("walker.py").string() + " " + args + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            ::pclose(pipe);
        }
        return out;
    }
};

}  // namespace

TEST_F(Recorder, BlockGeometryAndCounts) {
    ProjectRecorder r;
    MakeRecording(r, 1024, 2, false);
    EXPECT_EQ(r.GetBlockBytes(), 99344u);
    EXPECT_EQ(r.GetPreviewBytes(), 36u);
    EXPECT_EQ(r.GetPreviewValueCount(), 9u);
    EXPECT_EQ(r.GetBlockDuration(), 8u * 10000000u);  // 8192 samples at 1024 Hz
    raw::RecordingSetup noExtra = FourChannels();
    noExtra.blockHeaderBytes = 0;
    EXPECT_EQ(noExtra.GetBlockBytes(), 99328u);

    // 2.5 blocks count as 2.
    std::vector<std::uint8_t> half(99344 / 2, 0);
    std::FILE* f = std::fopen(N("rec/data").c_str(), "ab");
    std::fwrite(half.data(), 1, half.size(), f);
    std::fclose(f);
    EXPECT_EQ(r.GetBlockCount(), 2u);
    EXPECT_EQ(r.GetPreviewCount(), 2u);
    EXPECT_EQ(host::filetime_to_u64(r.GetBlockTime(2)), 16u * 10000000u);
    EXPECT_EQ(r.OpenData(), NoError);
    EXPECT_FALSE(r.HasBlockHeader());
    EXPECT_EQ(r.GetCurrentBlock(), 1u);
    EXPECT_TRUE(has_recording_data(P(), L"rec"));

    ProjectRecorder back;
    ASSERT_EQ(back.Open(P(), L"rec"), NoError);
    EXPECT_TRUE(same_record_format(back.format, r.format));
    EXPECT_EQ(back.tail, RecordTail{});
}

// A damaged header declares blocks far larger than the data file holds (or
// than any recorder writes): nothing is sized by that declaration.
TEST_F(Recorder, DeclaredBlockSizeIsCheckedAgainstTheDataFirst) {
    if (!testsupport::allocation_watch_available()) GTEST_SKIP() << "allocations are watched in the address-sanitizer build";
    struct Case {
        std::uint32_t blockLength;
        std::size_t dataBytes;
    };
    // 97 MB blocks (over the bound) with no data; 9.7 MB blocks with 1 kB of data.
    for (const Case c : {Case{1u << 20, 0}, Case{100u << 10, 1024}}) {
        SCOPED_TRACE(c.blockLength);
        delete_recording(P(), L"rec");
        ASSERT_EQ(create_recording(P(), L"rec"), NoError);
        ProjectRecorder r;
        ASSERT_EQ(r.Open(P(), L"rec"), NoError);
        raw::RecordingSetup setup = FourChannels();
        setup.blockLength = c.blockLength;
        FILETIME start{};
        ASSERT_EQ(r.Create(setup, start, 0), NoError);
        const std::vector<std::uint8_t> data(c.dataBytes, 0x55);
        ASSERT_TRUE(r.WriteData(data.data(), static_cast<std::uint32_t>(data.size())));
        r.CloseData();

        ProjectRecorder back;
        ASSERT_EQ(back.Open(P(), L"rec"), NoError);
        ASSERT_EQ(back.OpenData(), NoError);
        bool header = true;
        double actual = 0.0;
        const std::size_t largest = testsupport::largest_allocation_during([&] {
            header = back.HasBlockHeader();
            back.CloseData();
            back.SetConstantSpeed(10.0, actual);
        });
        EXPECT_FALSE(header);
        EXPECT_LT(largest, 1u << 20);
    }
}

TEST_F(Recorder, ConstantSpeedWritesAMarkerEvery102Samples) {
    ProjectRecorder r;
    MakeRecording(r, 1024, 3, false);
    const std::string before = Read("rec/data");
    double actual = 0.0;
    const double bad[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 4096.0};
    for (const double speed : bad) {
        EXPECT_EQ(r.SetConstantSpeed(speed, actual), ValidityError) << speed;
        EXPECT_EQ(Read("rec/data"), before);
    }
    ASSERT_EQ(r.SetConstantSpeed(10.0, actual), NoError);
    EXPECT_NEAR(actual, 10.039, 5e-4);
    EXPECT_DOUBLE_EQ(actual, 1024.0 / 102.0);

    // An independent walker over the file: the sample index of every marker bit.
    const std::string walker =
        "import sys, struct\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "frame, frames, extra = 97, 1024, 16\n"
        "block = frame * frames + extra\n"
        "assert len(data) % block == 0\n"
        "pulses = []\n"
        "for b in range(len(data) // block):\n"
        "    for f in range(frames):\n"
        "        m = data[b * block + f * frame + frame - 1]\n"
        "        for bit in range(8):\n"
        "            if m & (0x80 >> bit):\n"
        "                pulses.append((b * frames + f) * 8 + bit)\n"
        "gaps = set(pulses[i + 1] - pulses[i] for i in range(len(pulses) - 1))\n"
        "print(pulses[0], len(pulses), sorted(gaps))\n"
        "pv = open(sys.argv[2], 'rb').read()\n"
        "print(sorted(set(round(struct.unpack_from('<f', pv, i)[0], 3) for i in range(0, len(pv), 36))))\n";
    const std::string out = RunPython(walker, N("rec/data").string() + " " + N("rec/preview").string());
    if (out.find("not found") != std::string::npos) GTEST_SKIP() << out;
    // 3 x 8192 samples: pulses at 0, 102, ... 24480 (241 of them).
    EXPECT_EQ(out, "0 241 [102]\n[10.039]\n");
    // The samples themselves are untouched.
    const std::string after = Read("rec/data");
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(Recorder, ConstantSpeedWithBlockHeadersAndEveryFrame) {
    ProjectRecorder r;
    MakeRecording(r, 1024, 2, true);
    double actual = 0.0;
    ASSERT_EQ(r.SetConstantSpeed(128.0, actual), NoError);  // c = 8: one pulse a frame
    EXPECT_DOUBLE_EQ(actual, 128.0);
    const std::string data = Read("rec/data");
    for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(data.substr(b * 99344, 3), "QM7");
        for (std::size_t f = 0; f < 1024; ++f)
            ASSERT_EQ(static_cast<unsigned char>(data[b * 99344 + 16 + f * 97 + 96]), 0x80u) << b << " " << f;
    }
    // Data that end inside a block are refused before anything is written.
    Put("rec/data", data.substr(0, 99344 + 10));
    EXPECT_EQ(r.SetConstantSpeed(10.0, actual), ValidityError);
    EXPECT_EQ(Read("rec/data"), data.substr(0, 99344 + 10));
}

TEST_F(Recorder, OpenCreateCopyAndDelete) {
    MakeDir("old");
    Put("old/header", std::string("\x04\0\0\0", 4));
    ProjectRecorder r;
    EXPECT_EQ(r.Open(P(), L"old"), BadVersion);
    EXPECT_FALSE(r.IsOpen());
    Put("file", "x");
    EXPECT_EQ(r.Open(P(), L"file"), BadVersionConvertable);
    EXPECT_NE(r.Open(P(), L"missing"), NoError);
    EXPECT_EQ(r.SaveHeader(), FileNotSpecified);
    double actual = 0.0;
    EXPECT_EQ(r.SetConstantSpeed(10.0, actual), Unknown);
    EXPECT_EQ(r.Create(raw::default_recording_setup(), FILETIME{}, 0), Unknown);

    EXPECT_EQ(create_recording(P(), L"old"), ItemExists);
    EXPECT_EQ(Read("old/header"), std::string("\x04\0\0\0", 4));
    ASSERT_EQ(create_recording(P(), L"new"), NoError);
    ASSERT_EQ(r.Open(P(), L"new"), NoError);
    EXPECT_TRUE(same_record_format(r.format, raw::default_recorder_header()));
    EXPECT_EQ(copy_recording_format(P(), L"new", L"copy"), NoError);
    EXPECT_EQ(copy_recording_format(P(), L"new", L"copy"), ItemExists);
    EXPECT_EQ(copy_recording_format(P(), L"none", L"copy2"), BadVersionConvertable);
    // A name that is a path of its own makes nothing outside the folder.
    for (const wchar_t* name : {L"../evil", L"new/inner", L"..", L""}) {
        EXPECT_EQ(create_recording(P(), name), InvalidName);
        EXPECT_EQ(copy_recording_format(P(), L"new", name), InvalidName);
    }
    EXPECT_FALSE(std::filesystem::exists(root_.parent_path() / "evil"));
    EXPECT_FALSE(Exists("new/inner"));
    Put("new/notices.txt", "n");
    EXPECT_TRUE(has_notices(P(), L"new"));
    EXPECT_EQ(clear_recording(P(), L"new"), NoError);
    EXPECT_FALSE(Exists("new/notices.txt"));
    EXPECT_TRUE(Exists("new/header"));
    RecordTail tail;
    tail.status = 3;
    tail.dcStatus[1] = 7;
    r.WriteTail(tail);
    ProjectRecorder back;
    ASSERT_EQ(back.Open(P(), L"new"), NoError);
    EXPECT_EQ(back.tail, tail);
    EXPECT_EQ(delete_recording(P(), L"new"), NoError);
    EXPECT_FALSE(Exists("new"));
    EXPECT_EQ(delete_recording(P(), L"file"), NoError);
}

// The recorder's list drops what interrupted work left and lists every other
// folder and file.
TEST_F(Recorder, TheListDropsTheRemainsOfInterruptedWork) {
    ASSERT_EQ(create_recording(P(L"list"), L"Pump"), NoError);
    Put("list/old.rec", "an old-format record");
    Put("list/conv/error.qm7", "");
    Put("list/Fan.tmp/header", "x");
    Put("list/Gone.err/header", "x");
    Put("list/failed.ERR", "x");
    std::vector<std::wstring> names = list_recordings(P(L"list"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Pump", L"old.rec"}));
    for (const char* gone : {"list/conv", "list/Fan.tmp", "list/Gone.err", "list/failed.ERR"})
        EXPECT_FALSE(Exists(gone)) << gone;
    EXPECT_TRUE(list_recordings(P(L"missing")).empty());
}

// New and Copy of a recording, killed at uniformly random moments of their
// run: every folder the recorder's list shows opens with its header, the new
// one with the format it was given.
TEST_F(Recorder, KilledNewAndCopyNeverListARecordingWithoutItsHeader) {
    {
        ProjectRecorder source;
        ASSERT_EQ(create_recording(P(L"list"), L"Pump"), NoError);
        ASSERT_EQ(source.Open(P(L"list"), L"Pump"), NoError);
        ASSERT_EQ(source.Create(FourChannels(2048), FILETIME{}, 0), NoError);
        source.CloseData();
        source.ClosePreview();
    }
    ProjectRecorder source;
    ASSERT_EQ(source.Open(P(L"list"), L"Pump"), NoError);
    const RecordFormat sourceFormat = source.format;
    source.Close();
    const int rounds = testsupport::kill_rounds(60);
    std::mt19937 rng(2210);
    struct Writer {
        const char* name;
        std::function<void()> run;
        RecordFormat format;
    } const writers[] = {
        {"recorder New", [&] { create_recording(P(L"list"), L"Rec"); }, raw::default_recorder_header()},
        {"recorder Copy", [&] { copy_recording_format(P(L"list"), L"Pump", L"Rec"); }, sourceFormat},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const auto figures = testsupport::kill_uniformly(
            rounds, rng, [&] { std::filesystem::remove_all(N("list/Rec")); }, w.run,
            [&](int round) {
                bool whole = true;
                for (const std::wstring& name : list_recordings(P(L"list"))) {
                    ProjectRecorder q;
                    const Ret r = q.Open(P(L"list"), name);
                    const bool fine =
                        r == NoError && same_record_format(q.format, name == L"Rec" ? w.format : sourceFormat);
                    EXPECT_TRUE(fine) << "round " << round << ": " << host::to_utf8(name) << " code " << r;
                    whole = whole && fine;
                }
                return whole;
            });
        figures.Print(w.name);
        EXPECT_EQ(figures.broken, 0);
    }
}

TEST(RecordFormatParts, TriggerPartRoundTripAndChecks) {
    raw::RecordSettings part;
    part.recordLength = 2.5f;
    part.startOfRecord = 2;
    part.trigLevel = 0.5f;
    part.trigChannel = 3;
    part.pretrigger = 0.25f;
    std::vector<std::uint8_t> bytes;
    StreamMem mem;
    mem.AttachVector(&bytes);
    ASSERT_TRUE(part.Save(mem));
    EXPECT_EQ(bytes.size(), 29u);
    mem.Rewind();
    raw::RecordSettings back;
    ASSERT_TRUE(back.Load(mem));
    EXPECT_EQ(back, part);

    raw::RecordFormat signal;
    signal.rate = 1000;
    std::vector<ParamIssue> issues;
    EXPECT_FALSE(check_record_rate(signal, false, &issues));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, 1);
    EXPECT_EQ(issues[0].code, 104);
    EXPECT_TRUE(check_record_rate(signal, true, nullptr));
    EXPECT_EQ(signal.rate, 65536u);

    raw::RecordSettings amplitude;
    amplitude.startOfRecord = 2;
    amplitude.trigLevel = 0.0f;
    issues.clear();
    EXPECT_FALSE(check_trigger_part(amplitude, false, 10.0f, &issues));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, 10);
    EXPECT_EQ(issues[0].code, 112);
    EXPECT_TRUE(check_trigger_part(amplitude, true, 10.0f, nullptr));
    EXPECT_EQ(amplitude.trigLevel, 1.0f);

    raw::RecordSettings late;
    late.pretrigger = 20.0f;
    issues.clear();
    EXPECT_FALSE(check_trigger_part(late, false, 10.0f, &issues));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, 4);
    EXPECT_NE(issues[0].limit, nullptr);
}
