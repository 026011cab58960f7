// The module sections: "BALANCER", "BUMP TEST", "PELTO", "MAVEL",
// "MULTIPLEXER", "SPEED CHECK", "STETHOSCOPE", "IR CAMERA", "ULTRASOUND" with
// "Ultrasound Sensor", "Wav Export" and "MCA" with "MCA SENSOR <n>".
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/module_settings.h"

namespace {

constexpr wchar_t kBalancer[] = L"BALANCER";
constexpr wchar_t kBumpTest[] = L"BUMP TEST";
constexpr wchar_t kPelto[] = L"PELTO";
constexpr wchar_t kMavel[] = L"MAVEL";
constexpr wchar_t kMultiplexer[] = L"MULTIPLEXER";
constexpr wchar_t kSpeedCheck[] = L"SPEED CHECK";
constexpr wchar_t kStethoscope[] = L"STETHOSCOPE";
constexpr wchar_t kIrCamera[] = L"IR CAMERA";
constexpr wchar_t kUltrasound[] = L"ULTRASOUND";
constexpr wchar_t kUltrasoundSensor[] = L"Ultrasound Sensor";
constexpr wchar_t kWavExport[] = L"Wav Export";
constexpr wchar_t kMca[] = L"MCA";
constexpr wchar_t kMcaSensor[] = L"MCA SENSOR";
constexpr int kMcaSensors = 4;

std::uint8_t low_byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

void AppSettings::LoadBalancer(bool reset) {
    k2210::BalancerSettings& b = settings_records().balancer;
    if (reset) {
        b = k2210::BalancerSettings::Default();
        b.ClearUnits();
    }
    LoadUserUnit(b.amplitudeUnit, kBalancer, L"amplitude ");
    LoadUserUnit(b.speedUnit, kBalancer, L"speed ");
    LoadUserUnit(b.massUnit, kBalancer, L"mass ");
    LoadUserUnit(b.rotorMassUnit, kBalancer, L"rotor mass ");
    LoadUserUnit(b.radiusUnit, kBalancer, L"radius ");
    LoadUserUnit(b.unbalanceUnit, kBalancer, L"unbalance ");
}

void AppSettings::SaveBalancer() {
    if (!HasFile()) return;
    const k2210::BalancerSettings& b = settings_records().balancer;
    SaveUserUnit(b.amplitudeUnit, kBalancer, L"amplitude ");
    SetUInt(kBalancer, L"amplitude detect type", b.detection);
    SaveUserUnit(b.speedUnit, kBalancer, L"speed ");
    SaveUserUnit(b.massUnit, kBalancer, L"mass ");
    SaveUserUnit(b.rotorMassUnit, kBalancer, L"rotor mass ");
    SaveUserUnit(b.radiusUnit, kBalancer, L"radius ");
    SaveUserUnit(b.unbalanceUnit, kBalancer, L"unbalance ");
    SaveIfWriteThrough();
}

void AppSettings::LoadBumpTest(bool reset) {
    BumpTestSettings& t = settings_records().bumpTest;
    if (reset) t = BumpTestSettings{};
    const std::wstring s = kBumpTest;
    t.channel = low_byte(GetInt(s, L"channel", t.channel));
    t.hits = low_byte(GetInt(s, L"hits", t.hits));
    t.rangeHz = GetFloat(s, L"range[Hz]", t.rangeHz);
    LoadUserUnit(t.unit, s, L"");
    t.negAveraging = GetBool(s, L"neg averaging", t.negAveraging);
    t.pretrigPct = GetInt(s, L"pretrig[%]", t.pretrigPct);
    t.trigLevelPct = GetInt(s, L"trig level[%]", t.trigLevelPct);
}

void AppSettings::SaveBumpTest() {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        const BumpTestSettings& t = settings_records().bumpTest;
        const std::wstring s = kBumpTest;
        SetInt(s, L"channel", t.channel);
        SetInt(s, L"hits", t.hits);
        SetFloat(s, L"range[Hz]", t.rangeHz);
        SaveUserUnit(t.unit, s, L"");
        SetBool(s, L"neg averaging", t.negAveraging);
        SetInt(s, L"pretrig[%]", t.pretrigPct);
        SetInt(s, L"trig level[%]", t.trigLevelPct);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadPelto(bool reset) {
    PeltoSettings& p = settings_records().pelto;
    if (reset) p = PeltoSettings{};
    const std::wstring s = kPelto;
    p.channel = low_byte(GetInt(s, L"channel", p.channel));
    p.fmin = GetFloat(s, L"fmin", p.fmin);
    p.velCoef = GetFloat(s, L"vel coef", p.velCoef);
    p.accFmin = GetFloat(s, L"acc fmin", p.accFmin);
    p.accCoef = GetFloat(s, L"acc coef", p.accCoef);
}

void AppSettings::SavePelto() {
    if (!HasFile()) return;
    const PeltoSettings& p = settings_records().pelto;
    const std::wstring s = kPelto;
    SetInt(s, L"channel", p.channel);
    SetFloat(s, L"fmin", p.fmin);
    SetFloat(s, L"vel coef", p.velCoef);
    SetFloat(s, L"acc fmin", p.accFmin);
    SetFloat(s, L"acc coef", p.accCoef);
    SaveIfWriteThrough();
}

void AppSettings::LoadMavel(bool reset) {
    MavelSettings& m = settings_records().mavel;
    if (reset) m = MavelSettings{};
    m.channel = low_byte(GetInt(kMavel, L"channel", m.channel));
}

void AppSettings::SaveMavel() {
    if (!HasFile()) return;
    SetInt(kMavel, L"channel", settings_records().mavel.channel);
    SaveIfWriteThrough();
}

void AppSettings::LoadMultiplexer() {
    MultiplexerSettings& m = settings_records().multiplexer;
    const std::wstring s = kMultiplexer;
    m.port = GetInt(s, L"port", m.port);
    m.baud = GetInt(s, L"baud", m.baud);
    m.setIcp = GetBool(s, L"set icp", m.setIcp);
    m.dcAndTachoMultiplexed = GetBool(s, L"dc and tacho multiplexed", m.dcAndTachoMultiplexed);
}

void AppSettings::SaveMultiplexer() {
    if (!HasFile()) return;
    const MultiplexerSettings& m = settings_records().multiplexer;
    const std::wstring s = kMultiplexer;
    SetInt(s, L"port", m.port);
    SetInt(s, L"baud", m.baud);
    SetBool(s, L"set icp", m.setIcp);
    SetBool(s, L"dc and tacho multiplexed", m.dcAndTachoMultiplexed);
    SaveIfWriteThrough();
}

void AppSettings::LoadSpeedCheck(bool reset) {
    SpeedCheckSettings& c = settings_records().speedCheck;
    if (reset) c = SpeedCheckSettings{};
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kSpeedCheck);
    cfg.Read(L"use", c.use);
    cfg.Read(L"channel", c.channel);
    cfg.Read(L"expected speed hz", c.expectedSpeedHz);
    cfg.Read(L"tolerance percent", c.tolerancePct);
    cfg.Read(L"resolution hz", c.resolutionHz);
}

void AppSettings::SaveSpeedCheck() {
    if (!HasFile()) return;
    const SpeedCheckSettings& c = settings_records().speedCheck;
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kSpeedCheck);
    cfg.SetBool(L"use", c.use);
    cfg.Write(L"channel", static_cast<BYTE>(c.channel));
    cfg.Write(L"expected speed hz", c.expectedSpeedHz);
    cfg.Write(L"tolerance percent", static_cast<int>(c.tolerancePct));
    cfg.Write(L"resolution hz", c.resolutionHz);
    SaveIfWriteThrough();
}

