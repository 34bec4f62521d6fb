// The game log: everything the game prints on standard output and standard
// error also goes, time-stamped and scrubbed, into "game-log.txt" beside the
// game, while the old destination keeps getting the raw output. The streams
// are redirected into pipes; a reader thread per pipe echoes, cuts lines,
// scrubs and stamps them and queues them; one writer thread empties the
// queue into the file, written through to the disk, and starts the file
// again past 50 MiB. The state is never freed and its threads never joined:
// they run until the process ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct LogCapture {
    int pipe = -1; // read end; -1: this capture does not exist
    int echo = -1; // the stream's old destination; -1: none
    std::atomic<bool> at_line_start{true};
    std::string unfinished; // after the last line end; guarded by the state's lock
    std::atomic<int32_t> reads{0};
    std::atomic<int32_t> processed{0};
};

struct GameLogState {
    std::mutex lock;
    std::condition_variable wake;
    std::string queue;
    bool writer_busy = false;
    uint64_t dropped = 0;
    std::atomic<int> file{-1};
    std::string log_path;
    std::string previous_path;
    uint64_t written = 0; // the writer thread's alone
    LogCapture capture[2];
};

inline constexpr size_t kGameLogQueueLimit = 8u << 20;
inline constexpr uint64_t kGameLogRotateMiB = 50;
// The longest text the scrubber takes out: what an over-long piece without a
// line end keeps back, so that no such text is cut in two.
inline constexpr size_t kGameLogKeepBack = 599;
inline constexpr size_t kGameLogLongPiece = 4096;

// The running game log, or null.
GameLogState* gamelog_state();

// Sets the game log up beside the game (`folder` without a trailing '/'):
// rotates the old log, creates the file, writes the banner, captures the
// streams, starts the threads and registers the exit flush. False when the
// file cannot be created (the line saying so is printed; nothing else runs).
bool gamelog_start(const std::string& folder, const char* commit);

bool gamelog_capture_stream(int fd, int second_fd, LogCapture& capture);
void gamelog_enqueue(const char* text, size_t length, uint64_t lines);
void gamelog_enqueue_into(GameLogState& state, const char* text, size_t length, uint64_t lines);
// Writes one line straight to the file and, without its time stamp, to the
// console. Safe inside a fault handler; `text` is at most 600 bytes.
void gamelog_write_line_now(const char* text);
// Waits until every captured byte is read, processed and on its way to the
// disk, at most `ms` milliseconds. Safe inside a fault handler.
void gamelog_wait_idle(unsigned ms);
void gamelog_flush_at_exit();

// Stamps and scrubs a piece as the reader does: a time stamp before each line
// start, lines counted by their '\n'. Scrubbing starts no match at or after
// `stop`; returns where it stopped.
size_t gamelog_format_piece(const char* bytes, size_t length, size_t stop, LogCapture& capture, std::string& out,
                            uint64_t& lines);

// A lower rotation size, so that a test need not write 50 MiB.
void gamelog_set_rotation_bytes_for_test(uint64_t bytes);
