#include "measure/engine/meas_engine.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/interval_timer.h"
#include "core/buffers/talon_buffer.h"
#include "core/buffers/talon_value_tree.h"
#include "core/defs/value_history.h"
#include "core/files/file_time.h"
#include "core/json/json_helpers.h"
#include "core/talon/talon_script.h"
#include "core/text/encoding.h"
#include "dsp/averaging_backups.h"
#include "dsp/peak_search.h"
#include "dsp/speed/speed_source.h"
#include "dsp/speed/threshold_group.h"
#include "host/codepage.h"
#include "host/time.h"
#include "measure/instrument/run_preparation.h"
#include "measure/engine/speed_source_build.h"
#include "measure/online/online_interface.h"
#include "measure/processors/processor_pelto.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_talon.h"
#include "measure/sources/nodra/nodra_pool_holder.h"
#include "measure/station/temperature_board.h"
#include "measure/station/online_io_board.h"
#include "measure/station/online_relay.h"
#include "measure/station/system_relay.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/paths/trend_folder_name.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

CString with_source(const wchar_t* text, int line) {
    CString s;
    s.Format(L"%s, file: %s, line: %d", text, L"MeasEngine", line);
    return s;
}

// A buffer passed over by the threshold look-ups and refused as a manual entry.
bool is_active(const k2210::DataBuffer* b) { return (b->GetNodeState() & 1) != 0; }

// The measurement's name for the log.
CString name_text(const k2210::DataBuffer* b) {
    if (b == nullptr) return CString();
    return k2210::from_codepage(b->GetNode().name, b->GetNode().nameCodePage);
}

// The compact JSON text of a speed-source parameter ("type" names the kind).
CString speed_source_json(const k2210::SpeedSourceParam* param) {
    Json::Value v;
    k2210::write_speed_source_json(v, param);
    std::string text;
    k2210::json_to_text(v, text);
    return k2210::from_codepage(text.c_str(), 0);
}

// What the I/O boards read of a measurement once per cycle: its valid flag,
// status word and the magnitude of its first value.
LoopSource measurement_reader(k2210::DataBuffer* buffer, DataProcessor* processor) {
    return [buffer, processor]() {
        LoopReading r;
        std::lock_guard g(buffer->GetLock());
        r.valid = buffer->HasValue();
        r.status = buffer->GetHeader().GetStatus();
        const std::vector<ResultValue>& results = processor->Results();
        if (!results.empty()) {
            r.hasValue = true;
            r.value = std::hypot(results[0].re, results[0].im);
        } else if (const double* data = buffer->GetData(); data != nullptr && buffer->GetValueCount() > 0) {
            // Without online cells the processor keeps no result copy: a
            // buffer of plain values gives its first one.
            r.hasValue = true;
            r.value = std::fabs(data[0]);
        }
        return r;
    };
}

}  // namespace

MeasEngine::MeasEngine() { instrument().multiplexedRun = false; }

MeasEngine::~MeasEngine() {
    Close();
    loopsLog_.reset();
    speedCache_.clear();
    serverSpeeds_.clear();
    talonRoot_.reset();
    context_.reset();
    multiplexer_.reset();
}

bool MeasEngine::Open(Texts& errors, const CString& name) {
    buffers_.clear();
    processors_.clear();
    thresholdIds_.clear();
    Close();
    context_ = std::make_shared<RunContext>();
    context_->defaultName = name;
    k2210::save_trigger().Setup(false, 0, 0, false);
    k2210::run_start_time().Clear();
    RunPreparation(instrument()).UpdateBoards();
    if (instrument().AnyTachoPprInvalid()) {
        errors.push_back(k2210::messages_texts().TachoPulsesPerRotationInvalidValue);
        return false;
    }
    // The engine build's I/O boards first, then the temperature board.
    if (engine_build()) CreateOnlineBoards();
    // Temperature board: one per run, kept until the next open.
    temperatureBoard_ = CreateTemperatureBoardLogger();
    multiplexer_.reset();
    if (instrument().HasHardwareBoard().first) multiplexer_ = CreateMultiplexer();
    purge_backups(std::wstring(name.GetString()));
    return true;
}

