// The module sections: "BALANCER", "BUMP TEST", "PELTO", "MAVEL",
// "MULTIPLEXER", "SPEED CHECK", "STETHOSCOPE", "IR CAMERA", "ULTRASOUND" with
// "Ultrasound Sensor", "Wav Export" and "MCA" with "MCA SENSOR <n>".
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/setting_field.h"
#include "platform/settings/unit_setting_fields.h"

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

using K = SettingKind;

constexpr SettingField<k2210::BalancerSettings> kBalancerFields[] = {
    setting_group<&k2210::BalancerSettings::amplitudeUnit, kUnitFields>(L"amplitude "),
    setting<&k2210::BalancerSettings::detection>(L"amplitude detect type", K::UInt).SaveOnly(),
    setting_group<&k2210::BalancerSettings::speedUnit, kUnitFields>(L"speed "),
    setting_group<&k2210::BalancerSettings::massUnit, kUnitFields>(L"mass "),
    setting_group<&k2210::BalancerSettings::rotorMassUnit, kUnitFields>(L"rotor mass "),
    setting_group<&k2210::BalancerSettings::radiusUnit, kUnitFields>(L"radius "),
    setting_group<&k2210::BalancerSettings::unbalanceUnit, kUnitFields>(L"unbalance "),
};

constexpr SettingField<BumpTestSettings> kBumpTestFields[] = {
    setting<&BumpTestSettings::channel>(L"channel", K::Byte),
    setting<&BumpTestSettings::hits>(L"hits", K::Byte),
    setting<&BumpTestSettings::rangeHz>(L"range[Hz]", K::Float),
    setting_group<&BumpTestSettings::unit, kUnitFields>(L""),
    setting<&BumpTestSettings::negAveraging>(L"neg averaging", K::OnOff),
    setting<&BumpTestSettings::pretrigPercent>(L"pretrig[%]", K::Int),
    setting<&BumpTestSettings::trigLevelPercent>(L"trig level[%]", K::Int),
};

constexpr SettingField<PeltoSettings> kPeltoFields[] = {
    setting<&PeltoSettings::channel>(L"channel", K::Byte),
    setting<&PeltoSettings::fmin>(L"fmin", K::Float),
    setting<&PeltoSettings::velCoef>(L"vel coef", K::Float),
    setting<&PeltoSettings::accFmin>(L"acc fmin", K::Float),
    setting<&PeltoSettings::accCoef>(L"acc coef", K::Float),
};

constexpr SettingField<MavelSettings> kMavelFields[] = {
    setting<&MavelSettings::channel>(L"channel", K::Byte),
};

constexpr SettingField<MultiplexerSettings> kMultiplexerFields[] = {
    setting<&MultiplexerSettings::port>(L"port", K::Int),
    setting<&MultiplexerSettings::baud>(L"baud", K::Int),
    setting<&MultiplexerSettings::setIcp>(L"set icp", K::OnOff),
    setting<&MultiplexerSettings::dcAndTachoMultiplexed>(L"dc and tacho multiplexed", K::OnOff),
};

constexpr SettingField<SpeedCheckSettings> kSpeedCheckFields[] = {
    setting<&SpeedCheckSettings::use>(L"use", K::Digit),
    setting<&SpeedCheckSettings::channel>(L"channel", K::Byte),
    setting<&SpeedCheckSettings::expectedSpeedHz>(L"expected speed hz", K::Double),
    setting<&SpeedCheckSettings::tolerancePct>(L"tolerance percent", K::Int),
    setting<&SpeedCheckSettings::resolutionHz>(L"resolution hz", K::Double),
};

constexpr SettingField<StethoscopeSettings> kStethoscopeFields[] = {
    setting<&StethoscopeSettings::stereo>(L"stereo", K::Digit),
};

