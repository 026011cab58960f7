#include "measure/online/online_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "measure/online/online_config.h"
#include "measure/online/online_protocol.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"

namespace fs = std::filesystem;

namespace {


CString number_text(std::uint64_t n) {
    CString s;
    s.Format(L"%I64u", static_cast<unsigned long long>(n));
    return s;
}

// The number that ends a name: the text after its last "." (the whole name
// without one), read from its leading digits; the largest value when it does
// not begin with a digit.
std::uint64_t trailing_number(const std::wstring& name, bool& valid) {
    const std::size_t dot = name.rfind(L'.');
    const std::wstring tail = dot == std::wstring::npos ? name : name.substr(dot + 1);
    valid = !tail.empty() && tail[0] >= L'0' && tail[0] <= L'9';
    if (!valid) return UINT64_MAX;
    std::uint64_t v = 0;
    for (wchar_t c : tail) {
        if (c < L'0' || c > L'9') break;
        const std::uint64_t d = static_cast<std::uint64_t>(c - L'0');
        if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
        v = v * 10 + d;
    }
    return v;
}

bool same_name_nocase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// The length of the file's leading run of whole saved records: a packet
// file whose writer was killed ends in a torn record, which no client may get.
std::uint64_t whole_records_in_file(const fs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::uint64_t pos = 0;
    std::uint8_t head[online::kSavedRecordHeadSize];
    while (size - pos >= sizeof head) {
        if (::pread(fd, head, sizeof head, static_cast<off_t>(pos)) != static_cast<ssize_t>(sizeof head)) break;
        const std::uint64_t len = online::saved_record_length(head);
        if (len == 0 || len > size - pos) break;
        pos += len;
    }
    ::close(fd);
    return pos;
}

}  // namespace

// ------------------------------------------------------------ memory packet

bool OnlineQueuePacketMem::Open(std::uint32_t maxSize) {
    max_ = maxSize;
    data_.clear();
    try {
        data_.reserve(maxSize);
    } catch (const std::exception& e) {
        main_log().Log(0, L"OnlineQueue: %s error - could not open %u bytes (%hs)", name_, maxSize, e.what());
        return false;
    }
    main_log().Log(1, L"OnlineQueue: %s opened", name_);
    return true;
}

std::int64_t OnlineQueuePacketMem::Write(const std::uint8_t* data, std::uint32_t n) {
    if (static_cast<std::uint64_t>(data_.size()) + n >= max_) return 0;
    try {
        data_.insert(data_.end(), data, data + n);
    } catch (const std::exception& e) {
        main_log().Log(0, L"OnlineQueue: %s error - could not write %u bytes (%hs)", name_, n, e.what());
        return -1;
    }
    return n;
}

bool OnlineQueuePacketMem::Read(std::vector<std::uint8_t>& out) {
    try {
        out.assign(data_.begin(), data_.end());
    } catch (const std::exception& e) {
        main_log().Log(0, L"OnlineQueue: %s error - could not read %u bytes (%hs)", name_,
                       static_cast<unsigned>(data_.size()), e.what());
        out.clear();
        return false;
    }
    return true;
}

void OnlineQueuePacketMem::Clear() {
    // The reserved block goes back: a free packet holds no memory.
    std::vector<std::uint8_t>().swap(data_);
}

void OnlineQueuePacketMem::SetSize(std::uint64_t n) { data_.resize(static_cast<std::size_t>(n), 0); }

// -------------------------------------------------------------- file packet

bool OnlineQueuePacketFile::Open(std::uint32_t maxSize) {
    max_ = maxSize;
    size_ = 0;
    if (!file_.Open(name_, rawfile::kRead | rawfile::kWrite, rawfile::kShareRead, rawfile::kCreateAlways)) {
        const DWORD code = GetLastError();
        main_log().Log(0, L"OnlineQueue: %s error - could not open (%d %s)", name_, static_cast<int>(code),
                       win32_error_text(code));
        return false;
    }
    main_log().Log(1, L"OnlineQueue: %s opened", name_);
    return true;
}

std::int64_t OnlineQueuePacketFile::Write(const std::uint8_t* data, std::uint32_t n) {
    if (size_ >= max_) {
        file_.Close();
        return 0;
    }
    if (!file_.IsOpen() || !file_.Seek(static_cast<std::int64_t>(size_), rawfile::kBegin) || !file_.Write(data, n)) {
        const DWORD code = GetLastError();
        main_log().Log(0, L"OnlineQueue: %s error - could not write %u bytes (%d %s)", name_, n,
                       static_cast<int>(code), win32_error_text(code));
        return -1;
    }
    size_ += n;
    return n;
}

