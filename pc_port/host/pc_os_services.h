// Console host services of the core (the quit path) that the host's frame
// calls.
#pragma once

// Ends the program at once with status 0: the friend link says goodbye, every
// stream is flushed, audio output stops and SDL shuts down; no static
// destructors or exit handlers run.
[[noreturn]] void pc_os_quit_now();