// Only the unit's id is stored.
constexpr SettingField<IrCameraSettings> kIrCameraFields[] = {
    setting<&IrCameraSettings::unit, &k2210::Unit::id>(L"unit", K::Int),
    setting<&IrCameraSettings::emissivity>(L"emissivity", K::Float),
    setting<&IrCameraSettings::colorSpectrum>(L"color spectrum", K::Int),
    setting<&IrCameraSettings::isUserScale>(L"is user scale", K::Digit),
    setting<&IrCameraSettings::scaleMinimumK>(L"scale minimum", K::Double),
    setting<&IrCameraSettings::scaleMaximumK>(L"scale maximum", K::Double),
};

constexpr SettingField<UltrasoundSettings> kUltrasoundFields[] = {
    setting<&UltrasoundSettings::dbMin>(L"db min", K::Int),
    setting<&UltrasoundSettings::dbMax>(L"db max", K::Int),
};

using WavField = SettingField<WavExportSettings>;

// "ac1", "ac2" ...: one value per entry of the list.
std::wstring ac_key(const std::wstring& key, std::size_t n) { return key + std::to_wstring(n + 1); }

void load_ac_values(const WavField&, const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                    WavExportSettings& w, const WavExportSettings&) {
    for (std::size_t n = 0; n < w.acValues.size(); ++n) w.acValues[n] = c.GetDouble(s, ac_key(key, n), w.acValues[n]);
}

void save_ac_values(const WavField&, Tools::Config& c, const std::wstring& s, const std::wstring& key,
                    const WavExportSettings& w) {
    for (std::size_t n = 0; n < w.acValues.size(); ++n) c.SetDouble(s, ac_key(key, n), w.acValues[n]);
}

constexpr WavField kWavExportFields[] = {
    custom_setting(L"ac", &load_ac_values, &save_ac_values),
    setting<&WavExportSettings::rangeType>(L"range.type", K::Int),
    setting<&WavExportSettings::rangeValue>(L"range.value", K::Double),
    setting<&WavExportSettings::mixer>(L"mixer", K::Digit),
    setting<&WavExportSettings::tacho>(L"tacho", K::Digit),
};

constexpr SettingField<McaSettings> kMcaFields[] = {
    setting<&McaSettings::threeChannels>(L"3 ch", K::Digit),
    setting<&McaSettings::channels>(L"ch1", K::Byte).At(0),
    setting<&McaSettings::channels>(L"ch2", K::Byte).At(1),
    setting<&McaSettings::channels>(L"ch3", K::Byte).At(2),
    setting<&McaSettings::polePairs>(L"pole pairs", K::Word),
    setting<&McaSettings::rotorBars>(L"rotor bars", K::Word),
    setting<&McaSettings::lineFreq>(L"line freq", K::Float),
    setting<&McaSettings::speedFreq>(L"speed freq", K::Float),
};

}  // namespace

void AppSettings::LoadBalancer(bool reset) {
    k2210::BalancerSettings& b = settings_records().balancer;
    if (reset) {
        b = k2210::BalancerSettings::Default();
        b.ClearUnits();
    }
    load_settings(Cfg(), kBalancer, kBalancerFields, b, b);
}

void AppSettings::SaveBalancer() {
    if (!HasFile()) return;
    save_settings(Cfg(), kBalancer, kBalancerFields, settings_records().balancer);
    SaveIfWriteThrough();
}

void AppSettings::LoadBumpTest(bool reset) {
    BumpTestSettings& t = settings_records().bumpTest;
    if (reset) t = BumpTestSettings{};
    load_settings(Cfg(), kBumpTest, kBumpTestFields, t, t);
}

void AppSettings::SaveBumpTest() {
    if (!HasFile()) return;
    save_settings(Cfg(), kBumpTest, kBumpTestFields, settings_records().bumpTest);
    SaveIfWriteThrough();
}

void AppSettings::LoadPelto(bool reset) {
    PeltoSettings& p = settings_records().pelto;
    if (reset) p = PeltoSettings{};
    load_settings(Cfg(), kPelto, kPeltoFields, p, p);
}

void AppSettings::SavePelto() {
    if (!HasFile()) return;
    save_settings(Cfg(), kPelto, kPeltoFields, settings_records().pelto);
    SaveIfWriteThrough();
}

