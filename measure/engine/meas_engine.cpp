#include "measure/engine/meas_engine.h"

#include <algorithm>

#include "core/buffers/interval_timer.h"
#include "core/files/file_time.h"
#include "dsp/speed/speed_source.h"
#include "dsp/speed/threshold_group.h"
#include "host/time.h"
#include "platform/log/logger.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

CString with_source(const wchar_t* text, int line) {
    CString s;
    s.Format(L"%s, file: %s, line: %d", text, L"MeasEngine", line);
    return s;
}

const wchar_t kTachoInvalid[] = L"Tacho pulses per rotation invalid value.";

// Feeds a speed source of the signal-analysis layer from a board's decoder.
class AcListener : public FrameListener {
public:
    explicit AcListener(std::shared_ptr<SignalAnalysis::AcSignalSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override { s_->Setup(setup); }
    void Stop() override { s_->Reset(); }
    void OnBlock(const double* samples, int length) override {
        if (length > 0) s_->OnSamples(samples, static_cast<unsigned>(length));
    }

private:
    std::shared_ptr<SignalAnalysis::AcSignalSpeedSource> s_;
};

class DcListener : public FrameListener {
public:
    explicit DcListener(std::shared_ptr<SignalAnalysis::DcSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override { s_->Setup(setup); }
    void Stop() override { s_->Reset(); }
    void OnDcValue(double value) override { s_->OnValue(value); }

private:
    std::shared_ptr<SignalAnalysis::DcSpeedSource> s_;
};

class TachoListener : public FrameListener {
public:
    explicit TachoListener(std::shared_ptr<SignalAnalysis::TachoSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override { s_->Setup(setup); }
    void Stop() override { s_->Reset(); }
    void OnPulseBlock(const double* speed, const std::uint8_t* pulses, int length) override {
        if (length > 0) s_->OnSpeeds(speed, pulses, static_cast<unsigned>(length));
    }

private:
    std::shared_ptr<SignalAnalysis::TachoSpeedSource> s_;
};

}  // namespace

MeasEngine::MeasEngine() { instrument().multiplexedRun = false; }

MeasEngine::~MeasEngine() {
    Close();
    speedCache_.clear();
    serverSpeeds_.clear();
    context_.reset();
    multiplexer_.reset();
}

bool MeasEngine::Open(Texts& errors, const CString& name) {
    buffers_.clear();
    processors_.clear();
    Close();
    context_ = std::make_shared<RunContext>();
    context_->defaultName = name;
    k2210::save_trigger().Setup(false, 0, 0, false);
    instrument().UpdateBoards();
    if (instrument().AnyTachoPprInvalid()) {
        errors.push_back(kTachoInvalid);
        return false;
    }
    multiplexer_.reset();
    if (instrument().HasHardwareBoard().first) multiplexer_ = CreateMultiplexer();
    return true;
}

void MeasEngine::Close() {
    main_log().Log(-1, L"MeasEngine close begin");
    Stop(0, false);
    running_ = false;
    while (alive_) Sleep(10);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_->m_hThread, INFINITE);
        delete thread_;
        thread_ = nullptr;
    }
    buffers_.clear();
    processors_.clear();
    for (auto& m : moduls_) m->ClearProcessors();
    moduls_.clear();
    modulThreads_.clear();
    multiplexer_.reset();
    instrument().multiplexerFailure = false;
    instrument().multiplexedRun = false;
    positions_.clear();
    main_log().Log(-1, L"MeasEngine close end");
}

bool MeasEngine::AddMeas(k2210::DataBuffer* buffer, std::int32_t* status, Texts& errors,
                         const CellReadingSettings* cell) {
    std::int32_t local = 0;
    std::int32_t& st = status ? *status : local;
    st = 0;
    if (buffer == nullptr) {
        st = BUFFER_ERROR_UNKNOWN;
        errors.push_back(with_source(L"null buffer", 868));
        return false;
    }
    buffers_.push_back(buffer);
    if (buffer->GetMeasRecord().valid == 0) {
        main_log().Log(-1, L"meas %s not valid", context_ ? context_->NameOf(buffer->GetCellNumber()) : CString());
        if (std::unique_ptr<DataProcessor> p = CreateDataProcessor(buffer, false)) p->NotifyInvalidMeas(buffer, context_);
        buffer->Clear();
        return true;
    }
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    if (def.IsManualEntry() || def.type == k2210::DataTypeIrCamera || def.type == k2210::DataTypePicture) {
        // Entered by hand or taken as pictures: nothing to measure.
        return true;
    }
    buffer->Clear();
    if (buffer->IsBinary()) return true;  // the I/O boards take binary inputs; none in this build
    std::unique_ptr<DataProcessor> p = MakeDataProcessor(buffer, st, errors, cell);
    if (!p) return false;
    DataProcessor* raw = p.get();
    if (!AttachToModul(p, st, errors)) return false;
    processors_.push_back(raw);
    return true;
}

