#include "gui/framework/ui_theme.h"

#include <algorithm>
#include <filesystem>

#include "core/files/paths.h"
#include "gui/framework/screen_layout.h"
#include "host/file_io.h"
#include "host/ui/wnd.h"
#include "platform/base/logger.h"
#include "platform/format/list_markers.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/color_skin_names.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace theme {

const wchar_t* faceName = L"Calibri";

COLORREF ink, paper, accent, dialogFrame, dialogText, progress, statusOk, statusWarning, statusAlarm, panelDark, polarAccent,
    polarLine, polarGrid, screenBackground, dialogBackground, calcMuted, calcLight, calcDark, valuesLine;
CBrush inkBrush, paperBrush, progressBrush, statusOkBrush, statusWarningBrush, statusAlarmBrush, panelDarkBrush,
    polarAccentBrush, screenBackgroundBrush, dialogBackgroundBrush;
CBrush dialogFrameBrush;
CPen inkPen, accentFramePen, accentPen, dialogFramePen, polarAccentPen, valuesLinePen;
std::array<COLORREF, 3> batteryFill = {RGB(129, 181, 40), RGB(230, 230, 0), RGB(230, 0, 0)};
std::array<CBrush, 3> batteryFillBrushes;
COLORREF batteryBody = RGB(236, 233, 216);
CBrush batteryBodyBrush;
COLORREF screenColor, screenTextColor, keyboardColor, keyboardTextColor, keyboardBorderColor;
CBrush buttonFaceBrush, keyFaceBrush;
CPen keyboardPen;
COLORREF transparentColorKey = RGB(150, 123, 21);
std::array<COLORREF, 3> listBackground, listFocusedBackground, listText, listFocusedText, listMutedText;
COLORREF listHeaderText;
std::array<CBrush, 6> listBrushes;
std::array<COLORREF, 4> listHighlight;
std::array<CBrush, 4> listHighlightBrushes;
std::array<CBrush, 20> levelBarBrushes;
CBrush levelBarOffBrush;
std::array<CString, 3> listMarks;
CFont fontList, fontDialog, fontDialogBold, fontText, fontTextBold, fontLarge, fontTiny, fontSmaller, fontSmall,
    fontSmallBold, fontMedium, fontMediumBold, fontIconCaption, fontKeyLarge, fontClock, fontKeyLabel;
FontTable fontTable, fontTableBold;
std::array<ProbeFont, 8> probeFonts;
CFont* const listFont = &fontDialog;
CFont* const listFontBold = &fontDialogBold;
CFont* const valueFont = &fontList;
CFont* const listSmallFont = &fontText;
int listIndent = 12, listMarkWidth = 0, listRightMargin = 5, listRowHeight = 0, listSpacing = 6, scrollBarWidth = 6;
int axisMargin = 5, axisLabelWidth = 0, axisLabelHeight = 0, axisShortLabelWidth = 0, axisSpacing = 5,
    smallTextHeight = 0;
int dialogTextHeight = 0, textHeight = 0, largeTextHeight = 0, smallFontHeight = 0;
int& textMargin = listMarkWidth;
int& cellPadding = listRightMargin;
int& columnGap = listIndent;
int& rowHeight = listRowHeight;
COLORREF& highlightText = listHeaderText;
std::array<CBrush*, 3> thumbBrushes = {&listHighlightBrushes[0], &listHighlightBrushes[1], &listHighlightBrushes[2]};
CBrush* const markerBrush = &listHighlightBrushes[3];
CBrush* const buttonBackgroundBrush = &buttonFaceBrush;
RECT& workArea = content_rect();
int workWidth = 0, workHeight = 0;
std::array<RECT, 5> softKeysLeft{}, softKeysRight{}, softKeysBottom{};
int displayType = 0;
bool initialised = false;

}  // namespace theme

