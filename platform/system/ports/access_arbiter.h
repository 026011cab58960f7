// Shared serial ports handed to one owner at a time.
//
// The arbiter keeps one port object per port number, made on first use by
// the factory given at creation (the serial port class of the online
// monitoring), and lends it to one owner at a time. A client that finds the
// port busy waits; when one owner keeps it for the whole wait, the client
// restarts the port and gets nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "host/cstring.h"
#include "host/sync.h"

// What the arbiter needs of a serial port object.
class SharedPort {
public:
    virtual ~SharedPort() = default;
    virtual bool Open(const CString& owner, int port, bool log_open, bool second_open) = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int PortNumber() const = 0;
    virtual void SetOwner(const CString& owner) = 0;
    virtual void RestartPort(const CString& reason) = 0;
};

class AccessArbiter {
public:
    using PortFactory = std::function<std::unique_ptr<SharedPort>(int port)>;

    static constexpr int kWaitMs = 6000;
    static constexpr int kStepMs = 100;
    static constexpr int kPauseAfterOpenMs = 1000;

    // Makes the global instance, destroying an older one first.
    static void Create(PortFactory factory);
    // Destroys the instance with its port objects (which close open ports).
    static void Destroy();
    static AccessArbiter* Instance();

    explicit AccessArbiter(PortFactory factory);
    ~AccessArbiter();
    AccessArbiter(const AccessArbiter&) = delete;
    AccessArbiter& operator=(const AccessArbiter&) = delete;

    // The port object, or null for a negative number, a failed open or a wait
    // that ran out.
    SharedPort* Acquire(const CString& owner, int port, bool log_open, bool second_open, bool pause_after_open);
    // Frees the port (closing it first when asked) and sets the pointer to
    // null. The close result, or true.
    bool Release(SharedPort*& port, bool close);

    // Shorter waits for tests; the defaults are the constants above.
    void SetTimings(int wait_ms, int step_ms, int pause_ms);

private:
    struct Entry {
        bool in_use = false;
        CString owner;
        std::unique_ptr<SharedPort> port;
    };
    // The caller holds the lock.
    Entry& EntryOf(int port);

    PortFactory factory_;
    CCriticalSection lock_;
    std::map<int, Entry> entries_;
    int wait_ms_ = kWaitMs;
    int step_ms_ = kStepMs;
    int pause_ms_ = kPauseAfterOpenMs;
};
