// The movie player over the host's. Loading runs on the loader thread with
// the player's heap current; the main thread only polls the command until it
// is done, and touches nothing in the heap before.
#include "THPPlayer.h"

#include <cstdio>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/sound.h"
#include "hooks/vr_view.h"
#include "pc_port/bramlow_stubs/movie/pc_movie_session.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "sysDraw.h"

namespace Game {

namespace {

constexpr const char* kZibbet2THPPlayerSource = "sysVTU/zibbet2THPPlayer";

// A row's layout of 1 puts the movie 20 below the frame's top, another value centres it. An empty
// caption path loads no captions.
struct MovieRow {
    const char* movie;
    const char* captions;
    std::uint8_t layout;
    int soundRow;
};

// The index given to load picks the row, so the order matters. The array's size is fixed: a row
// left out would be zero-filled, and loadResource would read through its null paths.
const MovieRow kMovies[THPPlayer::kMovieCount] = {
    {"/thp/opening1.thp", "/thp/opening1.ini", 0, 0},
    {"/thp/opening2.thp", "/thp/opening2.ini", 0, 1},
    {"/thp/ending1.thp", "/thp/ending1.ini", 0, 2},
    {"/thp/ending2.thp", "", 0, 3},
    {"/thp/staffroll.thp", "", 0, 4},
    {"/thp/play1.thp", "", 0, 5},
    {"/thp/play2.thp", "", 0, 6},
    {"/thp/play3.thp", "", 0, 7},
    {"/thp/play4.thp", "", 0, 8},
    {"/thp/play5.thp", "", 0, 9},
    {"/thp/play6.thp", "", 0, 10},
    {"/thp/crime.thp", "/thp/crime.ini", 0, 11},
};

int hostDraw(float x, float y, float width, float height) { return pc_thp_draw_current_frame(x, y, width, height); }

// Filled by position, so the order must follow the fields of THPHostCalls.
const THPHostCalls kHostCalls = {
    THPPlayerInit,
    THPPlayerOpen,
    pc_thp_get_video_info,
    pc_thp_get_audio_info,
    pc_thp_calc_need_memory,
    pc_thp_set_buffer,
    pc_thp_prepare,
    pc_thp_play,
    pc_thp_pause,
    pc_thp_stop,
    pc_thp_close,
    pc_thp_quit,
    hostDraw,
    pc_thp_draw_done,
    pc_thp_state,
    pc_audio_set_master_volume,
};

THPHostCalls gCalls = kHostCalls;

// The movie's volume: full, or the game's music volume under the headset's
// music gain.
int movieVolume() {
    if (!zs_sound_system_exists()) return 127;
    const float v = 127.0f * zs_music_volume() * bw_view_music_gain();
    // The fraction is dropped: a volume of 0.5 under a gain of 0.5 gives 31.75, so 31. A gain that
    // lifts the product past 127 is held there.
    return v < 127.0f ? int(v) : 127;
}

// Surround takes the second audio track when the movie has one.
int audioTrack(const std::uint32_t audioInfo[4]) {
    const CommonSaveData* options = sys ? sys->getCommonSaveData() : nullptr;
    return (audioInfo[3] > 1 && options && options->soundMode == 2) ? 1 : 0;
}

} // namespace

THPHostCalls& THPPlayer::hostCalls() { return gCalls; }
// The table is copied, so the caller's need not outlive the call. It is shared by every player,
// and null puts the host's own back.
void THPPlayer::setHostCalls(const THPHostCalls* calls) { gCalls = calls ? *calls : kHostCalls; }

const char* THPPlayer::getMoviePath(int index) {
    return (index >= 0 && index < kMovieCount) ? kMovies[index].movie : nullptr;
}

THPPlayer::THPPlayer() : loadJob(this, &THPPlayer::loadResource) {
    name = "THPPlayer";
    captionMgr = new Caption::Mgr();
    add(captionMgr);
}

THPPlayer::~THPPlayer() {
    gCalls.stop();
    gCalls.quit();
}

void THPPlayer::createHeap(QKRHeap* parentHeap) {
    if (heap) QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Z2Assert");
    QKRHeap* current = QKRHeap::getCurrentHeap();
    heap = QKRSolidHeap::create(kHeapSize, parentHeap ? parentHeap : current, true);
    if (!heap) QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Z2Assert");
    // Puts the caller's heap back if creating the new one changed it; otherwise the caller's later
    // allocations could land in the movie's heap, which loadResource empties.
    if (QKRHeap::getCurrentHeap() != current) current->becomeCurrentHeap();
}

// Needs createHeap to have run, as the job uses the heap unchecked. The paths are set before the
// job is queued because loadResource reads them on the loader thread.
void THPPlayer::load(int index) {
    if (index < 0 || index >= kMovieCount) QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Z2Assert");
    state = 1;
    moviePath = kMovies[index].movie;
    captionPath = kMovies[index].captions;
    layout = kMovies[index].layout;
    if (!gCalls.init()) QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "THPPlayerInit failure.");
    sys->queueDvdThreadCommand(&loadCommand, &loadJob);
    if (zs_sound_system_exists()) zs_select_movie_sound_parm(kMovies[index].soundRow);
}