namespace {

namespace nc = names::colors;

struct MeasureDC : CDC {
    MeasureDC() { CreateCompatibleDC(nullptr); }
};

void solid(CBrush& b, COLORREF c) {
    b.DeleteObject();
    b.CreateSolidBrush(c);
}
void pen(CPen& p, int style, int width, COLORREF c) {
    p.DeleteObject();
    p.CreatePen(style, width, c);
}

int layout_type() { return std::max(0, window_geometry().layoutType); }

CRect main_client() {
    CWnd* main = AfxGetMainWnd();
    CRect r;
    if (main && main->GetSafeHwnd()) {
        main->GetClientRect(&r);
        return r;
    }
    const WindowGeometry& g = window_geometry();
    return CRect(0, 0, g.cx, g.cy);
}

std::wstring joined(const std::array<int, 5>& v) {
    std::wstring s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? L", " : L"") + std::to_wstring(v[i]);
    return s;
}

// Five positions: the configured list when it holds five numbers, else the built-in row, as it is
// on the nominal client (both sizes nominal), else spread over the size beyond the nominal one.
std::array<int, 5> key_row(const std::wstring& text, const std::array<int, 5>& row, bool atNominal, int size,
                           int nominal, int& extent, int limit_gap) {
    std::array<int, 5> out{};
    if (!text.empty()) {
        const std::vector<int> v = parse_int_list(text, L',');
        if (v.size() == 5) {
            std::copy(v.begin(), v.end(), out.begin());
            return out;
        }
    }
    if (atNominal) return row;
    const int span = size - nominal + (row[4] - row[0]) + extent;
    extent = std::min(extent, (span - limit_gap) / 5);
    const int step = (span - extent) / 4;
    for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = row[0] + i * step;
    return out;
}

void compute_soft_keys(int width, int height, int f) {
    const int t = layout_type();
    const WindowGeometry& g = window_geometry();
    const auto& texts = settings_records().screen.texts;
    const bool small = t == 0;
    const int W0 = small ? 800 : 1140, H0 = small ? 600 : 800;
    const std::array<int, 5> sideRow = small ? std::array<int, 5>{4, 125, 246, 367, 488}
                                             : std::array<int, 5>{32, 186, 340, 494, 648};
    const std::array<int, 5> bottomRow = small ? std::array<int, 5>{90, 222, 354, 486, 618}
                                               : std::array<int, 5>{93, 305, 517, 731, 943};
    int h = g.sideButtonsHeight, bw = g.bottomButtonsWidth;
    const int w = g.leftButtonsWidth, bh = g.bottomButtonsHeight;
    const bool atNominal = width == W0 && height == H0;
    const auto tops =
        key_row(texts[ScreenGeometry::kSideButtonsTops], sideRow, atNominal, height, H0, h, 4 * (4 * f / 3));
    const auto lefts = key_row(texts[ScreenGeometry::kBottomButtonsLefts], bottomRow, atNominal, width, W0, bw, 4 * f);
    for (std::size_t i = 0; i < 5; ++i) {
        theme::softKeysLeft[i] = RECT{0, tops[i], w, tops[i] + h};
        theme::softKeysRight[i] = RECT{width - w, tops[i], width, tops[i] + h};
        theme::softKeysBottom[i] = RECT{lefts[i], height - bh, lefts[i] + bw, height};
    }
    main_log().Log(0, L"side buttos tops %s", CString(joined(tops).c_str()));
    main_log().Log(0, L"bottom buttos lefts %s", CString(joined(lefts).c_str()));
}