std::unique_ptr<DataProcessor> MeasEngine::MakeDataProcessor(k2210::DataBuffer* buffer, std::int32_t& status,
                                                             Texts& errors, const CellReadingSettings* cell) {
    status = BUFFER_ERROR_UNKNOWN;
    if (buffer == nullptr) {
        errors.push_back(with_source(L"null buffer", 868));
        return nullptr;
    }
    std::unique_ptr<DataProcessor> p = CreateDataProcessor(buffer, false);
    if (!p) {
        status = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        errors.push_back(L"unknown data type");
        return nullptr;
    }
    p->SetInstrument(&instrument(), &instrument_globals());
    if (cell) p->SetCellSettings(*cell);
    Texts warnings;
    if (!p->Init(buffer, processors_, status, errors, warnings, context_ ? context_ : std::make_shared<RunContext>()))
        return nullptr;
    return p;
}

bool MeasEngine::AttachToModul(std::unique_ptr<DataProcessor>& processor, std::int32_t& status, Texts& errors) {
    if (!processor) return false;
    BoardEntry* entry = const_cast<BoardEntry*>(processor->GetBoard());
    const std::vector<std::uint8_t> chans = processor->GetBuffer()->GetDefinition().GetAcChannels();
    std::vector<int> channels(chans.begin(), chans.end());
    const std::pair<bool, std::uint32_t> identity =
        entry ? entry->SourceIdentity(channels) : std::pair<bool, std::uint32_t>{false, 0};
    for (auto& m : moduls_) {
        if (m->Entry() != entry) continue;
        const auto own = m->Source() ? m->Source()->SourceIdentity() : std::pair<bool, std::uint32_t>{false, 0};
        if (own.first == identity.first && (!own.first || own.second == identity.second))
            return m->AddProcessor(processor, status, errors);
    }
    if (entry == nullptr) {
        errors.push_back(with_source(L"null pModul", 951));
        return false;
    }
    if (entry->TachoPprInvalid()) {
        errors.push_back(kTachoInvalid);
        return false;
    }
    auto m = std::make_unique<HwModul>();
    m->SetSourceMaker(maker_);
    m->SetCoefFolder(coefFolder_);
    if (!m->Init(entry, identity.first, identity.second, status, errors)) return false;
    if (!m->AddProcessor(processor, status, errors)) return false;
    moduls_.push_back(std::move(m));
    AddPosition(entry->position);
    return true;
}

HwModul* MeasEngine::GetModul(k2210::SignalSourceSettings* entry, const std::vector<int>& channels) {
    if (entry == nullptr) return nullptr;
    const auto identity = entry->SourceIdentity(channels);
    for (auto& m : moduls_) {
        if (m->Entry() != entry) continue;
        const auto own = m->Source() ? m->Source()->SourceIdentity() : std::pair<bool, std::uint32_t>{false, 0};
        if (own.first == identity.first && (!own.first || own.second == identity.second)) return m.get();
    }
    auto m = std::make_unique<HwModul>();
    m->SetSourceMaker(maker_);
    m->SetCoefFolder(coefFolder_);
    std::int32_t status = 0;
    Texts errors;
    if (!m->Init(entry, identity.first, identity.second, status, errors)) {
        main_log().Log(0, L"MeasEngine::GetModul: Error while initializing hw modul %s", format_settings_check_error(&status));
        return nullptr;
    }
    moduls_.push_back(std::move(m));
    AddPosition(entry->position);
    return moduls_.back().get();
}

void MeasEngine::AddPosition(int position) {
    if (std::find(positions_.begin(), positions_.end(), position) == positions_.end()) positions_.push_back(position);
}

k2210::DataBuffer* MeasEngine::FindBufferById(std::uint32_t id, bool skipActive) const {
    for (k2210::DataBuffer* b : buffers_) {
        if (b->GetCellNumber() != id) continue;
        if (skipActive && (b->GetNodeState() & 1) != 0) continue;
        return b;
    }
    return nullptr;
}

