/*
 * Puts pipes in place of the output streams and moves what arrives to the log file in two stages.
 * Each reader thread echoes the raw bytes, holds back an unfinished line, and queues the scrubbed
 * and stamped rest under the state's lock; the writer thread takes the whole queue at once and
 * does the slow disk writes outside the lock. Counters of reads begun and finished, together with
 * the writer's busy flag, let other code tell when nothing is left in between. At exit the stdio
 * buffers are flushed first, then the pipeline drains, then the unfinished lines follow.
 */
#include "pc_port/crash/gamelog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/crash/crash_shared.h"
#include "pc_port/crash/crash_text.h"
#include "pc_port/crash/gamelog_scrub.h"
#include "pc_port/platform/platform.h"

namespace {

// Published with release and read with acquire, so whoever sees the pointer also sees a
// constructed state.
std::atomic<GameLogState*> g_state{nullptr};
std::atomic<uint64_t> g_rotate_bytes{kGameLogRotateMiB << 20};

constexpr size_t kReadBytes = 0x10000;
// Holds a full read plus a held-back piece of kGameLogLongPiece bytes: 65536 + 4096 = 69632 of
// 73728. A longer text only makes the string grow.
constexpr size_t kSpareBytes = 0x12000;
constexpr size_t kOutBytes = 0x14000;
constexpr int kPipeBytes = 0x100000;
constexpr unsigned kIdlePollMs = 5;
constexpr int kIdleChecksInARow = 4;
constexpr size_t kLineNowBytes = 700;

int open_log_file(const std::string& path) {
    // O_DSYNC makes each write wait for the disk, which is why only the writer thread does the
    // regular writing. O_CLOEXEC keeps the file out of programs the game starts.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DSYNC | O_CLOEXEC, 0644);
}

std::string time_prefix() {
    char prefix[kTimePrefixChars + 1];
    crash_time_prefix(prefix);
    return prefix;
}

void write_banner(GameLogState& s, const char* commit) {
    CrashClock now = crash_clock_local();
    char line[400];
    int n = std::snprintf(line, sizeof line,
                          "%s[game-log] %s, commit %s, %s - %04u-%02u-%02u, process %lu: everything the game prints, "
                          "each line written through to the disk (the last run's: game-log-previous.txt)\n",
                          time_prefix().c_str(), kCrashVersionString, commit, kCrashPlatform, now.year, now.month,
                          now.day, (unsigned long)getpid());
    if (n < 0) return;
    // snprintf returns the length the text would have had, so a cut line must be limited to what
    // the buffer holds.
    size_t len = std::min(size_t(n), sizeof line - 1);
    s.written += crash_write_all(s.file.load(), line, len);
}

void close_if_open(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// What is left of a read once its whole lines are processed: where the piece
// to process ends and where scrubbing must stop inside it.
struct PieceCut {
    size_t process;  // bytes taken now; the rest stays as the unfinished line
    size_t stop;     // no match starts at or after this
    bool keep_scrub; // the scrub decides how much of the piece it took
};

PieceCut cut_piece(const std::string& text) {
    size_t nl = text.rfind('\n');
    // "ab\ncd" gives 3: "ab" and its line end are processed and "cd" waits for the next read.
    if (nl != std::string::npos) return {nl + 1, nl + 1, false};
    // A short piece without a line end is held back whole, so the scrubber sees it together with
    // what follows.
    if (text.size() <= kGameLogLongPiece) return {0, 0, false};
    // A long piece without a line end: take all but the longest text the
    // scrubber looks for, so that a name across the cut is still found.
    return {text.size(), text.size() - kGameLogKeepBack, true};
}

void reader_loop(GameLogState& s, LogCapture& c) {
    std::vector<char> buf(kReadBytes);
    std::string spare, out;
    spare.reserve(kSpareBytes);
    out.reserve(kOutBytes);
    for (;;) {
        ssize_t n = read(c.pipe, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // every write end is closed
        // Counted before any work on the bytes; the matching `processed` comes only after the
        // result is queued. Equal counts therefore mean this thread holds nothing.
        c.reads.fetch_add(1);
        if (c.echo >= 0) crash_write_all(c.echo, buf.data(), size_t(n));
        std::string taken;
        {
            // Takes the held-back text and leaves the empty spare in its place. The two strings
            // swap roles on each round, so their memory is reused instead of allocated for each
            // read.
            std::lock_guard<std::mutex> hold(s.lock);
            taken.swap(c.unfinished);
            c.unfinished.swap(spare);
        }
        taken.append(buf.data(), size_t(n));
        PieceCut cut = cut_piece(taken);
        out.clear();
        uint64_t lines = 0;
        size_t consumed = cut.process;
        if (cut.process > 0) {
            size_t stopped = gamelog_format_piece(taken.data(), cut.process, cut.stop, c, out, lines);
            // For a long piece the scrubber says how far it got; the bytes from there on become
            // the unfinished text again.
            if (cut.keep_scrub) consumed = stopped;
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            c.unfinished.assign(taken, consumed, std::string::npos);
        }
        if (!out.empty()) gamelog_enqueue_into(s, out.data(), out.size(), lines);
        c.processed.fetch_add(1);
        spare.swap(taken);
        spare.clear();
    }
}

void rotate(GameLogState& s) {
    // The descriptor is taken out of the state before it is closed, so a line written directly
    // during the change finds -1 and goes only to the console.
    int fd = s.file.exchange(-1);
    close(fd);
    // Replaces the previous log, so after a rotation the last run's output is gone and that name
    // holds the earlier part of this run.
    rename(s.log_path.c_str(), s.previous_path.c_str());
    s.written = 0;
    fd = open_log_file(s.log_path);
    // The file stays at -1, and from then on the writer empties the queue without storing it.
    if (fd < 0) return;
    s.file.store(fd);
    char line[160];
    int n = std::snprintf(line, sizeof line,
                          "%s[game-log] continued: this run's first %llu MB are in game-log-previous.txt\n",
                          time_prefix().c_str(), (unsigned long long)kGameLogRotateMiB);
    if (n > 0) s.written += crash_write_all(fd, line, std::min(size_t(n), sizeof line - 1));
}

void writer_loop(GameLogState& s) {
    std::string taken;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(s.lock);
            // Cleared and set only under the lock, and set in the same hold that takes the queue.
            // Nobody can see an empty queue and an idle writer while text is still on its way to
            // the file.
            s.writer_busy = false;
            s.wake.wait(hold, [&] { return !s.queue.empty(); });
            taken.swap(s.queue);
            s.writer_busy = true;
        }
        int fd = s.file.load();
        if (fd >= 0 && !taken.empty()) s.written += crash_write_all(fd, taken.data(), taken.size());
        // Checked after the write, so a file can pass the limit by one batch. With the normal
        // limit that is at 52428800 bytes.
        if (s.written >= g_rotate_bytes.load() && s.file.load() >= 0) rotate(s);
        taken.clear();
    }
}

// Threads of the game log live until the process ends and take their memory
// from the C heap, never from a game heap.
template <class Body>
bool start_thread(Body body) {
    try {
        std::thread([body] {
            pc_set_thread_uses_malloc(true);
            body();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void print_capture_note(bool together, bool first_ok, bool second_ok) {
    std::printf("[game-log] this run's output also goes to game-log.txt beside the game%s%s%s\n",
                together ? " (stdout and stderr together, in order)" : "",
                first_ok ? "" : " (stdout could not be captured)", second_ok ? "" : " (stderr could not be captured)");
}

// Bytes printed but not yet read count as work left: the last line before
// a crash (a failed check's message, say) is the one the report needs most.
bool pipe_holds_bytes(int pipe) {
    int waiting = 0;
    return ioctl(pipe, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool idle_now(GameLogState& s) {
    for (LogCapture& c : s.capture) {
        if (c.pipe < 0) continue;
        // The counters cover bytes a reader has taken, the pipe check those it has not.
        if (c.reads.load() != c.processed.load() || pipe_holds_bytes(c.pipe)) return false;
    }
    // A lock that is taken counts as work left. Blocking here would break the time limit of the
    // waiting caller.
    if (!s.lock.try_lock()) return false;
    bool idle = s.queue.empty() && !s.writer_busy;
    s.lock.unlock();
    return idle;
}

void flush_unfinished(GameLogState& s, LogCapture& c) {
    std::string rest;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        rest.swap(c.unfinished);
    }
    if (rest.empty()) return;
    // The added line end closes the last line in the file, so a line queued later gets its own
    // stamp.
    rest.push_back('\n');
    std::string out;
    uint64_t lines = 0;
    gamelog_format_piece(rest.data(), rest.size(), rest.size(), c, out, lines);
    gamelog_enqueue_into(s, out.data(), out.size(), lines);
}

} // namespace

GameLogState* gamelog_state() { return g_state.load(std::memory_order_acquire); }

void gamelog_set_rotation_bytes_for_test(uint64_t bytes) { g_rotate_bytes.store(bytes); }

size_t gamelog_format_piece(const char* bytes, size_t length, size_t stop, LogCapture& capture, std::string& out,
                            uint64_t& lines) {
    // One stamp serves the whole piece: lines that arrived in the same read show the same time.
    std::string prefix = time_prefix();
    std::string scrubbed;
    scrubbed.reserve(length + 64);
    size_t stopped = gamelog_scrub_append_until(bytes, length, stop, scrubbed);
    // Remembered between calls, so a long line that arrives in several pieces is stamped only at
    // its start.
    bool at_start = capture.at_line_start.load(std::memory_order_relaxed);
    for (char b : scrubbed) {
        if (at_start) {
            out.append(prefix);
            at_start = false;
        }
        out.push_back(b);
        if (b == '\n') {
            ++lines;
            at_start = true;
        }
    }
    capture.at_line_start.store(at_start, std::memory_order_relaxed);
    return stopped;
}

void gamelog_enqueue_into(GameLogState& s, const char* text, size_t length, uint64_t lines) {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.queue.size() + length <= kGameLogQueueLimit) {
        // The note goes in ahead of the first text that fits again, which marks the gap at the
        // place where the lines are missing.
        if (s.dropped != 0) {
            char note[128];
            int n = std::snprintf(note, sizeof note, "%s[game-log] %llu line(s) dropped here: the disk fell behind\n",
                                  time_prefix().c_str(), (unsigned long long)s.dropped);
            if (n > 0) s.queue.append(note, std::min(size_t(n), sizeof note - 1));
            s.dropped = 0;
        }
        s.queue.append(text, length);
    } else {
        // A piece without a line end counts as one, so a loss is never recorded as zero.
        s.dropped += lines ? lines : 1;
    }
    s.wake.notify_one();
}

void gamelog_enqueue(const char* text, size_t length, uint64_t lines) {
    if (GameLogState* s = gamelog_state()) gamelog_enqueue_into(*s, text, length, lines);
}

bool gamelog_capture_stream(int fd, int second_fd, LogCapture& capture) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // A roomy pipe lets a burst of output wait for the reader instead of
    // stalling the printing thread; the system may give less.
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
    // The old destination must be copied before dup2 replaces it. Numbers from 3 up keep the copy
    // off the standard descriptors. If the stream was closed, this gives -1 and there is no echo.
    int echo = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (dup2(ends[1], fd) < 0 || (second_fd >= 0 && dup2(ends[1], second_fd) < 0)) {
        close_if_open(echo);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    // Only the redirected streams may keep the pipe's write end open; with this one left open the
    // reader would never see the end of the input.
    close(ends[1]);
    capture.echo = echo;
    capture.pipe = ends[0];
    return true;
}

bool gamelog_start(const std::string& folder, const char* commit) {
    PcHostHeapScope heap;
    crash_clock_init();
    auto* s = new GameLogState; // lives until the process ends
    g_state.store(s, std::memory_order_release);
    s->log_path = folder + "/" + kGameLogName;
    s->previous_path = folder + "/" + kGameLogPreviousName;
    // Must come before the open, which empties an existing file. On a first run there is nothing
    // to rename and the failure is harmless.
    rename(s->log_path.c_str(), s->previous_path.c_str());
    int fd = open_log_file(s->log_path);
    if (fd < 0) {
        std::printf("[game-log] cannot write game-log.txt beside the game (error %lu): no game log this run\n",
                    (unsigned long)errno);
        g_state.store(nullptr, std::memory_order_release);
        return false;
    }
    s->file.store(fd);
    // Written before the writer thread exists, so the byte count is still touched by one thread
    // only.
    write_banner(*s, commit);
    // Empties the stdio buffers into the old destinations; text left in them would come out
    // through the pipes later.
    std::fflush(stdout);
    std::fflush(stderr);

    // One capture for streams that go to one place keeps their lines in the
    // order they were printed.
    bool together = pcplat::stdout_and_stderr_together();
    bool first_ok = false, second_ok = false;
    if (together) {
        first_ok = second_ok = gamelog_capture_stream(1, 2, s->capture[0]);
    } else {
        first_ok = gamelog_capture_stream(1, -1, s->capture[0]);
        second_ok = gamelog_capture_stream(2, -1, s->capture[1]);
    }
    start_thread([s] { writer_loop(*s); });
    for (LogCapture& c : s->capture) {
        if (c.pipe >= 0) start_thread([s, &c] { reader_loop(*s, c); });
    }
    std::atexit(gamelog_flush_at_exit);
    // A stop for a damaged game file ends the process without exit handlers.
    pc_os_set_log_drain(gamelog_flush_at_exit);
    // Printed after the capture is in place, so the note itself appears in the log.
    print_capture_note(together, first_ok, second_ok);
    return true;
}

void gamelog_write_line_now(const char* text) {
    char line[kLineNowBytes];
    CrashText t(line);
    char prefix[kTimePrefixChars + 1];
    crash_time_prefix(prefix);
    crash_text_add(t, prefix);
    crash_text_add(t, text);
    // A full buffer gives up its last byte for the line end. A 600-byte text needs only 13 + 600 +
    // 1 = 614 of the 700.
    if (t.length == t.capacity) t.length = t.capacity - 1;
    crash_text_add_char(t, '\n');
    GameLogState* s = gamelog_state();
    if (s && s->file.load() >= 0) crash_write_all(s->file.load(), line, t.length);
    int console = 2;
    // Uses the old stderr when it has a capture of its own, otherwise the destination of the first
    // capture. Writing to the stream itself would send the line through the pipe and into the log
    // a second time.
    if (s) console = s->capture[1].pipe >= 0 ? s->capture[1].echo : s->capture[0].echo;
    if (console >= 0) crash_write_all(console, line + kTimePrefixChars, t.length - kTimePrefixChars);
}

void gamelog_wait_idle(unsigned ms) {
    GameLogState* s = gamelog_state();
    if (!s) return;
    uint64_t until = crash_clock_ms() + ms;
    int in_a_row = 0;
    while (crash_clock_ms() < until) {
        // One quiet look is not enough, because a reader may have emptied the pipe without having
        // counted the read yet. Four in a row, 5 ms apart, are required, and any work seen starts
        // the count again.
        in_a_row = idle_now(*s) ? in_a_row + 1 : 0;
        if (in_a_row >= kIdleChecksInARow) return;
        crash_sleep_ms(kIdlePollMs);
    }
}

void gamelog_flush_at_exit() {
    GameLogState* s = gamelog_state();
    if (!s) return;
    PcHostHeapScope heap;
    std::fflush(stdout);
    std::fflush(stderr);
    // The readers must be done before the unfinished lines are taken, since a reader holds that
    // text itself while it works. The second wait gives the writer time to store those last lines;
    // together the waits are limited to about 1.3 seconds.
    gamelog_wait_idle(1000);
    for (LogCapture& c : s->capture) flush_unfinished(*s, c);
    gamelog_wait_idle(300);
}
