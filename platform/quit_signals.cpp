/*
 * Carries quit signals from a signal handler to the event loop through a pipe. The handler writes
 * the signal's number as one byte, the notifier sees the read end become readable, and drain()
 * passes each byte to the callback. The handler finds the pipe through signalPipe alone, so that
 * is set before the handlers go in and cleared after the old ones are back.
 */
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace ostrel {

namespace {

// The pipe's write end for the handler; -1 while no object is installed.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free int");

void forwardQuitSignal(int signal) {
    // Only async-signal-safe calls here; errno belongs to the code the signal
    // interrupted. A full pipe drops the byte: a quit is already on its way.
    const int savedErrno = errno;
    const int fd = signalPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

const std::vector<int>& QuitSignalNumbers() {
    static const std::vector<int> numbers{SIGTERM, SIGINT, SIGHUP};
    return numbers;
}

QuitSignals::QuitSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    int fds[2];
    // Non-blocking at both ends: a full pipe cannot stall the handler, and drain() gets an error
    // instead of waiting once the pipe is empty. Without a pipe no handler is installed and
    // caught() stays empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_.reset(fds[0]);
    writeEnd_.reset(fds[1]);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    signalPipe.store(writeEnd_.get());

    for (const int signal : QuitSignalNumbers()) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0) continue;
        // sa_handler holds a meaningful value only when SA_SIGINFO is clear, so the flag is tested
        // first.
        const bool ignored =
            (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
        if (ignored) continue;
        struct sigaction action {};
        action.sa_handler = forwardQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        if (::sigaction(signal, &action, nullptr) != 0) continue;
        caught_.push_back(signal);
        previous_.emplace_back(signal, previous);
    }
}

QuitSignals::~QuitSignals() {
    for (const auto& [signal, previous] : previous_) ::sigaction(signal, &previous, nullptr);
    signalPipe.store(-1);
    notifier_.reset();
}

void QuitSignals::drain() {
    unsigned char bytes[16];
    ssize_t n;
    // A read interrupted by a signal gives n = -1 with EINTR: the inner loop then runs zero times
    // and the read is retried.
    while ((n = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < n; ++i) {
            if (onSignal_) onSignal_(bytes[i]);
        }
    }
}

}  // namespace ostrel
