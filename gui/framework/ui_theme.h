// The drawing resources every window of the interactive program paints with:
// the fixed interface colours with their brushes and pens, the list cell
// styles, the graph colour scheme (dark, light or the user's ".col" file),
// the interface fonts and the two font tables, metrics measured from those
// fonts, the work area and the soft-key rectangles. Built once at start-up by
// init_ui_theme; windows only point to these objects and never free them.
#pragma once

#include <array>
#include <string>

#include "gui/framework/text_fitting.h"
#include "host/cstring.h"
#include "host/ui/dc.h"

// The graph colour scheme and what is drawn with it.
struct GraphColors {
    GraphColors() { SetDark(); }
    GraphColors(const GraphColors&) = delete;
    GraphColors& operator=(const GraphColors&) = delete;

    void SetDark();
    void SetLight();
    // The setting "color scheme": 0 dark, 1 light, else the file "color scheme name" + ".col" of
    // the colour folder; a missing file falls back to dark and clears both settings. Rebuilds the
    // pens and brushes.
    void Select();
    // Reads a colour file over the current colours; a missing key or a bad value keeps the colour.
    void LoadFile(const std::wstring& path);
    bool SaveFile(const std::wstring& path) const;
    void RebuildTools();

    COLORREF background, textNotSelected, textSelected, textError, textWarning, graphSelected, graphNotSelected,
        cursor, cursorMirrored, axes, grid, trigger, tacho, faultFreqs, reference, orbitArrow, undefinedValue,
        cascadeSelected, cascadeCursor, cascadeCursorPen, semaphoreNotice;
    std::array<COLORREF, 7> cascade;
    COLORREF qrbVertices, qrbSelectedVertices, qrbSuggestedVertices, qrbEdges, qrbDirs, qrbMeasuredDirs,
        qrbSelectedDirs, qrbAxes;
    std::array<ColourSet, 4> signal;
    ColourSet signalGeneral, signalGeneralLight;

    CPen cursorPen, cursorDotPen, cursorMirroredPen, cursorMirroredDotPen, axesPen, gridDotPen, gridPen, triggerPen,
        tachoPen, faultFreqsDotPen, faultFreqsPen, referencePen, referencePen2, orbitArrowPen, undefinedValuePen,
        cascadeCursorPenObj;
    CBrush backgroundBrush, graphSelectedBrush, graphNotSelectedBrush, faultFreqsBrush, orbitArrowBrush,
        cascadeCursorBrush;
    // Text tables over a plot: framed in the axes colour on the graph background.
    CPen tablePen;
    CBrush tableBrush;

private:
    // The 19 scheme entries of the file, in the order of their keys.
    template <class Self>
    static auto elements(Self& s) {
        return std::array{&s.background,     &s.textNotSelected, &s.textSelected,     &s.textError,
                          &s.textWarning,    &s.graphSelected,   &s.graphNotSelected, &s.cursor,
                          &s.cursorMirrored, &s.axes,            &s.grid,             &s.trigger,
                          &s.tacho,          &s.faultFreqs,      &s.reference,        &s.orbitArrow,
                          &s.undefinedValue, &s.cascadeSelected, &s.cascadeCursor};
    }
    void SetSets(const std::array<COLORREF, 4>& signals, COLORREF general, COLORREF generalLight);
};

GraphColors& graph_colors();