void THPPlayer::loadResource() {
    QKRHeap* before = QKRHeap::getCurrentHeap();
    // The heap may still hold the last movie's buffer and caption data, so playback stops and the
    // captions are reset before freeAll takes that memory away.
    gCalls.stop();
    captionMgr->reset();
    heap->freeAll();
    heap->becomeCurrentHeap();

    if (captionPath[0]) {
        std::uint32_t size = 0;
        void* data = QKRDvdRipper::loadToMainRAM(captionPath, nullptr, 1, 0, heap, 1, 0, nullptr, &size);
        if (!data)
            QUTException::panicMissingFile(kZibbet2THPPlayerSource, __LINE__, captionPath,
                                           "fail to open the caption file\n[%s]\n", captionPath);
        // Bounded by what was loaded: a file cut short must not be read past.
        RamStream stream(data, int(size));
        stream.mode = STREAM_MODE_TEXT;
        captionMgr->load(stream);
    }
    if (moviePath[0] && !gCalls.open(moviePath, 0))
        QUTException::panicMissingFile(kZibbet2THPPlayerSource, __LINE__, moviePath,
                                       "Fail to open the thp file\n[%s]\n", moviePath);

    gCalls.getVideoInfo(videoInfo);
    gCalls.getAudioInfo(audioInfo);
    // The size is asked for once the movie is open, and the buffer, aligned to 32 bytes, is handed
    // over before prepare. It stays in the heap until the next load's freeAll.
    void* buffer = heap->alloc(gCalls.calcNeedMemory(), 32);
    gCalls.setBuffer(buffer);
    if (!gCalls.prepare(0, 0, audioTrack(audioInfo)))
        QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Fail to prepare\n");

    before->becomeCurrentHeap();
    if (state == 2) gCalls.pause();
}

// State 1 waits for the load and state 2 is ready. The captions start on the update after the one
// that sees the load done, and follow the frame number the last draw stored.
void THPPlayer::update() {
    switch (state) {
    case 0: break;
    case 1:
        if (sys->isLoadJobDone(&loadCommand)) state = 2;
        break;
    case 2: captionMgr->update(frame); break;
    default: QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Unknown State : %d \n", state);
    }
}

// Also true in state 0, when no load was asked for. It can turn true before update has moved the
// state to 2, and until then play and pause still return false.
bool THPPlayer::isLoaded() { return sys->isLoadJobDone(&loadCommand) || state == 0; }

bool THPPlayer::play() {
    // The scene's sub sequence is stopped even when the movie is not ready and play returns false.
    if (zs_sound_system_exists()) zs_stop_scene_sub_seq();
    if (state != 2) return false;
    if (!gCalls.play()) QUTException::panic(kZibbet2THPPlayerSource, __LINE__, "Z2Assert");
    gCalls.setMasterVolume(movieVolume(), 0);
    return true;
}

bool THPPlayer::pause() {
    if (state != 2) return false;
    gCalls.pause();
    return true;
}

void THPPlayer::close() {
    gCalls.stop();
    gCalls.close();
    gCalls.quit();
}

bool THPPlayer::isEnd() { return gCalls.state() == 3; }

void THPPlayer::draw(Graphics& g, int x, int y, int width, int height) {
    if (!isLoaded()) return;
    sysDrawOrtho(g);
    // The frame number kept here is what update passes to the captions, so they keep to the
    // picture shown rather than to a clock. They are drawn last, over the movie.
    frame = gCalls.drawCurrentFrame(float(x), float(y), float(width), float(height));
    gCalls.drawDone();
    captionMgr->draw(g);
}

// Scales the movie's own size and drops fractions: 640 x 480 at 0.5 is drawn as 320 x 240.
void THPPlayer::draw(Graphics& g, int x, int y, float scale) {
    draw(g, x, y, int(float(videoInfo[0]) * scale), int(float(videoInfo[1]) * scale));
}

// A 320 x 240 movie in a 640 x 480 frame goes to (160, 120), or to (160, 20) with layout 1. A
// movie larger than the frame gets a negative corner and overhangs both sides: 800 wide in 640
// starts at -80.
void THPPlayer::placeMovie(int frameWidth, int frameHeight, int videoWidth, int videoHeight, std::uint8_t topLayout,
                           int* x, int* y) {
    *x = (frameWidth - videoWidth) / 2;
    *y = topLayout == 1 ? 20 : (frameHeight - videoHeight) / 2;
}

void THPPlayer::draw(Graphics& g) {
    const pc_render_mode* mode = System::getRenderMode();
    int x = 0, y = 0;
    placeMovie(mode->fb_width, mode->efb_height, int(videoInfo[0]), int(videoInfo[1]), layout, &x, &y);
    draw(g, x, y, int(videoInfo[0]), int(videoInfo[1]));
}

} // namespace Game
