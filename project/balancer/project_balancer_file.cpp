// The balancer project file (version word, settings block, plane-map blocks,
// run-record blocks to the end), the file-level operations and the protocol
// text.
#include <cfloat>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/io/stream.h"
#include "core/text/encoding.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "project/balancer/project_balancer.h"

namespace k2210 {

namespace {

bool has(double x) { return !is_no_value(x) && !std::isnan(x); }

Ret code_of(const Stream& s, Ret fallback) { return s.error != NoError ? s.error : fallback; }

}  // namespace

Ret ProjectBalancer::Open(const std::wstring& folder, const std::wstring& fileName) {
    parentFolder = folder;
    name = fileName;
    StreamFileBuffered file;
    if (!file.OpenRead(FilePath().c_str())) return code_of(file, FileDescriptor);
    const Ret ret = Load(file);
    if (ret != NoError) return ret;
    parentFolder = folder;
    name = fileName;
    return NoError;
}

Ret ProjectBalancer::Load(Stream& stream) {
    Close();
    std::uint8_t bytes[4] = {};
    if (!stream.Read(bytes, 4)) return code_of(stream, Read);
    const std::uint32_t version = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                  (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                  (static_cast<std::uint32_t>(bytes[3]) << 24);
    if (version < 3) return BadVersionConvertable;
    if (version > 5) return BadVersion;
    Ret ret = NoError;
    if (!settings.Read(stream)) {
        ret = code_of(stream, StructSizeError);
    } else {
        SetPlaneMapSize(PlaneCount());
        for (auto& entry : planeMap)
            if (!entry.Read(stream)) {
                ret = code_of(stream, StructSizeError);
                break;
            }
    }
    while (ret == NoError) {
        BalancerRunRecord r;
        const std::int64_t at = stream.GetPosition();
        if (!r.Read(stream)) {
            // The end of the file ends the list only between records: a file
            // cut inside a record's length word is as damaged as one cut later.
            if (stream.error != Eof)
                ret = code_of(stream, StructSizeError);
            else if (at >= 0 && at < stream.GetSize())
                ret = StructSizeError;
            break;
        }
        records.push_back(std::move(r));
    }
    // A run whose last planes are missing (a file cut between records) is dropped.
    if (ret == NoError) records.resize(records.size() - records.size() % static_cast<std::size_t>(PlaneCount()));
    if (ret != NoError) {
        Close();
        return ret;
    }
    Recompute(true);
    state[2] = 1;
    return NoError;
}

Ret ProjectBalancer::WriteTo(Stream& stream) {
    const std::uint32_t version = settings.correctionWeights == 2 ? 5u : 4u;
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(version), 0, 0, 0};
    if (!stream.Write(bytes, 4)) return code_of(stream, Write);
    if (!settings.Write(stream)) return code_of(stream, Write);
    const int p = PlaneCount();
    for (int i = 0; i < p; ++i) {
        const BalancerPlane entry = i < static_cast<int>(planeMap.size()) ? planeMap[static_cast<std::size_t>(i)]
                                                                          : BalancerPlane::Default();
        if (!entry.Write(stream)) return code_of(stream, Write);
    }
    for (const auto& r : records)
        if (!r.Write(stream)) return code_of(stream, Write);
    return NoError;
}

Ret ProjectBalancer::Save() {
    if (parentFolder.empty() || name.empty()) return FileNotSpecified;
    return SaveFile();
}

Ret ProjectBalancer::SaveFile() {
    const std::wstring target = FilePath();
    const std::wstring temporary = target + L".tmp";
    Ret ret = NoError;
    {
        StreamFileBuffered file;
        if (!file.Create(temporary.c_str())) return code_of(file, FileDescriptor);
        ret = WriteTo(file);
        if (ret == NoError && file.Flush() != 0) ret = Write;
        if (!file.Close() && ret == NoError) ret = Write;
    }
    if (ret == NoError && !sync_file(temporary)) ret = Write;
    if (ret == NoError && !move_file(nullptr, temporary, target)) ret = Write;
    if (ret != NoError) {
        delete_file(nullptr, temporary);
        return ret;
    }
    sync_dir(parentFolder);
    return NoError;
}

// ------------------------------------------------------------ file level

Ret ProjectBalancer::CreateProjectFile(const std::wstring& folder, const std::wstring& fileName,
                                       const BalancerSettings& s) {
    ProjectBalancer p(s.owner);
    p.settings = s;
    p.SetPlaneMapSize(p.PlaneCount());
    if (waccess_exists(join_path(folder, fileName))) return ItemExists;
    p.parentFolder = folder;
    p.name = fileName;
    return p.Save();
}

Ret ProjectBalancer::CopyProjectFile(const std::wstring& folder, const std::wstring& newName,
                                     const std::wstring& sourceName) {
    ProjectBalancer source;
    const Ret ret = source.Open(folder, sourceName);
    if (ret != NoError) return ret;
    ProjectBalancer copy(source.settings.owner);
    copy.settings = source.settings;
    copy.planeMap = source.planeMap;
    if (waccess_exists(join_path(folder, newName))) return ItemExists;
    copy.parentFolder = folder;
    copy.name = newName;
    return copy.Save();
}

Ret ProjectBalancer::ClearProjectFile(const std::wstring& folder, const std::wstring& fileName) {
    ProjectBalancer p;
    const Ret ret = p.Open(folder, fileName);
    if (ret != NoError) return ret;
    p.ClearRuns();
    return p.Save();
}

bool ProjectBalancer::ProjectFileHasData(const std::wstring& folder, const std::wstring& fileName) {
    ProjectBalancer p;
    return p.Open(folder, fileName) == NoError && p.RunHasData(0);
}

Ret ProjectBalancer::DeleteProjectFile(const std::wstring& folder, const std::wstring& fileName) {
    return delete_file(nullptr, join_path(folder, fileName)) ? NoError : Write;
}

// ------------------------------------------------------------ protocol

namespace {

enum Label {
    LPlane, LPoint, LName, LDate, LPlanes, LBalancingSpeed, LOperatingSpeed, LRotorMass, LRadius, LQualityGrade,
    LPermissible, LRemoveTrial, LComponents, LDf, LInitialRun, LTrialWeight, LTrialRun, LCorrectionRun,
    LCorrectionWeight, LInitialUnbalance, LResidualUnbalance, LIn, LOut
};

class Protocol {
public:
    Protocol(std::ostream& out, const std::vector<std::string>& labels, bool against)
        : out_(out), labels_(labels), direction_(against ? "ar" : "wr") {}