std::vector<std::shared_ptr<InstrumentStatus>> MeasEngine::GetModulStatuses() const {
    std::vector<std::shared_ptr<InstrumentStatus>> out;
    for (auto& m : moduls_) out.push_back(m->Status());
    return out;
}

bool MeasEngine::HasModulProcessors() const {
    for (auto& m : moduls_)
        if (m->HasProcessors()) return true;
    return false;
}

bool MeasEngine::IsEndOfRecord() const {
    for (auto& m : moduls_) {
        std::shared_ptr<InstrumentStatus> s = m->Status();
        if (s && s->EndOfData()) return true;
    }
    return false;
}

std::shared_ptr<SignalAnalysis::SpeedSource> MeasEngine::CreateSpeedSource(const k2210::SpeedSourceParam* param) {
    if (param == nullptr || param->GetKind() == 0) return nullptr;
    for (auto& [cached, source] : speedCache_)
        if (cached && cached->IsSame(*param)) {
            main_log().Log(-1, L"MeasEngine::CreateSpeedSource: already created");
            return source;
        }
    std::shared_ptr<SignalAnalysis::SpeedSource> result;
    Instrument& table = instrument();
    const auto locate = [&table](int global, int perBoard, BoardEntry*& entry, int& channel) {
        entry = nullptr;
        channel = 0;
        if (global < 0 || perBoard <= 0) return;
        entry = table.BoardAt(global / perBoard);
        channel = global % perBoard;
    };
    try {
        switch (param->GetKind()) {
            case k2210::SpeedSourceNoSpeed: result = std::make_shared<SignalAnalysis::ValueSpeedSource>(0.0); break;
            case k2210::SpeedSourceValue: {
                const auto* p = dynamic_cast<const k2210::SpeedSourceValueParam*>(param);
                if (p) result = std::make_shared<SignalAnalysis::ValueSpeedSource>(p->value);
                else main_log().Log(-1, L"MeasEngine::CreateSpeedSource: error uncompatible params");
                break;
            }
            case k2210::SpeedSourceDc: {
                const auto* p = dynamic_cast<const k2210::SpeedSourceDcParam*>(param);
                if (!p) break;
                BoardEntry* entry = nullptr;
                int ch = 0;
                locate(p->channel, table.dcChannelsPerBoard, entry, ch);
                HwModul* m = GetModul(entry, {ch});
                if (m == nullptr) {
                    main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: hw module not found");
                    break;
                }
                auto s = std::make_shared<SignalAnalysis::DcSpeedSource>(ch);
                auto l = std::make_shared<DcListener>(s);
                l->channel = ch;
                m->AddDcListener(l);
                result = s;
                break;
            }
            case k2210::SpeedSourceAcSignal: {
                const auto* p = dynamic_cast<const k2210::SpeedSourceAcSignalParam*>(param);
                if (!p) break;
                BoardEntry* entry = nullptr;
                int ch = 0;
                locate(p->channel, table.acChannelsPerBoard, entry, ch);
                HwModul* m = GetModul(entry, {ch});
                if (m == nullptr) {
                    main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: hw module not found");
                    break;
                }
                auto s = std::make_shared<SignalAnalysis::AcSignalSpeedSource>(ch);
                if (!coefFolder_.empty()) s->SetCoefFolder(coefFolder_);
                auto l = std::make_shared<AcListener>(s);
                l->channel = ch;
                m->AddChannelListener(l);
                result = s;
                break;
            }
            case k2210::SpeedSourceTacho: {
                const auto* p = dynamic_cast<const k2210::SpeedSourceTachoParam*>(param);
                if (!p) break;
                HwModul* m = GetModul(table.BoardAt(p->board), {0});
                if (m == nullptr) {
                    main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: hw module not found");
                    break;
                }
                auto s = std::make_shared<SignalAnalysis::TachoSpeedSource>();
                m->AddPulseListener(std::make_shared<TachoListener>(s));
                result = s;
                break;
            }
            case k2210::SpeedSourceServer: {
                const auto* p = dynamic_cast<const k2210::SpeedSourceServerParam*>(param);
                if (!p) break;
                auto s = std::make_shared<SignalAnalysis::ValueSpeedSource>();
                serverSpeeds_[p->id] = s;
                result = s;
                break;
            }
            default:
                // Spectrum speed sources need the Talon and Pelto processors,
                // which this build does not have yet.
                main_log().Log(-1, L"MeasEngine::CreateSpeedSource: error uncompatible params");
                break;
        }
    } catch (...) {
        main_log().Log(-1, L"MeasEngine::CreateSpeedSource: unknown error");
    }
    main_log().Log(-1, result ? L"MeasEngine::CreateSpeedSource: created" : L"MeasEngine::CreateSpeedSource: not created");
    speedCache_.emplace_back(param->Clone(), result);
    return result;
}

