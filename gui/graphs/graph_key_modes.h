// The key modes of the graphs: the up and down arrows run the "previous" and
// "next" action of the current mode (select or move a graph, zoom, move,
// step the history time, resize or shift a band, page a recording's
// preview), the left and right arrows move the active graph's cursor, a mode
// key steps through the modes that make sense for the active graph and an
// option key through the options of the mode (which axis, which channel's
// band). The soft-button bar shows the option list, which keys work and the
// arrow hints.
//
// `GraphKeyModeMachine` holds the state and the rules; it works on a
// `GraphKeyModeTarget`, which the graph host window implements over its
// shown graphs, its preview layer and the history time. `GraphKeyModes` is
// the stand-alone form of a screen with one graph (the bump-test screen): it
// is its own target over the graph it is handed.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/ui/wnd.h"

class CGraph;
class LayerWndRecPreview;

// What the key modes need of the window that holds the graphs.
class GraphKeyModeTarget {
public:
    virtual ~GraphKeyModeTarget() = default;

    // --- graphs
    // The number of graphs that take part in layout and key handling.
    virtual int ShownGraphCount() const = 0;
    // The index of the active graph among the shown graphs.
    virtual int ActiveGraphIndex() const = 0;
    // The shown graph at the active index; null when there is none.
    virtual CGraph* ActiveGraph() = 0;
    // A shown graph lies at the active index and is marked active.
    virtual bool IsActiveGraphValid() = 0;
    // The holder has the screen's keys: the active graph is drawn highlighted only then.
    virtual bool IsFocused() const = 0;
    // Makes the shown graph at index the active one (the caller passes active - 1 or active + 1).
    virtual void SelectGraph(int index) = 0;
    // Moves the active graph to the place of the shown graph at index, keeping it active.
    virtual void MoveActiveGraphTo(int index) = 0;

    // --- the recording preview above the graphs
    // The preview layer; null when there is none.
    virtual LayerWndRecPreview* Preview() = 0;

    // --- history time (100-ns units, as the program-wide history time keeps them)
    // History mode is on (stored readings are shown, stepped by mode 4).
    virtual bool IsHistoryMode() const = 0;
    // The current history time, and the first and last reading time of the stored set.
    virtual std::int64_t HistoryCurrentTime() const = 0;
    virtual std::int64_t HistoryFirstTime() const = 0;
    virtual std::int64_t HistoryLastTime() const = 0;
    // Steps the current history time back or forward; n is the key repeat count.
    virtual void TrendStepBack(int n) = 0;
    virtual void TrendStepForward(int n) = 0;

    // --- what the holder shows about the mode
    // The graph counter of the status bar ("Graph 2 / 3", "Record" in mode 8).
    virtual void UpdateCountStatus() = 0;
    // After a mode switch moved the active layer between the graphs and the preview.
    virtual void Repaint() {}
};

// The key-mode machine: modes 0 to 8, their options, the key actions and the soft keys.
class GraphKeyModeMachine {
public:
    static constexpr int kModes = 9;
    static constexpr int kPreviewMode = 8;

    // The soft buttons the machine writes (page 0 of the screen bar).
    static constexpr int kOptionButton = 0, kModeButton = 1, kMinMaxButton = 3, kPropertiesButton = 4;
    static constexpr int kRightButton = 10, kLeftButton = 11, kDownButton = 13, kUpButton = 14;

    // `standAlone` selects the rules of the one-graph screen (see `GraphKeyModes`).
    explicit GraphKeyModeMachine(GraphKeyModeTarget& target, bool standAlone = false);

    // --- state
    int KeyMode() const { return keyMode_; }
    // Sets the mode as it stands (the host's single view and history switch); then
    // `EnsureModeOption` validates its option.
    void SetKeyMode(int mode);
    // The option variable of the current mode's group: modeOption (0, 1, 4, 5, 8),
    // zoomMoveOption (2, 3) or bandOption (6, 7).
    int Option() const;
    int ModeOption() const { return modeOption_; }
    int ZoomMoveOption() const { return zoomMoveOption_; }
    int BandOption() const { return bandOption_; }
    void SetOption(int option);
    // Every mode counts as available (a measurement starts and the buffers are still empty).
    bool AllModesOffered() const { return allModesOffered_; }
    void SetAllModesOffered(bool on) { allModesOffered_ = on; }
    // Modes 6 and 7 (stand-alone only): offered and acting only while set.
    bool BandsAllowed() const { return bandsAllowed_; }
    void SetBandsAllowed(bool on) { bandsAllowed_ = on; }
    // The input channels of the active graph's measurement, read by the mode 6 and 7 caption.
    int ChannelCount() const { return channelCount_; }

