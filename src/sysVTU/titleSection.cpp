// The title section. Its own resources load on the loader thread while it
// shows nothing; the resident creature and onion archives follow behind the
// title screen, and the section may only finish once they are in.
#include "TitleSection.h"

#include <cmath>
#include <cstdio>

#include "ARAM.h"
#include "Controller.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "System.h"
#include "THPPlayer.h"
#include "gameFlow.h"
#include "hooks/frontend.h"
#include "hooks/particle2d.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "hooks/game2d.h"
#include "hooks/screen.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysDraw.h"

// The program's code: from the start of the image to the end of its text.
extern "C" char __executable_start;
extern "C" char etext;

namespace Title {

// -1 means no season has been picked since the program started. The value outlives the section, so
// each later visit to the title moves on by one season in loadResource.
std::int8_t titleSeason = -1;

namespace {

constexpr const char* kTitleSectionSource = "sysVTU/titleSection";
constexpr std::uint32_t kButtonB = 0x200;
constexpr std::uint32_t kButtonY = 0x800;
// menuStep starts the demo once the idle time has passed this, not on reaching it exactly.
constexpr float kIdleSeconds = 43.0f;

bool configSet(int value) { return value != 0; }
bool soundSystem() { return zs_sound_system_exists(); }

// Fade lengths in frames, rounded half away from zero.
int fadeFrames(float seconds) { return int(std::lround(seconds / sys->deltaTime)); }

// Does nothing without a sound system. The screens use fixed indices: 0 for the menu, 1 for
// options, 2 for high scores and 3 for extras.
void seqStart(int index) {
    if (soundSystem()) zs_seq_start(index);
}
// The fade is in frames; callers with a length in seconds convert it with fadeFrames. At a
// deltaTime of 1/60, half a second becomes 30 frames.
void seqStop(int index, int frames) {
    if (soundSystem()) zs_seq_stop(index, frames);
}

// A random month's season: spring for March to May, summer for June to
// August, autumn for September to November, winter otherwise.
int seasonOfMonth(int m) {
    // Months count from zero here, so 2 is March; 11, 0 and 1 fall through to winter.
    if (m >= 2 && m <= 4) return 0;
    if (m >= 5 && m <= 7) return 1;
    if (m >= 8 && m <= 10) return 2;
    return 3;
}

void mountResident(const char* path) {
    if (!QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead))
        QUTException::panicMissingFile(kTitleSectionSource, __LINE__, path, "%s : mount failed !!\n", path);
}

} // namespace

// From -1 the season comes from a random month: a fraction of 0.5 gives month 6, which is summer
// (1). Otherwise the seasons run in a circle, with 3 going back to 0.
int nextSeason(int current) {
    if (current == -1) return seasonOfMonth(int(pc_rand_fraction() * 12.0f));
    return current >= 3 ? 0 : current + 1;
}

// Maps an extras selection to a movie index: 2 gives 4, and both 5 and 6 give 11. A selection
// outside the table, negative or from 7 up, gives 9. No result is negative, which lets extrasStep
// keep -1 for no movie.
int extrasMovie(int selection) {
    static const int kTable[] = {0, 2, 4, 1, 3, 11, 11};
    if (selection > 11) return 9;
    return (selection >= 0 && selection < 7) ? kTable[selection] : 9;
}

Section::Section(QKRHeap* parentHeap) : Game::BaseHIOSection(parentHeap) {
    // Built ahead of time, so that doLoading has just to queue it when the title's own resources
    // are in.
    residentLoadJob = new Delegate<Section>(this, &Section::loadResident);
    dr_lib2d_create_instance();
    // The entry mode stays 1 until isFinishable sets it back to 0.
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setEntryMode(1);
}

Section::~Section() {
    // The manager lives on the section's heap: the next section makes its own.
    zs_delete_obj_mgr();
    fe_title_destroy();
    fe_option_destroy();
    fe_omake_destroy();
}