bool OnlineQueuePacketFile::Read(std::vector<std::uint8_t>& out) {
    out.clear();
    if (size_ == 0) return true;
    if (size_ > UINT32_MAX) {
        main_log().Log(0, L"OnlineQueue: %s error - could not read %u bytes (%d %s)", name_, UINT32_MAX, 0,
                       CString(L"too large"));
        return false;
    }
    try {
        out.resize(static_cast<std::size_t>(size_));
    } catch (const std::exception&) {
        out.clear();
        main_log().Log(0, L"OnlineQueue: %s error - could not read %u bytes", name_, static_cast<unsigned>(size_));
        return false;
    }
    if (!file_.IsOpen()) {
        if (!file_.Open(name_, rawfile::kRead, rawfile::kShareRead, rawfile::kOpenExisting)) {
            const DWORD code = GetLastError();
            main_log().Log(0, L"OnlineQueue: %s error - could not open for reading (%d %s)", name_,
                           static_cast<int>(code), win32_error_text(code));
            out.clear();
            return false;
        }
        main_log().Log(1, L"OnlineQueue: %s opened for reading", name_);
    } else if (!file_.Seek(0, rawfile::kBegin)) {
        out.clear();
        return false;
    }
    if (!file_.Read(out.data(), static_cast<DWORD>(size_))) {
        const DWORD code = GetLastError();
        main_log().Log(0, L"OnlineQueue: %s error - could not read %u bytes (%d %s)", name_,
                       static_cast<unsigned>(size_), static_cast<int>(code), win32_error_text(code));
        out.clear();
        return false;
    }
    main_log().Log(1, L"OnlineQueue: %s %d bytes was read", name_, static_cast<int>(size_));
    return true;
}

void OnlineQueuePacketFile::Clear() {
    file_.Close();
    size_ = 0;
    std::error_code ec;
    if (fs::remove(host::native_path(name_.GetString()), ec) || !ec) {
        main_log().Log(1, L"OnlineQueue: %s deleted", name_);
    } else {
        const DWORD code = host::set_last_error_from_errno(ec.value());
        main_log().Log(0, L"OnlineQueue: %s error - could not delete file (%d %s)", name_, static_cast<int>(code),
                       win32_error_text(code));
    }
}

// --------------------------------------------------------------------- pool

OnlinePacketPool::OnlinePacketPool(bool memory, std::size_t count, const CString& prefix, std::uint32_t maxSize)
    : prefix_(prefix), maxSize_(maxSize) {
    all_.reserve(count);
    free_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (memory) all_.push_back(std::make_unique<OnlineQueuePacketMem>());
        else all_.push_back(std::make_unique<OnlineQueuePacketFile>());
    }
    // Released last, handed out first: the stack's top is the vector's end.
    for (std::size_t i = count; i-- > 0;) free_.push_back(all_[i].get());
}

OnlineQueuePacket* OnlinePacketPool::TakeUnopened() {
    std::lock_guard g(lock_);
    if (free_.empty()) return nullptr;
    OnlineQueuePacket* p = free_.back();
    free_.pop_back();
    p->SetName(prefix_ + number_text(sequence_++));
    return p;
}

OnlineQueuePacket* OnlinePacketPool::Take() {
    OnlineQueuePacket* p = TakeUnopened();
    if (p == nullptr) return nullptr;
    if (!p->Open(maxSize_)) {
        Give(p);
        return nullptr;
    }
    return p;
}

void OnlinePacketPool::Give(OnlineQueuePacket* packet) {
    std::lock_guard g(lock_);
    free_.push_back(packet);
}

std::size_t OnlinePacketPool::Free() const {
    std::lock_guard g(lock_);
    return free_.size();
}

// -------------------------------------------------------------------- queue

namespace {

OnlineQueueSettings settings_from_config() {
    const OnlineQueueCfg& c = online_config();
    OnlineQueueSettings s;
    s.optimalPacket = static_cast<std::uint32_t>(std::max(1, c.optimalPacket));
    s.memoryPackets = std::max(0, c.memoryPackets);
    s.filePackets = std::max(0, c.filePackets);
    s.reportingIntervalMs = static_cast<std::uint32_t>(std::clamp(c.reportingIntervalSec, 1, 86400 * 40)) * 1000u;
    return s;
}

}  // namespace

OnlineQueue::OnlineQueue(bool dataLogger)
    : OnlineQueue(dataLogger, join_path(app_paths().data_dir, L"queue"), settings_from_config()) {}

OnlineQueue::OnlineQueue(bool dataLogger, const std::wstring& folder, const OnlineQueueSettings& settings)
    : folder_(folder), dataLogger_(dataLogger), settings_(settings) {
    ++live_;
    if (settings_.optimalPacket == 0) settings_.optimalPacket = 1;
    Init();
}