void AppSettings::LoadMavel(bool reset) {
    MavelSettings& m = settings_records().mavel;
    if (reset) m = MavelSettings{};
    load_settings(Cfg(), kMavel, kMavelFields, m, m);
}

void AppSettings::SaveMavel() {
    if (!HasFile()) return;
    save_settings(Cfg(), kMavel, kMavelFields, settings_records().mavel);
    SaveIfWriteThrough();
}

void AppSettings::LoadMultiplexer() {
    MultiplexerSettings& m = settings_records().multiplexer;
    load_settings(Cfg(), kMultiplexer, kMultiplexerFields, m, m);
    format_settings::set_dc_and_tacho_multiplexed(m.dcAndTachoMultiplexed);
}

void AppSettings::SaveMultiplexer() {
    if (!HasFile()) return;
    save_settings(Cfg(), kMultiplexer, kMultiplexerFields, settings_records().multiplexer);
    SaveIfWriteThrough();
}

void AppSettings::LoadSpeedCheck(bool reset) {
    SpeedCheckSettings& c = settings_records().speedCheck;
    if (reset) c = SpeedCheckSettings{};
    load_settings(Cfg(), kSpeedCheck, kSpeedCheckFields, c, c);
}

void AppSettings::SaveSpeedCheck() {
    if (!HasFile()) return;
    save_settings(Cfg(), kSpeedCheck, kSpeedCheckFields, settings_records().speedCheck);
    SaveIfWriteThrough();
}

void AppSettings::LoadStethoscope(bool reset) {
    StethoscopeSettings& st = settings_records().stethoscope;
    if (reset) st = StethoscopeSettings{};
    load_settings(Cfg(), kStethoscope, kStethoscopeFields, st, st);
}

void AppSettings::SaveStethoscope() {
    save_settings(Cfg(), kStethoscope, kStethoscopeFields, settings_records().stethoscope);
    SaveIfWriteThrough();
}

void AppSettings::LoadIrCamera(bool reset) {
    IrCameraSettings& ir = settings_records().irCamera;
    if (reset) ir = IrCameraSettings{};
    load_settings(Cfg(), kIrCamera, kIrCameraFields, ir, ir);
    ir.unit = k2210::Unit{ir.unit.id, k2210::kPrefixNone};
}

void AppSettings::SaveIrCamera() {
    save_settings(Cfg(), kIrCamera, kIrCameraFields, settings_records().irCamera);
    SaveIfWriteThrough();
}

void AppSettings::LoadUltrasound(bool reset) {
    UltrasoundSettings& u = settings_records().ultrasound;
    if (reset) u = UltrasoundSettings{};
    load_settings(Cfg(), kUltrasound, kUltrasoundFields, u, u);
    LoadSensor(kUltrasoundSensor, u.sensor);
}

void AppSettings::SaveUltrasound() {
    if (!HasFile()) return;
    const UltrasoundSettings& u = settings_records().ultrasound;
    save_settings(Cfg(), kUltrasound, kUltrasoundFields, u);
    SaveSensor(kUltrasoundSensor, u.sensor);
    SaveIfWriteThrough();
}

void AppSettings::LoadWavExport(bool reset) {
    WavExportSettings& w = settings_records().wavExport;
    if (reset) w = WavExportSettings{};
    load_settings(Cfg(), kWavExport, kWavExportFields, w, w);
}

void AppSettings::SaveWavExport() {
    if (!HasFile()) return;
    save_settings(Cfg(), kWavExport, kWavExportFields, settings_records().wavExport);
    SaveIfWriteThrough();
}

void AppSettings::LoadMca(bool reset) {
    McaSettings& m = settings_records().mca;
    if (reset) m = McaSettings::Defaults();
    load_settings(Cfg(), kMca, kMcaFields, m, m);
    LoadSensorArray(kMcaSensor, instrument().mcaSensors, kMcaSensors);
}

void AppSettings::SaveMca() {
    save_settings(Cfg(), kMca, kMcaFields, settings_records().mca);
    SaveSensorArray(kMcaSensor, instrument().mcaSensors, kMcaSensors);
    SaveIfWriteThrough();
}
