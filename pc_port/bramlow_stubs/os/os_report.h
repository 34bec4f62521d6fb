// Debug reports, the host's fatal panic, the system reset and the quit path.
#pragma once

#if defined(__GNUC__)
#define PC_OS_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define PC_OS_PRINTF(fmt_index, first_arg)
#endif

// The file name handed to OSPanic by the host's own checks.
#if defined(__FILE_NAME__)
#define PC_OS_FILE __FILE_NAME__
#else
#define PC_OS_FILE __FILE__
#endif

// printf-style report to standard output, only when ZIBBET_VERBOSE is set
// (looked up once, at the first report). The formats carry their own line ends.
void pc_os_report(const char* format, ...) PC_OS_PRINTF(1, 2);

// Prints "OSPanic <file>:<line>: <message>" to standard error and aborts.
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...) PC_OS_PRINTF(3, 4);

// The console's system reset: ends the program through the quit path.
[[noreturn]] void pc_os_reset_system();

// Ends the program at once with status 0: the friend link says goodbye, every
// output stream is flushed, audio output and SDL shut down, and the process
// exits without running static destructors or exit handlers. Any thread.
[[noreturn]] void pc_os_quit_now();

// Ends the program at once with `status`, for a stop that is no crash (a
// game file the installation lacks or holds damaged): every output stream is
// flushed and the game log drained (pc_os_set_log_drain), and the process
// exits without running static destructors or exit handlers, as the quit
// path does. Nothing else is shut down: the stop may come on any thread,
// halfway through a frame. Any thread.
[[noreturn]] void pc_os_stop_now(int status);

// What the game log gives the stop above, so that the lines written just
// before it reach the log and the console: it waits until the log has taken
// every line written. One drain; null removes it.
void pc_os_set_log_drain(void (*drain)());

// A line the game wants said at the run's end (its census of what the run
// made): the quit path calls it once, before the streams are flushed. One
// note; a later call replaces it, null removes it.
void pc_os_set_quit_note(void (*note)());
