#include "host/crash_dump.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

constexpr std::size_t kPathMax = 4096;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

// Two buffers: a new path is written into the one not in use and then made
// current, so the handler never reads a half-written path.
char g_paths[2][kPathMax];
std::atomic<int> g_current{-1};
std::mutex g_install_mutex;
bool g_stack_ready = false;

// False when a write failed.
bool put_bytes(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void put(int fd, const char* text) { put_bytes(fd, text, std::strlen(text)); }

void put_number(int fd, std::uint64_t value, int base) {
    char buf[32];
    int i = sizeof buf - 1;
    buf[i] = '\0';
    do {
        const int d = static_cast<int>(value % static_cast<unsigned>(base));
        buf[--i] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= static_cast<unsigned>(base);
    } while (value != 0 && i > 0);
    if (base == 16) put(fd, "0x");
    put(fd, buf + i);
}

void copy_file_into(int fd, const char* path) {
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(in, buf, sizeof buf)) > 0)
        if (!put_bytes(fd, buf, static_cast<std::size_t>(n))) break;
    ::close(in);
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    const int current = g_current.load(std::memory_order_acquire);
    if (current >= 0) {
        const int fd = ::open(g_paths[current], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);  // an older dump may have had other permissions
            put(fd, "k2210 crash dump\nsignal: ");
            put_number(fd, static_cast<std::uint64_t>(sig), 10);
            put(fd, "\naddress: ");
            put_number(fd, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
            put(fd, "\nprocess: ");
            put_number(fd, static_cast<std::uint64_t>(::getpid()), 10);
            put(fd, "\nthread: ");
            put_number(fd, static_cast<std::uint64_t>(::syscall(SYS_gettid)), 10);
            put(fd, "\nstack:\n");
            void* frames[64];
            const int n = ::backtrace(frames, 64);
            for (int i = 0; i < n; ++i) {
                put(fd, "  ");
                put_number(fd, reinterpret_cast<std::uintptr_t>(frames[i]), 16);
                put(fd, "\n");
            }
            put(fd, "maps:\n");
            copy_file_into(fd, "/proc/self/maps");
            ::close(fd);
        }
    }
    errno = saved_errno;
    // The handler was reset to the default on entry: the signal, raised
    // again, ends the process once this returns (a fault re-runs and
    // faults again).
    ::raise(sig);
}

}  // namespace

bool set_crash_dump_path(const std::string& dump_path) {
    if (dump_path.empty() || dump_path.size() >= kPathMax) return false;
    std::lock_guard lock(g_install_mutex);
    const int next = g_current.load() == 0 ? 1 : 0;
    std::memcpy(g_paths[next], dump_path.c_str(), dump_path.size() + 1);
    g_current.store(next, std::memory_order_release);
    return true;
}

std::string crash_dump_path() {
    std::lock_guard lock(g_install_mutex);
    const int current = g_current.load();
    return current < 0 ? std::string() : std::string(g_paths[current]);
}

bool install_crash_dump_handler(const std::string& dump_path) {
    if (!set_crash_dump_path(dump_path)) return false;
    std::lock_guard lock(g_install_mutex);
    // backtrace loads its unwinder on first use, which is not safe inside a
    // handler: use it once here.
    void* warm[1];
    ::backtrace(warm, 1);
    if (!g_stack_ready) {
        // A stack of its own, so that a stack overflow can still be dumped.
        static char alt_stack[64 * 1024];
        stack_t ss{};
        ss.ss_sp = alt_stack;
        ss.ss_size = sizeof alt_stack;
        g_stack_ready = ::sigaltstack(&ss, nullptr) == 0;
    }
    struct sigaction sa {};
    sa.sa_sigaction = &on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
    return true;
}

}  // namespace host