void OnlineQueue::Init() {
    const std::size_t memCount = dataLogger_ ? 0 : static_cast<std::size_t>(std::max(0, settings_.memoryPackets));
    std::size_t entries = 0;
    std::error_code ec;
    for (fs::directory_iterator it(host::native_path(folder_), ec), end; !ec && it != end; it.increment(ec)) ++entries;
    const std::size_t fileCount = std::max(static_cast<std::size_t>(std::max(0, settings_.filePackets)), entries);
    memPool_ = std::make_unique<OnlinePacketPool>(true, memCount, CString(L"mem.packet."), settings_.optimalPacket);
    CString filePrefix(join_path(folder_, L"file.packet.").c_str());
    filePool_ = std::make_unique<OnlinePacketPool>(false, fileCount, filePrefix, settings_.optimalPacket);
    AdoptFiles();
    reporter_.Start([this] {
        while (reporter_.ShouldRun()) {
            std::uint32_t in = 0, out = 0;
            {
                std::lock_guard g(lock_);
                in = bytesIn_;
                out = bytesOut_;
                bytesIn_ = bytesOut_ = 0;
            }
            main_log().Log(0, L"OnlineQueue: bytes in = %d, bytes out = %d", static_cast<int>(in),
                           static_cast<int>(out));
            reporter_.WaitStop(settings_.reportingIntervalMs);
        }
    });
    LogStatus();
}

OnlineQueue::~OnlineQueue() {
    reporter_.Stop(INFINITE);
    // Files stay on disk for the next start; open handles close with the pools.
    --live_;
}

std::atomic<int> OnlineQueue::live_{0};

void OnlineQueue::AdoptFiles() {
    struct Entry {
        std::uint64_t number;
        std::wstring name;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(host::native_path(folder_), ec), end; !ec && it != end; it.increment(ec)) {
        const std::wstring name = host::from_utf8(it->path().filename().string());
        bool valid = false;
        entries.push_back({trailing_number(name, valid), name, it->path()});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    for (const Entry& e : entries) {
        bool valid = false;
        const std::uint64_t number = trailing_number(e.name, valid);
        std::error_code sec;
        const bool regular = fs::is_regular_file(e.path, sec);
        const std::uint64_t found = regular ? fs::file_size(e.path, sec) : 0;
        const std::uint64_t size = valid && !sec && found != 0 ? whole_records_in_file(e.path, found) : 0;
        if (size != found) {
            const CString path(host::from_utf8(e.path.string()).c_str());
            main_log().Log(0, L"OnlineQueue: %s cut to %I64u of %I64u bytes (a torn or damaged record)", path,
                           static_cast<unsigned long long>(size), static_cast<unsigned long long>(found));
            std::error_code tec;
            if (size != 0) fs::resize_file(e.path, size, tec);
        }
        OnlineQueuePacket* p = nullptr;
        if (valid && regular && !sec && size != 0) p = filePool_->TakeUnopened();
        if (p == nullptr) {
            std::error_code rec;
            fs::remove_all(e.path, rec);
            if (rec) {
                host::set_last_error_from_errno(rec.value());
                throw std::runtime_error("OnlineQueue: could not delete " + e.path.string() + ": " + rec.message());
            }
            continue;
        }
        const std::wstring target = p->Name().GetString();
        const fs::path targetPath = host::native_path(target);
        if (!same_name_nocase(e.name, host::from_utf8(targetPath.filename().string()))) {
            std::error_code mec;
            if (fs::exists(targetPath, mec)) mec = std::make_error_code(std::errc::file_exists);
            else fs::rename(e.path, targetPath, mec);
            if (mec) {
                p->SetName(CString(join_path(folder_, e.name).c_str()));
                filePool_->SetSequence(number == UINT64_MAX ? number : number + 1);
            }
        }
        p->SetSize(size);
        full_.push_back(p);
    }
}

OnlineQueuePacket* OnlineQueue::NewPacket(std::uint32_t n) {
    if (n < settings_.optimalPacket)
        if (OnlineQueuePacket* p = memPool_->Take()) return p;
    if (!k2210::ensure_dir(folder_)) {
        const DWORD code = GetLastError();
        main_log().Log(0, L"OnlineQueue: could not create directory %s (%d %s)", CString(folder_.c_str()),
                       static_cast<int>(code), win32_error_text(code));
        return nullptr;
    }
    return filePool_->Take();
}

void OnlineQueue::CountLost(std::uint64_t n) {
    lostBytes_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(UINT32_MAX, lostBytes_ + n));
    dataLost_ = 1;
    if (lostBytes_ >= lostThreshold_) {
        main_log().Log(0, L"OnlineQueue: memory lost %u bytes", lostBytes_);
        if (lostThreshold_ == 0) lostThreshold_ = 1000000;
        else if (lostThreshold_ < 500000000) lostThreshold_ *= 2;
        lostBytes_ = 0;
    }
}