std::shared_ptr<SignalAnalysis::TresholdGroup> MeasEngine::CreateTresholdGroup(int machineId) {
    main_log().Log(-1, L"MeasEngine::CreateTresholdGroup machine id %d", machineId);
    auto group = std::make_shared<SignalAnalysis::TresholdGroup>(machineId, false);
    for (DataProcessor* p : processors_) p->AddToTresholdGroup(group);
    return group;
}

bool MeasEngine::OpenTextOutputs(const std::wstring& folder) {
    for (auto& m : moduls_)
        if (!m->OpenTextOutputs(folder)) return false;
    return true;
}

bool MeasEngine::UsesTriggerOrRunup() const {
    for (auto& m : moduls_) {
        const BoardEntry* e = m->Entry();
        if (e && (e->runMode == 5 || e->working.trig == 2 || e->working.trig == 5)) return true;
    }
    return false;
}

bool MeasEngine::EndInitialisation(Texts& errors, OnlineInterfaceLink* online) {
    for (std::size_t i = 0; i < moduls_.size(); ++i) {
        BoardEntry* e = moduls_[i]->Entry();
        if (!e || !e->measPlace.speedSource) continue;
        main_log().Log(-1, L"MeasEngine::EndInitialisation: Creating speed source for modul %d...", static_cast<int>(i));
        auto s = CreateSpeedSource(e->measPlace.speedSource.get());
        moduls_[i]->SetSpeedSource(s);
        main_log().Log(-1, s ? L"MeasEngine::EndInitialisation: Speed source for modul %d created."
                             : L"MeasEngine::EndInitialisation: Speed source for modul %d not created.",
                       static_cast<int>(i));
    }
    // Threshold measurements: the processor follows its threshold buffer by id.
    for (DataProcessor* p : processors_) {
        const std::uint32_t id = p->GetCellSettings().thresholdId;
        if (id == 0) continue;
        if (k2210::DataBuffer* t = FindBufferById(id, true))
            main_log().Log(-1, L"Treshold: treshold buf(%p %u); buf(%p %u)", static_cast<const void*>(t),
                           t->GetCellNumber(), static_cast<const void*>(p->GetBuffer()), p->GetCellId());
        else
            main_log().Log(-1, L"Treshold error: buf(%u); could not find treshold id %d", p->GetCellId(),
                           static_cast<int>(id));
    }
    bool ok = true;
    // Indexing: creating a speed source may add a module.
    for (std::size_t i = 0; i < moduls_.size(); ++i)
        if (!moduls_[i]->EndInitialisation(online, errors, this)) {
            ok = false;
            break;
        }
    positionIndex_ = 0;
    std::sort(positions_.begin(), positions_.end());
    if (!multiplexer_ || positions_.size() < 2) {
        instrument().multiplexedRun = false;
    } else {
        instrument().multiplexedRun = true;
        for (auto& m : moduls_) m->SetMultiplexed(true);
    }
    return ok;
}

// ---------------------------------------------------------------- run control

bool MeasEngine::Start() {
    running_ = false;
    while (alive_) Sleep(10);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_->m_hThread, INFINITE);
        delete thread_;
        thread_ = nullptr;
    }
    alive_ = true;
    running_ = true;
    thread_ = AfxBeginThread(&MeasEngine::ThreadEntry, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (thread_ == nullptr) {
        alive_ = false;
        running_ = false;
        return false;
    }
    thread_->m_bAutoDelete = FALSE;
    thread_->ResumeThread();
    return alive_;
}

UINT MeasEngine::ThreadEntry(void* self) {
    auto* e = static_cast<MeasEngine*>(self);
    e->Run();
    e->alive_ = false;
    return 0;
}

