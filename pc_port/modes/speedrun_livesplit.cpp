// The link to a LiveSplit Server: the game thread queues text lines, a
// thread of the link's own connects to the settings' host and port, sends
// what is queued, notices the server going away and tries again every three
// seconds. The game thread never waits on the network.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <thread>

#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/modes/speedrun_livesplit.h"

namespace {

// Passes timer commands from the game thread to a server through one LsClient shared by two
// threads. Each frame the game thread copies the host, port and enabled flag into the client, and
// its commands join the queue only while `connected` is set. The client thread repeats
// speedrun_ls_thread_step, which picks the disabled, connecting or connected step from `enabled`
// and `socket`. The mutex guards queue, host and port; the flags are atomic. After each new
// connection `justConnected` makes the next frame send the run's current state again.
constexpr int kConnectedWaitMs = 250;
constexpr int kConnectingWaitMs = 250;
constexpr int kDisabledWaitMs = 500;

int64_t steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void cv_wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms) {
    cv.wait_for(lock, std::chrono::milliseconds(ms));
}
void detached_thread(LsClient* client) { std::thread(speedrun_ls_thread, client).detach(); }

constexpr LsClock kDefaults = {steady_now, cv_wait, detached_thread};

// Both threads read `clock` without a lock, so replace it only while no client thread is running.
struct LinkFile {
    LsClock clock = kDefaults;
    LsClient* client = nullptr; // created once, never freed: the thread holds it
};
LinkFile g_ls;

void send_lines(std::initializer_list<std::string> lines) {
    LsClient* c = g_ls.client;
    // Lines produced while there is no connection are dropped, not saved up; the resend in
    // speedrun_ls_frame brings a new connection up to date.
    if (!c || !c->connected.load()) return;
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        // One lock covers the whole group, so the thread can't take half of it, and the commands
        // arrive in the order given.
        for (const std::string& line : lines) c->queue.push_back(line + "\r\n");
    }
    c->cv.notify_one();
}

std::string game_time_line(uint64_t ms) {
    char text[48];
    speedrun_ls_format_time(ms, text, sizeof text);
    return std::string("setgametime ") + text;
}

// Can be called again with no socket open: the -1 stops a second close. It runs on the client
// thread, which alone uses `socket`.
void close_socket(LsClient& c) {
    if (c.socket >= 0) ::close(c.socket);
    c.socket = -1;
    c.connected.store(false);
}

void end_connection(LsClient& c) {
    close_socket(c);
    c.nextAttempt = g_ls.clock.now() + kLsRetryNs;
}

int connect_any(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // Tries each resolved address, IPv4 or IPv6, until one connects. A failed connect closes its
    // descriptor and puts back -1, which keeps the loop going and is also the result when every
    // address fails.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

void disabled_step(LsClient& c) {
    close_socket(c);
    std::unique_lock<std::mutex> lock(c.mutex);
    // Lines queued before the link was switched off are thrown away, so they can't reach a later
    // connection.
    c.queue.clear();
    g_ls.clock.wait(c.cv, lock, kDisabledWaitMs);
}

void connecting_step(LsClient& c) {
    if (g_ls.clock.now() < c.nextAttempt) {
        std::unique_lock<std::mutex> lock(c.mutex);
        g_ls.clock.wait(c.cv, lock, kConnectingWaitMs);
        return;
    }
    std::string host;
    int port = 0;
    {
        // The game thread rewrites host and port every frame, so they are copied under the lock;
        // the slow lookup and connect then run without holding it.
        std::lock_guard<std::mutex> lock(c.mutex);
        host = c.host;
        port = c.port;
    }
    // Set before the attempt, so the three seconds count from its start. An attempt that itself
    // takes longer is followed by the next one at once.
    c.nextAttempt = g_ls.clock.now() + kLsRetryNs;
    const int fd = connect_any(host, port);
    if (fd < 0) return;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    c.socket = fd;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // The queue is emptied before `connected` goes up, so the first thing a new connection
        // carries was queued after it was made.
        c.queue.clear();
    }
    c.connected.store(true);
    c.justConnected.store(true);
}

