#include "measure/online/online_interface.h"

#include <stdexcept>

#include "core/buffers/data_buffer.h"
#include "core/buffers/talon_value_tree.h"
#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "dsp/speed/speed_source.h"
#include "host/thread.h"
#include "measure/online/online_config.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_regulator.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"

// A processor seen as a cell's listener and as the source of its values.
struct OnlineInterface::Adapter final : IOnlineCellCmdListener, OnlineCellLink {
    DataProcessor* processor = nullptr;
    OnlineCell* cell = nullptr;
    void OnOneReadingButton() override { processor->OnOneReadingButton(); }
    void OnAllReadingsButton(std::uint32_t mask, std::uint64_t until) override {
        processor->OnAllReadingsButton(mask, until);
    }
    std::uint32_t IsAllReadingsActive() override { return processor->IsAllReadingsActive(); }
    Logger* GetLogger() override { return cell ? cell->GetLog() : nullptr; }
    void CheckSaving() override {
        if (cell) cell->CheckSaving();
    }
};

namespace {

void prepare(const std::wstring& projectName, bool dataLogger) {
    k2210::ensure_dir(regulator_dir());
    online_config().loadIds(regulators_cfg_path(projectName));
    main_log().Log(0, L"OnlineInterface: creating OnlineQueue, ProjectName: %s, DataLogger: %d",
                   CString(projectName.c_str()), dataLogger ? 1 : 0);
}

}  // namespace

OnlineInterface::OnlineInterface(const std::wstring& projectName, bool dataLogger) {
    prepare(projectName, dataLogger);
    queue_ = std::make_unique<OnlineQueue>(dataLogger);
}

OnlineInterface::OnlineInterface(const std::wstring& projectName, bool dataLogger, const std::wstring& queueFolder,
                                 const OnlineQueueSettings& settings) {
    prepare(projectName, dataLogger);
    queue_ = std::make_unique<OnlineQueue>(dataLogger, queueFolder, settings);
}

// The queue's users end first: the listeners with their client threads,
// then the cells with their regulators.
OnlineInterface::~OnlineInterface() {
    first_.reset();
    second_.reset();
    cells_.clear();
    adapters_.clear();
    cellMap_.clear();
    queue_.reset();
}

OnlineCell* OnlineInterface::AddCell(k2210::DataBuffer* buffer, IOnlineCellCmdListener* listener, const CString& name,
                                     const OnlineCellRecord& record, OnlineValueSource values) {
    if (buffer == nullptr) {
        main_log().Log(0, L"OnlineInterface: error data");
        return nullptr;
    }
    const int id = static_cast<int>(buffer->GetCellNumber());
    main_log().Log(0, L"OnlineInterface: creating cell %d", id);
    try {
        auto cell = std::make_unique<OnlineCell>(buffer, queue_.get(), listener, name, record, std::move(values));
        OnlineCell* raw = cell.get();
        cells_.push_back(std::move(cell));
        cellMap_[buffer->GetCellNumber()] = raw;
        main_log().Log(0, L"OnlineInterface: cell %d created", id);
        return raw;
    } catch (const std::exception& e) {
        main_log().Log(0, L"OnlineInterface: cell %d error: %hs %hs", id, e.what(), "");
        return nullptr;
    }
}

OnlineCellLink* OnlineInterface::CreateCell(k2210::DataBuffer* buffer, DataProcessor* processor, const CString& name) {
    auto adapter = std::make_unique<Adapter>();
    adapter->processor = processor;
    OnlineValueSource values;
    if (processor != nullptr) {
        values = [processor](std::vector<std::complex<double>>& out) {
            out.clear();
            for (const ResultValue& r : processor->Results()) out.emplace_back(r.re, r.im);
        };
    }
    OnlineCellRecord record;
    if (buffer != nullptr) record = online_cell_record(buffer->GetNode().payload.measurement);
    record.controlButtons = processor ? processor->GetCellSettings().controlButtons : 0;
    adapter->cell = AddCell(buffer, processor ? adapter.get() : nullptr, name, record, std::move(values));
    if (adapter->cell == nullptr) return nullptr;
    adapters_.push_back(std::move(adapter));
    return adapters_.back().get();
}