void OnlineQueue::Put(const std::uint8_t* record, std::uint32_t n) {
    std::lock_guard g(lock_);
    bytesIn_ += n;
    if (write_ == nullptr) {
        write_ = NewPacket(n);
        LogStatusLocked();
        if (write_ == nullptr) {
            CountLost(n);
            return;
        }
    }
    // A fresh packet takes any record it may hold; a second refusal would
    // only repeat, so it ends the record as lost.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::int64_t r = write_->Write(record, n);
        if (r == static_cast<std::int64_t>(n)) {
            lostBytes_ = 0;
            lostThreshold_ = 0;
            return;
        }
        full_.push_back(write_);
        write_ = nullptr;
        if (r != 0) {
            CountLost(n);
            return;
        }
        write_ = NewPacket(n);
        LogStatusLocked();
        if (write_ == nullptr) {
            CountLost(n);
            return;
        }
    }
    CountLost(n);
}

void OnlineQueue::Take(std::vector<std::uint8_t>& out, std::uint8_t& queueEmpty, std::uint8_t& dataLost) {
    out.clear();
    std::unique_lock lk(lock_);
    if (inFlight_ == nullptr) {
        if (!full_.empty()) {
            inFlight_ = full_.front();
            full_.pop_front();
            if (inFlight_ != nullptr)
                main_log().Log(1, L"OnlineQueue: pop front %s %u bytes", inFlight_->Name(),
                               static_cast<unsigned>(inFlight_->Size()));
            else
                main_log().Log(0, L"OnlineQueue: pop front null");
        } else if (write_ != nullptr && write_->Size() != 0) {
            inFlight_ = write_;
            write_ = nullptr;
            main_log().Log(1, L"OnlineQueue: pop actual %s %u bytes", inFlight_->Name(),
                           static_cast<unsigned>(inFlight_->Size()));
        }
    }
    queueEmpty = write_ == nullptr ? 1 : 0;
    dataLost = dataLost_;
    dataLost_ = 0;
    OnlineQueuePacket* p = inFlight_;
    if (p == nullptr) return;
    // A release waits until no take reads the in-flight packet.
    ++readers_;
    lk.unlock();
    bool ok = false;
    {
        std::lock_guard r(readLock_);
        ok = p->Read(out);
    }
    lk.lock();
    --readers_;
    if (readers_ == 0) readersDone_.notify_all();
    if (!ok) {
        out.clear();
        return;
    }
    if (!out.empty()) {
        bytesOut_ += static_cast<std::uint32_t>(out.size());
        return;
    }
    if (inFlight_ == p && readers_ == 0) {
        if (p->Size() != 0) CountLost(p->Size());
        p->Clear();
        (p->IsMem() ? memPool_ : filePool_)->Give(p);
        inFlight_ = nullptr;
    }
}

void OnlineQueue::Release() {
    std::unique_lock lk(lock_);
    readersDone_.wait(lk, [this] { return readers_ == 0; });
    if (inFlight_ == nullptr) return;
    main_log().Log(1, L"OnlineQueue: return %s", inFlight_->Name());
    inFlight_->Clear();
    (inFlight_->IsMem() ? memPool_ : filePool_)->Give(inFlight_);
    inFlight_ = nullptr;
    LogStatusLocked();
}

std::uint64_t OnlineQueue::GetByteCount() {
    std::lock_guard g(lock_);
    std::uint64_t n = 0;
    for (OnlineQueuePacket* p : full_)
        if (p) n += p->Size();
    if (write_) n += write_->Size();
    return n;
}

CString OnlineQueue::StatusLineLocked() {
    const int totalMem = static_cast<int>(memPool_->Total());
    const int totalFile = static_cast<int>(filePool_->Total());
    const int used = static_cast<int>(full_.size()) + (write_ ? 1 : 0) + (inFlight_ ? 1 : 0);
    const int freeMem = static_cast<int>(memPool_->Free());
    const int freeFile = static_cast<int>(filePool_->Free());
    CString line;
    line.Format(
        L"OnlineQueue: totalMem = %d, totalFile = %d, total = %d, used = %d, freeMem = %d, freeFile = %d, free = "
        L"%d, total2 = %d, %s",
        totalMem, totalFile, totalMem + totalFile, used, freeMem, freeFile, freeMem + freeFile,
        used + freeMem + freeFile, (totalMem + totalFile == used + freeMem + freeFile) ? L"ok" : L"error");
    return line;
}

CString OnlineQueue::StatusLine() {
    std::lock_guard g(lock_);
    return StatusLineLocked();
}

void OnlineQueue::LogStatus() {
    std::lock_guard g(lock_);
    LogStatusLocked();
}

void OnlineQueue::LogStatusLocked() {
    // A broken count is always written; a sound one only at level 1.
    const CString line = StatusLineLocked();
    main_log().Log(line.Right(2) == L"ok" ? 1 : 0, line);
}