void set_fixed_colours(bool large) {
    using namespace theme;
    ink = RGB(0, 0, 0);
    paper = RGB(255, 255, 255);
    accent = RGB(0, 120, 215);
    dialogFrame = RGB(255, 0, 0);
    dialogText = RGB(170, 0, 0);
    progress = RGB(0, 255, 255);
    statusOk = RGB(0, 180, 0);
    statusWarning = RGB(255, 250, 10);
    statusAlarm = RGB(255, 0, 0);
    panelDark = RGB(30, 30, 30);
    // The polar diagrams' data and its texts, on paper: a red dark enough to read there.
    polarAccent = RGB(204, 0, 0);
    polarLine = RGB(0, 0, 0);
    polarGrid = RGB(150, 150, 150);
    screenBackground = large ? RGB(112, 112, 112) : RGB(236, 233, 216);
    dialogBackground = large ? RGB(207, 207, 207) : RGB(236, 233, 216);
    calcMuted = RGB(158, 158, 158);
    calcLight = RGB(255, 255, 255);
    calcDark = RGB(0, 0, 0);
    valuesLine = RGB(0, 0, 0);
    if (large) {
        listBackground = {RGB(207, 207, 207), RGB(207, 207, 207), RGB(72, 169, 197)};
        listFocusedBackground = {RGB(72, 169, 197), RGB(72, 169, 197), RGB(0, 122, 148)};
        listFocusedText = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)};
        listMutedText = {RGB(158, 158, 158), RGB(158, 158, 158), RGB(114, 114, 114)};
        listHeaderText = RGB(0, 74, 14);
        listHighlight = {RGB(72, 169, 197), RGB(72, 169, 197), RGB(0, 122, 148), RGB(204, 0, 0)};
    } else {
        listBackground = {RGB(255, 255, 255), RGB(229, 255, 241), RGB(229, 255, 241)};
        // Dark enough for the yellow text at 4.5:1.
        listFocusedBackground = {RGB(0, 96, 180), RGB(0, 96, 180), RGB(0, 96, 180)};
        listFocusedText = {RGB(255, 255, 0), RGB(255, 255, 0), RGB(255, 255, 0)};
        listMutedText = {RGB(192, 192, 192), RGB(192, 192, 192), RGB(192, 192, 192)};
        listHeaderText = RGB(190, 0, 0);
        listHighlight = {RGB(240, 119, 70), RGB(240, 119, 70), RGB(240, 119, 70), RGB(240, 77, 46)};
    }
    listText = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
}

void create_fixed_tools() {
    using namespace theme;
    solid(inkBrush, ink);
    pen(inkPen, PS_SOLID, 1, ink);
    solid(paperBrush, paper);
    pen(accentFramePen, PS_INSIDEFRAME, 3, accent);
    pen(accentPen, PS_SOLID, 1, accent);
    pen(dialogFramePen, PS_SOLID, 3, dialogFrame);
    solid(dialogFrameBrush, dialogFrame);
    solid(progressBrush, progress);
    solid(statusOkBrush, statusOk);
    solid(statusWarningBrush, statusWarning);
    solid(statusAlarmBrush, statusAlarm);
    solid(panelDarkBrush, panelDark);
    solid(polarAccentBrush, polarAccent);
    pen(polarAccentPen, PS_SOLID, 1, polarAccent);
    solid(screenBackgroundBrush, screenBackground);
    solid(dialogBackgroundBrush, dialogBackground);
    pen(valuesLinePen, PS_SOLID, 1, valuesLine);
    for (std::size_t i = 0; i < 3; ++i) solid(batteryFillBrushes[i], batteryFill[i]);
    solid(batteryBodyBrush, batteryBody);
    solid(buttonFaceBrush, screenColor);
    solid(keyFaceBrush, keyboardColor);
    pen(keyboardPen, PS_SOLID, window_geometry().keyboardPenWidth, keyboardBorderColor);
    for (std::size_t i = 0; i < 3; ++i) {
        solid(listBrushes[i], listBackground[i]);
        solid(listBrushes[3 + i], listFocusedBackground[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) solid(listHighlightBrushes[i], listHighlight[i]);
    static const COLORREF kLevels[20] = {
        RGB(0, 255, 0),   RGB(0, 255, 0),   RGB(64, 255, 0),  RGB(96, 255, 0),  RGB(128, 255, 0),
        RGB(160, 255, 0), RGB(192, 255, 0), RGB(224, 255, 0), RGB(255, 255, 0), RGB(255, 255, 0),
        RGB(255, 255, 0), RGB(255, 224, 0), RGB(255, 192, 0), RGB(255, 160, 0), RGB(255, 128, 0),
        RGB(255, 96, 0),  RGB(255, 64, 0),  RGB(255, 0, 0),   RGB(255, 0, 0),   RGB(255, 0, 0),
    };
    for (std::size_t i = 0; i < 20; ++i) solid(levelBarBrushes[i], kLevels[i]);
}

void char_height_font(CFont& f, const wchar_t* face, int points, bool bold) { create_font_pt(f, face, points, bold); }

void point_font(CFont& f, const wchar_t* face, int tenths, bool bold) {
    f.DeleteObject();
    LOGFONTW lf;
    lf.lfHeight = tenths;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    f.CreatePointFontIndirect(&lf);
}

}  // namespace

// --- graph colours

GraphColors& graph_colors() {
    static GraphColors g;
    return g;
}


void GraphColors::SetSets(const std::array<COLORREF, 4>& signals, COLORREF general, COLORREF generalLight) {
    for (std::size_t i = 0; i < 4; ++i) signal[i].SetColour(signals[i]);
    signalGeneral.SetColour(general);
    signalGeneralLight.SetColour(generalLight);
}

void GraphColors::SetDark() {
    background = RGB(0, 0, 0);
    // Plain texts (value overlays, status lines) dimmer than the selected one, yet well readable.
    textNotSelected = RGB(160, 160, 160);
    textSelected = RGB(255, 255, 255);
    // A red light enough to read on black and on the dark value panels.
    textError = RGB(255, 80, 80);
    textWarning = RGB(255, 255, 0);
    graphSelected = RGB(255, 0, 0);
    graphNotSelected = RGB(120, 120, 120);
    cursor = RGB(255, 255, 255);
    cursorMirrored = RGB(255, 255, 0);
    axes = RGB(255, 255, 255);
    grid = RGB(80, 80, 80);
    trigger = RGB(255, 255, 0);
    tacho = faultFreqs = reference = orbitArrow = RGB(255, 128, 0);
    undefinedValue = cascadeSelected = RGB(255, 0, 0);
    cascadeCursor = RGB(0, 255, 0);
    cascadeCursorPen = RGB(192, 192, 192);
    semaphoreNotice = RGB(0, 0, 0);
    cascade = {RGB(255, 120, 50), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255),
               RGB(0, 0, 255),    RGB(255, 0, 255), RGB(255, 255, 190)};
    qrbVertices = RGB(255, 255, 255);
    qrbSelectedVertices = RGB(255, 0, 0);
    qrbSuggestedVertices = RGB(210, 210, 0);
    qrbEdges = RGB(255, 255, 255);
    qrbDirs = RGB(0, 150, 255);
    qrbMeasuredDirs = RGB(0, 190, 0);
    qrbSelectedDirs = RGB(255, 0, 0);
    qrbAxes = RGB(148, 148, 148);
    SetSets({RGB(0, 170, 255), RGB(255, 0, 0), RGB(170, 255, 255), RGB(255, 0, 255)}, RGB(0, 255, 0),
            RGB(144, 238, 144));
}

