// The online front of a measurement run: the packet queue, one online cell
// per taking-part measurement, the two TCP listeners, and the operations the
// listeners' clients call (buttons, readings, speeds, the Talon value tree).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "measure/online/online_cell.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_server.h"
#include "measure/processors/data_processor.h"

namespace k2210 {
class TalonValueNode;
}
namespace SignalAnalysis {
class ValueSpeedSource;
}

// The engine's externally fed speed sources by speed-source id.
using OnlineSpeedSources = std::map<int, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>;

class OnlineInterface final : public IOnlineServerCmdsListener, public OnlineInterfaceLink {
public:
    // Makes the regulator folder, loads the project's regulator groups and
    // makes the run's packet queue, which it hands to its cells and listeners.
    OnlineInterface(const std::wstring& projectName, bool dataLogger);
    // For tests: the queue in `queueFolder` with these sizes.
    OnlineInterface(const std::wstring& projectName, bool dataLogger, const std::wstring& queueFolder,
                    const OnlineQueueSettings& settings);
    ~OnlineInterface() override;

    OnlineCell* AddCell(k2210::DataBuffer* buffer, IOnlineCellCmdListener* listener, const CString& name,
                        const OnlineCellRecord& record = OnlineCellRecord(), OnlineValueSource values = {});
    // The engine's end of initialisation: one cell per taking-part processor.
    OnlineCellLink* CreateCell(k2210::DataBuffer* buffer, DataProcessor* processor, const CString& name) override;
    void SetSpeedSources(const OnlineSpeedSources* sources) { speedSources_ = sources; }
    void SetTalonRoot(k2210::TalonValueNode* root) { talonRoot_ = root; }
    // Opens both listeners, retrying every `retryMs` until both are open.
    void CreateServers(unsigned retryMs = 5000);
    // The listeners' ports (after CreateServers; a configured port 0 takes a free one).
    std::uint16_t FirstPort() const;
    std::uint16_t SecondPort() const;

    void OneReading(const std::vector<std::uint32_t>& ids) override;
    void OneReadingAll() override;
    void OneReadingButton(const std::vector<std::uint32_t>& ids) override;
    void OneReadingButtonAll() override;
    void AllReadings(bool on, const std::vector<std::uint32_t>& ids, std::uint64_t until) override;
    void AllReadingsAll(bool on, std::uint64_t until) override;
    bool AllReadingsGet() override;
    void Button(std::uint32_t mask, const std::vector<std::uint32_t>& ids, std::uint64_t until) override;
    void ButtonAll(std::uint32_t mask, std::uint64_t until) override;
    int ButtonGet() override;
    void Speed(std::uint32_t id, double hz) override;
    void TalonSerialized(std::vector<std::uint8_t>& out) override;
    void TalonCopied(std::vector<std::uint8_t>& out) override;

    const std::vector<std::unique_ptr<OnlineCell>>& Cells() const { return cells_; }
    OnlineQueue& Queue() { return *queue_; }

private:
    struct Adapter;
    template <class F>
    void ForIds(const std::vector<std::uint32_t>& ids, F&& f);

    std::unique_ptr<OnlineQueue> queue_;
    std::vector<std::unique_ptr<OnlineCell>> cells_;
    std::vector<std::unique_ptr<Adapter>> adapters_;
    OnlineCellMap cellMap_;
    std::unique_ptr<OnlineServer> first_;
    std::unique_ptr<OnlineServer> second_;
    const OnlineSpeedSources* speedSources_ = nullptr;
    k2210::TalonValueNode* talonRoot_ = nullptr;
};

// The engine's online side for one run: loads "online.cfg" and, when it asks
// for it, makes the interface. Null when online monitoring is off.
std::unique_ptr<OnlineInterface> make_online_interface_for_run(const std::wstring& projectName, bool dataLogger);
