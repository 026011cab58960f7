#include "project/balancer/project_balancer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <fstream>
#include <random>
#include <sstream>

#include "core/io/stream.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::ProjectBalancer;
using cplx = std::complex<double>;

constexpr double kPi = 3.141592653589793;

cplx polar_deg(double m, double a) { return std::polar(m, a * kPi / 180.0); }
double deg(cplx v) { return std::atan2(v.imag(), v.real()) * 180.0 / kPi; }

void store(ProjectBalancer& p, int run, int plane, cplx v) {
    ASSERT_TRUE(p.StoreMeasurement(run, plane, FILETIME{}, false, std::abs(v), deg(v), 1500.0));
}

// A one-plane job with runs 0 (initial), 1 (trial) and 2 (correction) complete.
void fill_one_plane_job(ProjectBalancer& p) {
    p.settings.image = 0;
    p.settings.valueB = 100.0;
    p.settings.valueC = 150.0;
    p.settings.valueD = 6.3;
    p.SetPlaneMapSize(1);
    p.AddRun();
    const cplx a = polar_deg(3.0, 20.0), w = polar_deg(4.0, 60.0);
    store(p, 0, 0, w);
    p.SetTrialWeight(0, 20.0, 0.0);
    store(p, 1, 0, w + a * 0.02);
    store(p, 2, 0, polar_deg(0.3, -10.0));
}

TEST(ProjectBalancer, RunNumberingAndStructure) {
    ProjectBalancer p;
    p.settings.image = 2;  // two planes
    p.SetPlaneMapSize(2);
    EXPECT_EQ(p.GetPlaneSensor(1), 1);
    ASSERT_TRUE(p.AddRun());
    EXPECT_EQ(p.GetRunCount(), 1);
    EXPECT_EQ(p.records.size(), 2u);
    EXPECT_FALSE(p.AddRun());  // run 0 is not complete
    struct Kind {
        int run;
        std::uint32_t kind, trim;
    };
    for (const Kind& k : {Kind{0, 1, 0}, Kind{1, 2, 0}, Kind{2, 2, 0}, Kind{3, 3, 0}, Kind{4, 1, 1}, Kind{6, 3, 1}}) {
        std::uint32_t kind = 0, trim = 0;
        p.GetRunKind(k.run, kind, trim);
        EXPECT_EQ(kind, k.kind) << k.run;
        EXPECT_EQ(trim, k.trim) << k.run;
    }
    EXPECT_EQ(p.GetPlaneIndex(2), 1);
    EXPECT_EQ(p.GetPlaneIndex(3), -1);
    EXPECT_EQ(p.GetRecord(0, 2), nullptr);
    std::uint8_t flags = 0;
    EXPECT_FALSE(p.GetRecordFlags(5, 0, flags));
    EXPECT_EQ(flags, 255);
    EXPECT_EQ(p.GetRotationForPlane(1), 2);
    p.settings.rotation = 0;
    EXPECT_EQ(p.GetRotationForPlane(1), 1);
    EXPECT_EQ(p.GetRotationForPlane(0), 0);
}

TEST(ProjectBalancer, TrialWeightSettingsAndAngleDirection) {
    ProjectBalancer p;
    fill_one_plane_job(p);
    ASSERT_EQ(p.GetRunCount(), 4);
    EXPECT_EQ(p.GetLastCompleteRun(), 2);
    // Once data exist the angle direction stays.
    p.SetAngleDirection(1);
    EXPECT_EQ(p.settings.flagD, 0);
    // The last trial run asks to remove the trial weight.
    EXPECT_EQ(p.GetTrialInstructions(1), std::vector<int>{2});
    // A new trial weight clears its trial run and drops every later run.
    p.SetTrialWeight(0, 30.0, 10.0);
    EXPECT_EQ(p.GetRunCount(), 2);
    EXPECT_FALSE(p.RunHasData(1));
    double m = 0, a = 0;
    ASSERT_TRUE(p.GetTrialWeight(0, m, a));
    EXPECT_DOUBLE_EQ(m, 30.0);
    EXPECT_DOUBLE_EQ(a, 10.0);

    // Going to two planes removes every run and sizes the map.
    k2210::BalancerSettings two = p.settings;
    two.image = 2;
    EXPECT_TRUE(p.SettingsChangeClearsRuns(two));
    ASSERT_TRUE(p.ApplySettings(&two));
    EXPECT_EQ(p.GetRunCount(), 0);
    ASSERT_EQ(p.planeMap.size(), 2u);
    EXPECT_EQ(p.planeMap[1].pointChannel, 1);
    // Fewer than two sliding blocks cannot be presented.
    two.slidingBlocksNumber = 1;
    EXPECT_FALSE(p.ApplySettings(&two));
    two.slidingBlocksNumber = 1001;
    EXPECT_FALSE(p.ApplySettings(&two));
    EXPECT_FALSE(p.ApplySettings(nullptr));
    EXPECT_EQ(p.settings.slidingBlocksNumber, 3);
}

