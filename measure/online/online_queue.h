// The one packet queue of online monitoring: saved reading records packed
// into packets held in memory or in files of the queue folder, handed to a
// client one packet at a time and deleted when the client acknowledges it.
// The online interface owns it and hands it to its cells and listeners,
// which all end before it.
// File packets survive a restart and are queued again, renumbered from 0.
// All packet objects exist from the start; when none is free a record is
// dropped and the next take reports the loss.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "measure/online/raw_file.h"
#include "platform/threads/task.h"

class OnlineQueuePacket {
public:
    virtual ~OnlineQueuePacket() = default;
    virtual bool IsMem() const = 0;
    virtual bool Open(std::uint32_t maxSize) = 0;
    // The record's length when written, 0 when refused (full), -1 on failure.
    virtual std::int64_t Write(const std::uint8_t* data, std::uint32_t n) = 0;
    // False when reading failed; an empty out buffer means nothing was read.
    virtual bool Read(std::vector<std::uint8_t>& out) = 0;
    virtual void Clear() = 0;
    virtual std::uint64_t Size() const = 0;
    virtual void SetSize(std::uint64_t n) = 0;

    const CString& Name() const { return name_; }
    void SetName(const CString& name) { name_ = name; }

protected:
    CString name_;
};

class OnlineQueuePacketMem final : public OnlineQueuePacket {
public:
    bool IsMem() const override { return true; }
    bool Open(std::uint32_t maxSize) override;
    std::int64_t Write(const std::uint8_t* data, std::uint32_t n) override;
    bool Read(std::vector<std::uint8_t>& out) override;
    void Clear() override;
    std::uint64_t Size() const override { return data_.size(); }
    void SetSize(std::uint64_t n) override;

private:
    std::uint32_t max_ = 0;
    std::vector<std::uint8_t> data_;
};

class OnlineQueuePacketFile final : public OnlineQueuePacket {
public:
    bool IsMem() const override { return false; }
    bool Open(std::uint32_t maxSize) override;
    std::int64_t Write(const std::uint8_t* data, std::uint32_t n) override;
    bool Read(std::vector<std::uint8_t>& out) override;
    void Clear() override;
    std::uint64_t Size() const override { return size_; }
    void SetSize(std::uint64_t n) override { size_ = n; }

private:
    std::uint32_t max_ = 0;
    std::uint64_t size_ = 0;
    RawFile file_;
};

class OnlinePacketPool {
public:
    OnlinePacketPool(bool memory, std::size_t count, const CString& prefix, std::uint32_t maxSize);
    // A free packet, named and opened; null when none is free or it does not open.
    OnlineQueuePacket* Take();
    // A free packet, named with the next number but not opened (adoption).
    OnlineQueuePacket* TakeUnopened();
    void Give(OnlineQueuePacket* packet);
    std::size_t Total() const { return all_.size(); }
    std::size_t Free() const;
    const CString& Prefix() const { return prefix_; }
    void SetSequence(std::uint64_t next) { sequence_ = next; }

private:
    std::vector<std::unique_ptr<OnlineQueuePacket>> all_;
    std::vector<OnlineQueuePacket*> free_;
    CString prefix_;
    std::uint32_t maxSize_ = 0;
    std::uint64_t sequence_ = 0;
    mutable std::mutex lock_;
};

struct OnlineQueueSettings {
    std::uint32_t optimalPacket = 50000000;
    std::int32_t memoryPackets = 10;
    std::int32_t filePackets = 200;
    std::uint32_t reportingIntervalMs = 86400u * 1000u;
};

class OnlineQueue {
public:
    // The queue folder "queue" in the data folder, sizes from the online
    // configuration.
    explicit OnlineQueue(bool dataLogger);
    OnlineQueue(bool dataLogger, const std::wstring& folder, const OnlineQueueSettings& settings);
    ~OnlineQueue();
    OnlineQueue(const OnlineQueue&) = delete;
    OnlineQueue& operator=(const OnlineQueue&) = delete;

    void Put(const std::uint8_t* record, std::uint32_t n);
    void Take(std::vector<std::uint8_t>& out, std::uint8_t& queueEmpty, std::uint8_t& dataLost);
    void Release();
    std::uint64_t GetByteCount();

    // The status line (also logged); ends with "ok" while every packet object
    // is in exactly one place.
    CString StatusLine();
    const std::wstring& Folder() const { return folder_; }
    // How many queues exist in the process (none once a run's interface ended).
    static int LiveCount() { return live_; }

private:
    void Init();
    OnlineQueuePacket* NewPacket(std::uint32_t n);
    void CountLost(std::uint64_t n);
    void AdoptFiles();
    CString StatusLineLocked();
    void LogStatus();
    void LogStatusLocked();

    std::wstring folder_;
    bool dataLogger_ = false;
    OnlineQueueSettings settings_;
    std::mutex lock_;
    std::condition_variable readersDone_;
    std::mutex readLock_;
    int readers_ = 0;
    std::unique_ptr<OnlinePacketPool> memPool_;
    std::unique_ptr<OnlinePacketPool> filePool_;
    std::deque<OnlineQueuePacket*> full_;
    OnlineQueuePacket* write_ = nullptr;
    OnlineQueuePacket* inFlight_ = nullptr;
    std::uint8_t dataLost_ = 0;
    std::uint32_t lostBytes_ = 0;
    std::uint32_t lostThreshold_ = 0;
    std::uint32_t bytesIn_ = 0;
    std::uint32_t bytesOut_ = 0;
    Task reporter_;
    static std::atomic<int> live_;
};
