// One measurement run: made by a module screen (or the online administrator,
// or the headless runner), opened, filled with measurements one by one,
// initialised, started, read while it runs, and stopped and destroyed.
// Each measurement becomes a processor attached to the hardware module of
// its board; the engine thread starts the module threads of each
// multiplexer position and waits for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <utility>
#include <vector>

#include "core/script/loop_output_record.h"
#include "core/script/reference_info.h"
#include "core/sensors/speed_source.h"
#include "measure/engine/hw_modul.h"
#include "measure/engine/multiplexer.h"
#include "measure/engine/processor_factory.h"

class DataProcessorSpec;
class TemperatureBoard;
class Logger;
class OnlineIoBoard;
namespace k2210 {
class TalonValueNode;
struct TalonTreeItem;
}  // namespace k2210
namespace SignalAnalysis {
class SpeedSource;
class ValueSpeedSource;
}  // namespace SignalAnalysis

class MeasEngine : public ModulEngine {
public:
    using Texts = std::vector<CString>;

    MeasEngine();
    ~MeasEngine();
    MeasEngine(const MeasEngine&) = delete;
    MeasEngine& operator=(const MeasEngine&) = delete;

    // --- set-up (caller's thread, no engine thread running)
    bool Open(Texts& errors, const CString& name);
    // The same with the run's point names (cell id -> name) for the cells
    // that have their own (the station's Talon points).
    bool Open(Texts& errors, const CString& name, std::shared_ptr<const std::map<std::uint32_t, CString>> names);
    void Close();
    // cell: the reading settings of the measurement's cell (null: one reading).
    bool AddMeas(k2210::DataBuffer* buffer, std::int32_t* status, Texts& errors,
                 const CellReadingSettings* cell = nullptr);
    // The same, handing back the processor's set-up warnings.
    bool AddMeas(k2210::DataBuffer* buffer, std::int32_t* status, Texts& errors, Texts& warnings,
                 const CellReadingSettings* cell);
    bool EndInitialisation(Texts& errors, OnlineInterfaceLink* online = nullptr);
    // The engine build's serial I/O boards from [ONLINE BOARD] and
    // [ONLINE BOARD 2] of the current settings file (Open calls it).
    void CreateOnlineBoards();
    // The online script's relays go to the first I/O board, its current loops
    // to the second; false without that board.
    bool SetRelays(const std::vector<k2210::ReferenceInfo>& relays);
    bool SetLoops(const std::vector<k2210::LoopOutputRecord>& loops);
    std::unique_ptr<DataProcessor> MakeDataProcessor(k2210::DataBuffer* buffer, std::int32_t& status, Texts& errors,
                                                     const CellReadingSettings* cell, Texts* warnings = nullptr);
    // --- ModulEngine: what the run's modules ask of it
    std::unique_ptr<DataProcessor> MakeModulProcessor(k2210::DataBuffer* buffer, std::int32_t& status,
                                                      Texts& errors) override {
        return MakeDataProcessor(buffer, status, errors, nullptr);
    }
    HwModul* GetModul(k2210::SignalSourceSettings* entry, const std::vector<int>& channels);
    std::shared_ptr<SignalAnalysis::SpeedSource> CreateSpeedSource(
        const k2210::SpeedSourceParam* param) override;
    // The spectrum processor a spectrum speed source of the global AC channel
    // listens to: one of the run's, else a new default one on that channel.
    DataProcessorSpec* GetDataProcessorForSpectrumSpeedSource(int acChannel);
    // A new group for the machine, offered to every processor of the run.
    std::shared_ptr<SignalAnalysis::TresholdGroup> CreateTresholdGroup(int machineId) override;
    // A new group for the machine, offered to the processors of the boards
    // at the multiplexer position.
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> CreateSpeedDetectionGroup(int machineId,
                                                                                   int position) override;
    bool OpenTextOutputs(const std::wstring& folder);
    // The run's monitoring value tree from the Talon script's items (null
    // drops it); always true.
    bool SetTalonTree(const k2210::TalonTreeItem* description);
    // A point item becomes a node over the buffer of the measurement with its
    // id (none without such a buffer); any other item a parent of its
    // items' nodes.
    std::shared_ptr<k2210::TalonValueNode> CreateTalonValueNode(const k2210::TalonTreeItem& description);
    // What the online server streams.
    std::shared_ptr<k2210::TalonValueNode> GetTalonRoot() const { return talonRoot_; }

    // --- run control
    bool Start();
    void Stop(int mode, bool keep);
    void Pause();
    void Resume();
    void LockModuls();
    void UnlockModuls();
    void RequestReadings();

