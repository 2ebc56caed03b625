/*
 * Turns SIGTERM, SIGHUP and SIGINT into a Qt signal: the handler sets a flag and writes a byte
 * into a socket pair, and a notifier on the other end emits terminationRequested from the event
 * loop. The flag, read by requested, is set even before any loop runs.
 */
#include "app/SignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;

void onSignal(int) {
    // errno is restored because the write may change it under the interrupted code.
    const int saved = errno;
    g_requested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}
} // namespace

void SignalWatcher::catchSignals() {
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent) {
    catchSignals();
    if (g_fds[1] < 0)
        return;
    // A byte written before this existed is still in the pipe: the notifier reports it.
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &byte, 1);
        emit terminationRequested();
    });
}

SignalWatcher::~SignalWatcher() {
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        std::signal(sig, SIG_DFL);
}

bool SignalWatcher::requested() const {
    return g_requested != 0;
}
