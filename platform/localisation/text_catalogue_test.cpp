#include "platform/localisation/text_catalogue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/params/exceptions.h"
#include "core/params/typed_params.h"
#include "core/ret.h"
#include "core/sensors/sensor.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/localisation/translatable_texts.h"
#include "testsupport/source_dir.h"

namespace k2210 {
namespace {

namespace fs = std::filesystem;

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("localisation_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        acp_ = GetACP();
        text_catalogue().RegisterSections();
        text_catalogue().ResetDefaults();
    }
    void TearDown() override {
        text_catalogue().ResetDefaults();
        SetACP(acp_);
        std::setlocale(LC_ALL, "C");
        fs::remove_all(dir_);
    }

    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }

    // A language file with the byte-order mark, CR LF written as given.
    std::wstring WriteLanguageFile(const char* name, const std::wstring& text, bool bom = true) const {
        std::string bytes = (bom ? std::string("\xFF\xFE") : std::string()) + host::to_utf16le_bytes(text);
        return WriteBytes(name, bytes);
    }
    std::wstring WriteBytes(const char* name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return Path(name);
    }
    static std::string ReadBytes(const std::wstring& path) {
        std::ifstream in(fs::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool HasProblemWith(const wchar_t* word) {
        for (const CString& p : text_catalogue().Problems()) {
            if (p.Find(word) >= 0) return true;
        }
        return false;
    }

    fs::path dir_;
    UINT acp_ = 0;
};

// The part of the written language file that belongs to section `name`.
std::wstring section_text(const std::wstring& file, const std::wstring& name) {
    const std::wstring header = L"[" + name + L"]\r\n";
    const std::size_t begin = file.find(header);
    if (begin == std::wstring::npos) return {};
    const std::size_t end = file.find(L"\r\n\r\n", begin);
    return file.substr(begin, end + 4 - begin);
}

TEST_F(LocalisationTest, RegistersTheSectionsOnceInCatalogueOrder) {
    const wchar_t* const order[] = {
        L"Localization", L"Alphabet", L"Keyboard", L"Common", L"SignalSource", L"Moduls", L"Buttons", L"DlgFind",
        L"Graph", L"Menu", L"MenuSensors", L"MenuGlobals", L"ShortcutsDlg", L"Profiles", L"RunupGlobals",
        L"RunupGlobalsTimeUnits", L"MenuBalancer", L"MenuBalancerSettings", L"MenuMeas", L"MenuAnalyzer",
        L"MenuProject", L"Launcher", L"Analyzer", L"Messages", L"MeasDlg", L"GlobalDlg", L"TrigDlg",
        L"TachoSensorDlg", L"SensorDlg", L"Balancer", L"BalancerError", L"BalancerProtocol", L"BalancerBasicDlg",
        L"BalancerRotorDlg", L"Error", L"DeviceMsg", L"GraphPropertiesDlg", L"SynchTable", L"RecordDlg",
        L"Recorder", L"PeltoDlg", L"Pelto", L"MCADlg", L"MCA", L"MavelDlg", L"Mavel", L"BumpTest", L"BumpTestDlg",
        L"CalibDlg", L"Calib", L"Subtypes", L"DateFormat", L"DateTimeDlg", L"AboutDlg", L"InterfaceError",
        L"BufferError", L"IsoSettingsDlg", L"NotesDlg", L"PredefNotes", L"Stethoscope", L"StethoscopeDialog",
        L"BearingSettingsDlg", L"BearingDatabaseError", L"AnalyzerExport", L"QRB", L"SpeedDetection",
        L"Ultrasound", L"Camera", L"IRCamera", L"Galery", L"Calculator", L"BearingsCalculator",
        L"BeltFreqCalculator", L"GearboxCalculator", L"Limits"};
    TextCatalogue& c = text_catalogue();
    c.RegisterSections();  // a second time adds nothing
    ASSERT_EQ(c.Sections().size(), std::size(order));
    EXPECT_EQ(c.RegisteredCount(), 75);
    for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_STREQ(c.Sections()[i]->Name(), order[i]) << i;
    EXPECT_EQ(c.Sections()[54], &interface_error_texts());

    // Entry counts of the larger sections, generated entries included.
    EXPECT_EQ(common_texts().Count(), 181u);
    EXPECT_EQ(messages_texts().Count(), 178u);
    EXPECT_EQ(meas_dlg_texts().Count(), 144u);
    EXPECT_EQ(graph_properties_dlg_texts().Count(), 102u);
    EXPECT_EQ(buttons_texts().Count(), 55u);
    EXPECT_EQ(wav_animation_texts().Count(), 6u);

    TextCatalogue fresh;
    fresh.AddSection(&meas_dlg_texts());
    fresh.AddSection(&meas_dlg_texts());
    fresh.AddSection(&wav_animation_texts());
    fresh.AddSection(nullptr);
    EXPECT_EQ(fresh.RegisteredCount(), 2);
    EXPECT_FALSE(TextCatalogue().HasUntranslated());
}

TEST_F(LocalisationTest, DefaultFileHoldsTheTablesExactly) {
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } sections[] = {
    {L"Localization",
     L"[Localization]\r\n"
     L"Locale=*English #do not translate\r\n"
     L"CodePageNum=*1252 #do not translate\r\n"
     L"\r\n"},
    {L"MenuSensors",
     L"[MenuSensors]\r\n"
     L"Ac=*AC\r\n"
     L"Dc=*DC\r\n"
     L"TachoExternal=*Tacho / External\r\n"
     L"AllAc=*All AC\r\n"
     L"AllDc=*All DC\r\n"
     L"AllTachoExternal=*All Tacho / Extrernal\r\n"
     L"AllBearings=*All Bearings\r\n"
     L"AllIso=*All ISO\r\n"
     L"SettlingProlongation=*Settling Prolongation\r\n"
     L"\r\n"},
    {L"Profiles",
     L"[Profiles]\r\n"
     L"SelectProfile=*Select profile\r\n"
     L"SaveSettingsQuestion=*Do you want to save current settings?\r\n"
     L"SaveSettingsTo=*Save settings to %s #%s will be replaced with name of actual profile\r\n"
     L"SaveSettingsAsNew=*Save settings as new profile\r\n"
     L"Factory=*Factory\r\n"
     L"EnterProfileName=*Enter the profile name\r\n"
     L"ProfileCouldNotBeCreated=*Profile could not be created\r\n"
     L"ProfileDirectoryCouldNotBeCreated=*Profile directory could not be created\r\n"
     L"ProfileAlreadyExists=*Profile already exists\r\n"
     L"SettingsSaved=*Settings saved\r\n"
     L"SettingsNotSaved=*Settings not saved\r\n"
     L"SettingsLoaded=*Settings loaded\r\n"
     L"\r\n"},
    {L"Keyboard",
     L"[Keyboard]\r\n"
     L"Enter=*⏎\r\n"
     L"Esc=*╳\r\n"
     L"Back=*⌫\r\n"
     L"Shift=*⇧\r\n"
     L"Caps=*⇪\r\n"
     L"Symbols=*&123\r\n"
     L"Left=*←\r\n"
     L"Right=*→\r\n"
     L"Delete=*Del\r\n"
     L"lower1=*q1 w2 e3ěéëèêę r4řŕŗ t5ťţ y6ýÿ u7ůúüùûų i8íïìîįı o9óöòô p0 #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"lower2=*aáåäàâąă sšśßş§ dďđ f gģğ h j kķ lľĺłļ '\" #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"lower3=*zžźż x cčćç© v b nňñńņ mµ ,; .: ?!/)@-_( #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"upper1=*Q1 W2 E3ĚÉËÈÊĘ R4ŘŔŖ T5ŤŢ Y6ÝŸ U7ŮÚÜÙÛŲ I8ÍÏÌÎĮİ O9ÓÖÒÔ P0 #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"upper2=*AÁÅÄẦÂĄĂ SŠŚßŞ§ DĎĐ F GǴĞ H J KĶ LĽĹŁĻ '\" #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"upper3=*ZŽŹŻ X CČĆÇ© V B NŇÑŃŅ Mµ ,; .: ?!/)@-_( #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"symbols1=*!¡ %‰ & [ ] { } #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"symbols2=*( ) < > - = + #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"symbols3=*/\\ ; : \" ' ?¿ * #Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key\r\n"
     L"\r\n"},
    {L"BalancerRotorDlg",
     L"[BalancerRotorDlg]\r\n"
     L"Mass=*Rotor Mass\r\n"
     L"Radius=*Correction Radius\r\n"
     L"EnterValue=*enter value\r\n"
     L"QualityGrade=*Quality Grade\r\n"
     L"OperatingSpeed=*Operating Speed\r\n"
     L"BalancingSpeed=*Balancing Speed\r\n"
     L"sameasbalancingspeed=*same as balancing speed #in menu: Operating Speed: same as balancing speed or enter value\r\n"
     L"\r\n"},
    {L"Subtypes",
     L"[Subtypes]\r\n"
     L"SelectRequiredMeasurement=*Select required measurement\r\n"
     L"GENERAL=*GENERAL\r\n"
     L"SPEED=*SPEED\r\n"
     L"ISO_RMS=*ISO RMS\r\n"
     L"BEARING_RMS=*BEARING RMS\r\n"
     L"LBEARING_RMS=*LBEARING RMS\r\n"
     L"OVERALL_RMS=*OVERALL RMS\r\n"
     L"ISO_0P=*ISO 0-P\r\n"
     L"BEARING_0P=*BEARING 0-P\r\n"
     L"LBEARING_0P=*LBEARING 0-P\r\n"
     L"OVERALL_0P=*OVERALL 0-P\r\n"
     L"ISO_TIME=*ISO TIME\r\n"
     L"BEARING_TIME=*BEARING TIME\r\n"
     L"LBEARING_TIME=*LBEARING TIME\r\n"
     L"OVERALL_TIME=*OVERALL TIME\r\n"
     L"ISO_SPEC=*ISO SPECTRUM\r\n"
     L"OVERALL_SPEC=*OVERALL SPECTRUM\r\n"
     L"\r\n"},
    {L"DateFormat",
     L"[DateFormat]\r\n"
     L"YearShortcut=*yyyy\r\n"
     L"MonthShortcut=*mm\r\n"
     L"DayShortcut=*dd\r\n"
     L"\r\n"},
    {L"SynchTable",
     L"[SynchTable]\r\n"
     L"SubSynch=*SubSynch #sum energy bellow speed frequency (text should be as short as possible)\r\n"
     L"Synch=*Synch #sum energy on speed frequencies (text should be as short as possible)\r\n"
     L"NonSynch=*NonSynch #total - synch - subsynch (text should be as short as possible)\r\n"
     L"Elect=*Elect #sum energy on power frequencies (text should be as short as possible)\r\n"
     L"\r\n"},
    };
    const std::wstring file = text_catalogue().ToText();
    EXPECT_EQ(file.rfind(L"[Localization]\r\nLocale=*English #do not translate\r\n", 0), 0u);
    for (const auto& s : sections) EXPECT_EQ(section_text(file, s.name), s.text) << "section " << CStringA(s.name).GetString();
    EXPECT_EQ(file.find(L"[WavAnimation]"), std::wstring::npos);

    // The file on disk: FF FE, then the same text in UTF-16LE.
    const std::wstring path = Path("English.txt");
    ASSERT_TRUE(text_catalogue().SaveFile(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE" + host::to_utf16le_bytes(file));
    EXPECT_FALSE(text_catalogue().SaveFile(Path("missing/English.txt").c_str()));
}

// The whole default catalogue, written as a language file, against the copy
// kept under testdata/ (UTF-8 there, so that it reads and diffs as text). The
// sections outside the catalogue follow it, so that every registered default
// is held. K2_UPDATE_REFERENCES=1 rewrites the copy after a wanted change.
TEST_F(LocalisationTest, DefaultFileMatchesTheStoredReference) {
    TextCatalogue outside;
    outside.AddSection(&wav_animation_texts());
    outside.AddSection(&param_message_texts());
    const std::string written = host::to_utf8(text_catalogue().ToText() + outside.ToText());

    const fs::path ref = testsupport::source_dir() / "platform/localisation/testdata" / "default_language.txt";
    if (std::getenv("K2_UPDATE_REFERENCES")) std::ofstream(ref, std::ios::binary) << written;
    std::ifstream in(ref, std::ios::binary);
    ASSERT_TRUE(in) << ref;
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    if (written == stored) return;
    std::size_t at = 0;
    while (at < written.size() && at < stored.size() && written[at] == stored[at]) ++at;
    const std::size_t lineStart = written.rfind('\n', at) == std::string::npos ? 0 : written.rfind('\n', at) + 1;
    ADD_FAILURE() << "written catalogue differs from " << ref << " at byte " << at << ", line:\n"
                  << written.substr(lineStart, written.find('\n', at) - lineStart);
}

TEST_F(LocalisationTest, SpotChecksOfGeneratedAndSharedEntries) {
    const CommonTexts& c = common_texts();
    EXPECT_EQ(c.unitNames[2], L"meter");
    EXPECT_EQ(c.unitNames[18], L"gram");
    EXPECT_EQ(c.unitNames[117], L"tesla");
    for (int empty : {0, 1, 16, 17}) EXPECT_TRUE(c.unitNames[empty].IsEmpty()) << empty;
    EXPECT_EQ(c.prefixNames[0], L"tera");
    EXPECT_TRUE(c.prefixNames[4].IsEmpty());
    EXPECT_EQ(c.prefixNames[12], L"hecto");
    ASSERT_NE(common_texts().Find(L"carat (metric)"), nullptr);

    EXPECT_EQ(alphabet_texts().keys[7], L"7@pqrs7@pqrs");
    EXPECT_EQ(keyboard_texts().layout[8], L"/\\ ; : \" ' ?\u00BF *");
    EXPECT_EQ(iso_settings_dlg_texts().groups[3], iso_settings_dlg_texts().Find(L"Group4")->target[0]);
    EXPECT_EQ(graph_properties_dlg_texts().frfFormats[6], L"dynamic stiffness");
    EXPECT_EQ(buffer_error_texts().texts[12], L"Unknown Error");
    const std::int32_t codes[] = {0, 7, 12, 13, -1};
    EXPECT_EQ(format_settings_check_error(&codes[0]), L"No Error");
    EXPECT_EQ(format_settings_check_error(&codes[1]), L"Improper frequency ranges");
    for (int i : {2, 3, 4}) EXPECT_EQ(format_settings_check_error(&codes[i]), L"Unknown Error") << codes[i];
    CString assigned = L"x";
    format_settings_check_error(assigned, nullptr);
    EXPECT_EQ(assigned, L"???");
    EXPECT_EQ(bearing_database_error_texts().texts[8], L"Verification error (reading)");
    EXPECT_EQ(subtypes_texts().subtypes[0], L"GENERAL");
    EXPECT_EQ(messages_texts().MeasureAllEmptyQuestion, L"Meassure ALL or EMPTY measurements only?");
    EXPECT_EQ(messages_texts().DeleteBasicMeasurementQuestion,
              L"Do you really want to delete \"%s\" from the basic measurement list?");
    EXPECT_EQ(qrb_texts().ButtonSave180, L"Save\n180\u00B0");
    EXPECT_EQ(localization_texts().codePage, 1252);
    EXPECT_TRUE(moduls_texts().WavAnimation.IsEmpty());
    EXPECT_EQ(meas_dlg_texts().Find(L"lospeed")->comment, translatable_texts().lospeed.Comment());
}

TEST_F(LocalisationTest, TranslatableTextsFollowTheirEntries) {
    const TranslatableTexts& t = translatable_texts();
    EXPECT_EQ(data_type_name(1).Current(), L"overall");
    EXPECT_EQ(data_type_short_name(1).Current(), L"");
    EXPECT_EQ(data_type_short_name(12).Current(), L"g-demod ");
    EXPECT_EQ(data_type_short_name(51).Current(), L"vorn g-demod ");
    for (int code : {0, 5, 8, 36, 46, 55, -1, 1000}) {
        EXPECT_EQ(&data_type_name(code), &t.undef) << code;
        EXPECT_EQ(&data_type_short_name(code), &t.undef) << code;
    }
    EXPECT_EQ(data_type_name(52).Current(), L"Talon point");
    EXPECT_EQ(data_type_short_name(53).Current(), L"vfd bearing");

    const std::wstring path = WriteLanguageFile("cs.txt",
        L"[MeasDlg]\r\nAvgTypeLinear=line\u00E1rn\u00ED\r\nDataTypeSpeed=ot\u00E1\u010Dky\r\n\r\n"
        L"[Common]\r\nyes=ano\r\n\r\n");
    text_catalogue().Load(path.c_str(), nullptr);
    EXPECT_EQ(t.avgTypeLinear.Current(), L"line\u00E1rn\u00ED");
    EXPECT_EQ(t.avgTypeLinear.Default(), L"linear");
    EXPECT_TRUE(t.avgTypeLinear.Equals(CString(L"linear")));
    EXPECT_TRUE(t.avgTypeLinear.Equals(CString(L"line\u00E1rn\u00ED")));
    EXPECT_EQ(data_type_name(6).Current(), L"ot\u00E1\u010Dky");
    EXPECT_EQ(t.resolutionSpeed.Current(), L"speed");  // same default, another key
    EXPECT_EQ(t.yes.Current(), L"ano");
    EXPECT_EQ(t.allChannelsYes.Current(), L"yes");
    // Constants that no section binds keep their English default.
    EXPECT_EQ(t.hits.Current(), L"Hits");
    EXPECT_EQ(t.integrator.Current(), L"integrator");
    EXPECT_EQ(t.octave1_3.Current(), L"1/3");
}

// A parameter that accepts only positive values, as the limit checks of
// the measurement parameters do.
class PositiveParam : public ParamDstUFloatTempl<float> {
public:
    explicit PositiveParam(float* d) : ParamDstUFloatTempl<float>(d, NumberFormat{}) {}
    CString GetName() const override { return L"Danger"; }
    float GetDefault() const override { return 1.0f; }
    void Check(const float& v) const override { check_greater(*this, v, 0.0f); }
    VariableList GetAllowedValues() const override { return {}; }
};

CString refusal(const PositiveParam& p, float value) {
    try {
        p.Check(value);
    } catch (const Exceptions::Exception& e) {
        return e.GetMessage();
    }
    return L"accepted";
}

TEST_F(LocalisationTest, LanguageFileReachesTheTextsCoreShows) {
    float field = 1.0f;
    PositiveParam p(&field);
    EXPECT_EQ(refusal(p, -1.0f), L"Danger: must be greater than 0");
    EXPECT_EQ(messages_texts().Find(L"MustBeGreater")->target, &param_message_texts().mustBeGreater);

    const std::wstring path = WriteLanguageFile("cs.txt",
        L"[Common]\r\non=zap\r\nyes=ano\r\n\r\n"
        L"[RunupGlobalsTimeUnits]\r\nminutes=minuty\r\n\r\n"
        L"[Messages]\r\nInvalidText=neplatn\u00FD text\r\nMustBeGreater=mus\u00ED b\u00FDt v\u011Bt\u0161\u00ED ne\u017E\r\n\r\n"
        L"[SensorDlg]\r\nType=Typ\r\nwired=kabelov\u00FD\r\n\r\n"
        L"[MeasDlg]\r\nuser=u\u017Eivatel\r\n\r\n");
    text_catalogue().Load(path.c_str(), nullptr);
    EXPECT_EQ(refusal(p, -1.0f), L"Danger: mus\u00ED b\u00FDt v\u011Bt\u0161\u00ED ne\u017E 0");
    EXPECT_EQ(Exceptions::InvalidText(&p).GetMessage(), L"Danger: neplatn\u00FD text");
    EXPECT_EQ(Exceptions::InvalidValue(&p).GetMessage(), L"Danger: invalid value");

    // The words core code shows itself, each with its one binding.
    const struct {
        const TranslatableText& text;
        const wchar_t* shown;
    } words[] = {
        {param_texts::On(), L"zap"},         {param_texts::Yes(), L"ano"},
        {param_texts::Off(), L"off"},        {param_texts::Minutes(), L"minuty"},
        {param_texts::User(), L"u\u017Eivatel"}, {sensor_type_wired_text(), L"kabelov\u00FD"},
        {sensor_type_wireless_text(), L"wireless"},
    };
    for (const auto& w : words) EXPECT_EQ(w.text.Current(), w.shown) << CStringA(w.text.Default()).GetString();
    EXPECT_EQ(&translatable_texts().minutes, &param_texts::Minutes());
    EXPECT_TRUE(param_texts::On().Equals(CString(L"on")));  // the English word is still read

    text_catalogue().ResetDefaults();
    EXPECT_EQ(refusal(p, -1.0f), L"Danger: must be greater than 0");
    EXPECT_EQ(sensor_type_wired_text().Current(), L"wired");
}

TEST_F(LocalisationTest, LanguageFileChangesTextsWithoutRestartAndBackAgain) {
    const std::wstring cs = WriteLanguageFile("Czech.txt",
        L"[MeasDlg]\r\nUnit=Jednotka\r\n\r\n"
        L"[InterfaceError]\r\nNoError=Bez chyby\r\nSystError=Chyba syst\u00E9mu\r\nEof=Konec\r\nBadVersion=x\r\n"
        L"BadVersionConvertable=x\r\nBadArg=x\r\nUnknownLevel=x\r\nUnknownDatacell=x\r\nUnknownSpecWindow=x\r\n"
        L"ItemExists=Polo\u017Eka existuje #comment\r\n\r\n"
        L"[Limits]\r\nLimits=Meze\r\n\r\n");
    EXPECT_EQ(ret_text(9), L"Item exists");
    text_catalogue().Load(cs.c_str(), nullptr);
    EXPECT_EQ(ret_text(9), L"Polo\u017Eka existuje");
    EXPECT_EQ(translatable_texts().unit.Current(), L"Jednotka");
    ASSERT_NE(key_label_map().Find("lim_unit"), nullptr);
    EXPECT_EQ(*key_label_map().Find("lim_unit"), L"Jednotka");
    EXPECT_EQ(*key_label_map().Find("limits"), L"Meze");
    EXPECT_EQ(key_label_map().Find("invalid_value"), key_label_map().Find("null_value"));
    EXPECT_EQ(*key_label_map().Find("iso10816"), L"ISO 20816");
    EXPECT_EQ(key_label_map().Size(), 25u);
    EXPECT_FALSE(interface_error_texts().Find(L"ItemExists")->untranslated);

    // Another language: everything the new file lacks is English again.
    const std::wstring de = WriteLanguageFile("German.txt", L"[MeasDlg]\r\nUnit=Einheit\r\n\r\n");
    text_catalogue().Load(de.c_str(), nullptr);
    EXPECT_EQ(ret_text(9), L"Item exists");
    EXPECT_EQ(translatable_texts().unit.Current(), L"Einheit");
    EXPECT_TRUE(interface_error_texts().Find(L"ItemExists")->untranslated);

    // The texts of the unregistered section never change.
    const std::wstring wav = WriteLanguageFile("wav.txt", L"[WavAnimation]\r\nTitle=X\r\n\r\n");
    const CString before = wav_animation_texts().Entry(0)->target[0];
    text_catalogue().Load(wav.c_str(), nullptr);
    EXPECT_EQ(wav_animation_texts().Entry(0)->target[0], before);

    // A file that cannot be opened leaves the defaults of the reset.
    EXPECT_FALSE(text_catalogue().Load(Path("none.txt").c_str(), nullptr));
    EXPECT_EQ(translatable_texts().unit.Current(), L"Unit");
}

TEST_F(LocalisationTest, WrittenFileReloadsToTheSameTexts) {
    TextCatalogue& c = text_catalogue();
    EXPECT_TRUE(c.HasUntranslated());
    // Translate every entry (none with "#", a leading "*" or outer blanks).
    for (TextSection* s : c.Sections()) {
        for (const TextEntry& e : s->Entries()) {
            CString t = *e.target;
            t.Replace(L"#", L"");
            t.Trim();
            t.TrimLeft(L'*');
            s->SetText(e.key, t.IsEmpty() ? CString(L"x") : t + L" \u00FC\n2", false);
        }
    }
    EXPECT_FALSE(c.HasUntranslated());
    std::vector<CString> before;
    for (TextSection* s : c.Sections())
        for (const TextEntry& e : s->Entries()) before.push_back(*e.target);

    const std::wstring path = Path("all.txt");
    ASSERT_TRUE(c.SaveFile(path.c_str()));
    c.ResetDefaults();
    EXPECT_FALSE(c.LoadFile(path.c_str())) << (c.Problems().empty() ? "" : CStringA(c.Problems()[0]).GetString());
    EXPECT_FALSE(c.HasUntranslated());
    std::size_t i = 0;
    for (TextSection* s : c.Sections())
        for (const TextEntry& e : s->Entries()) EXPECT_EQ(*e.target, before[i++]) << CStringA(e.key).GetString();

    // Untranslated marks survive too.
    c.ResetDefaults();
    ASSERT_TRUE(c.SaveFile(path.c_str()));
    EXPECT_FALSE(c.LoadFile(path.c_str()));
    EXPECT_TRUE(c.HasUntranslated());
    EXPECT_EQ(buttons_texts().PageUp, L"Page\nUp");
}

TEST_F(LocalisationTest, ReaderFollowsTheFileFormat) {
    TextCatalogue& c = text_catalogue();
    const std::wstring path = WriteLanguageFile("fmt.txt",
        L"junk before the first header\r\n"
        L"[Profiles]\r\n"
        L"  SelectProfile  =  Vyber profil #komentar  \r\n"
        L"SaveSettingsQuestion=**Ulozit?\r\n"
        L"SaveSettingsAsNew=Jako\\nnovy\r\n"
        L"Factory=\r\n"
        L"\r\n"
        L"[MenuSensors]\r\n"
        L"AllAc=Vse AC\r\n"
        L"[Common]\r\n"
        L"Amplitude=Amplituda\r\n"
        L"\r\n"
        L"[Launcher]\r\n"
        L"SelectUpdate=Aktualizace\r\n"
        L"SelectMode=Rezim\r\n");
    EXPECT_TRUE(c.LoadFile(path.c_str()));
    const ProfilesTexts& p = profiles_texts();
    EXPECT_EQ(p.SelectProfile, L"Vyber profil");
    EXPECT_EQ(p.SaveSettingsQuestion, L"Ulozit?");
    EXPECT_TRUE(p.Find(L"SaveSettingsQuestion")->untranslated);
    EXPECT_FALSE(p.Find(L"SelectProfile")->untranslated);
    EXPECT_EQ(p.SaveSettingsAsNew, L"Jako\nnovy");
    EXPECT_TRUE(p.Factory.IsEmpty());                     // an empty value is an empty text
    EXPECT_EQ(p.SettingsLoaded, L"Settings loaded");      // missing key keeps its default
    EXPECT_EQ(menu_sensors_texts().AllAc, L"Vse AC");
    // The "Common" header right after an entry line ends "MenuSensors"; the
    // lines of "Common" are then skipped.
    EXPECT_EQ(common_texts().Amplitude, L"Amplitude");
    // Keys out of order and a section out of order still load.
    EXPECT_EQ(launcher_texts().SelectMode, L"Rezim");
    EXPECT_EQ(launcher_texts().SelectUpdate, L"Aktualizace");
}

TEST_F(LocalisationTest, BrandFileOnlyOnTopOfAnExactLanguageFile) {
    TextCatalogue& c = text_catalogue();
    std::wstring full = c.ToText();
    const std::wstring from = L"SelectProfile=*Select profile";
    full.replace(full.find(from), from.size(), L"SelectProfile=Profil");
    const std::wstring exact = WriteLanguageFile("exact.txt", full);
    std::wstring lacking = full;
    lacking.erase(lacking.find(L"[Limits]"));
    const std::wstring outdated = WriteLanguageFile("outdated.txt", lacking);
    const std::wstring brand = WriteLanguageFile("brand.txt", L"[Profiles]\r\nFactory=Tovarni\r\n\r\n");

    EXPECT_TRUE(c.Load(exact.c_str(), brand.c_str()));  // a brand file lacking sections differs
    EXPECT_EQ(profiles_texts().SelectProfile, L"Profil");
    EXPECT_EQ(profiles_texts().Factory, L"Tovarni");

    EXPECT_TRUE(c.Load(outdated.c_str(), brand.c_str()));
    EXPECT_EQ(profiles_texts().SelectProfile, L"Profil");
    EXPECT_EQ(profiles_texts().Factory, L"Factory");

    EXPECT_FALSE(c.Load(exact.c_str(), L""));
}

TEST_F(LocalisationTest, FormatTranslationsMustKeepTheirConversions) {
    struct Probe : TextSection {
        Probe() : TextSection(L"Probe") {
            Add(count, L"Count", L"%d of %s");
            Add(percent, L"Percent", L"%d%% of disc is full");
            Add(label, L"Label", L"Pretrig [%]");
            Add(plain, L"Plain", L"Hello");
        }
        CString count, percent, label, plain;
    } probe;
    TextCatalogue c;
    c.AddSection(&probe);

    main_log().Open(CString((dir_ / "loc.log").wstring().c_str()), 1000, 1, 0, "loc");
    const struct {
        const wchar_t* key;
        const wchar_t* translation;
        bool accepted;
    } cases[] = {
        {L"Count", L"%d z %s", true},
        {L"Count", L"%5d z %-8s", true},   // widths and flags do not matter
        {L"Count", L"%s of %d", false},    // swapped arguments
        {L"Count", L"%d", false},          // one dropped
        {L"Count", L"%d of %s %s", false}, // one more than given
        {L"Count", L"%d of %n", false},
        {L"Percent", L"Disk zaplnen z %d%%", true},
        {L"Percent", L"Disk zaplnen z %d%", true},  // a lone "%" at the end starts nothing
        {L"Percent", L"%s%% plny", false},
        {L"Label", L"Predstih [%]", true},
        {L"Plain", L"Ahoj %s", false},     // no conversions may be brought in
    };
    for (const auto& tc : cases) {
        const std::wstring file = L"[Probe]\r\n" + std::wstring(tc.key) + L"=" + tc.translation + L"\r\n\r\n";
        const std::wstring path = WriteLanguageFile("probe.txt", file);
        probe.ResetDefaults();
        c.LoadFile(path.c_str());
        const TextEntry* e = probe.Find(tc.key);
        if (tc.accepted) {
            EXPECT_EQ(*e->target, tc.translation) << CStringA(tc.translation).GetString();
            EXPECT_FALSE(e->untranslated);
        } else {
            EXPECT_EQ(*e->target, e->defaultText) << CStringA(tc.translation).GetString();
            EXPECT_TRUE(e->untranslated);
            ASSERT_EQ(c.Problems().size(), 1u) << CStringA(tc.translation).GetString();
            EXPECT_GE(c.Problems()[0].Find(L"\"Probe\" / \"" + CString(tc.key) + L"\""), 0);
        }
    }
    main_log().CloseFile();
    std::ifstream log(dir_ / "loc_(1).log", std::ios::binary);
    const std::string lines((std::istreambuf_iterator<char>(log)), {});
    main_log().Reset();
    EXPECT_NE(lines.find("\"Probe\" / \"Count\" refused"), std::string::npos) << lines;
}

TEST_F(LocalisationTest, DamagedFilesLoadWhatTheyCanAndReportTheRest) {
    TextCatalogue& c = text_catalogue();
    const std::wstring good = L"[Profiles]\r\nFactory=Tovarni\r\n\r\n";
    const std::wstring longLine = L"[Profiles]\r\nSelectProfile=" + std::wstring(100000, L'a') + L"\r\n\r\n" +
                                  L"[Launcher]\r\nSelectMode=Rezim\r\n\r\n";
    const std::string goodBytes = "\xFF\xFE" + host::to_utf16le_bytes(good);
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* problem;
    } cases[] = {
        {"odd", goodBytes + "\x41", L"odd number of bytes"},
        {"nobom", host::to_utf16le_bytes(good), L"no byte-order mark"},
        {"utf8", host::to_utf8(good), L"read as UTF-8"},
        {"unknown", "\xFF\xFE" + host::to_utf16le_bytes(L"[Nonsense]\r\nA=B\r\n\r\n" + good), L"unknown section \"Nonsense\""},
        {"badkey", "\xFF\xFE" + host::to_utf16le_bytes(L"[Profiles]\r\nNoSuchKey=1\r\nFactory=Tovarni\r\n\r\n"), L"unknown key \"NoSuchKey\""},
        {"nul", "\xFF\xFE" + host::to_utf16le_bytes(L"[Profiles]\r\nFac") + std::string(2, '\0') + host::to_utf16le_bytes(L"tory=Tovarni\r\n\r\n"), L"NUL"},
        {"long", "\xFF\xFE" + host::to_utf16le_bytes(longLine), L"read in chunks"},
    };
    for (const auto& tc : cases) {
        c.ResetDefaults();
        const std::wstring path = WriteBytes(tc.name, tc.bytes);
        EXPECT_TRUE(c.LoadFile(path.c_str())) << tc.name;
        EXPECT_TRUE(HasProblemWith(tc.problem)) << tc.name;
        if (std::string(tc.name) == "long") {
            // The first 1023 characters become the text; the next chunk has no
            // "=" and ends the section; the following section still loads.
            EXPECT_EQ(profiles_texts().SelectProfile.GetLength(), TextCatalogue::kMaxLineChars - 14);
            EXPECT_EQ(launcher_texts().SelectMode, L"Rezim");
            int chunks = 0;  // one report for the line, not one per chunk
            for (const CString& p : c.Problems()) chunks += p.Find(L"read in chunks") >= 0;
            EXPECT_EQ(chunks, 1);
        } else {
            EXPECT_EQ(profiles_texts().Factory, L"Tovarni") << tc.name;
        }
    }
    // Nothing at all, or a lone byte.
    for (const std::string& bytes : {std::string(), std::string("\xFF"), std::string("\xFF\xFE"), std::string("\xFE\xFF\x00", 3)}) {
        c.ResetDefaults();
        EXPECT_TRUE(c.LoadFile(WriteBytes("tiny", bytes).c_str()));
        EXPECT_EQ(profiles_texts().Factory, L"Factory");
    }
}

TEST_F(LocalisationTest, LocaleAndCodePageTakeEffect) {
    TextCatalogue& c = text_catalogue();
    const struct {
        const wchar_t* codePage;
        int expected;
    } pages[] = {{L"1250", 1250}, {L"0", 1252}, {L"abc", 1252}, {L"-5", 1252}, {L"", 1252}};
    for (const auto& p : pages) {
        const std::wstring path = WriteLanguageFile("cp.txt", L"[Localization]\r\nLocale=English\r\nCodePageNum=" +
                                                                  std::wstring(p.codePage) + L"\r\n\r\n");
        c.Load(path.c_str(), nullptr);
        EXPECT_EQ(localization_texts().codePage, p.expected) << CStringA(p.codePage).GetString();
        EXPECT_EQ(GetACP(), static_cast<UINT>(p.expected));
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        EXPECT_FALSE(HasProblemWith(L"locale"));
    }
    const std::wstring klingon = WriteLanguageFile("tlh.txt", L"[Localization]\r\nLocale=Klingon\r\nCodePageNum=1252\r\n\r\n");
    c.Load(klingon.c_str(), nullptr);
    EXPECT_TRUE(HasProblemWith(L"locale \"Klingon\""));
    EXPECT_NE(std::setlocale(LC_CTYPE, nullptr), nullptr);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    EXPECT_EQ(posix_locale_candidates(CString(L"Czech")).front(), "cs_CZ.UTF-8");
    EXPECT_EQ(posix_locale_candidates(CString(L"German_Germany.1252")).front(), "de_DE.UTF-8");
}

TEST(LocalisationHelpers, CountOccurrencesCountsOverlaps) {
    EXPECT_EQ(count_occurrences(L"aaaa", L"aa"), 3);
    EXPECT_EQ(count_occurrences(L"%s and %s", L"%s"), 2);
    EXPECT_EQ(count_occurrences(L"abc", L"x"), 0);
    EXPECT_EQ(count_occurrences(L"abc", nullptr), 0);
    EXPECT_EQ(count_occurrences(nullptr, L"a"), 0);
}

TEST(LocalisationHelpers, FormatConversionsInOrder) {
    EXPECT_EQ(format_conversions(L"%s in %s (%s-ch%d)"), (std::vector<std::wstring>{L"s", L"s", L"s", L"d"}));
    EXPECT_EQ(format_conversions(L"%d%% %I64d %lld %ld %hd %i %*d %.2f %e %S %ls %x %X"),
              (std::vector<std::wstring>{L"d", L"lld", L"lld", L"d", L"d", L"d", L"*d", L"f", L"f", L"s", L"s", L"x", L"x"}));
    EXPECT_TRUE(format_conversions(L"100% [%] %").empty());
}

}  // namespace
}  // namespace k2210