void GraphColors::SetLight() {
    background = RGB(255, 255, 255);
    textNotSelected = RGB(110, 110, 110);
    textSelected = RGB(0, 0, 0);
    textError = RGB(204, 0, 0);  // the dark scheme's red is too light on white
    textWarning = RGB(255, 255, 0);
    graphSelected = RGB(255, 0, 0);
    graphNotSelected = RGB(190, 190, 190);
    cursor = RGB(0, 0, 0);
    cursorMirrored = RGB(255, 0, 255);
    axes = RGB(0, 0, 0);
    grid = RGB(220, 220, 220);
    trigger = RGB(255, 255, 0);
    // The dark scheme's orange is too light for the marker texts on white.
    tacho = faultFreqs = reference = orbitArrow = RGB(180, 80, 0);
    undefinedValue = cascadeSelected = RGB(255, 0, 0);
    cascadeCursor = RGB(0, 255, 0);
    cascadeCursorPen = RGB(80, 80, 80);
    semaphoreNotice = RGB(0, 0, 0);
    cascade = {RGB(155, 0, 0), RGB(155, 155, 0), RGB(0, 155, 155), RGB(0, 155, 0),
               RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 0, 155)};
    qrbVertices = RGB(0, 0, 0);
    qrbSelectedVertices = RGB(255, 0, 0);
    qrbSuggestedVertices = RGB(128, 128, 150);
    qrbEdges = RGB(50, 50, 50);
    qrbDirs = RGB(50, 50, 200);
    qrbMeasuredDirs = RGB(0, 170, 0);
    qrbSelectedDirs = RGB(255, 0, 0);
    qrbAxes = RGB(100, 100, 100);
    SetSets({RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 128, 128), RGB(255, 0, 255)}, RGB(90, 190, 90), RGB(0, 255, 0));
}

