// The signal-source panel on a fresh work folder that got the shipped demo
// profiles and generators: every kind of row is offered, and each one chosen
// through the panel's own handler is what the engine then measures; the
// shipped files reach a data folder only where it has none of its own; and
// the sources a module screen holds come back as they were.
#include "modules/screens/screen_signal_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/playback/board_playback.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/record_wav.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/recorder/record_file.h"
#include "project/recorder/recorder_link.h"
#include "testsupport/source_dir.h"
#include "testsupport/wait_until.h"

namespace {

namespace fs = std::filesystem;
namespace ht = host::ui::testing;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A screen that keeps every service of the screens as it is.
class PlainScreen : public Screen {
public:
    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Plain"; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {}
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override { UpdateStatusText(); }
};

class SignalSourceTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        // The shipped files stand where the program's own folder keeps them.
        shipped_ = testsupport::source_dir() / "skin";
        set_program_path_for_tests(host::from_utf8((shipped_ / "lumendeck").string()));
        init_paths(P(L"work"));
        app_settings().ResetForTests();
        app_settings().SetPaths(app_paths().settings_file_path, app_paths().profiles_dir);
        // The engine build's blocks have fixed names: this process keeps its own.
        setenv("K2_SHM_NAMESPACE", ("k2src" + std::to_string(getpid())).c_str(), 1);
        k2210::install_recorder_project();
        install_record_file_opener();
        engine_testing::prepare_math_boards(1);
    }
    void TearDown() override {
        set_record_opener(nullptr);
        unsetenv("K2_SHM_NAMESPACE");
        app_settings().ResetForTests();
        set_program_path_for_tests(L"");
        table_.Restore();
        ScreenTest::TearDown();
    }

    // One channel of a 100 Hz sine of 1 mm/s RMS on a 100 mV per mm/s sensor, two seconds.
    static void MakeWav(const std::wstring& name) {
        fs::create_directories(fs::path(host::native_path(wav_dir())));
        const std::uint32_t rate = 65536, n = 2 * rate;
        k2210::WavSampleCoder coder;
        k2210::WavHeader h;
        h.Build(rate, n * 3, {k2210::WavChannelInfo(13800.0, 100.0, k2210::units::MmPerS)}, coder);
        std::vector<std::uint8_t> bytes;
        k2210::StreamMem s;
        s.AttachVector(&bytes);
        ASSERT_TRUE(h.Write(s));
        const std::size_t start = bytes.size();
        bytes.resize(start + n * 3);
        bool clipped = false;
        for (std::uint32_t i = 0; i < n; ++i)
            coder.Encode(100.0 * std::sqrt(2.0) * std::sin(2.0 * M_PI * 100.0 * i / rate), &bytes[start + 3 * i],
                         clipped);
        std::ofstream(host::native_path(k2210::join_path(wav_dir(), name)), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Row `text` of kind `id` chosen with Enter in the open panel, as the list hands it over.
    static void Choose(Screen& s, std::uint32_t id, const wchar_t* text) {
        ASSERT_TRUE(s.secondListPanel);
        MySelectDlg& panel = *s.secondListPanel;
        ASSERT_TRUE(panel.SelectByTextAndId(text, id)) << host::to_utf8(text);
        ht::key(VK_RETURN);
        ht::run_until_idle();
    }

    // The first overall value (RMS of channel 1 in its sensor's unit) the engine measures from
    // the boards as they are; NaN when none came.
    static double Overall() {
        k2210::DataBufferHolder holder;
        holder.Create(k2210::make_overall_definition(0), 1);
        MeasEngine e;
        e.SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        if (!e.Open(errors, L"test")) return NAN;
        std::int32_t status = -1;
        if (!e.AddMeas(holder.Get(), &status, errors) || !e.EndInitialisation(errors) || !e.Start()) return NAN;
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(holder.Get());
        if (value == nullptr) return NAN;
        const auto measured = [value] {
            std::lock_guard lock(value->GetLock());
            return value->HasValue();
        };
        testsupport::wait_until([&] { return measured() || !e.IsThreadAlive(); }, 60.0);
        e.Stop(0, false);
        e.Close();
        return measured() ? value->GetValue(0) : NAN;
    }

    // Every board's kind and what it plays, as "kind:name".
    static std::vector<std::string> Boards() {
        std::vector<std::string> out;
        for (const BoardEntry& b : instrument().boards) {
            std::wstring name;
            if (b.type == BoardEntry::kRecord) name = b.recordName;
            if (b.type == BoardEntry::kDemo || b.type == BoardEntry::kGenerator) name = b.name;
            out.push_back(std::to_string(b.type) + ":" + host::to_utf8(name));
        }
        return out;
    }

    fs::path shipped_;
    board_table_testing::SavedBoardTable table_;
};

// A fresh data folder gets the shipped files byte for byte; a folder holding anything keeps
// what it holds and gets nothing; a second start copies nothing.
TEST_F(SignalSourceTest, TheShippedSourcesFillOnlyFoldersThatHaveNone) {
    fs::create_directories(N("work/data/Generator"));  // there, but empty
    EXPECT_EQ(provide_shipped_sources(), 4);
    for (const char* name : {"demo/Demo", "demo/Steady", "Generator/Machine.json", "Generator/BearingFault.json"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(N("work/data") / name));
        EXPECT_EQ(read_file(N("work/data") / name), read_file(shipped_ / name));
    }
    EXPECT_EQ(provide_shipped_sources(), 0);

    // The user's own profile (and an emptied generator folder with a subfolder) stay as they are.
    fs::remove_all(N("work/data/demo"));
    fs::remove_all(N("work/data/Generator"));
    Put("work/data/demo/Steady", "1000 10 0.1\n");
    MakeDir("work/data/Generator/mine");
    EXPECT_EQ(provide_shipped_sources(), 0);
    EXPECT_EQ(Read("work/data/demo/Steady"), "1000 10 0.1\n");
    EXPECT_FALSE(fs::exists(N("work/data/demo/Demo")));
    EXPECT_FALSE(fs::exists(N("work/data/Generator/Machine.json")));
}

// Every kind the panel offers, chosen through its handler, is what the boards play and what
// the engine measures: the demo profile, the shipped generator (0.1, 0.04 and 0.02 mm/s peak
// of the running speed and its harmonics: 0.0775 mm/s RMS), a WAV file (1 mm/s RMS), a
// recording, and live again.
TEST_F(SignalSourceTest, EveryKindOfRowPlaysWhenChosen) {
    ASSERT_EQ(provide_shipped_sources(), 4);
    MakeWav(L"tone.wav");
    DemoRecordSpec rec;
    rec.seconds = 2.0;
    rec.rate = 32768;
    rec.acChannels = 1;
    ASSERT_TRUE(write_demo_record(app_paths().recorder_projects_dir, L"Rec", rec));

    StartHost(2, 1280, 800, false);
    PlainScreen& s = CreateScreen<PlainScreen>();
    OpenSignalSourcePanel(s);
    ASSERT_TRUE(s.secondListPanel);
    MySelectDlg& panel = *s.secondListPanel;
    std::vector<std::string> rows;
    for (int i = 0; i < panel.GetCount(); ++i)
        rows.push_back(std::to_string(panel.GetCellId(i)) + " " + host::to_utf8(panel.GetCellText(i).GetString()));
    EXPECT_EQ(rows, (std::vector<std::string>{"0 Live", "2 Demo", "2 Steady", "3 BearingFault.json",
                                              "3 Machine.json", "4 tone.wav", "1 Rec"}));

    const struct {
        std::uint32_t id;
        const wchar_t* row;
        std::int32_t kind;
        double expected;  // NaN: any value above 0
    } cases[] = {
        {kDemoRow, L"Steady", BoardEntry::kDemo, NAN},
        {kGeneratorRow, L"Machine.json", BoardEntry::kGenerator, 0.0775},
        {kGeneratorRow, L"BearingFault.json", BoardEntry::kGenerator, NAN},
        {kWavRow, L"tone.wav", BoardEntry::kWav, 1.0},
        {kRecordRow, L"Rec", BoardEntry::kRecord, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::to_utf8(c.row));
        OpenSignalSourcePanel(s);
        Choose(s, c.id, c.row);
        EXPECT_FALSE(s.secondListPanel) << "the panel stays open";
        ASSERT_FALSE(instrument().boards.empty());
        EXPECT_EQ(instrument().boards[0].type, c.kind);
        // The choice is saved for the next start.
        EXPECT_EQ(app_settings().GetInt(L"SIGNAL SOURCE 0", L"type", -1), c.kind);
        const double v = Overall();
        ASSERT_TRUE(std::isfinite(v)) << "nothing measured";
        if (std::isnan(c.expected)) EXPECT_GT(v, 0.0);
        else EXPECT_NEAR(v, c.expected, c.expected * 0.03);
    }
    OpenSignalSourcePanel(s);
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(s.secondListPanel->GetSelectedText(), L"Rec");
    Choose(s, kLiveRow, L"Live");
    EXPECT_EQ(Boards(), std::vector<std::string>{"0:"});
}

// What a module screen took is given back as it was: names and kinds, the record or the WAV
// file opened again; nothing is given back twice, and a file gone meanwhile leaves the boards
// live.
TEST_F(SignalSourceTest, HeldSourcesComeBackAsTheyWere) {
    ASSERT_EQ(provide_shipped_sources(), 4);
    MakeWav(L"tone.wav");
    ASSERT_TRUE(write_demo_record(app_paths().recorder_projects_dir, L"Rec", DemoRecordSpec{}));
    instrument().InitCnt(2, 2);
    const std::vector<std::string> live{"0:", "0:"};
    // Taken, the boards made live, given back: the boards as they were, with their files.
    const auto round_trip = [&](bool loadPreview) {
        HeldSignalSources held;
        EXPECT_FALSE(held.Held());
        const std::vector<std::string> before = Boards();
        held.Take(instrument());
        EXPECT_TRUE(held.Held());
        instrument().SetAllHardware();
        held.GiveBack(instrument(), loadPreview);
        EXPECT_FALSE(held.Held());
        EXPECT_EQ(Boards(), before);
        // Given back once: a later change stays.
        instrument().SetAllHardware();
        held.GiveBack(instrument(), loadPreview);
        EXPECT_EQ(Boards(), live);
        return before;
    };

    instrument().boards[0].SetDemo(L"Demo");
    instrument().boards[1].SetGenerator(L"Machine.json");
    EXPECT_EQ(round_trip(true), (std::vector<std::string>{"2:Demo", "3:Machine.json"}));

    ASSERT_TRUE(BoardPlayback(instrument()).OpenRecordSource(app_paths().recorder_projects_dir, L"Rec", false));
    HeldSignalSources record;
    record.Take(instrument());
    instrument().SetAllHardware();
    record.GiveBack(instrument(), false);
    EXPECT_NE(instrument().FirstRecordReader(), nullptr);
    EXPECT_TRUE(instrument().HasRecordBoard());

    std::shared_ptr<RecordWav> wav = open_wav_record(L"tone.wav");
    ASSERT_TRUE(wav);
    ASSERT_TRUE(BoardPlayback(instrument()).OpenWavSource(wav));
    wav.reset();
    HeldSignalSources wavHeld;
    wavHeld.Take(instrument());
    instrument().SetAllHardware();
    wavHeld.GiveBack(instrument());
    ASSERT_EQ(instrument().boards[0].type, BoardEntry::kWav);
    ASSERT_TRUE(instrument().boards[0].wavFile);
    EXPECT_EQ(instrument().boards[0].wavFile->PlaybackName(), L"tone.wav");

    wavHeld.Take(instrument());
    instrument().SetAllHardware();
    fs::remove(fs::path(host::native_path(k2210::join_path(wav_dir(), L"tone.wav"))));
    wavHeld.GiveBack(instrument());
    EXPECT_EQ(Boards(), live);
}

}  // namespace