void Section::init() {
    // Clears what an earlier game left behind. The speedrun, co-op and randomizer modes are off
    // from here until chooseFromMenu turns one on.
    game_restore_pending_play_common_data();
    speedrun_reset_state(false);
    rules_set_coop_stage(false);
    rnd_set_enabled(false);
    rnd_clear_run();
    rnd_apply_debt_target();
    auto* root = new CNode();
    root->name = "タイトルセクション";
    // The root node has to be in place before the movie player is added under it further down.
    initHIO(root);
    setDisplay(QFWDisplay::createManager(nullptr, heap, 2, false), 2);
    // The pads must exist before loadResource runs, since it hands pads[0] to the title, options
    // and extras screens.
    pads[0] = new Controller(0);
    pads[1] = new Controller(1);
    System::setFrameRate(1);
    zs_create_obj_mgr();
    moviePlayer = new Game::THPPlayer();
    moviePlayer->createHeap(heap);
    addHIONode(moviePlayer);
    game2d_create();
    game2d_set_game_pad(pads[0]);
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) {
        bars->setFrameBarsVisible(false);
        bars->setHeapBarVisible(false);
    }
    fadeTime = 0.0f;
}

void Section::loadResource() {
    if (soundSystem())
        zs_create_game_scene(8);
    else
        std::printf("[PC Port] Title: sound scene creation skipped (no sound system)\n");
    p2d_create_instance();
    p2d_create_heap(0x400000);
    p2d_create_mgr("user/Quillory/effect/eff2d_game2d.qpc", 2000, 128);
    QKRHeap* current = QKRHeap::getCurrentHeap();
    std::printf("[PC Port] Title heap before titleMgr: free=%u totalFree=%u (heap=%p)\n", current->getFreeSize(),
                current->getTotalFreeSize(), static_cast<void*>(current));
    std::fflush(stdout);

    // The season advances even when the configuration below forces season 1 on the screen, so the
    // cycle keeps its place.
    titleSeason = std::int8_t(nextSeason(titleSeason));
    fe_title_set_season(configSet(Game::gameConfig.parms.ROziVersion.value) ? 1 : titleSeason);
    fe_title_load_resource();
    fe_title_set_controller(pads[0]);
    fe_option_load_resource();
    fe_option_set_controller(pads[0]);

    char arcName[128];
    dr_make_language_res_name(arcName, sizeof arcName, "res_hiscoreTexture.szs");
    // Kept for the high score screen, which menu choice 4 opens with this archive. Failing to
    // mount it panics during loading.
    hiscoreArchive = QKRArchive::mount(arcName, 1, nullptr, QKRArchive::kMountHead);
    if (!hiscoreArchive)
        QUTException::panicMissingFile(kTitleSectionSource, __LINE__, arcName, "arcName = %s\n", arcName);

    fe_omake_init_card();
    fe_omake_load_resource();
    fe_omake_set_controller(pads[0]);
}

// Runs on the loader thread after loadResource. Bit 0 of titleFlags records that the archives are
// mounted, so a second visit to the title skips them but still calls setupResident.
void Section::loadResident() {
    QKRHeap* before = QKRHeap::getCurrentHeap();
    if ((sys->titleFlags & 1) == 0) {
        // The archives must outlive this section, so they are mounted with the system heap
        // current. The caller's heap is put back at the end.
        sys->systemHeap->becomeCurrentHeap();
        mountResident("/user/Tervane/zibbi/zibbis.szs");
        mountResident("user/Tervane/onyon/arc.szs");
        sys->titleFlags |= 1;
    }
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setupResident("title");
    before->becomeCurrentHeap();
}

void Section::doLoadingStart() {
    sys->queueDvdThreadCommand(&loadCommand, new Delegate<Section>(this, &Section::loadResource));
}