void GraphColors::Select() {
    InstrumentGlobals& g = instrument_globals();
    if (g.colorScheme == 0) {
        SetDark();
    } else if (g.colorScheme == 1) {
        SetLight();
    } else {
        const std::wstring path = k2210::join_path(app_paths().colors_dir, g.colorSchemeName + L".col");
        std::error_code ec;
        if (!g.colorSchemeName.empty() && std::filesystem::is_regular_file(host::native_path(path), ec)) {
            LoadFile(path);
        } else {
            g.colorScheme = 0;
            g.colorSchemeName.clear();
            SetDark();
        }
    }
    RebuildTools();
}

void GraphColors::LoadFile(const std::wstring& path) {
    const wchar_t* file = path.c_str();
    auto read = [&](const wchar_t* section, const std::wstring& key, COLORREF& c) {
        c = read_profile_color(section, key.c_str(), c, file);
    };
    for (int i = 0; i < nc::kSignalCount; ++i) {
        COLORREF c = signal[static_cast<std::size_t>(i)].colour;
        read(nc::kGraphSection, nc::kSignal + std::to_wstring(i + 1), c);
        signal[static_cast<std::size_t>(i)].SetColour(c);
    }
    COLORREF general = signalGeneral.colour;
    read(nc::kGraphSection, nc::kSignalGeneral, general);
    signalGeneral.SetColour(general);
    signalGeneralLight.SetColour(general);
    const auto el = elements(*this);
    for (std::size_t i = 0; i < el.size(); ++i) read(nc::kGraphSection, nc::kGraphElements[i], *el[i]);
    read(nc::kGraphSection, nc::kSemaphoreNotice, semaphoreNotice);
    read(nc::kGraphSection, nc::kCascadeCursorPen, cascadeCursorPen);
    for (int i = 0; i < nc::kCascadeCount; ++i)
        read(nc::kGraphSection, nc::kCascade + std::to_wstring(i + 1), cascade[static_cast<std::size_t>(i)]);
    COLORREF* qrb[8] = {&qrbVertices, &qrbSelectedVertices, &qrbSuggestedVertices, &qrbEdges,
                        &qrbDirs,     &qrbMeasuredDirs,     &qrbSelectedDirs,      &qrbAxes};
    for (std::size_t i = 0; i < 8; ++i) read(nc::kQrbSection, nc::kQrbKeys[i], *qrb[i]);
}

bool GraphColors::SaveFile(const std::wstring& path) const {
    const wchar_t* file = path.c_str();
    bool ok = true;
    auto write = [&](const wchar_t* section, const std::wstring& key, COLORREF c) {
        ok = write_profile_color(section, key.c_str(), c, file) && ok;
    };
    for (int i = 0; i < nc::kSignalCount; ++i)
        write(nc::kGraphSection, nc::kSignal + std::to_wstring(i + 1), signal[static_cast<std::size_t>(i)].colour);
    write(nc::kGraphSection, nc::kSignalGeneral, signalGeneral.colour);
    const auto el = elements(*this);
    for (std::size_t i = 0; i < el.size(); ++i) write(nc::kGraphSection, nc::kGraphElements[i], *el[i]);
    write(nc::kGraphSection, nc::kSemaphoreNotice, semaphoreNotice);
    write(nc::kGraphSection, nc::kCascadeCursorPen, cascadeCursorPen);
    for (int i = 0; i < nc::kCascadeCount; ++i)
        write(nc::kGraphSection, nc::kCascade + std::to_wstring(i + 1), cascade[static_cast<std::size_t>(i)]);
    const COLORREF qrb[8] = {qrbVertices, qrbSelectedVertices, qrbSuggestedVertices, qrbEdges,
                             qrbDirs,     qrbMeasuredDirs,     qrbSelectedDirs,      qrbAxes};
    for (std::size_t i = 0; i < 8; ++i) write(nc::kQrbSection, nc::kQrbKeys[i], qrb[i]);
    return ok;
}

