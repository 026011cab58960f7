#include "platform/system/ports/access_arbiter.h"

#include <mutex>

#include "host/time.h"

namespace {
std::unique_ptr<AccessArbiter> g_arbiter;
}

void AccessArbiter::Create(PortFactory factory) {
    g_arbiter.reset();
    g_arbiter = std::make_unique<AccessArbiter>(std::move(factory));
}

void AccessArbiter::Destroy() { g_arbiter.reset(); }

AccessArbiter* AccessArbiter::Instance() { return g_arbiter.get(); }

AccessArbiter::AccessArbiter(PortFactory factory) : factory_(std::move(factory)) {}

AccessArbiter::~AccessArbiter() = default;

void AccessArbiter::SetTimings(int wait_ms, int step_ms, int pause_ms) {
    std::lock_guard lock(lock_);
    wait_ms_ = wait_ms;
    step_ms_ = step_ms > 0 ? step_ms : 1;
    pause_ms_ = pause_ms;
}

AccessArbiter::Entry& AccessArbiter::EntryOf(int port) {
    Entry& entry = entries_[port];
    if (!entry.port && factory_) entry.port = factory_(port);
    return entry;
}

SharedPort* AccessArbiter::Acquire(const CString& owner, int port, bool log_open, bool second_open,
                                   bool pause_after_open) {
    if (port < 0) return nullptr;
    int wait_ms, step_ms, pause_ms;
    {
        std::lock_guard lock(lock_);
        wait_ms = wait_ms_;
        step_ms = step_ms_;
        pause_ms = pause_ms_;
    }
    int remaining = wait_ms;
    CString last_holder;
    bool seen_holder = false;
    while (true) {
        SharedPort* taken = nullptr;
        SharedPort* busy = nullptr;
        {
            std::lock_guard lock(lock_);
            Entry& entry = EntryOf(port);
            if (!entry.port) return nullptr;  // no port object could be made
            if (entry.in_use) {
                // A change of holder means the port moves on: wait afresh.
                if (seen_holder && entry.owner != last_holder) remaining = wait_ms;
                last_holder = entry.owner;
                seen_holder = true;
                busy = entry.port.get();
            } else {
                entry.in_use = true;
                entry.owner = owner;
                taken = entry.port.get();
            }
        }
        if (taken != nullptr) {
            if (taken->IsOpen()) {
                taken->SetOwner(owner);
                return taken;
            }
            if (taken->Open(owner, port, log_open, second_open)) {
                if (pause_after_open) Sleep(static_cast<DWORD>(pause_ms));
                return taken;
            }
            std::lock_guard lock(lock_);
            EntryOf(port).in_use = false;
            return nullptr;
        }
        Sleep(static_cast<DWORD>(step_ms));
        remaining -= step_ms;
        if (remaining <= 0) {
            // Outside the lock, while the other owner still holds the port.
            busy->RestartPort(L"access error " + owner);
            return nullptr;
        }
    }
}

bool AccessArbiter::Release(SharedPort*& port, bool close) {
    if (port == nullptr) return true;
    bool result = true;
    if (close) result = port->Close();
    {
        std::lock_guard lock(lock_);
        for (auto& [number, entry] : entries_)
            if (entry.port.get() == port) entry.in_use = false;
    }
    port = nullptr;
    return result;
}