void AppSettings::LoadStethoscope(bool reset) {
    StethoscopeSettings& st = settings_records().stethoscope;
    if (reset) st = StethoscopeSettings{};
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kStethoscope);
    cfg.Read(L"stereo", st.stereo);
}

void AppSettings::SaveStethoscope() {
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kStethoscope);
    cfg.SetBool(L"stereo", settings_records().stethoscope.stereo);
    SaveIfWriteThrough();
}

void AppSettings::LoadIrCamera(bool reset) {
    IrCameraSettings& ir = settings_records().irCamera;
    if (reset) ir = IrCameraSettings{};
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kIrCamera);
    int id = ir.unit.id;
    cfg.Read(L"unit", id);
    ir.unit = k2210::Unit{id, k2210::kPrefixNone};
    cfg.Read(L"emissivity", ir.emissivity);
    cfg.Read(L"color spectrum", ir.colorSpectrum);
    cfg.Read(L"is user scale", ir.isUserScale);
    cfg.Read(L"scale minimum", ir.scaleMinimumK);
    cfg.Read(L"scale maximum", ir.scaleMaximumK);
}

void AppSettings::SaveIrCamera() {
    const IrCameraSettings& ir = settings_records().irCamera;
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kIrCamera);
    cfg.Write(L"unit", static_cast<int>(ir.unit.id));
    cfg.Write(L"emissivity", ir.emissivity);
    cfg.Write(L"color spectrum", static_cast<int>(ir.colorSpectrum));
    cfg.SetBool(L"is user scale", ir.isUserScale);
    cfg.Write(L"scale minimum", ir.scaleMinimumK);
    cfg.Write(L"scale maximum", ir.scaleMaximumK);
    SaveIfWriteThrough();
}

