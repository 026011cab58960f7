#include "measure/sources/signal_source.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/files/file_time.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "measure/instrument/instrument_status.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"

bool SourceFacts::AcceptsRate(std::uint32_t r) const {
    return std::find(acceptedRates.begin(), acceptedRates.end(), r) != acceptedRates.end();
}

bool SourceFacts::CanDeriveRate(std::uint32_t r) const {
    return derivableRates.empty() || std::find(derivableRates.begin(), derivableRates.end(), r) != derivableRates.end();
}

SignalSource::SignalSource(SourceFacts facts) : facts_(std::move(facts)) {
    setup_.SetDefaults();
    givenTiming_ = setup_.format;
    ring_.dataReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ring_.spaceFree = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

SignalSource::~SignalSource() {
    StopReading();
    FreeRing();
    CloseHandle(ring_.dataReady);
    CloseHandle(ring_.spaceFree);
    CloseDump();
}

void SignalSource::StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias) {
    int bias = 0;
    const FILETIME now = k2210::local_filetime_now_tz(bias);
    dataTime = clockTime = now;
    dataBias = clockBias = bias;
}

bool SignalSource::SetSettings(k2210::SignalSourceSettings* entry) {
    settle = false;
    if (!entry) return false;
    entry_ = entry;
    return true;
}

bool SignalSource::Disconnect() {
    StopReading();
    return true;
}

bool SignalSource::StopTransfer() {
    run_ = false;
    stopRequest_ = true;
    return true;
}

bool SignalSource::CheckTiming(const TimingRecord& t) const {
    if (!facts_.CanDeriveRate(t.rate)) return false;
    for (int i = 0; i < 4; ++i)
        if (t.acChannels[i] && !facts_.AcChannelUsable(i)) return false;
    for (int j = 0; j < 4; ++j)
        if (t.dcChannels[j] && !facts_.DcChannelUsable(j)) return false;
    if (t.extraChannel && !facts_.markerChannel) return false;
    return true;
}

void SignalSource::FreeRing() {
    ring_.blocks.clear();
    ring_.blocks.shrink_to_fit();
    ring_.count = 0;
    ring_.length = 0;
}

void SignalSource::Alloc(std::uint32_t L, std::uint32_t total, std::uint32_t rtmin, std::uint32_t rtmax) {
    const std::uint32_t n = (L ? total / L : 0) + 3;
    rtmin_ = rtmin;
    rtmax_ = rtmax ? rtmax : static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) + 1) * L);
    if (L != ring_.length || n != ring_.count) {
        FreeRing();
        ring_.length = L;
        ring_.count = n;
        ring_.blocks.assign(n, std::vector<std::uint8_t>(L, 0));
    }
    {
        CSingleLock guard(&ring_.lock, true);
        ring_.filled = 0;
    }
    notRealTime_ = false;
    backlog_ = 0;
    ring_.fullMark = n - 1;
    ring_.writeIndex = ring_.readIndex = 0;
    main_log().Log(-1, L"%s: alloc (blocklen = %d, blockcnt = %d, rtmin = %d, rtmax = %d)", name_,
                   static_cast<int>(L), static_cast<int>(n), static_cast<int>(rtmin_), static_cast<int>(rtmax_));
}

std::uint32_t SignalSource::Filled() {
    CSingleLock guard(&ring_.lock, true);
    return ring_.filled;
}

bool SignalSource::StartReading() {
    StopReading();
    main_log().Log(-1, L"%s: start reading...", name_);
    stopRequest_ = false;
    readingActive_ = true;
    run_ = true;
    endOfData_ = false;
    error_ = false;
    CWinThread* t = ring_.blocks.empty() ? nullptr
                                         : AfxBeginThread(&SignalSource::ThreadEntry, this, THREAD_PRIORITY_NORMAL, 0,
                                                          CREATE_SUSPENDED);
    if (t) {
        t->m_bAutoDelete = FALSE;
        thread_ = t;
        t->ResumeThread();
        return true;
    }
    main_log().Log(0, L"%s: start reading ERROR (begin thread", name_);
    readingActive_ = false;
    run_ = false;
    if (status_) status_->ReportError(12, false, CString());
    return false;
}

UINT SignalSource::ThreadEntry(void* self) {
    static_cast<SignalSource*>(self)->ThreadBody();
    return 0;
}

void SignalSource::ThreadBody() {
    CloseDump();
    if (settings_records().log.logData) OpenDump();
    if (OnReadingStart()) {
        ReadingLoop();
        OnReadingStop();
    }
    CloseDump();
    readingActive_ = false;
    run_ = false;
    // The consumer learns of the end at once instead of after its wait.
    SetEvent(ring_.dataReady);
}

namespace {

// A producer that found the ring full waits until the consumer has taken it
// down to half: one wake-up per half ring instead of one per block, which on
// a shared core is a pair of thread switches per block.
std::uint32_t resume_mark(std::uint32_t fullMark) { return fullMark / 2; }

}  // namespace