    // --- queries
    k2210::DataBuffer* FindBufferById(std::uint32_t id, bool skipActive) const;
    std::vector<std::shared_ptr<InstrumentStatus>> GetModulStatuses() const;
    bool HasModulProcessors() const;
    bool IsEndOfRecord() const;
    bool UsesTriggerOrRunup() const;
    // A module waits for the user's trigger (trigger kind 2 or 5): the screens offer "TRIGGER".
    bool HasManualTrigger() const;
    bool IsRunning() const { return running_; }
    bool IsPaused() const { return paused_; }
    bool IsThreadAlive() const { return alive_; }
    bool SetPeriod(int seconds) {
        period_ = seconds;
        return true;
    }
    void AddPosition(int position);
    const std::vector<std::unique_ptr<HwModul>>& Moduls() const { return moduls_; }
    const std::vector<std::unique_ptr<OnlineIoBoard>>& IoBoards() const { return ioBoards_; }
    OnlineIoBoard* FirstIoBoard() const { return firstBoard_; }
    OnlineIoBoard* SecondIoBoard() const { return secondBoard_; }
    const std::vector<int>& Positions() const { return positions_; }
    const std::vector<DataProcessor*>& Processors() const { return processors_; }
    const std::map<int, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>& ServerSpeeds() const {
        return serverSpeeds_;
    }
    // The speed-source builders: the served value with its id, the
    // coefficient folder of the AC sources.
    void SetServerSpeed(int id, std::shared_ptr<SignalAnalysis::ValueSpeedSource> source) {
        serverSpeeds_[id] = std::move(source);
    }
    const std::wstring& CoefFolder() const { return coefFolder_; }

    // --- options: where sources, processors and filter coefficients come from
    void SetSourceMaker(SignalSourceMaker maker) { maker_ = std::move(maker); }
    // Makes a processor for a measurement before the registered kinds do
    // (tests and hosts that bring their own); null falls back to them.
    using ProcessorMaker = std::function<std::unique_ptr<DataProcessor>(const k2210::DataBuffer* buffer)>;
    void SetProcessorMaker(ProcessorMaker maker) { processorMaker_ = std::move(maker); }
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }
    // Replaces the multiplexer that Open made (tests bring a simulated one).
    void SetMultiplexer(std::unique_ptr<Multiplexer> m) { multiplexer_ = std::move(m); }
    // The temperature board of the run ("TEMPERATURE BOARD" section), or null.
    TemperatureBoard* GetTemperatureBoard() const { return temperatureBoard_.get(); }

private:
    static UINT ThreadEntry(void* self);
    void Run();
    void StepMultiplexer();
    bool NextPosition(std::size_t& index, bool& wrapped);
    void FinishModuls();
    void WaitForModulThreads();
    bool AttachToModul(std::unique_ptr<DataProcessor>& processor, std::int32_t& status, Texts& errors);
    bool AddBinaryMeas(k2210::DataBuffer* buffer, std::int32_t& status, Texts& errors, const CellReadingSettings* cell);
    void BindToIoBoards(k2210::DataBuffer* buffer, DataProcessor* processor);
    void SetStartTime(std::uint64_t time, std::int32_t bias);
    void StartIoBoards();
    void WaitForIoBoards();
    void DeleteIoBoards();
    std::unique_ptr<DataProcessor> CreateProcessor(const k2210::DataBuffer* buffer);
    // Boards of a run mode, or I/O boards alone, visit every position.
    bool VisitsEveryPosition() const;
    void BindTreshold(k2210::DataBuffer* buffer);

    std::atomic<bool> paused_{false};
    // Before the modules: their decoders read its holder until they go.
    std::unique_ptr<TemperatureBoard> temperatureBoard_;
    // The serial I/O boards (engine build): the first carries the relays and
    // the binary inputs 0-3, the second the current loops and the inputs
    // above; one board serves both when only one is configured.
    std::vector<std::unique_ptr<OnlineIoBoard>> ioBoards_;
    OnlineIoBoard* firstBoard_ = nullptr;
    OnlineIoBoard* secondBoard_ = nullptr;
    std::unique_ptr<Logger> loopsLog_;
    std::unique_ptr<Multiplexer> multiplexer_;
    std::vector<std::unique_ptr<HwModul>> moduls_;
    std::vector<CWinThread*> modulThreads_;
    std::vector<std::pair<std::unique_ptr<k2210::SpeedSourceParam>, std::shared_ptr<SignalAnalysis::SpeedSource>>>
        speedCache_;
    std::map<int, std::shared_ptr<SignalAnalysis::ValueSpeedSource>> serverSpeeds_;
    std::shared_ptr<RunContext> context_;
    std::vector<k2210::DataBuffer*> buffers_;
    // The threshold measurement of each buffer that names one, by cell id.
    std::map<const k2210::DataBuffer*, std::uint32_t> thresholdIds_;
    std::vector<DataProcessor*> processors_;
    std::shared_ptr<k2210::TalonValueNode> talonRoot_;
    std::atomic<bool> alive_{false}, running_{false};
    // Orders Stop against the start of module threads, so a stop never
    // misses a module that is being started.
    std::mutex runLock_;
    CWinThread* thread_ = nullptr;
    int period_ = 1;
    std::size_t positionIndex_ = 0;
    std::vector<int> positions_;
    SignalSourceMaker maker_;
    ProcessorMaker processorMaker_;
    std::wstring coefFolder_;
};
