// The shared key pages of the graph screens: what a screen's FillKeyPanel
// calls to put a graph window's commands on the on-screen key panel (the
// main graph page, the zoom and move pairs, the delta and shift pairs), the
// recording-preview page and the animation pages. The panel layouts of an
// open side dialog or list panel are members of Screen (screen.h).
#pragma once

#include <cstdint>

#include "gui/framework/ftion.h"
#include "modules/screens/screen.h"

class LayerWndRecPreview;

// What a graph window offers the key pages: one command and one enabling predicate per key.
// A screen hands the key source of its graph window (the window's own commands, or the screen's).
class GraphKeySource {
public:
    enum Key {
        kViewPrevious,   // the two view steps (fixed keys 12 and 13)
        kViewNext,
        kPreviousGraph,  // analyser windows: fixed keys 11 and 14
        kNextGraph,
        kOk,
        kBack,
        kB,              // the "B" key command
        kZoom,
        kControl,
        kSpectralWindow,
        kGraphProperties,
        kMinMax,
        kGallery,        // analyser windows: key 5 in place of the graph properties
        kZoomXDown, kZoomXUp, kZoomYDown, kZoomYUp, kMoveYDown, kMoveYUp, kMoveXDown, kMoveXUp,
        kPositionDown, kPositionUp, kDeltaXDown, kDeltaXUp, kTrendDown, kTrendUp, kZoomZDown, kZoomZUp,
        kShift1Down, kShift1Up, kLength1Down, kLength1Up, kShift2Down, kShift2Up, kLength2Down, kLength2Up,
        kShift12Down, kShift12Up,
        kKeyCount
    };
    virtual ~GraphKeySource() = default;
    // Null: the key stays cleared.
    virtual Ftion* GraphCommand(Key key) = 0;
    virtual bool GraphKeyEnabled(Key key) = 0;
    // Key 5 of the analyser page shows "Gallery" in place of "Graph Properties".
    virtual bool OffersGallery() { return false; }
    // Key 0 shows "START NEXT" (a route) in place of "START".
    virtual bool OnRoute() { return false; }
};

// Flags of fill_graph_keys and fill_analyser_graph_keys.
inline constexpr int kGraphKeysNoStart = 1;  // key 0 stays empty (no START or STOP)

// The graph page `page` (0 to 4) of a graph screen on the key panel, for the commands of its graph
// window (null: the page is cleared).
void fill_graph_keys(Screen& screen, GraphKeySource* graph, LayerWndRecPreview* preview, int page, int flags);
// The same for the analyser and waveform-animation windows.
void fill_analyser_graph_keys(Screen& screen, GraphKeySource* graph, LayerWndRecPreview* preview, int page,
                              int flags);
// The recording-preview page: cursor and channel pairs, the audio level, mute.
void fill_preview_keys(Screen& screen, LayerWndRecPreview* preview);
// The shape and waveform animation keys, mode 0 to 2; `animationRunning` picks the start or
// stop caption, `commands` hold the animation's commands (null: cleared).
struct AnimationKeyCommands {
    Ftion* ok = nullptr;
    Ftion* back = nullptr;
    Ftion* fit = nullptr;
    Ftion* zoom = nullptr;
    Ftion* control = nullptr;
    Ftion* startStop = nullptr;
    std::array<Ftion*, 10> pairs{};  // mode 1: zoom, move, rotate...; mode 2: speed, scale (down, up each)
};
void fill_animation_keys(Screen& screen, int mode, bool measuring, bool animationRunning,
                         const AnimationKeyCommands& commands);

// The audio output level as the preview page shows it: "Volume" and the level, or the overload word.
CString volume_text();