bool MeasEngine::Open(Texts& errors, const CString& name,
                      std::shared_ptr<const std::map<std::uint32_t, CString>> names) {
    if (!Open(errors, name)) return false;
    if (names) context_->names = *names;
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
    // Temperature board: stopped with the run, the object stays.
    StopTemperatureBoardLogger(temperatureBoard_.get());
    // The buffers outlive the run: none may keep pointing into it.
    for (k2210::DataBuffer* b : buffers_) {
        b->SetAlarmSet(nullptr);
        b->LinkSource(nullptr);
    }
    buffers_.clear();
    thresholdIds_.clear();
    processors_.clear();
    // The boards' workers read the processors' results: they end first.
    for (auto& b : ioBoards_) b->StopThread();
    for (auto& m : moduls_) m->ClearProcessors();
    moduls_.clear();
    modulThreads_.clear();
    DeleteIoBoards();
    multiplexer_.reset();
    instrument().multiplexerFailure = false;
    instrument().multiplexedRun = false;
    positions_.clear();
    shared_record_folder().Empty();
    k2210::set_trend_folder_name(std::wstring());
    main_log().Log(-1, L"MeasEngine close end");
}

bool MeasEngine::AddMeas(k2210::DataBuffer* buffer, std::int32_t* status, Texts& errors,
                         const CellReadingSettings* cell) {
    Texts warnings;
    return AddMeas(buffer, status, errors, warnings, cell);
}

bool MeasEngine::AddMeas(k2210::DataBuffer* buffer, std::int32_t* status, Texts& errors, Texts& warnings,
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
    if (cell && cell->thresholdId != 0) thresholdIds_[buffer] = cell->thresholdId;
    if (buffer->GetMeasRecord().valid == 0) {
        main_log().Log(-1, L"meas %s not valid", context_ ? context_->NameOf(buffer->GetCellNumber()) : CString());
        if (std::unique_ptr<DataProcessor> p = CreateProcessor(buffer)) p->NotifyInvalidMeas(buffer, context_);
        buffer->Clear();
        return true;
    }
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    if (def.IsManualEntry() || def.type == k2210::DataTypeIrCamera || def.type == k2210::DataTypePicture) {
        // Entered by hand or taken as pictures: nothing to measure, unless
        // the buffer is in use elsewhere.
        if (is_active(buffer)) {
            st = BUFFER_ERROR_UNKNOWN;
            buffer->Clear();
            return false;
        }
        return true;
    }
    buffer->Clear();
    if (buffer->IsBinary()) return AddBinaryMeas(buffer, st, errors, cell);
    std::unique_ptr<DataProcessor> p = MakeDataProcessor(buffer, st, errors, cell, &warnings);
    if (!p) return false;
    DataProcessor* raw = p.get();
    if (!AttachToModul(p, st, errors)) return false;
    BindToIoBoards(buffer, raw);
    processors_.push_back(raw);
    return true;
}

bool MeasEngine::AddBinaryMeas(k2210::DataBuffer* buffer, std::int32_t& status, Texts& errors,
                               const CellReadingSettings* cell) {
    // Inputs 0-3 are the first board's, the others the second's.
    OnlineIoBoard* board = buffer->GetDefinition().params.binary.channel < 4 ? firstBoard_ : secondBoard_;
    if (board == nullptr) return true;  // accepted, nothing measures it
    return board->AddBinaryMeasurement(buffer, status, errors, cell ? cell->controlButtons : 0,
                                       cell ? cell->isCondition : false);
}

void MeasEngine::BindToIoBoards(k2210::DataBuffer* buffer, DataProcessor* processor) {
    if (ioBoards_.empty() || buffer == nullptr || processor == nullptr) return;
    const LoopSource reader = measurement_reader(buffer, processor);
    for (auto& b : ioBoards_) b->BindMeasurement(buffer, static_cast<std::int32_t>(buffer->GetCellNumber()), reader);
}