    // --- tests
    bool IsModeAvailable(int mode);
    bool IsModeOptionAvailable(int option);
    bool CanKeyPrevious();
    bool CanKeyNext();
    bool CanCursorLeft();
    bool CanCursorRight();
    bool CanShowProperties();
    bool HasSeveralModes();
    bool HasSeveralModeOptions();

    // --- actions (n: the key repeat count); false when nothing ran
    bool KeyPrevious(int n);
    bool KeyNext(int n);
    bool CursorLeft(int n);
    bool CursorRight(int n);
    // The next offered mode, then the keys; true.
    bool NextMode();
    // The next offered option, then the keys; true.
    bool NextModeOption();

    // --- steps the host runs itself
    void SelectNextAvailableMode();
    void CycleModeOption();
    void EnsureModeOption();
    // Re-validates the mode after any change of graphs, selection or data, then the keys.
    void UpdateMode();
    // Writes the soft-button bar: option list, mode key, max/min, properties, arrows and hints.
    void UpdateKeys();
    // The option list of the current mode, joined by "/\n"; empty when there is none.
    CString GetModeCaption();
    // The text of the current option that the up/down hint shows.
    CString GetOptionHint();

private:
    bool ModeOffered(int mode);
    bool OptionOffered(int mode, int option);
    bool ActiveValid();
    bool Previous(bool run, int n);
    bool Next(bool run, int n);
    void MarkActiveLayer();
    CString BandCaption(bool length);
    CString BandHint(bool length) const;

    GraphKeyModeTarget& target_;
    bool standAlone_ = false;
    int keyMode_ = 1;
    int modeOption_ = 0, zoomMoveOption_ = 0, bandOption_ = 0;
    bool allModesOffered_ = false;
    bool bandsAllowed_ = true;
    int channelCount_ = 2;
};

// The stand-alone form for a screen with one graph. Every operation takes the
// graph (may be null), the preview layer (may be null), the active index and
// the graph count. It differs from the host's machine in that: modes 6 and 7
// are offered and act only while bandsAllowed is set; modes 2 and 3 are
// offered on `CanZoom`/`CanMove` alone; modes 1 and 4 have no key actions;
// the mode 6 and 7 captions use the graph's tests for channels 0 and 1
// directly; can previous of mode 1 holds whenever the count is not 0;
// `UpdateKeys` validates the mode first and sets the four arrow buttons'
// labels to the empty text; switching modes always highlights the graph.
class GraphKeyModes : private GraphKeyModeTarget {
public:
    GraphKeyModes();

    bool bandsAllowed() const { return machine_.BandsAllowed(); }
    void SetBandsAllowed(bool on) { machine_.SetBandsAllowed(on); }
    int Mode() const { return machine_.KeyMode(); }
    int Option() const { return machine_.Option(); }
    GraphKeyModeMachine& Machine() { return machine_; }

    bool KeyPrevious(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n);
    bool KeyNext(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n);
    bool CursorLeft(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n);
    bool CursorRight(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n);
    // The graph's properties dialog; true when something changed.
    bool ShowProperties(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool IsModeAvailable(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int mode);
    bool IsModeOptionAvailable(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int option);
    bool CanKeyPrevious(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool CanKeyNext(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool CanCursorLeft(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool CanCursorRight(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool HasSeveralModes(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool NextMode(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    bool NextModeOption(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    CString GetModeCaption(CGraph* graph, LayerWndRecPreview* preview, int active, int count);
    void UpdateKeys(CGraph* graph, LayerWndRecPreview* preview, int active, int count);

private:
    void Bind(CGraph* graph, LayerWndRecPreview* preview, int active, int count);

    // --- the target over the one graph
    int ShownGraphCount() const override { return graph_ != nullptr ? count_ : 0; }
    int ActiveGraphIndex() const override { return active_; }
    CGraph* ActiveGraph() override { return graph_; }
    bool IsActiveGraphValid() override { return graph_ != nullptr; }
    bool IsFocused() const override { return true; }
    void SelectGraph(int) override {}
    void MoveActiveGraphTo(int) override {}
    LayerWndRecPreview* Preview() override { return preview_; }
    bool IsHistoryMode() const override;
    std::int64_t HistoryCurrentTime() const override;
    std::int64_t HistoryFirstTime() const override;
    std::int64_t HistoryLastTime() const override;
    void TrendStepBack(int) override {}
    void TrendStepForward(int) override {}
    void UpdateCountStatus() override {}

    CGraph* graph_ = nullptr;
    LayerWndRecPreview* preview_ = nullptr;
    int active_ = 0, count_ = 0;
    GraphKeyModeMachine machine_;
};