TEST(ProjectBalancer, KeepingTheTrialWeightChangesTheFirstAffectedRun) {
    ProjectBalancer p;
    fill_one_plane_job(p);
    k2210::BalancerSettings kept = p.settings;
    kept.flagB = 1;
    EXPECT_EQ(p.FirstRunAffectedBy(kept), 1);
    EXPECT_EQ(p.FirstRunAffectedBy(p.settings), -1);
    double before = 0, a = 0;
    ASSERT_TRUE(p.GetCorrection(1, 0, before, a));
    ASSERT_TRUE(p.ApplySettings(&kept));
    // The correction of the trial run is now the one with the trial weight on.
    double after = 0;
    ASSERT_TRUE(p.GetCorrection(1, 0, after, a));
    EXPECT_NE(before, after);
    EXPECT_EQ(p.GetRunCount(), 2);  // run 2 held data and is gone
    EXPECT_EQ(p.GetTrialInstructions(1), std::vector<int>{1});
}

// ------------------------------------------------------------------ the file

class BalancerFile : public testsupport::TempDirTest {
protected:
    std::string RunPython(const std::string& script, const std::string& args) {
        std::ofstream(N("reader.py")) << script;
        std::string out;
        if (std::FILE* pipe = ::popen(("PYTHONIOENCODING=utf-8 python3 " + N("reader.py").string() + " " + args + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            ::pclose(pipe);
        }
        return out;
    }
};

// Decodes every field of a balancer file with struct, field by field.
const char* kStructReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
def take(fmt):
    global pos
    v = struct.unpack_from('<' + fmt, data, pos)
    pos += struct.calcsize('<' + fmt)
    return v if len(v) > 1 else v[0]
def unit():
    n, uid, prefix, text, word = take('III20sI')
    assert n == 36, n
    return '%d/%d' % (uid, prefix)
version = take('I')
s = {}
assert take('I') == 316
for k, f in [('mode','I'),('rotation','I'),('look','I'),('meas','I'),('det','i'),('chan','B'),('speed','d'),
             ('comp1','B'),('avg','B')]:
    s[k] = take(f)
s['ampunit'] = unit(); s['speedunit'] = unit(); s['massunit'] = unit()
for k, f in [('rotor','d'),('radius1','d'),('keep','B'),('grade','d'),('corr','B'),('time','Q'),('comp2','B'),
             ('radius2','d')]:
    s[k] = take(f)
s['rotorunit'] = unit(); s['radiusunit'] = unit()
s['dir'] = take('B'); s['opspeed'] = take('d'); s['unbunit'] = unit()
for k, f in [('keep1','B'),('count','I'),('option','I'),('blocks','i')]:
    s[k] = take(f)
assert pos == 4 + 316
planes = 1 if s['mode'] in (0, 1, 4) else 2
sensors = []
for i in range(planes):
    assert take('I') == 5
    sensors.append(take('B'))
runs = []
expected = 4 + 316 + 5 * planes
while pos < len(data):
    start = pos
    n = take('I')
    r = dict(zip(['flags','warn','entered','time','trim','kind','det','plane','sensor'], take('BBBQIIIBB')))
    r['units'] = (unit(), unit(), unit())
    r['amp'], r['phase'], r['speed'], r['mass'], r['angle'], r1, r2 = take('7d')
    assert take('I') == 60
    r['eff'] = take('dd'); unit(); r['effdet'] = take('I')
    r['split'] = take('dd'); r['comps'] = take('BB')
    count = take('I'); r['blocks'] = take('%dd' % count) if count else ()
    if count == 1: r['blocks'] = (r['blocks'],)
    assert n == 275 + 8 * count and pos - start == n, (n, pos - start)
    expected += n
    runs.append(r)
assert expected == len(data)
print('version', version)
print('settings', ' '.join('%s=%s' % (k, s[k]) for k in sorted(s) if k != 'time'))
print('sensors', sensors)
for r in runs:
    print('run kind=%d trim=%d plane=%d flags=%d amp=%.6g phase=%.6g speed=%.6g mass=%.6g blocks=%s' % (
        r['kind'], r['trim'], r['plane'], r['flags'], r['amp'], r['phase'], r['speed'], r['mass'], list(r['blocks'])))
print('ok')
)PY";

TEST_F(BalancerFile, EveryFieldDecodesAndTheProjectReloadsEqual) {
    ProjectBalancer p;
    fill_one_plane_job(p);
    p.settings.rotation = 5;  // written and read as 0
    p.settings.valueF = 24.0;
    p.records[0].blockAngles = {1.0, 2.0, 3.0};
    p.parentFolder = P();
    p.name = L"job.bal";
    ASSERT_EQ(p.Save(), 0);
    const std::string out = RunPython(kStructReader, N("job.bal").string());
    ASSERT_NE(out.find("ok"), std::string::npos) << out;
    EXPECT_NE(out.find("version 4"), std::string::npos) << out;
    EXPECT_NE(out.find("rotation=0 "), std::string::npos) << out;
    EXPECT_NE(out.find("ampunit=5/5 "), std::string::npos) << out;
    EXPECT_NE(out.find("grade=6.3 "), std::string::npos) << out;
    EXPECT_NE(out.find("opspeed=24.0 "), std::string::npos) << out;
    EXPECT_NE(out.find("blocks=3 "), std::string::npos) << out;
    EXPECT_NE(out.find("sensors [0]"), std::string::npos) << out;
    EXPECT_NE(out.find("run kind=1 trim=0 plane=0 flags=0 amp=4 phase=60 speed=1500 mass=20 blocks=[1.0, 2.0, 3.0]"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("run kind=3 trim=0"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(N("job.bal.tmp")));

    ProjectBalancer q;
    ASSERT_EQ(q.Open(P(), L"job.bal"), 0);
    EXPECT_TRUE(q.IsOpen());
    EXPECT_EQ(q.settings.rotation, 0u);
    p.settings.rotation = 0;
    EXPECT_TRUE(q.Equals(p));
    EXPECT_EQ(q.GetName(), L"job.bal");

    // Sliding blocks make version 5.
    q.settings.correctionWeights = 2;
    ASSERT_EQ(q.Save(), 0);
    EXPECT_NE(RunPython(kStructReader, N("job.bal").string()).find("version 5"), std::string::npos);
    ProjectBalancer r;
    ASSERT_EQ(r.Open(P(), L"job.bal"), 0);
    EXPECT_EQ(r.settings.correctionWeights, 2);
}

TEST_F(BalancerFile, CutFilesAndVersions) {
    ProjectBalancer p;
    fill_one_plane_job(p);
    p.parentFolder = P();
    p.name = L"job.bal";
    ASSERT_EQ(p.Save(), 0);
    std::ifstream in(N("job.bal"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t head = 4 + 316 + 5;
    ASSERT_EQ(bytes.size(), head + 4 * 275);
    auto load = [&](const std::string& content, ProjectBalancer& q) {
        std::ofstream(N("cut.bal"), std::ios::binary) << content;
        return q.Open(P(), L"cut.bal");
    };
    ProjectBalancer q;
    EXPECT_EQ(load(bytes.substr(0, head + 275 + 100), q), 20);  // inside a record
    EXPECT_FALSE(q.IsOpen());
    EXPECT_EQ(q.GetRunCount(), 0);
    EXPECT_EQ(q.GetName(), L"");
    EXPECT_EQ(load(bytes.substr(0, head + 2 * 275), q), 0);  // after a record
    EXPECT_EQ(q.GetRunCount(), 2);
    EXPECT_EQ(load(bytes.substr(0, head + 2 * 275 + 2), q), 20);  // inside a record's length word
    EXPECT_FALSE(q.IsOpen());
    EXPECT_EQ(q.GetRunCount(), 0);
    std::string old = bytes;
    old[0] = 2;
    EXPECT_EQ(load(old, q), 4);
    old[0] = 6;
    EXPECT_EQ(load(old, q), 3);
    EXPECT_EQ(load(std::string(), q), 2);

    // File-level operations.
    EXPECT_EQ(ProjectBalancer::CopyProjectFile(P(), L"copy.bal", L"job.bal"), 0);
    EXPECT_EQ(ProjectBalancer::CopyProjectFile(P(), L"copy.bal", L"job.bal"), 9);
    ProjectBalancer c;
    ASSERT_EQ(c.Open(P(), L"copy.bal"), 0);
    EXPECT_EQ(c.GetRunCount(), 0);  // the copy never holds runs
    EXPECT_FALSE(ProjectBalancer::ProjectFileHasData(P(), L"copy.bal"));
    EXPECT_TRUE(ProjectBalancer::ProjectFileHasData(P(), L"job.bal"));
    EXPECT_EQ(ProjectBalancer::CreateProjectFile(P(), L"job.bal", k2210::BalancerSettings()), 9);
    EXPECT_EQ(ProjectBalancer::ClearProjectFile(P(), L"job.bal"), 0);
    EXPECT_FALSE(ProjectBalancer::ProjectFileHasData(P(), L"job.bal"));
    EXPECT_EQ(ProjectBalancer::DeleteProjectFile(P(), L"job.bal"), 0);
    EXPECT_EQ(ProjectBalancer::DeleteProjectFile(P(), L"job.bal"), 24);
    ProjectBalancer unnamed;
    EXPECT_EQ(unnamed.Save(), 18);
}

// A saving process killed at any moment leaves the old or the new file.
TEST_F(BalancerFile, KilledSavesLeaveTheOldOrTheNewFile) {
    ProjectBalancer small, large;
    fill_one_plane_job(large);
    small.settings.image = 0;
    small.SetPlaneMapSize(1);
    small.AddRun();
    for (ProjectBalancer* p : {&small, &large}) {
        p->parentFolder = P();
        p->name = L"job.bal";
    }
    ASSERT_EQ(small.Save(), 0);
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool big = true;; big = !big) (big ? large : small).Save();
        }
        ::usleep(static_cast<useconds_t>(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ProjectBalancer q;
        ASSERT_EQ(q.Open(P(), L"job.bal"), 0) << "round " << round;
        const int runs = q.GetRunCount();
        ASSERT_TRUE(runs == 1 || runs == 4) << runs;
    }
}

// Splits the protocol with Python's csv reader and prints the fields.
const char* kCsvReader = R"PY(
import csv, sys
with open(sys.argv[1], newline='', encoding='latin-1') as f:
    for row in csv.reader(f, delimiter=';'):
        print('|'.join(row))
)PY";

TEST_F(BalancerFile, ProtocolLinesOfAOnePlaneJob) {
    ProjectBalancer p;
    fill_one_plane_job(p);
    p.name = L"job.bal";
    const std::vector<std::string> labels = {
        "plane", "point", "name", "date and time", "planes", "balancing speed", "operating speed", "rotor mass",
        "correction radius", "quality grade", "permissible unbalance", "remove trial weight", "components", "df",
        "initial run", "trial weight", "trial run", "correction run", "correction weight",
        "initial unbalance and quality", "residual unbalance and quality", "in", "out"};
    {
        std::ofstream out(N("job.csv"), std::ios::binary);
        p.WriteProtocolCsv(out, "2026-12-18 03:04:05", labels);
    }
    const std::string rows = RunPython(kCsvReader, N("job.csv").string());
    std::vector<std::string> lines;
    std::istringstream split(rows);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    const std::vector<std::string> starts = {
        "name|job.bal", "date and time|2026-12-18 03:04:05", "planes|1", "operating speed|-|RPM",
        "balancing speed|1500|RPM", "rotor mass|100|kg", "correction radius", "plane 1|150|mm", "quality grade|6.3",
        "permissible unbalance|", "remove trial weight", "plane 1|1", "components", "plane 1|-", "df11|",
        "initial run", "point A|4|mm/s RMS|60|\xC2\xB0wr", "trial weight 1|20|g|0|\xC2\xB0wr", "trial run 1",
        "point A|", "initial unbalance and quality|", "correction weight 1", "plane 1|", "correction run 1",
        "point A|0.3|mm/s RMS|-10|", "residual unbalance and quality|", "correction weight 2", "plane 1|"};
    ASSERT_EQ(lines.size(), starts.size()) << rows;
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << i << ": " << lines[i];
    // Quality against the grade: "in" when the grade is at least the quality.
    double q = 0, u = 0;
    ASSERT_TRUE(p.GetTotalUnbalance(2, q, u));
    EXPECT_NE(lines[25].find(q <= 6.3 ? "|in" : "|out"), std::string::npos) << lines[25];
}

}  // namespace