void SignalSource::WriteDump(const std::uint8_t* bytes, std::uint32_t n) {
    if (dumpOpen_ && dump_) std::fwrite(bytes, 1, n, dump_);
}

bool SignalSource::CommitBlock() {
    WriteDump(NextFreeBlock(), ring_.length);
    {
        CSingleLock guard(&ring_.lock, true);
        ++ring_.filled;
    }
    SetEvent(ring_.dataReady);
    if (++ring_.writeIndex >= ring_.count) ring_.writeIndex = 0;
    CSingleLock guard(&ring_.lock, true);
    return ring_.filled >= ring_.fullMark;
}

void SignalSource::ReadingLoop() {
    while (run_) {
        if (!FillBlock(NextFreeBlock(), ring_.length)) {
            run_ = false;
            break;
        }
        bool full = CommitBlock();
        while (full) {
            if (!run_) return;
            if (OnBufferFull()) {
                WaitForSingleObject(ring_.spaceFree, 5000);
                CSingleLock guard(&ring_.lock, true);
                full = ring_.filled > resume_mark(ring_.fullMark);
            } else {
                run_ = false;
                break;
            }
        }
    }
}

void SignalSource::UpdateRealTime(std::uint32_t backlog) {
    backlog_ = backlog;
    if (notRealTime_ && backlog_ < rtmin_) {
        notRealTime_ = false;
        if (status_) status_->ReportRealTime(false);
    } else if (!notRealTime_ && backlog_ > rtmax_) {
        notRealTime_ = true;
        if (status_) status_->ReportRealTime(true);
    }
}

bool SignalSource::ReadRingBlock(const std::uint8_t*& data, std::uint32_t& length) {
    if (stopRequest_ || ring_.blocks.empty()) return false;
    std::uint32_t filled;
    {
        CSingleLock guard(&ring_.lock, true);
        filled = ring_.filled;
    }
    if (filled == 0) {
        notRealTime_ = false;
        if (status_) status_->ReportRealTime(false);
        while (filled == 0) {
            if (!readingActive_ || stopRequest_) {
                if (!readingActive_ && !error_ && endOfData_ && status_) status_->SetEndOfData(true);
                // A last block may have landed while the thread ended.
                CSingleLock guard(&ring_.lock, true);
                if (ring_.filled == 0 || stopRequest_) return false;
                filled = ring_.filled;
                break;
            }
            WaitForSingleObject(ring_.dataReady, 1000);
            CSingleLock guard(&ring_.lock, true);
            filled = ring_.filled;
        }
    }
    std::uint32_t m;
    {
        CSingleLock guard(&ring_.lock, true);
        m = --ring_.filled;
    }
    if (m <= resume_mark(ring_.fullMark)) SetEvent(ring_.spaceFree);
    UpdateRealTime(m * ring_.length);
    data = ring_.blocks[ring_.readIndex].data();
    length = ring_.length;
    if (++ring_.readIndex >= ring_.count) ring_.readIndex = 0;
    return true;
}

void SignalSource::JoinThread() {
    if (!thread_) return;
    // Each wait is bounded; the producer's own waits are bounded too.
    while (WaitForSingleObject(thread_->m_hThread, 100) != WAIT_OBJECT_0) {
        run_ = false;
        SetEvent(ring_.spaceFree);
    }
    delete thread_;
    thread_ = nullptr;
}

void SignalSource::StopReading() {
    if (readingActive_) {
        main_log().Log(-1, L"%s: stop reading...", name_);
        stopRequest_ = true;
        run_ = false;
        SetEvent(ring_.spaceFree);
        JoinThread();
        SetEvent(ring_.dataReady);
        main_log().Log(-1, L"%s: stop reading OK", name_);
    }
    JoinThread();
    stopRequest_ = true;
    run_ = false;
    SetEvent(ring_.dataReady);
    SetEvent(ring_.spaceFree);
}

void SignalSource::OpenDump() {
    dumpOpen_ = false;
    const std::wstring folder = app_paths().log_dir;
    if (folder.empty()) return;
    char stamp[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&now, &tm) || std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &tm) == 0) stamp[0] = 0;
    // Several boards start their threads within the same second: the board's
    // name and, when still taken, a counter keep their dumps apart.
    CString base;
    base.Format(L"Data_%S", stamp);
    if (!name_.IsEmpty()) {
        base += L"_";
        base += name_;
    }
    for (int attempt = 1; attempt < 1000 && !dump_; ++attempt) {
        CString file = base;
        if (attempt > 1) {
            CString n;
            n.Format(L"_%d", attempt);
            file += n;
        }
        file += L".bin";
        const std::wstring path = join_path(folder, std::wstring(file.GetString()));
        dump_ = std::fopen(host::native_path(path).c_str(), "wbx");
        if (dump_) dumpPath_ = path.c_str();
        else if (errno != EEXIST) break;
    }
    dumpOpen_ = dump_ != nullptr;
}

void SignalSource::CloseDump() {
    if (dump_) std::fclose(dump_);
    dump_ = nullptr;
    dumpOpen_ = false;
}