// Returns true while loading goes on. Once loadResource is done, the same loadCommand is queued
// again with the resident job, so from then on isLoadJobDone answers for that second job. The
// music starts here because loadResource has created the sound scene by now.
bool Section::doLoading() {
    if (!sys->isLoadJobDone(&loadCommand)) return true;
    sys->queueDvdThreadCommand(&loadCommand, residentLoadJob);
    if (soundSystem()) zs_start_scene_bgm();
    return false;
}

// More than a query: each call also sets the entry mode to 0, even when the answer is false.
// optionsStep and the high score choice call it too.
bool Section::isFinishable() {
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setEntryMode(0);
    return sys->isLoadJobDone(&loadCommand);
}

void Section::doExit() {
    if (soundSystem()) zs_delete_current_scene();
    if (moviePlayer) moviePlayer->close();
    if (!game2d_reset()) QUTException::panic(kTitleSectionSource, __LINE__, "game2DMgr::reset error\n");
}

void Section::run() {
    const auto& parms = Game::gameConfig.parms;
    // The options are not read from the card in these two configurations, though applyOptions
    // still runs below.
    if (!configSet(parms.velmoraVersion.value) && !configSet(parms.E3version.value)) sys->cardMgr->loadOptions();
    // The options must be in before applyOptions. An empty queue is not enough, as the last
    // command may still be busy, so frames keep being drawn and the card watched until both tests
    // pass.
    while (sys->cardMgr->getQueuedCount() != 0 || sys->cardMgr->getCardStatus() == MemoryCardMgr::kStatusBusy) {
        sys->beginFrame();
        sys->beginRender();
        drawWipe();
        sys->cardMgr->watchCard();
        sys->endFrame();
    }
    sys->getCommonSaveData()->applyOptions();
    sys->endFrame();
    ::Section::run();
    running = 0;
}

bool Section::doUpdate() {
    sys->cardMgr->watchCard();
    switch (state) {
    // The first frame starts the title and updates it once; the menu step takes over on the next.
    case 0:
        fe_title_start();
        state = 1;
        fe_title_update();
        break;
    case 1: menuStep(); break;
    case 2: optionsStep(); break;
    case 3: extrasStep(); break;
    case 4: highScoreStep(); break;
    default: break;
    }
    p2d_update();
    return running;
}

// from is the menu id that opened the screen being left: 3 for options, 4 for high scores, 5 for
// extras.
void Section::backToMenu(int from) {
    state = 1;
    fe_title_open_menu(0, from);
    seqStart(0);
}

void Section::menuStep() {
    idleTime += sys->deltaTime;
    fe_title_update();
    // A held button counts, not just a new press, so the idle time cannot build up while one is
    // down.
    if (pads[0]->getButton() != 0) idleTime = 0.0f;
    if (pads[0]->getTrigger() & kButtonY) {
        pc_os_report("code size           %dKB\n", int((&etext - &__executable_start) / 1024));
        pc_os_report("GameSystemHeap Free %dKB\n", int(sys->systemHeap->getTotalFreeSize() / 1024));
    }
    if (fe_title_music_stop_requested()) seqStop(0, fadeFrames(1.0f));
    if (fe_title_is_closed()) {
        const int id = fe_title_get_selected_id();
        // Leaving is the default. chooseFromMenu sets running back to 1 for choices that stay in
        // this section.
        running = 0;
        std::printf("[PC Port] Title menu selected id=%d (Story=%d Challenge=%d)\n", id, 0, 1);
        std::fflush(stdout);
        chooseFromMenu(id);
        return;
    }
    if (idleTime <= kIdleSeconds) return;
    const auto& parms = Game::gameConfig.parms;
    if (configSet(parms.ROziVersion.value) || configSet(parms.velmoraVersion.value)) {
        // No demo in these configurations; the wait starts over.
        idleTime = 0.0f;
        return;
    }
    fe_title_force_close();
    running = 0;
    GameFlow::sectionFlag = GameFlow::Demo;
}

