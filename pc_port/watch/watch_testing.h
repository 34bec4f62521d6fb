// Test seams of the watch face: a painter held on the calling thread, so a
// test decides when a pending request is painted, and the face's memory put
// back as at the start.
#pragma once

enum class WatchPainterMode { thread, held };
// Held: requests wait until bw_watch_paint_pending paints the newest one.
void bw_watch_set_painter_mode(WatchPainterMode mode);
// Paints the pending request on the calling thread; false when none waits.
bool bw_watch_paint_pending();
// The snapshot, requests, pictures, needle, mark and pokes as at the start
// (the font, the art and the backgrounds stay: they load once a run).
void bw_watch_forget_for_tests();

struct WatchArtResult;
// Publishes these pictures as the loader's (and keeps the loader from
// starting); no loader may be running.
void bw_watch_art_use_for_tests(const WatchArtResult& result);