void GraphColors::RebuildTools() {
    pen(cursorPen, PS_SOLID, 1, cursor);
    pen(cursorDotPen, PS_DOT, 1, cursor);
    pen(cursorMirroredPen, PS_SOLID, 1, cursorMirrored);
    pen(cursorMirroredDotPen, PS_DOT, 1, cursorMirrored);
    pen(axesPen, PS_SOLID, 1, axes);
    pen(gridDotPen, PS_DOT, 1, grid);
    pen(gridPen, PS_SOLID, 1, grid);
    pen(triggerPen, PS_SOLID, 3, trigger);
    pen(tachoPen, PS_SOLID, 1, tacho);
    pen(faultFreqsDotPen, PS_DOT, 1, faultFreqs);
    pen(faultFreqsPen, PS_SOLID, 1, faultFreqs);
    pen(referencePen, PS_SOLID, 1, reference);
    pen(referencePen2, PS_SOLID, 2, reference);
    pen(orbitArrowPen, PS_SOLID, 2, orbitArrow);
    pen(undefinedValuePen, PS_SOLID, 2, undefinedValue);
    pen(cascadeCursorPenObj, PS_SOLID, 1, cascadeCursorPen);
    solid(backgroundBrush, background);
    solid(graphSelectedBrush, graphSelected);
    solid(graphNotSelectedBrush, graphNotSelected);
    solid(faultFreqsBrush, faultFreqs);
    solid(orbitArrowBrush, orbitArrow);
    solid(cascadeCursorBrush, cascadeCursor);
    pen(tablePen, PS_SOLID, 1, axes);
    solid(tableBrush, background);
    solid(theme::levelBarOffBrush, shade_colour(background, 40));
}

// --- fonts, soft keys, the whole theme

void fit_label_fonts() {
    using namespace theme;
    const bool large = layout_type() >= 2;
    const wchar_t* face = faceName;
    if (!large) {
        const bool medium_large = layout_type() == 1;
        point_font(fontList, face, 140, false);
        point_font(fontDialog, face, 140, false);
        point_font(fontDialogBold, face, 140, true);
        point_font(fontText, face, 120, false);
        point_font(fontTextBold, face, 120, true);
        point_font(fontLarge, face, 150, false);
        point_font(fontTiny, face, 80, false);
        point_font(fontSmaller, face, 90, false);
        point_font(fontSmall, face, 100, false);
        point_font(fontSmallBold, face, 100, true);
        point_font(fontMedium, face, medium_large ? 160 : 120, false);
        point_font(fontMediumBold, face, medium_large ? 160 : 120, true);
    } else {
        char_height_font(fontList, face, 14, false);
        char_height_font(fontDialog, face, 15, false);
        char_height_font(fontDialogBold, face, 15, true);
        char_height_font(fontText, face, 13, false);
        char_height_font(fontTextBold, face, 13, true);
        point_font(fontLarge, face, 225, false);
        point_font(fontTiny, face, 80, false);
        char_height_font(fontSmaller, face, 10, false);
        char_height_font(fontSmall, face, 12, false);
        char_height_font(fontSmallBold, face, 12, true);
        char_height_font(fontMedium, face, 16, false);
        char_height_font(fontMediumBold, face, 16, true);
    }

    // The launcher caption: the configured size, smaller by tenths of it until the longest
    // module name fits the icon; one tenth of the setting is the floor.
    const int s = std::max(1, screen_layout().iconFontHeight);
    if (!large) {
        for (int k = 10; k >= 1; --k) {
            point_font(fontIconCaption, face, k * s, true);
            if (measure_text_with_font(&fontIconCaption, L"VYVAZOVANI").cx <= 96) break;
        }
    } else {
        char_height_font(fontIconCaption, face, s, false);
        if (font_height(&fontIconCaption) > 26) create_font(fontIconCaption, face, 26, false);
    }

    MeasureDC dc;
    for (std::size_t i = 0; i < probeFonts.size(); ++i) {
        point_font(probeFonts[i].font, face, 100 + 50 * static_cast<int>(i), false);
        dc.SelectObject(&probeFonts[i].font);
        SIZE sz{};
        GetTextExtentPoint32(dc, kProbeText, static_cast<int>(wcslen(kProbeText)), &sz);
        probeFonts[i].size = CSize(sz.cx, sz.cy);
    }
    build_font_table(fontTable, face, FW_NORMAL);
    build_font_table(fontTableBold, face, FW_BOLD);
}