void MeasEngine::CreateOnlineBoards() {
    DeleteIoBoards();
    const CString file(app_settings().CurrentPath().c_str());
    SerialPortSettings firstPort;
    firstPort.Load(L"ONLINE BOARD", file);
    if (firstPort.port < 0) return;
    OnlineIoBoardSettings firstSettings;
    firstSettings.Load(L"ONLINE BOARD", file);
    SerialPortSettings secondPort;
    secondPort.Load(L"ONLINE BOARD 2", file);
    if (secondPort.port < 0 || secondPort.port == firstPort.port) {
        auto board = make_online_io_board();
        board->Init(0, firstPort, firstSettings);
        firstBoard_ = secondBoard_ = board.get();
        ioBoards_.push_back(std::move(board));
        return;
    }
    OnlineIoBoardSettings secondSettings = firstSettings;
    secondSettings.Load(L"ONLINE BOARD 2", file);
    auto first = make_online_io_board();
    first->Init(1, firstPort, firstSettings);
    auto second = make_online_io_board();
    second->Init(2, secondPort, secondSettings);
    firstBoard_ = first.get();
    secondBoard_ = second.get();
    ioBoards_.push_back(std::move(first));
    ioBoards_.push_back(std::move(second));
}

void MeasEngine::DeleteIoBoards() {
    for (auto& b : ioBoards_) b->StopThread();
    ioBoards_.clear();
    firstBoard_ = secondBoard_ = nullptr;
}

bool MeasEngine::SetRelays(const std::vector<k2210::ReferenceInfo>& relays) {
    return firstBoard_ != nullptr && firstBoard_->AddRelays(relays);
}

bool MeasEngine::SetLoops(const std::vector<k2210::LoopOutputRecord>& loops) {
    if (secondBoard_ == nullptr) return false;
    const LogSettings& log = settings_records().log;
    if (!loops.empty() && log.logLoops && !loopsLog_) {
        loopsLog_ = std::make_unique<Logger>();
        loopsLog_->Open(CString(join_path(app_paths().log_dir, L"loops.log").c_str()), log.logLoopsLines,
                        log.logLoopsFiles, 0, CStringA("loops"));
    }
    return secondBoard_->AddLoops(loops, loopsLog_.get());
}

void MeasEngine::SetStartTime(std::uint64_t time, std::int32_t bias) {
    for (auto& m : moduls_) m->SetStartTime(time, bias);
    for (auto& b : ioBoards_) b->SetStartTime(time, bias);
}

void MeasEngine::StartIoBoards() {
    for (auto& b : ioBoards_) b->StartThread();
}

void MeasEngine::WaitForIoBoards() {
    for (auto& b : ioBoards_)
        while (b->Running()) Sleep(10);
}

std::unique_ptr<DataProcessor> MeasEngine::CreateProcessor(const k2210::DataBuffer* buffer) {
    if (processorMaker_)
        if (std::unique_ptr<DataProcessor> p = processorMaker_(buffer)) return p;
    return CreateDataProcessor(buffer, false);
}

std::unique_ptr<DataProcessor> MeasEngine::MakeDataProcessor(k2210::DataBuffer* buffer, std::int32_t& status,
                                                             Texts& errors, const CellReadingSettings* cell,
                                                             Texts* warnings) {
    status = BUFFER_ERROR_UNKNOWN;
    if (buffer == nullptr) {
        errors.push_back(with_source(L"null buffer", 868));
        return nullptr;
    }
    std::unique_ptr<DataProcessor> p = CreateProcessor(buffer);
    if (!p) {
        status = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        errors.push_back(k2210::messages_texts().UnknownDataType);
        return nullptr;
    }
    p->SetInstrument(&instrument(), &instrument_globals());
    if (cell) p->SetCellSettings(*cell);
    Texts local;
    if (!p->Init(buffer, processors_, status, errors, warnings ? *warnings : local,
                 context_ ? context_ : std::make_shared<RunContext>()))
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
        errors.push_back(k2210::messages_texts().TachoPulsesPerRotationInvalidValue);
        return false;
    }
    auto m = std::make_unique<HwModul>();
    m->SetEngine(this);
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
    m->SetEngine(this);
    m->SetSourceMaker(maker_);
    m->SetCoefFolder(coefFolder_);
    std::int32_t status = 0;
    Texts errors;
    if (!m->Init(entry, identity.first, identity.second, status, errors)) {
        main_log().Log(0, L"MeasEngine::GetModul: Error while initializing hw modul %s",
                       k2210::format_settings_check_error(&status));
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
        if (skipActive && is_active(b)) continue;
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
    if (param == nullptr || param->GetKind() == k2210::SpeedSourceCommon) return nullptr;
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource: %s", speed_source_json(param));
    for (auto& [cached, source] : speedCache_)
        if (cached && cached->IsSame(*param)) {
            main_log().Log(-1, L"MeasEngine::CreateSpeedSource: already created");
            return source;
        }
    std::shared_ptr<SignalAnalysis::SpeedSource> result;
    try {
        result = build_listed_speed_source(*this, *param);
    } catch (...) {
        main_log().Log(-1, L"MeasEngine::CreateSpeedSource: unknown error");
    }
    main_log().Log(-1, result ? L"MeasEngine::CreateSpeedSource: created" : L"MeasEngine::CreateSpeedSource: not created");
    speedCache_.emplace_back(param->Clone(), result);
    return result;
}