    const std::string& L(Label l) const {
        static const std::string empty;
        return static_cast<std::size_t>(l) < labels_.size() ? labels_[static_cast<std::size_t>(l)] : empty;
    }
    static std::string Num(double x) {
        if (!has(x) || !std::isfinite(x)) return "-";
        std::ostringstream s;
        s << std::setprecision(4) << x;
        return s.str();
    }
    static std::string UnitText(const Unit& u) { return u.IsEmpty() || u.id < 0 ? "-" : u.ToKey(); }
    static std::string UnitDetection(const Unit& u, std::int32_t detection) {
        if (u.IsEmpty() || u.id < 0) return "-";
        std::string t = u.ToKey();
        if (detection == 1) t += " 0P";
        if (detection == 2) t += " PP";
        if (detection == 3) t += " RMS";
        return t;
    }
    static std::string Converted(double value, const Unit& from, const Unit& to) {
        std::string v = "-";
        if (has(value) && value != 0.0) {
            double factor = 1.0, offset = 0.0;
            if (unit_conversion(from, to, factor, offset)) v = Num(value * factor + offset);
        }
        return v + ";" + UnitText(to);
    }
    std::string Polar(double magnitude, const Unit& u, std::int32_t detection, double angle) const {
        return Num(magnitude) + ";" + UnitDetection(u, detection) + ";" + Num(angle) + ";\xB0" + direction_;
    }
    std::string Component(double mass, const Unit& u, int component) const {
        return Num(mass) + ";" + UnitDetection(u, 0) + ";" + std::to_string(component) + ";" + direction_;
    }
    void Line(const std::string& text) { out_ << text << "\n"; }

private:
    std::ostream& out_;
    const std::vector<std::string>& labels_;
    std::string direction_;
};

}  // namespace

void ProjectBalancer::WriteProtocolCsv(std::ostream& out, const std::string& dateText,
                                       const std::vector<std::string>& labels) {
    Protocol w(out, labels, settings.flagD == 1);
    const BalancerSettings& s = settings;
    const int p = PlaneCount();
    const std::int32_t detection = static_cast<std::int32_t>(EffectiveDetection());
    auto plane_label = [&](int i) { return w.L(LPlane) + " " + std::to_string(i + 1) + ";"; };

    w.Line(w.L(LName) + ";" + to_utf8(CString(name)));
    w.Line(w.L(LDate) + ";" + dateText);
    w.Line(w.L(LPlanes) + ";" + std::to_string(p));
    w.Line(w.L(LOperatingSpeed) + ";" + Protocol::Converted(s.valueF, units::Hz, s.speedUnit));
    w.Line(w.L(LBalancingSpeed) + ";" + Protocol::Converted(s.valueA, units::Hz, s.speedUnit));
    w.Line(w.L(LRotorMass) + ";" + Protocol::Converted(s.valueB, units::Kg, s.rotorMassUnit));
    w.Line(w.L(LRadius));
    for (int i = 0; i < p; ++i)
        w.Line(plane_label(i) + Protocol::Converted(PlaneRadius(i), units::Mm, s.radiusUnit));
    w.Line(w.L(LQualityGrade) + ";" + (s.valueD == 0.0 ? std::string("-") : Protocol::Num(s.valueD)));
    {
        double u = GetPermissibleUnbalance(0, 0);
        w.Line(w.L(LPermissible) + ";" + (u == 0.0 ? std::string("-") : Protocol::Num(u)) + ";" +
               Protocol::UnitText(s.unbalanceUnit));
    }
    w.Line(w.L(LRemoveTrial));
    for (int i = 0; i < p; ++i) {
        const BalancerRunRecord* first = GetRecord(0, i);
        std::string v = "-";
        if (first != nullptr && has(first->results[3]) && first->results[3] != 0.0)
            v = s.correctionWeights == 2 ? "0" : ((s.flagB & (1u << i)) == 0 ? "1" : "0");
        w.Line(plane_label(i) + v);
    }
    w.Line(w.L(LComponents));
    for (int i = 0; i < p; ++i) {
        const int n = ComponentCount(i);
        w.Line(plane_label(i) + (n > 2 ? std::to_string(n) : std::string("-")));
    }
    for (int run = 1; run <= p; ++run)
        for (int i = 0; i < p; ++i) {
            const BalancerRunRecord* r = GetRecord(run, i);
            double a = DBL_MAX, ph = DBL_MAX;
            if (r != nullptr && r->flags == 0 && has(r->reading.first) && r->reading.first > 0.0 &&
                has(r->reading.second)) {
                a = r->reading.first;
                ph = r->reading.second;
            }
            w.Line(w.L(LDf) + std::to_string(run) + std::to_string(i + 1) + ";" + w.Polar(a, Unit(), 0, ph));
        }
    const int lastComplete = GetLastCompleteRun();
    for (int n = 0; n <= lastComplete; ++n) {
        if (n == 0) {
            w.Line(w.L(LInitialRun));
        } else if (n <= p) {
            double m = 0, a = 0;
            GetTrialWeight(n - 1, m, a);
            w.Line(w.L(LTrialWeight) + " " + std::to_string(n) + ";" + w.Polar(m, s.massUnit, 0, has(a) ? a : 0.0));
            w.Line(w.L(LTrialRun) + " " + std::to_string(n));
        } else {
            w.Line(w.L(LCorrectionRun) + " " + std::to_string(n - p));
        }
        for (int h = 0; h < p; ++h) {
            double a = 0, ph = 0, sp = 0;
            const std::string point = w.L(LPoint) + " " + std::string(1, static_cast<char>('A' + h)) + ";";
            if (GetMeasurement(n, h, a, ph, sp))
                w.Line(point + w.Polar(a, s.amplitudeUnit, detection, ph));
            else
                w.Line(point + "-");
        }
        const BalancerRunRecord* r0 = GetRecord(n, 0);
        if (n < p || r0 == nullptr || r0->results[3] == DBL_MAX) continue;
        double quality = DBL_MAX, unbalance = DBL_MAX;
        GetTotalUnbalance(n, quality, unbalance);
        std::string line = w.L(n == p ? LInitialUnbalance : LResidualUnbalance) + ";" + Protocol::Num(unbalance) + ";" +
                           Protocol::UnitText(s.unbalanceUnit) + ";" + Protocol::Num(quality);
        if (has(quality) && s.valueD > 0.0) line += ";" + w.L(s.valueD >= quality ? LIn : LOut);
        w.Line(line);
        w.Line(w.L(LCorrectionWeight) + " " + std::to_string(n - p + 1));
        for (int u = 0; u < p; ++u) {
            CorrectionWeight cw;
            std::string v;
            if (!GetCorrectionWeight(n, u, cw)) {
                double m = 0, a = 0;
                GetCorrection(n, u, m, a);
                v = w.Polar(m, s.massUnit, 0, a);
            } else if (cw.kind == CorrectionWeight::SplitAngles) {
                v = w.Polar(cw.partMass[0], s.massUnit, 0, cw.splitAngle[0]) + ";" +
                    w.Polar(cw.partMass[1], s.massUnit, 0, cw.splitAngle[1]);
            } else if (cw.kind == CorrectionWeight::Components) {
                v = w.Component(cw.partMass[0], s.massUnit, cw.component[0]) + ";" +
                    w.Component(cw.partMass[1], s.massUnit, cw.component[1]);
            } else {
                v = w.Polar(cw.mass, s.massUnit, 0, cw.angle);
            }
            w.Line(plane_label(u) + v);
        }
    }
}

}  // namespace k2210