void compute_soft_key_positions(int width, int height) {
    compute_soft_keys(width, height, font_height(&theme::fontKeyLabel));
}

// The key rows with a given key label height (the tests set it).
void compute_soft_key_positions_with_label(int width, int height, int labelHeight) {
    compute_soft_keys(width, height, labelHeight);
}

int rec_preview_height() { return window_geometry().recPreviewHeight * theme::smallFontHeight; }

void init_ui_theme() {
    using namespace theme;
    graph_colors().SetDark();
    graph_colors().Select();

    const int type = layout_type();
    const bool large = type >= 2;
    displayType = type;
    faceName = large ? L"Calibri" : L"Arial";
    const ScreenLayout& skin = screen_layout();
    screenColor = skin.screenColor;
    screenTextColor = skin.screenTextColor;
    keyboardColor = skin.keyboardColor;
    keyboardTextColor = skin.keyboardTextColor;
    keyboardBorderColor = skin.keyboardBorderColor;
    transparentColorKey = skin.transparentColor;
    // Where the main window leaves the display uncovered (a PC window narrower than the screen)
    // the screen shows the frame's colour, not a black strip.
    host::ui::set_desktop_color(screenColor);
    set_fixed_colours(large);
    create_fixed_tools();
    const auto& marks = list_markers::All();
    std::copy(marks.begin(), marks.end(), listMarks.begin());

    fit_label_fonts();

    MeasureDC dc;
    auto tm_height = [&](CFont& f) {
        dc.SelectObject(&f);
        return text_height(dc);
    };
    dialogTextHeight = tm_height(fontDialog);
    textHeight = tm_height(fontText);
    largeTextHeight = tm_height(fontLarge);
    smallFontHeight = tm_height(fontSmall);
    const CRect client = main_client();
    dc.SelectObject(&fontDialog);
    listMarkWidth = max_text_width(dc, listMarks.data(), 3) + 2;
    listRowHeight = font_height(&fontDialog);
    if (large) listRowHeight = std::max(listRowHeight, font_height(&fontList) + font_height(&fontText));

    if (!large) {
        point_font(fontKeyLarge, faceName, 200, true);
        point_font(fontClock, faceName, 120, true);
        point_font(fontKeyLabel, faceName, 100, true);
        compute_soft_key_positions(client.Width(), client.Height());
        workArea = RECT{softKeysLeft[0].right + 4, 0, softKeysRight[0].left - 4, softKeysBottom[0].top - 1};
    } else {
        const WindowGeometry& g = window_geometry();
        for (std::size_t i = 0; i < 5; ++i) softKeysLeft[i] = softKeysRight[i] = softKeysBottom[i] = RECT{-1, -1, -1, -1};
        workArea = RECT{client.left + g.leftButtonsWidth, client.top + g.topBarHeight,
                        client.right - g.rightButtonsWidth, client.bottom - g.bottomButtonsHeight};
    }
    workWidth = workArea.right - workArea.left;
    workHeight = workArea.bottom - workArea.top;

    axisMargin = 5;
    dc.SelectObject(&fontSmall);
    const CSize label = measure_text(dc, L"+888888.88888");
    axisLabelWidth = 5 + label.cx;
    axisLabelHeight = 5 + label.cy;
    smallTextHeight = label.cy;
    axisSpacing = 5;
    axisShortLabelWidth = 5 + measure_text(dc, L"+8888.8").cx;

    if (large) {
        point_font(fontKeyLarge, kKeyFace, 200, false);
        point_font(fontKeyLabel, kKeyFace, 100, false);
        const CRect clock = window_geometry().ClockRect();
        for (int size = 14; size >= 1; --size) {
            char_height_font(fontClock, kKeyFace, size, false);
            const CSize s = measure_text_with_font(&fontClock, L"88:88 m.m.\n88.88.8888");
            if (s.cx <= clock.Width() && s.cy <= clock.Height()) break;
        }
    }
    initialised = true;
}