DataProcessorSpec* MeasEngine::GetDataProcessorForSpectrumSpeedSource(int acChannel) {
    const int perBoard = instrument().acChannelsPerBoard;
    const int index = perBoard > 0 && acChannel >= 0 ? acChannel / perBoard : -1;
    const int channel = perBoard > 0 && acChannel >= 0 ? acChannel % perBoard : 0;
    main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: acChannel = %d, addr = %d", acChannel,
                   index);
    HwModul* m = GetModul(instrument().BoardAt(index), {channel});
    if (m == nullptr) {
        main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: hw module not found");
        return nullptr;
    }
    // A monitoring point's velocity spectrum on the channel serves at once;
    // one on another channel lends its settings. A Pelto's own spectrum
    // serves next, the same way.
    DataProcessorSpec* otherTalon = nullptr;
    DataProcessorSpec* samePelto = nullptr;
    DataProcessorSpec* otherPelto = nullptr;
    auto on_channel = [acChannel](const DataProcessorSpec* spec) {
        const std::uint8_t* ch = spec->GetBuffer()->GetDefinition().GetChannel(0);
        return ch != nullptr && *ch == acChannel;
    };
    for (DataProcessor* p : processors_) {
        if (auto* talon = dynamic_cast<DataProcessorTalon*>(p)) {
            DataProcessorSpec* spec = talon->VelocitySpectrumProcessor();
            if (spec == nullptr || spec->GetBuffer() == nullptr) continue;
            if (on_channel(spec)) {
                main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on talon point found");
                return spec;
            }
            otherTalon = spec;
        } else if (auto* pelto = dynamic_cast<DataProcessorPelto*>(p)) {
            DataProcessorSpec* spec = pelto->SpectrumProcessor();
            if (spec == nullptr || spec->GetBuffer() == nullptr) continue;
            (on_channel(spec) ? samePelto : otherPelto) = spec;
        }
    }
    k2210::DataCellTypeParam def = k2210::default_definition;
    if (otherTalon != nullptr) {
        main_log().Log(-1,
                       L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other talon point found");
        def = otherTalon->GetBuffer()->GetDefinition();
    } else if (samePelto != nullptr) {
        main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on pelto found");
        return samePelto;
    } else if (otherPelto != nullptr) {
        main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other pelto found");
        def = otherPelto->GetBuffer()->GetDefinition();
    } else {
        main_log().Log(-1,
                       L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel not found, default will be used");
        def.type = k2210::DataTypeSpec;
        def.subtype = 0;
        def.ResetParamBlock(k2210::DataTypeSpec);
    }
    def.params.spec.channel = static_cast<std::uint8_t>(acChannel & 0xFF);
    std::int32_t status = 0;
    Texts errors;
    k2210::DataBuffer* buffer = m->GetDependencyProcessor(*this, def, status, errors);
    if (buffer == nullptr) {
        CString joined;
        for (const CString& e : errors) {
            if (!joined.IsEmpty()) joined += L" ";
            joined += e;
        }
        main_log().Log(-1,
                       L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: cannot create data buffer err code = "
                       L"%d, %s",
                       status, joined);
        return nullptr;
    }
    auto* spec = dynamic_cast<DataProcessorSpec*>(m->FindProcessor(buffer));
    if (spec == nullptr)
        main_log().Log(-1, L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: cannot create dp");
    return spec;
}

std::shared_ptr<SignalAnalysis::TresholdGroup> MeasEngine::CreateTresholdGroup(int machineId) {
    main_log().Log(-1, L"MeasEngine::CreateTresholdGroup machine id %d", machineId);
    auto group = std::make_shared<SignalAnalysis::TresholdGroup>(machineId, false);
    for (DataProcessor* p : processors_)
        if (ProcessorGroupMember* member = group_member(p)) member->AddToTresholdGroup(group);
    return group;
}

std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> MeasEngine::CreateSpeedDetectionGroup(int machineId,
                                                                                         int position) {
    main_log().Log(-1, L"MeasEngine::CreateSpeedDetectionGroup machine id %d, multiplex %d", machineId, position);
    auto group = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(machineId, false);
    for (DataProcessor* p : processors_) {
        ProcessorGroupMember* member = group_member(p);
        if (member && p->GetBoard() && p->GetBoard()->position == position)
            member->AddToSpeedDetectionGroup(group);
    }
    return group;
}

bool MeasEngine::SetTalonTree(const k2210::TalonTreeItem* description) {
    talonRoot_ = description != nullptr ? CreateTalonValueNode(*description) : nullptr;
    return true;
}

std::shared_ptr<k2210::TalonValueNode> MeasEngine::CreateTalonValueNode(const k2210::TalonTreeItem& description) {
    const CString name = host::from_utf8(description.name).c_str();
    if (description.point) {
        auto* buffer = dynamic_cast<k2210::DataBufferTalon*>(
            FindBufferById(static_cast<std::uint32_t>(description.id), false));
        if (buffer == nullptr) {
            main_log().Log(-1, L"MeasEngine::CreateTalonValueNode: error point node id = %d, name = %s cannot be "
                               L"created (nul buf)",
                           description.id, name);
            return nullptr;
        }
        main_log().Log(-1, L"MeasEngine::CreateTalonValueNode: point node id = %d, name = %s created", description.id,
                       name);
        return std::make_shared<k2210::TalonValuePointNode>(buffer);
    }
    auto parent = std::make_shared<k2210::TalonValueParentNode>(description.id);
    for (const k2210::TalonTreeItem& child : description.children)
        if (std::shared_ptr<k2210::TalonValueNode> node = CreateTalonValueNode(child)) parent->AddChild(node);
    main_log().Log(-1, L"MeasEngine::CreateTalonValueNode: parent node id = %d, name = %s created", description.id,
                   name);
    return parent;
}

bool MeasEngine::OpenTextOutputs(const std::wstring& folder) {
    for (auto& m : moduls_)
        if (!m->OpenTextOutputs(folder)) return false;
    return true;
}

bool MeasEngine::UsesTriggerOrRunup() const {
    for (auto& m : moduls_) {
        const BoardEntry* e = m->Entry();
        if (e && (e->runMode == kRunModeRequested || e->working.trig == 2 || e->working.trig == 5))
            return true;
    }
    return false;
}

bool MeasEngine::HasManualTrigger() const {
    for (auto& m : moduls_) {
        const BoardEntry* e = m->Entry();
        if (e && (e->working.trig == 2 || e->working.trig == 5)) return true;
    }
    return false;
}

void MeasEngine::BindTreshold(k2210::DataBuffer* buffer) {
    const auto it = thresholdIds_.find(buffer);
    if (it == thresholdIds_.end() || it->second == 0) return;
    if (k2210::DataBuffer* t = FindBufferById(it->second, true)) {
        buffer->SetAlarmSet(t);
        main_log().Log(-1, L"Treshold: treshold buf(%p %s); buf(%p %s)", static_cast<const void*>(t), name_text(t),
                       static_cast<const void*>(buffer), name_text(buffer));
    } else {
        main_log().Log(-1, L"Treshold error: buf(%s); could not find treshold id %d", name_text(buffer),
                       static_cast<int>(it->second));
    }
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
    for (k2210::DataBuffer* b : buffers_)
        if (!k2210::is_wrapper_type(b->GetDefinition().type)) BindTreshold(b);
    bool ok = true;
    // Indexing: creating a speed source may add a module.
    for (std::size_t i = 0; i < moduls_.size(); ++i)
        if (!moduls_[i]->EndInitialisation(online, errors, this)) {
            ok = false;
            break;
        }
    // Temperature board: its holder stands for the DC channel on every module of its board.
    int tempBoard = 0, tempChannel = 0;
    if (temperatureBoard_ &&
        temperature_channel_place(temperatureBoard_->GetDcChannel(), instrument().dcChannelsPerBoard, tempBoard,
                                  tempChannel) &&
        tempBoard < static_cast<int>(instrument().boards.size()))
        for (std::size_t i = 0; i < moduls_.size(); ++i)
            if (moduls_[i]->Entry() == &instrument().boards[tempBoard]) {
                main_log().Log(0, L"Setting temperature board as dc source / modul = %d / ch = %d",
                               static_cast<int>(i), tempChannel);
                moduls_[i]->SetTemperatureSource(tempChannel, temperatureBoard_->GetTemperatureHolder());
            }
    if (!ioBoards_.empty()) {
        auto* interface = dynamic_cast<OnlineInterface*>(online);
        const std::vector<std::shared_ptr<InstrumentStatus>> statuses = GetModulStatuses();
        for (auto& b : ioBoards_) b->EndInitialisation(interface, context_.get(), statuses);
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
    // A networked unit's board finds its unit through the pool: it must run.
    for (auto& m : moduls_) {
        const auto identity = m->Source() ? m->Source()->SourceIdentity() : std::pair<bool, std::uint32_t>{false, 0};
        if (identity.first && identity.second != 0) {
            NodraPoolHolder::Of(instrument()).EnableNodraPool(true);
            break;
        }
    }
    running_ = false;
    while (alive_) Sleep(10);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_->m_hThread, INFINITE);
        delete thread_;
        thread_ = nullptr;
    }
    // Temperature board: asks from the start of the run.
    if (temperatureBoard_) temperatureBoard_->Start();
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

bool MeasEngine::VisitsEveryPosition() const {
    // Boards of a run mode, or I/O boards alone.
    if (firstBoard_ != nullptr && moduls_.empty()) return true;
    for (auto& m : moduls_)
        if (m->RunMode() != kRunModeUntilDone) return true;
    return false;
}

void MeasEngine::WaitForModulThreads() {
    for (CWinThread* t : modulThreads_)
        if (t) WaitForSingleObject(t->m_hThread, INFINITE);
    modulThreads_.clear();
}

void MeasEngine::Run() {
    positionIndex_ = 0;
    if (moduls_.empty() && ioBoards_.empty()) running_ = false;
    int bias = 0;
    const std::uint64_t now = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    SetStartTime(now, bias);
    if (running_) StepMultiplexer();
    if (running_) StartIoBoards();
    while (running_) {
        WaitForModulThreads();
        for (auto& m : moduls_) m->Finish();
        if (!instrument().multiplexedRun) {
            // The boards run until the run is stopped.
            WaitForIoBoards();
            running_ = false;
            break;
        }
        main_log().SetDefaultLevel(999);
        bool wrapped = false;
        if (!NextPosition(positionIndex_, wrapped)) {
            Stop(0, false);
        } else {
            if (wrapped)
                for (auto& b : ioBoards_) b->SetRestartFlag();
            StepMultiplexer();
        }
    }
    main_log().SetDefaultLevel(0);
    Stop(0, false);
    FinishModuls();
    WaitForIoBoards();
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
    const bool runModes = VisitsEveryPosition();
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
    if (VisitsEveryPosition()) {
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
    for (auto& b : ioBoards_) b->RequestStop();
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
    for (auto& b : ioBoards_) b->CycleLock().lock();
}

void MeasEngine::UnlockModuls() {
    for (auto& m : moduls_) m->DataLock().unlock();
    for (auto& b : ioBoards_) b->CycleLock().unlock();
}

void MeasEngine::RequestReadings() {
    for (auto& m : moduls_) m->RequestReading();
    for (auto& b : ioBoards_) b->SetRestartFlag();
}
