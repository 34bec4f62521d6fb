// The reset manager, run once per frame from the end of the frame.
#include "ResetManager.h"

#include <cmath>

#include "FrameTiming.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "System.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/movie/pc_movie_session.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"

ResetManager::ResetManager(float holdSeconds) {
    QUTGamePad::setResetHoldTime(std::uint64_t(float(pc_os_bus_clock / 4) * holdSeconds));
}

bool ResetManager::fadeStep() {
    fadeTime += sys ? sys->deltaTime : 1.0f / 60.0f;
    if (fadeTime >= kFadeSeconds) {
        fadeTime = kFadeSeconds;
        return true;
    }
    return false;
}

std::uint8_t ResetManager::coverAlpha() const {
    const float a = std::floor(fadeTime * 255.0f * 4.0f + 0.5f);
    return std::uint8_t(a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a);
}

void ResetManager::draw() {
    if (state == Idle || pc_dvd_get_drive_status() == -1) return;
    const pc_render_mode* mode = System::getRenderMode();
    const float width = float(mode->fb_width);
    const float height = float(mode->efb_height);
    Q2DSetOrthoPort(0.0f, 0.0f, width, height, -1.0f, 1.0f);
    Q2DFillBox(0.0f, 0.0f, width, height, GXColor{0, 0, 0, coverAlpha()});
}

void ResetManager::request(bool withoutVideoMode) {
    flags |= kRequested;
    if (withoutVideoMode) flags |= kNoVideoMode;
}

// A request from the game or pads 0 and 1 (or no pad) starts the fade when
// permitted; everything else is dropped with the request flags.
void ResetManager::startIfAsked(bool permitted) {
    const bool padReset = QUTGamePad::hasResetOccurred();
    if (!(flags & kRequested) && !padReset) return;
    if (pc_os_get_reset_button()) return;
    const int port = QUTGamePad::getResetPort();
    const bool fromGame = (flags & kRequested) != 0;
    if ((fromGame || port == -1 || port == 0 || port == 1) && permitted) {
        if (zs_sound_system_exists()) zs_stop_all_sound();
        pc_audio_set_master_volume(0, 0);
        flags |= kRequested;
        state = FadingOut;
        return;
    }
    flags &= ~(kRequested | kNoVideoMode);
    QUTGamePad::clearResetOccurred();
}

// The sound system holds the reset back until its fade has shut the output;
// a movie still playing by the third tick of that wait is stopped, since its
// own sound would keep the output busy.
bool ResetManager::mayGoOn(bool permitted) {
    const bool writing = sys && sys->cardMgr && sys->cardMgr->isWriting();
    if (writing) pc_os_report("\tメモリーカード書き込み終了待ち\n");
    const bool audio = zs_sound_system_exists() && !zs_sound_reset_done();
    if (audio) {
        pc_os_report("\tオーディオ終了待ち\n");
        if (frame_timing::tickDue() && ++audioWaitFrames == kAudioWaitMovieStop) pc_thp_stop();
    }
    const bool rendering = (flags & kRendering) != 0;
    const bool button = pc_os_get_reset_button() != 0;
    if (rendering) pc_os_report("\tGP処理終了待ち\n");
    if (button) pc_os_report("\tリセットボタンが押されている\n");
    if (!permitted) pc_os_report("許可が出ていない\n");
    return !writing && !audio && !rendering && !button && permitted;
}

void ResetManager::update() {
    if (pc_dvd_get_drive_status() == -1) return;
    const bool permitted = (flags & kPermitted) != 0 || (sys && sys->isDiscError());
    if (state == Idle) {
        startIfAsked(permitted);
        return;
    }
    if (!mayGoOn(permitted)) return;
    if (state == FadingOut) {
        if (fadeStep()) state = Resetting;
        return;
    }
    resetNow();
}

void ResetManager::resetNow() {
    QUTGamePad::clearResetOccurred();
    if (sys) sys->destroyDvdThread();
    QFWDisplay::destroyManager();
    if (!(flags & kNoVideoMode))
        System::storeSavedVideoMode(System::kSavedVideoModeMagic, std::uint8_t(System::getRenderModeIndex()));
    pc_os_reset_system();
}