bool MeasEngine::AnyRunMode() const {
    for (auto& m : moduls_)
        if (m->RunMode() != 0) return true;
    return false;
}

void MeasEngine::WaitForModulThreads() {
    for (CWinThread* t : modulThreads_)
        if (t) WaitForSingleObject(t->m_hThread, INFINITE);
    modulThreads_.clear();
}

void MeasEngine::Run() {
    positionIndex_ = 0;
    if (moduls_.empty()) running_ = false;
    int bias = 0;
    const std::uint64_t now = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    for (auto& m : moduls_) m->SetStartTime(now, bias);
    if (running_) StepMultiplexer();
    while (running_) {
        WaitForModulThreads();
        for (auto& m : moduls_) m->Finish();
        if (!instrument().multiplexedRun) {
            running_ = false;
            break;
        }
        main_log().SetDefaultLevel(999);
        bool wrapped = false;
        if (!NextPosition(positionIndex_, wrapped)) Stop(0, false);
        else StepMultiplexer();
    }
    main_log().SetDefaultLevel(0);
    Stop(0, false);
    FinishModuls();
}

void MeasEngine::FinishModuls() {
    WaitForModulThreads();
    for (auto& m : moduls_) m->Finish();
}

void MeasEngine::StepMultiplexer() {
    modulThreads_.clear();
    const int current = positions_.empty() ? 0 : positions_[positionIndex_ % positions_.size()];
    if (multiplexer_ && !positions_.empty()) {
        std::uint8_t flags[4] = {};
        if (instrument().groupCount == 1)
            for (auto& m : moduls_)
                if (m->Entry() && m->Entry()->position == current) {
                    m->Entry()->IcpFlags(flags);
                    break;
                }
        while (running_) {
            if (multiplexer_->SelectChannel(current, instrument().groupCount, flags)) break;
            instrument().multiplexerFailure = true;
            for (int i = 0; i < 50 && running_; ++i) Sleep(100);
        }
        instrument().multiplexerFailure = false;
    }
    const bool runModes = AnyRunMode();
    bool multiplexed = positions_.size() > 1;
    if (!runModes) {
        int withWork = 0;
        for (int p : positions_) {
            for (auto& m : moduls_)
                if (m->Entry() && m->Entry()->position == p && !m->AllFinishedWithData()) {
                    ++withWork;
                    break;
                }
        }
        multiplexed = withWork >= 2;
    }
    std::lock_guard order(runLock_);
    for (auto& m : moduls_) {
        if (!runModes && m->AllFinishedWithData()) continue;
        if (!running_) break;
        m->singlePosition = positions_.size() <= 1;
        if (m->Entry() && m->Entry()->position == current) {
            m->SetMultiplexed(multiplexed);
            if (paused_) m->Pause();
            if (CWinThread* t = m->StartModul()) modulThreads_.push_back(t);
        }
    }
}

bool MeasEngine::NextPosition(std::size_t& index, bool& wrapped) {
    wrapped = false;
    if (positions_.empty()) return false;
    auto advance = [&] {
        if (++index >= positions_.size()) {
            index = 0;
            wrapped = true;
        }
    };
    if (AnyRunMode()) {
        advance();
        return true;
    }
    const std::size_t start = index;
    for (;;) {
        advance();
        if (index == start) return false;
        for (auto& m : moduls_)
            if (m->Entry() && m->Entry()->position == positions_[index] && !m->AllFinishedWithData()) return true;
    }
}

void MeasEngine::Stop(int mode, bool keep) {
    std::lock_guard order(runLock_);
    running_ = false;
    for (auto& m : moduls_) m->Stop(mode != 0, keep);
    if (paused_ && !instrument().HasHardwareBoard().first) {
        paused_ = false;
        for (auto& m : moduls_) m->Resume();
    }
}

void MeasEngine::Pause() {
    if (instrument().HasHardwareBoard().first) return;
    paused_ = true;
    for (auto& m : moduls_) m->Pause();
}

void MeasEngine::Resume() {
    if (instrument().HasHardwareBoard().first) return;
    paused_ = false;
    for (auto& m : moduls_) m->Resume();
}

void MeasEngine::LockModuls() {
    for (auto& m : moduls_) m->DataLock().lock();
}

void MeasEngine::UnlockModuls() {
    for (auto& m : moduls_) m->DataLock().unlock();
}

void MeasEngine::RequestReadings() {
    for (auto& m : moduls_) m->RequestReading();
}
