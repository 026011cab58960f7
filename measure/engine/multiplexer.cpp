#include "measure/engine/multiplexer.h"

#include <cstdio>

#include "platform/base/product_identity.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/shared_memory_block.h"

namespace {

std::string format_command(const char* format, int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

SerialPortSettings configured_settings() {
    const MultiplexerSettings& s = settings_records().multiplexer;
    SerialPortSettings settings;
    settings.port = s.port;
    settings.baud = s.baud;
    return settings;
}

}  // namespace

SerialMultiplexerLink::SerialMultiplexerLink(const SerialPortSettings& settings) {
    channel_.SetPort(kName, settings);
}

bool SerialMultiplexerLink::Reserve(bool log) { return channel_.Reserve(log, true, false); }

void SerialMultiplexerLink::Release(bool log) { channel_.Return(log); }

bool SerialMultiplexerLink::SendAck(const std::string& command, bool tolerant, bool log) {
    return channel_.SendExpectAck(command.data(), command.size(), log, log, tolerant);
}

Multiplexer::Multiplexer() : link_(std::make_unique<SerialMultiplexerLink>(configured_settings())) { OpenBlock(); }

Multiplexer::Multiplexer(std::unique_ptr<MultiplexerLink> link) : link_(std::move(link)) { OpenBlock(); }

Multiplexer::~Multiplexer() {
    // Readers see from the valid flag that the multiplexer is gone.
    if (block_) {
        block_->Close();
        block_->Invalidate();
        block_.reset();
    }
    link_.reset();
}

void Multiplexer::OpenBlock() {
    if (!engine_build()) return;
    auto block = std::make_unique<SharedMemoryBlock>(kBlockName);
    // Without a block the multiplexer works on and publishes nothing.
    if (!block->Create(kRecordSize)) return;
    block_ = std::move(block);
    Publish();
}

std::array<std::uint8_t, Multiplexer::kRecordSize> Multiplexer::RecordBytes() const {
    std::array<std::uint8_t, kRecordSize> r{};
    const std::int32_t fields[4] = {stateWord_, linkStatus_, linkError_, static_cast<std::int32_t>(position_)};
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < 4; ++i)
            r[4 * f + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[f]) >> (8 * i));
    return r;
}

void Multiplexer::Publish() {
    if (!block_ || !block_->EnsureWritable()) return;
    const auto bytes = RecordBytes();
    block_->Write(bytes.data(), kRecordSize);
}

bool Multiplexer::SelectChannel(int position, int boardsPerPosition, const std::uint8_t coupling[4]) {
    const bool wasInitialised = initialised_;
    const bool log = !wasInitialised;
    if (!link_ || !link_->Reserve(log)) {
        initialised_ = false;
    } else {
        bool ack = true;
        if (!initialised_) {
            ack = link_->SendAck("INIT;", false, log);
            if (ack) {
                initialised_ = true;
                // Every channel differs from the request, so all are sent below.
                for (int c = 0; c < 4; ++c) coupling_[c] = coupling[c] ? 0 : 1;
            }
        }
        if (ack) {
            const int p = position & 0xFF;
            ack = link_->SendAck(format_command("MPX:%x,%x;", p, (~p) & 0xFF), false, log);
            initialised_ = ack;
            if (ack && boardsPerPosition == 1) {
                for (int c = 0; c < 4 && initialised_; ++c) {
                    const std::uint8_t want = coupling[c] ? 1 : 0;
                    if ((coupling_[c] ? 1 : 0) == want) continue;
                    coupling_[c] = want;
                    // Power goes on only after AC coupling and off before DC coupling.
                    const char* first = want ? "ACDC:%d,0;" : "ICP:%d,0;";
                    const char* second = want ? "ICP:%d,1;" : "ACDC:%d,1;";
                    initialised_ = link_->SendAck(format_command(first, c, 0), true, log);
                    if (initialised_) initialised_ = link_->SendAck(format_command(second, c, 0), true, log);
                }
            }
        }
        link_->Release(!(wasInitialised && initialised_));
    }
    if (link_) {
        linkStatus_ = link_->Status();
        linkError_ = link_->Error();
    }
    if (initialised_) position_ = position;
    // Published after a failed switch too: the old position with the link's failure.
    Publish();
    return initialised_;
}

bool multiplexer_enabled() { return settings_records().multiplexer.port > 0; }

std::unique_ptr<Multiplexer> CreateMultiplexer() {
    if (!multiplexer_enabled()) return nullptr;
    return std::make_unique<Multiplexer>();
}