void Section::chooseFromMenu(int id) {
    // Set on each choice, so any id other than 0 or 8 turns the randomizer off. Plain story (0)
    // needs the environment's request, while 8 asks for it outright.
    const bool randomizer = (id == 0 && rnd_env_requested()) || id == 8;
    rnd_set_enabled(randomizer);
    switch (id) {
    case 0:
    case 8: GameFlow::sectionFlag = GameFlow::SingleGame; break;
    case 6:
        speedrun_reset_state(true);
        GameFlow::sectionFlag = GameFlow::SingleGame;
        break;
    case 7:
        rules_set_coop_stage(true);
        GameFlow::sectionFlag = GameFlow::SingleGame;
        break;
    case 1: GameFlow::sectionFlag = GameFlow::Challenge; break;
    case 2: GameFlow::sectionFlag = GameFlow::Versus; break;
    case 3:
        state = 2;
        fe_option_start();
        seqStart(1);
        running = 1;
        break;
    case 4:
        // While the resident archives are still loading, state stays 1 and the high scores do not
        // open on this pass.
        if (isFinishable()) {
            state = 4;
            game2d_open_high_score(hiscoreArchive);
            seqStart(2);
        }
        running = 1;
        break;
    case 5:
        state = 3;
        fe_omake_start();
        seqStart(3);
        running = 1;
        break;
    case -1: running = 1; break;
    default: GameFlow::sectionFlag = GameFlow::MainTitle; break;
    }
}

void Section::optionsStep() {
    // The options screen stands still until the resident load is done.
    if (!isFinishable()) return;
    fe_option_update();
    if (fe_option_music_stop_requested()) seqStop(1, fadeFrames(0.5f));
    if (fe_option_is_finished()) backToMenu(3);
}

void Section::highScoreStep() {
    game2d_update();
    if (!game2d_is_high_score_done()) return;
    seqStop(2, 0);
    backToMenu(4);
    game2d_reset();
}

void Section::extrasStep() {
    fe_omake_update();
    if (fe_omake_music_stop_requested()) seqStop(3, fadeFrames(0.5f));
    if (fe_omake_is_movie_requested()) {
        // A negative movieIndex means no movie is loaded for this request. The first pass stops
        // the extras music and loads; later passes play.
        if (movieIndex < 0) {
            seqStop(3, 0);
            movieIndex = extrasMovie(fe_omake_get_movie_selection());
            moviePlayer->load(movieIndex);
        } else if (moviePlayer->isLoaded() && !moviePlayer->isEnd()) {
            // Asked again once it has ended, the player would start the movie
            // over from its last picture, and it would never be seen to end.
            moviePlayer->play();
        }
        moviePlayer->update();
        const bool cancel = (pads[0]->getTrigger() & kButtonB) != 0;
        // B is ignored until the movie has loaded. A natural end and a cancel share this path, but
        // the cancel sound belongs to B.
        if (moviePlayer->isLoaded() && (moviePlayer->isEnd() || cancel)) {
            if (cancel && soundSystem()) zs_play_system_se(kSystemSeCancel);
            moviePlayer->pause();
            moviePlayer->close();
            fe_omake_end_movie();
            // Lets the next request load a movie again, and keeps doDraw from drawing the closed
            // player.
            movieIndex = -1;
            seqStart(3);
        }
    }
    if (fe_omake_is_finished()) backToMenu(5);
}

void Section::doDraw(Graphics& g) {
    sysDrawOrtho(g);
    switch (state) {
    case 3:
        // The movie is drawn first, so the extras screen lies over it.
        if (movieIndex >= 0) moviePlayer->draw(g);
        fe_omake_draw();
        break;
    case 2: fe_option_draw(); break;
    case 0:
    case 1: fe_title_draw(); break;
    case 4: game2d_draw_screen(g); break;
    default: break;
    }
    sysDrawPersp(g);
    p2d_draw(1, 1);
    p2d_draw(0, 1);
}

} // namespace Title

bool TitleDummy::Section::doUpdate() { QKRUnimplemented("bool TitleDummy::Section::doUpdate()"); }