void OnlineInterface::CreateServers(unsigned retryMs) {
    const OnlineQueueCfg& c = online_config();
    while (true) {
        main_log().Log(0, L"OnlineInterface: creating OnlineServer");
        try {
            OnlineServerEndpoint e;
            e.bindAddress = c.bindAddress;
            e.allowedPeers = c.allowedPeers;
            e.port = static_cast<std::uint16_t>(c.firstPort);
            first_.reset();
            first_ = std::make_unique<OnlineServer>(e, queue_.get(), &cellMap_, this);
            e.port = static_cast<std::uint16_t>(c.secondPort);
            second_.reset();
            second_ = std::make_unique<OnlineServer>(e, queue_.get(), &cellMap_, this);
            main_log().Log(0, L"OnlineInterface: OnlineServer created");
            return;
        } catch (const std::exception&) {
            Sleep(retryMs);
        }
    }
}

std::uint16_t OnlineInterface::FirstPort() const { return first_ ? first_->Port() : 0; }
std::uint16_t OnlineInterface::SecondPort() const { return second_ ? second_->Port() : 0; }

template <class F>
void OnlineInterface::ForIds(const std::vector<std::uint32_t>& ids, F&& f) {
    for (std::uint32_t id : ids) {
        const auto it = cellMap_.find(id);
        if (it == cellMap_.end() || it->second == nullptr) continue;
        try {
            f(*it->second);
        } catch (const std::exception&) {
        }
    }
}

void OnlineInterface::OneReading(const std::vector<std::uint32_t>& ids) {
    if (ids.empty()) return OneReadingAll();
    ForIds(ids, [](OnlineCell& c) { c.OneReading(); });
}
void OnlineInterface::OneReadingAll() {
    for (auto& c : cells_) c->OneReading();
}
void OnlineInterface::OneReadingButton(const std::vector<std::uint32_t>& ids) {
    if (ids.empty()) return OneReadingButtonAll();
    ForIds(ids, [](OnlineCell& c) { c.OnOneReadingButton(); });
}
void OnlineInterface::OneReadingButtonAll() {
    for (auto& c : cells_) c->OnOneReadingButton();
}
void OnlineInterface::AllReadings(bool on, const std::vector<std::uint32_t>& ids, std::uint64_t until) {
    if (ids.empty()) return AllReadingsAll(on, until);
    ForIds(ids, [&](OnlineCell& c) { c.SetAllReadings(on, until); });
}
void OnlineInterface::AllReadingsAll(bool on, std::uint64_t until) {
    for (auto& c : cells_) c->SetAllReadings(on, until);
}
bool OnlineInterface::AllReadingsGet() {
    for (auto& c : cells_)
        if (c->IsAllReadingsOn()) return true;
    return false;
}
void OnlineInterface::Button(std::uint32_t mask, const std::vector<std::uint32_t>& ids, std::uint64_t until) {
    if (ids.empty()) return ButtonAll(mask, until);
    ForIds(ids, [&](OnlineCell& c) { c.OnButton(mask, until); });
}
void OnlineInterface::ButtonAll(std::uint32_t mask, std::uint64_t until) {
    for (auto& c : cells_) c->OnButton(mask, until);
}
int OnlineInterface::ButtonGet() {
    for (auto& c : cells_)
        if (c->GetActiveButtons() != 0) return 1;
    return 0;
}

void OnlineInterface::Speed(std::uint32_t id, double hz) {
    if (speedSources_ == nullptr) return;
    const auto it = speedSources_->find(static_cast<int>(id));
    if (it == speedSources_->end() || it->second == nullptr) return;
    try {
        it->second->SetValue(hz);
    } catch (const std::exception&) {
    }
}

void OnlineInterface::TalonSerialized(std::vector<std::uint8_t>& out) {
    out.clear();
    if (talonRoot_ == nullptr) return;
    k2210::StreamMem s;
    if (s.AttachVector(&out)) talonRoot_->WriteSerialized(s);
}

void OnlineInterface::TalonCopied(std::vector<std::uint8_t>& out) {
    out.clear();
    if (talonRoot_ == nullptr) return;
    std::vector<char> bytes;
    talonRoot_->WriteCopied(bytes);
    out.assign(bytes.begin(), bytes.end());
}

std::unique_ptr<OnlineInterface> make_online_interface_for_run(const std::wstring& projectName, bool dataLogger) {
    online_config().SetDefaults(online_cfg_path());
    // The engine build keeps "online.cfg" complete: every key with its value.
    if (engine_build()) online_config().Save(online_cfg_path());
    if (!online_config().IsEnabled()) return nullptr;
    main_log().Log(0, L"MeasEngine: registering OnlineInterface");
    return std::make_unique<OnlineInterface>(projectName, dataLogger);
}