void AppSettings::LoadUltrasound(bool reset) {
    UltrasoundSettings& u = settings_records().ultrasound;
    if (reset) u = UltrasoundSettings{};
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kUltrasound);
    cfg.Read(L"db min", u.dbMin);
    cfg.Read(L"db max", u.dbMax);
    LoadSensor(kUltrasoundSensor, u.sensor);
}

void AppSettings::SaveUltrasound() {
    if (!HasFile()) return;
    const UltrasoundSettings& u = settings_records().ultrasound;
    {
        Tools::Config& cfg = Cfg();
        cfg.SetSection(kUltrasound);
        cfg.Write(L"db min", static_cast<int>(u.dbMin));
        cfg.Write(L"db max", static_cast<int>(u.dbMax));
        WriteThroughPause pause(*this);
        SaveSensor(kUltrasoundSensor, u.sensor);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadWavExport(bool reset) {
    WavExportSettings& w = settings_records().wavExport;
    if (reset) w = WavExportSettings{};
    const std::wstring s = kWavExport;
    Tools::Config& cfg = Cfg();
    cfg.SetSection(s);
    for (std::size_t n = 0; n < w.acValues.size(); ++n) cfg.Read(L"ac" + std::to_wstring(n + 1), w.acValues[n]);
    w.rangeType = GetInt(s, L"range.type", w.rangeType);
    w.rangeValue = GetDouble(s, L"range.value", w.rangeValue);
    cfg.Read(L"mixer", w.mixer);
    cfg.Read(L"tacho", w.tacho);
}

void AppSettings::SaveWavExport() {
    if (!HasFile()) return;
    const WavExportSettings& w = settings_records().wavExport;
    const std::wstring s = kWavExport;
    Tools::Config& cfg = Cfg();
    cfg.SetSection(s);
    for (std::size_t n = 0; n < w.acValues.size(); ++n) cfg.Write(L"ac" + std::to_wstring(n + 1), w.acValues[n]);
    SetInt(s, L"range.type", w.rangeType);
    SetDouble(s, L"range.value", w.rangeValue);
    cfg.SetBool(L"mixer", w.mixer);
    cfg.SetBool(L"tacho", w.tacho);
    SaveIfWriteThrough();
}

void AppSettings::LoadMca(bool reset) {
    McaSettings& m = settings_records().mca;
    if (reset) m = McaSettings::Defaults();
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kMca);
    cfg.Read(L"3 ch", m.threeChannels);
    for (int n = 0; n < 3; ++n) cfg.Read(L"ch" + std::to_wstring(n + 1), m.channels[n]);
    cfg.Read(L"pole pairs", m.polePairs);
    cfg.Read(L"rotor bars", m.rotorBars);
    cfg.Read(L"line freq", m.lineFreq);
    cfg.Read(L"speed freq", m.speedFreq);
    LoadSensorArray(kMcaSensor, instrument().mcaSensors, kMcaSensors);
}

void AppSettings::SaveMca() {
    const McaSettings& m = settings_records().mca;
    Tools::Config& cfg = Cfg();
    cfg.SetSection(kMca);
    cfg.SetBool(L"3 ch", m.threeChannels);
    for (int n = 0; n < 3; ++n) cfg.Write(L"ch" + std::to_wstring(n + 1), static_cast<BYTE>(m.channels[n]));
    cfg.Write(L"pole pairs", static_cast<WORD>(m.polePairs));
    cfg.Write(L"rotor bars", static_cast<WORD>(m.rotorBars));
    cfg.Write(L"line freq", m.lineFreq);
    cfg.Write(L"speed freq", m.speedFreq);
    SaveSensorArray(kMcaSensor, instrument().mcaSensors, kMcaSensors);
    SaveIfWriteThrough();
}
