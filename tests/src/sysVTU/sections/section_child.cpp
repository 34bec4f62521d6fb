/*
 * Replaces the host's movie player and pad input with plain functions over two file-level
 * variables. A test sets picture size, track count, state and frame through movieHost(), installs
 * the call table with useMovieHost(), and reads the calls back from the log in order.
 */
#include "tests/src/sysVTU/sections/section_child.h"

#include <unistd.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace sectiontest {

namespace {
MovieHost gHost;
std::uint16_t gButtons = 0;

int hInit() {
    gHost.log.add("init");
    return 1;
}
int hOpen(const char* path, int) {
    gHost.log.add("open %s", path);
    return 1;
}
int hVideo(std::uint32_t out[3]) {
    out[0] = gHost.width;
    out[1] = gHost.height;
    out[2] = 0;
    return 1;
}
int hAudio(std::uint32_t out[4]) {
    out[0] = out[1] = out[2] = 0;
    out[3] = gHost.tracks;
    return 1;
}
std::uint32_t hNeed() { return 64; }
int hSetBuffer(void*) { return 1; }
int hPrepare(int, std::uint32_t, int track) {
    gHost.log.add("prepare track %d", track);
    return 1;
}
int hPlay() {
    gHost.log.add("play");
    return 1;
}
int hPause() {
    gHost.log.add("pause");
    return 1;
}
int hStop() { return 1; }
int hClose() {
    gHost.log.add("close");
    return 1;
}
void hQuit() {}
// The log gets whole numbers, cut toward zero: a width of 639.9 is logged as 639.
int hDraw(float x, float y, float w, float h) {
    gHost.log.add("draw %d %d %d %d", int(x), int(y), int(w), int(h));
    return gHost.frame;
}
void hDone() {}
int hState() { return gHost.state; }
void hVolume(int volume, int) { gHost.log.add("volume %d", volume); }

// Filled by position: hPlay and hPause share a signature, so swapping them would still compile.
const Game::THPHostCalls kRecording = {hInit,  hOpen, hVideo, hAudio, hNeed, hSetBuffer, hPrepare, hPlay,
                                       hPause, hStop, hClose, hQuit,  hDraw, hDone,      hState,   hVolume};

// Writes pad 0 only.
void fillPad(pc_pad_status* status) { status[0].buttons = gButtons; }

} // namespace

MovieHost& movieHost() { return gHost; }
void useMovieHost() { Game::THPPlayer::setHostCalls(&kRecording); }

// The buttons stay held over any number of reads until another call; pass 0 to release them.
void holdButtons(std::uint16_t buttons) {
    gButtons = buttons;
    zbtest::fake::host::automation().autopilot_fill_pad = fillPad;
}

void readPads() { QUTGamePad::read(); }

void useFakeFrameClocks() {
    zbtest::fake::reset_all();
    systest::useFakeFrameClocks();
}

// Polls each millisecond with no time limit, and needs sys to exist already.
void waitForLoader() {
    while (sys->getPendingLoadCount() != 0) usleep(1000);
}

} // namespace sectiontest
