#include "measure/sources/nodra/nodra_pool_holder.h"

#include <string>
#include <utility>
#include <vector>

#include "host/codepage.h"
#include "platform/settings/instrument_globals.h"

namespace {
std::vector<std::string> command_words(const std::wstring& command) {
    std::vector<std::string> words;
    std::string word;
    for (char c : host::to_utf8(command)) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}
}  // namespace

NodraPoolHolder& NodraPoolHolder::Of(Instrument& table) {
    if (auto* holder = dynamic_cast<NodraPoolHolder*>(table.Resource())) return *holder;
    auto holder = std::make_unique<NodraPoolHolder>();
    NodraPoolHolder& made = *holder;
    table.SetResource(std::move(holder));
    return made;
}

void NodraPoolHolder::EnableNodraPool(bool on) {
    if (!on) return;
    if (!pool_) {
        const InstrumentGlobals& g = instrument_globals();
        NodraPoolOptions options = nodraPoolTimings;
        options.discoveryPort = static_cast<std::uint16_t>(g.nodraDiscoveryPort);
        options.hotspotInterface = g.nodraHotspotInterface.c_str();
        options.hotspotCommand = command_words(g.nodraHotspotCommand);
        pool_ = std::make_unique<NodraPool>(std::move(options));
    }
    pool_->Start();
}

void NodraPoolHolder::StopNodraPool() {
    if (pool_) pool_->Stop();
}

void NodraPoolHolder::ReleaseNodraPoolIfUnused(const Instrument& table) {
    if (pool_ && !table.HasNetworkedBoard()) pool_->Stop();
}

bool NodraPoolHolder::GetNodraDevice(std::uint32_t serial, NodraUnitRecord& record, std::int32_t& status) {
    if (!pool_) {
        record.Clear();
        status = NodraPool::kStateStopped;
        return false;
    }
    return pool_->FindUnit(serial, record, status);
}

void NodraPoolHolder::ResetNodraDevice(std::uint32_t serial) {
    if (pool_) pool_->ResetUnit(serial);
}

void NodraPoolHolder::RemoveNodraDevice(std::uint32_t serial) {
    if (pool_) pool_->ReleaseUnit(serial);
}

void NodraPoolHolder::DeleteNodraPool() { pool_.reset(); }