namespace theme {

// "Arial" for layout types 0 and 1, "Calibri" for type 2.
extern const wchar_t* faceName;
inline constexpr const wchar_t* kKeyFace = L"Roboto Condensed";

// dialogText: a dialog's own texts, the frame's red made dark enough to read on the dialog grounds.
extern COLORREF ink, paper, accent, dialogFrame, dialogText, progress, statusOk, statusWarning, statusAlarm, panelDark, polarAccent,
    polarLine, polarGrid, screenBackground, dialogBackground, calcMuted, calcLight, calcDark, valuesLine;
// The frame colour as a brush, for frames drawn around a region.
extern CBrush dialogFrameBrush;
extern CBrush inkBrush, paperBrush, progressBrush, statusOkBrush, statusWarningBrush, statusAlarmBrush, panelDarkBrush,
    polarAccentBrush, screenBackgroundBrush, dialogBackgroundBrush;
extern CPen inkPen, accentFramePen, accentPen, dialogFramePen, polarAccentPen, valuesLinePen;

// The battery gauge: its fill by charge (good, low, critical) and its body, with brushes.
extern std::array<COLORREF, 3> batteryFill;
extern std::array<CBrush, 3> batteryFillBrushes;
extern COLORREF batteryBody;
extern CBrush batteryBodyBrush;

// The skin's five colours and what the keys are drawn with.
extern COLORREF screenColor, screenTextColor, keyboardColor, keyboardTextColor, keyboardBorderColor;
extern CBrush buttonFaceBrush, keyFaceBrush;
extern CPen keyboardPen;
// Raster icons leave this colour out.
extern COLORREF transparentColorKey;

// List cells: styles 0 (plain list), 1 (parameter list), 2 (submenu list).
extern std::array<COLORREF, 3> listBackground, listFocusedBackground, listText, listFocusedText, listMutedText;
extern COLORREF listHeaderText;
extern std::array<CBrush, 6> listBrushes;  // plain styles 0 to 2, then focused 0 to 2
extern std::array<COLORREF, 4> listHighlight;
extern std::array<CBrush, 4> listHighlightBrushes;
extern std::array<CBrush, 20> levelBarBrushes;
extern CBrush levelBarOffBrush;
// The list marks: done, attention, bullet.
extern std::array<CString, 3> listMarks;

extern CFont fontList, fontDialog, fontDialogBold, fontText, fontTextBold, fontLarge, fontTiny, fontSmaller, fontSmall,
    fontSmallBold, fontMedium, fontMediumBold, fontIconCaption, fontKeyLarge, fontClock, fontKeyLabel;
extern FontTable fontTable, fontTableBold;
struct ProbeFont {
    CFont font;
    CSize size;
};
inline constexpr const wchar_t* kProbeText = L"888888.888e+888MMM 888888.888e+888M";
// A table column that holds a value is as wide as this text plus 5 pixels; a
// table over a plot keeps the row margin free below it.
inline constexpr const wchar_t* kTableProbeText = L"+8888.88e+888";
inline constexpr int kRowMargin = 2;
extern std::array<ProbeFont, 8> probeFonts;

// The list cells' fonts by role.
extern CFont* const listFont;       // labels
extern CFont* const listFontBold;   // headers and checked rows
extern CFont* const valueFont;      // values
extern CFont* const listSmallFont;  // notes and right-hand texts

extern int listIndent, listMarkWidth, listRightMargin, listRowHeight, listSpacing, scrollBarWidth;
// The list roles under the names the list controls use (one object each): the text margin (the
// widest mark + 2), the cell padding (5), the column gap (12), the row height; per scheme the
// thumb brush, and the marker and button background brushes.
extern int& textMargin;
extern int& cellPadding;
extern int& columnGap;
extern int& rowHeight;
// The list's one text colour outside the per-scheme tables (header rows), under the list
// controls' name.
extern COLORREF& highlightText;
extern std::array<CBrush*, 3> thumbBrushes;
extern CBrush* const markerBrush;
extern CBrush* const buttonBackgroundBrush;
extern int axisMargin, axisLabelWidth, axisLabelHeight, axisShortLabelWidth, axisSpacing, smallTextHeight;
extern int dialogTextHeight, textHeight, largeTextHeight, smallFontHeight;
// The screens' area between the soft keys (one rectangle with the window geometry's content_rect).
extern RECT& workArea;
extern int workWidth, workHeight;
// Five each; (-1, -1, -1, -1) in layout type 2.
extern std::array<RECT, 5> softKeysLeft, softKeysRight, softKeysBottom;
// Below 2 the instrument's small display, 2 and up a large one.
extern int displayType;
extern bool initialised;

}  // namespace theme

// Builds the whole theme; needs the settings, the skin and the window geometry.
void init_ui_theme();
// Every theme font, the icon caption font, the probe fonts and both tables, anew.
void fit_label_fonts();
void compute_soft_key_positions(int width, int height);
// The same with a given key label height in place of the key label font's.
void compute_soft_key_positions_with_label(int width, int height, int labelHeight);
// "rec preview height" lines of the small font.
int rec_preview_height();
