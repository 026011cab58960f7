// ScreenModulRecorder: the screen of the recorder module (module id 5,
// "recorder"). It lists the recordings of "QM7recorder" in the data folder,
// creates, copies, renames, deletes, clears and annotates them, edits a
// recording's settings, records into the open one through the measurement
// engine (the live graph and the duration in the status bar), shows a
// recording in the preview with its selection, saves the selection as a new
// recording, rewrites a recording's tacho track for a constant speed and
// exports recordings to the data disk as folders, WAV or CSV files.
//
// While it is open every board takes its input from the measuring hardware;
// on leaving, the record that was the signal source at the start is the
// source again.
//
// The operations live in two files:
//   screen_modul_recorder.cpp       the class, keys, status line, preview,
//                                   the recording and the selection;
//   screen_modul_recorder_list.cpp  the project list and its menu entries.
// User-interface thread only, except the recording, which runs on the engine's
// threads and reaches the screen through the record buffer under its lock.
//
// The list (list_recordings) removes a ".err" file, an "error.qm7" folder
// and the temporaries of a folder made or deleted, and lists an old
// single-file record, converted on opening. New proposes "Recorder01" and
// on, copy takes the settings, clear keeps "header", a recording with
// notices shows "(N)". "Export to wav" goes through RecordWavConverter into
// "wav" on the data disk ("Wav overload" when a sample clipped). "Change
// speed" asks again for a number not above 0 ("invalid value") and tells
// "Speed = ..." once applied. "Save Selection As" keeps the selected blocks,
// starting at the first one's time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/recording_buffer.h"
#include "host/cstring.h"
#include "modules/screens/screen_modul.h"
#include "modules/screens/screen_signal_source.h"
#include "project/recorder/record_file.h"
#include "project/recorder/recorder_link.h"

class CGraphRecActual;
class LayerWndRecPreviewAll;

class ScreenModulRecorder : public ScreenModul {
public:
    // The project list's control id.
    static constexpr std::int32_t kProjectList = 2;
    // The project menu's identifiers (side panel 1).
    struct MenuId {
        static constexpr std::int32_t kNew = 1, kCopy = 5, kRename = 6, kDelete = 7, kClearData = 8, kNotices = 10,
                                      kExport = 11, kExportToWav = 16, kWavSettings = 19, kExportToCsv = 20,
                                      kChangeSpeed = 52;
    };

    ScreenModulRecorder();
    ~ScreenModulRecorder() override;
    ScreenModulRecorder(const ScreenModulRecorder&) = delete;
    ScreenModulRecorder& operator=(const ScreenModulRecorder&) = delete;

    // --- members
    // The open recording; the record buffer of a recording points at it, so that the
    // record processor writes into this very project.
    k2210::RecorderProject m_link;
    k2210::ProjectRecorder& m_project = m_link.recorder;
    // Read access to the open recording for the preview.
    RecordFile m_recordFile;
    // The buffer of a running recording; empty otherwise.
    k2210::DataBufferHolder m_recordBuffer;
    std::unique_ptr<LayerWndRecPreviewAll> m_preview;
    std::unique_ptr<CGraphRecActual> m_liveGraph;
    // The record that was the signal source when the screen opened; empty without one.
    CString m_rememberedRecord;
    // Every board's source when the screen opened, given back when it closes.
    HeldSignalSources m_heldSources;
    // The recorder folder ("QM7recorder" of the data folder).
    std::wstring m_dataDir;

    // --- derived states
    bool ProjectOpen() const { return m_project.IsOpen(); }
    bool ListShowsProjects() const;
    // The checked rows in list order, else the selected row; `first` the first chosen index.
    std::vector<std::wstring> ChosenProjects(int& first) const;
    bool AnyChosenHasData() const;

    // --- Screen
    void Activate() override;
    void AfterCreate() override;
    void Close(bool forced) override;
    CString GetCaption() override;
    bool IsMeasuring() override { return engine != nullptr; }
    // Recordings are made from the hardware: the signal source does not change here.
    bool AllowsSignalSourceChange() override { return false; }
    CWnd* GetGraphWnd() override { return nullptr; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    void UpdateStatusLine() override;
    void FillSidePanel1(MyListBox& menu) override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    bool OpenSidePanel3() override;
    bool OnExitKey() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    // The module action keys 1 to 3 (soft buttons 1, 3 and 4): arrow mode, save
    // selection, properties.
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    // Module action key 12: the selected list entry's properties.
    bool OnListRightKey() override;
    bool CanShowProperties() override;
    bool OnArrowKey(std::int32_t vk) override;
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                        const CString* text) override;

    // --- ScreenModul
    void ContinueMeasurement() override;
    void StopMeasurement() override;

    // --- the screen's own operations
    void FillProjectList();
    bool OpenProjectByName(const CString& name);
    void ShowPreview();
    void ReleaseRecording();
    void CloseProject();
    void EditRecordSettings();
    void StartRecording();
    void SaveSelectionAs();
    void ChangeSpeed();
    void ShowRecordProperties();
    void ShowSelectedProperties();
    // After a project was opened: its preview, or its settings when it has none.
    void ShowOpenedProject();

    // --- the project menu (screen_modul_recorder_list.cpp)
    void NewProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjects();
    void EditNotices();
    void ExportProjects();
    void ExportProjectsToWav();
    void ExportProjectsToCsv();
    void EditWavExportSettings();

    // The status text of a running recording from the buffer's values ("00:00:05 (00:01:00)",
    // with " Waiting for trigger" while the start waits).
    static CString RecordingStatusText(std::int64_t recorded, std::int64_t required, bool waiting);
    // Copies blocks first..last of the open project into the open `target`; false on any
    // failed read or write.
    bool CopySelection(k2210::ProjectRecorder& target, std::uint64_t first, std::uint64_t last);

protected:
    // The refresh tick of a recording: the status and the live graph, the end of the run.
    void OnTimer(UINT_PTR id) override;

private:
    void DestroyViews();
    k2210::DataBufferRecord* RecordBuffer() const;
    // The running duration of a recording, as the refresh timer last showed it.
    CString m_runningText;
    // Activate ran and AfterCreate has not yet shown the project or the list.
    bool m_activated = false;
};