bool send_all(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from `at`. MSG_NOSIGNAL turns
        // a closed peer into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// Whatever the server sends is read and dropped; only its end matters.
bool still_open(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A zero timeout makes this a quick look: nothing to read means still open. At the peer's
    // close poll reports the socket readable and recv returns 0, which gives false.
    if (::poll(&p, 1, 0) <= 0) return true;
    char sink[256];
    return ::recv(fd, sink, sizeof sink, 0) > 0;
}

void connected_step(LsClient& c) {
    std::string out;
    {
        std::unique_lock<std::mutex> lock(c.mutex);
        // The wait is bounded, so an idle link still reaches the still_open check about four times
        // a second.
        if (c.queue.empty()) g_ls.clock.wait(c.cv, lock, kConnectedWaitMs);
        for (const std::string& line : c.queue) out += line;
        c.queue.clear();
    }
    if (!out.empty() && !send_all(c.socket, out)) {
        end_connection(c);
        return;
    }
    if (!still_open(c.socket)) end_connection(c);
}

} // namespace

const LsClock& speedrun_ls_clock_defaults() { return kDefaults; }
void speedrun_ls_set_clock(const LsClock* clock) { g_ls.clock = clock ? *clock : kDefaults; }
LsClient* speedrun_ls_client() { return g_ls.client; }

void speedrun_ls_thread_step(LsClient& c) {
    if (!c.enabled.load())
        disabled_step(c);
    else if (c.socket < 0)
        connecting_step(c);
    else
        connected_step(c);
}

void speedrun_ls_thread(LsClient* client) {
    // Lines are allocated on the game thread under PcHostHeapScope and freed on this one, so this
    // thread has to use the C heap as well.
    QKRHeap::setThreadUsesMalloc(true);
    client->nextAttempt = g_ls.clock.now();
    for (;;) speedrun_ls_thread_step(*client);
}

// Hours are always shown and not padded: 3723004 ms gives "1:02:03.004".
void speedrun_ls_format_time(uint64_t ms, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%u:%02u:%02u.%03u", unsigned(ms / 3600000), unsigned(ms / 60000 % 60),
                  unsigned(ms / 1000 % 60), unsigned(ms % 1000));
}

void speedrun_ls_frame(bool enabled, bool running, uint64_t ms) {
    if (!g_ls.client && !enabled) return;
    PcHostHeapScope heap; // the queue's lines come from the C heap
    if (!g_ls.client) {
        g_ls.client = new LsClient;
        g_ls.client->nextAttempt = g_ls.clock.now();
        g_ls.clock.startThread(g_ls.client);
    }
    LsClient& c = *g_ls.client;
    {
        // Host and port are stored before `enabled` can go up, so the first attempt already sees
        // the settings. A later change counts from the next attempt and leaves a live connection
        // alone.
        std::lock_guard<std::mutex> lock(c.mutex);
        const char* host = settings_get_speedrunLsHost();
        c.host = host ? host : "";
        c.port = settings_get_speedrunLsPort();
    }
    if (enabled != c.enabled.load()) {
        c.enabled.exchange(enabled);
        c.cv.notify_one();
    }
    // The exchange consumes the flag, so the state is sent once per connection. A run in progress
    // restarts the remote timer and sets it to `ms`; otherwise a plain reset clears it.
    if (!c.connected.load() || !c.justConnected.exchange(false)) return;
    if (running)
        send_lines({"reset", "starttimer", "initgametime", game_time_line(ms)});
    else
        send_lines({"reset"});
}

void speedrun_ls_start_run() {
    PcHostHeapScope heap; // the queue's lines come from the C heap
    send_lines({"reset", "starttimer", "initgametime", "setgametime 0:00:00.000"});
}
void speedrun_ls_split(uint64_t ms) {
    PcHostHeapScope heap; // the queue's lines come from the C heap
    // The game time goes first, so the split that follows is taken at exactly this time.
    send_lines({game_time_line(ms), "split"});
}
void speedrun_ls_reset() {
    PcHostHeapScope heap; // the queue's lines come from the C heap
    send_lines({"reset"});
}
bool speedrun_ls_linked() {
    const LsClient* c = g_ls.client;
    return c && c->enabled.load() && c->connected.load();
}
