#include "platform/format/module_text.h"

#include <cstring>

#include "core/text/encoding.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

constexpr const char* kModuleKeys[21] = {
    "mainscreen", "analyzer", "route",    "runup",  "balancer", "recorder", "stethoscope",
    "mavel",      "pelto",    "octave",   "calib",  "bumptest", "qrb",      "tests",
    "ultrasound", "thermal camera", "camera", "galery", "MCSA", "advbalancer", "waveform animation"};

CString with_blanks(CString text) {
    text.Replace(L'\n', L' ');
    return text;
}

}  // namespace

std::string module_key(int moduleId) {
    if (moduleId < 0 || moduleId > 20) return std::string();
    return kModuleKeys[moduleId];
}

CString module_key_text(int moduleId) {
    const std::string key = module_key(moduleId);
    // Each byte widened: the keys are plain ASCII.
    return CString(std::wstring(key.begin(), key.end()));
}

const CString& module_caption(int moduleId) {
    static const CString empty;
    const k2210::ModulsTexts& m = k2210::moduls_texts();
    switch (moduleId) {
    case 0: return k2210::menu_texts().MainScreen;
    case 1: return m.Analyzer;
    case 2: return m.Route;
    case 3: return m.Runup;
    case 4: return m.Balancer;
    case 5: return m.Recorder;
    case 6: return m.Stethoscope;
    case 7: return m.Mavel;
    case 8: return m.PELTO;
    case 9: return m.Octave;
    case 10: return m.Calibration;
    case 11: return m.BumpTest;
    case 12: return m.Qrb;
    case 13: return m.Tests;
    case 14: return m.Ultrasound;
    case 15: return m.IRCamera;
    case 16: return m.Camera;
    case 17: return m.Gallery;
    case 18: return m.MCSA;
    case 19: return m.AdvBalancer;
    case 20: return m.WavAnimation;
    default: return empty;
    }
}

CString settings_item_name(int itemType) {
    const k2210::MenuGlobalsTexts& g = k2210::menu_globals_texts();
    const k2210::MenuTexts& menu = k2210::menu_texts();
    const k2210::ModulsTexts& m = k2210::moduls_texts();
    switch (itemType) {
    case 0: return k2210::shortcuts_dlg_texts().NotUsed;
    case 1: return g.GlobalSettings;
    case 2: return g.Display;
    case 3: return g.Keyboard;
    case 4: return k2210::global_dlg_texts().Language;
    case 5: return g.Brightness;
    case 6: return g.Appearance;
    case 7: return g.Profiles;
    case 8: return k2210::notes_dlg_texts().UserNotesList;
    case 9: return g.DateTime;
    case 10: return g.Shortcuts;
    case 11: return k2210::signal_source_texts().SignalSource;
    case 12: return g.TriggerSettings;
    case 13: return m.Runup;
    case 14: return with_blanks(k2210::buttons_texts().GraphProperties);
    case 15: return L"Speed Check";
    case 16: return menu.Sensors;
    case 17: return m.Camera;
    case 18: return m.IRCamera;
    case 19: return m.Gallery;
    case 20: return L"Remote Control";
    case 21: return menu.Update;
    case 22: return g.Help;
    case 23: return g.Screenshot;
    case 24: return g.About;
    case 25: return L"EXT USB IF SETUP";
    case 26: return format_settings::virtual_use_window() ? menu.Exit : g.PowerOff;
    case 27: return g.ExportAll;
    case 28: return g.Calculator;
    case 29: return k2210::buttons_texts().LogOff;
    case 30: return m.Stethoscope;
    case 31: return L"Test";
    default: return kUnknownValueText;
    }
}

CString settings_item_name_single_line(int itemType) { return with_blanks(settings_item_name(itemType)); }

void format_codepage_name_into(CString& target, const k2210::CellRecord* cell) {
    if (cell == nullptr) {
        target = kNullObjectText;
        return;
    }
    // The stored name ends at its terminator, or at the end of the field.
    const std::string name(cell->name, strnlen(cell->name, sizeof cell->name));
    target = k2210::from_codepage(name.c_str(), cell->nameCodePage);
}
CString format_codepage_name(const k2210::CellRecord* cell) { return returning(format_codepage_name_into, cell); }

CString format_name_opcname(const k2210::CellRecord* cell) {
    if (cell == nullptr) return kNullObjectText;
    return L"name: " + format_codepage_name(cell) + L", opcname: " + k2210::from_codepage(cell->GetDisplayNameA().c_str(), 0);
}

void format_node_ids_into(CString& target, const k2210::CellRecord* cell) {
    if (cell == nullptr) target = kNullObjectText;
    else target.Format(L"id: %d;prnt: %d;lvl: %d", cell->id, cell->parentId, cell->payload.kind);
}
CString format_node_ids(const k2210::CellRecord* cell) { return returning(format_node_ids_into, cell); }

CString format_utf8_name(const char* text) {
    if (text == nullptr || *text == 0) return k2210::meas_dlg_texts().undef;
    return k2210::from_codepage(text, k2210::kCodePageUtf8);
}
