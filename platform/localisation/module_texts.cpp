#include "platform/localisation/module_texts.h"

#include <iterator>

#include "platform/localisation/text_sections.h"

namespace k2210 {

const CString& module_caption(int moduleId) {
    static const CString kNone;
    ModulsTexts& m = moduls_texts();
    // By id; not the order in which the section registers them ("PELTO"
    // before "Mavel", "AdvBalancer" fifth).
    const CString* const captions[] = {
        &menu_texts().MainScreen,
        &m.Analyzer, &m.Route, &m.Runup, &m.Balancer, &m.Recorder, &m.Stethoscope, &m.Mavel, &m.PELTO,
        &m.Octave, &m.Calibration, &m.BumpTest, &m.Qrb, &m.Tests, &m.Ultrasound, &m.IRCamera, &m.Camera,
        &m.Gallery, &m.MCSA, &m.AdvBalancer,
        &m.WavAnimation,
    };
    if (moduleId < 0 || moduleId >= static_cast<int>(std::size(captions))) return kNone;
    return *captions[moduleId];
}

CString settings_item_name(int itemType, bool runsInWindow) {
    const MenuGlobalsTexts& g = menu_globals_texts();
    const MenuTexts& menu = menu_texts();
    const ModulsTexts& m = moduls_texts();
    switch (itemType) {
        case 0: return shortcuts_dlg_texts().NotUsed;
        case 1: return g.GlobalSettings;
        case 2: return g.Display;
        case 3: return g.Keyboard;
        case 4: return global_dlg_texts().Language;
        case 5: return g.Brightness;
        case 6: return g.Appearance;
        case 7: return g.Profiles;
        case 8: return notes_dlg_texts().UserNotesList;
        case 9: return g.DateTime;
        case 10: return g.Shortcuts;
        case 11: return signal_source_texts().SignalSource;
        case 12: return g.TriggerSettings;
        case 13: return m.Runup;
        case 14: {
            CString name = buttons_texts().GraphProperties;
            name.Replace(L'\n', L' ');
            return name;
        }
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
        case 26: return runsInWindow ? menu.Exit : g.PowerOff;
        case 27: return g.ExportAll;
        case 28: return g.Calculator;
        case 29: return buttons_texts().LogOff;
        case 30: return m.Stethoscope;
        case 31: return L"Test";
        default: return L"???";
    }
}

CString settings_item_name_single_line(int itemType, bool runsInWindow) {
    CString name = settings_item_name(itemType, runsInWindow);
    name.Replace(L'\n', L' ');
    return name;
}

}  // namespace k2210
