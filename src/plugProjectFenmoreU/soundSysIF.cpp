// The sound interface the system layer drives, over the sound-system object.
#include "hooks/sound.h"

#include "ZSM/ObjCalc.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"

bool zs_sound_system_exists() { return ZSSystem::SysIF::get() != nullptr; }

bool zs_create_sound_system(QKRHeap* heap, void* initData, std::uint32_t size) {
    return ZSSystem::SysIF::create(heap, initData, size) != nullptr;
}

void zs_sound_frame() {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->exec();
}

void zs_stop_all_sound() {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->stopAllSound();
}

bool zs_sound_reset_done() {
    const ZSSystem::SysIF* sys = ZSSystem::SysIF::get();
    return !sys || sys->getShutdownState() == 2;
}

void zs_play_system_se(std::uint32_t id) { ZSSystem::SysIF::playSystemSe(id, 0); }

void zs_set_bgm_volume(float volume) {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->setBgmVolume(volume);
}

void zs_set_se_volume(float volume) {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->setSeVolume(volume);
}

float zs_music_volume() {
    const ZSSystem::SysIF* sys = ZSSystem::SysIF::get();
    return sys ? sys->bgmVolume : 1.0f;
}

// The game's scenes are not made on the tree yet: the scene calls of the
// boot, title and demo do nothing.
bool zs_boot_stream_busy() { return false; }
void zs_boot_start_stream(std::uint32_t) {}
void zs_create_game_scene(int) {}
void zs_start_scene_bgm() {}
void zs_delete_current_scene() {
    if (ZSSystem::SysIF::get() && ZSSystem::sceneMgr) ZSSystem::sceneMgr->deleteCurrentScene();
}
void zs_seq_start(int) {}
void zs_seq_stop(int, int) {}
void zs_stop_scene_sub_seq() {}
void zs_select_movie_sound_parm(int row) { ZSM::CreaturePrm::runInstance().selectMovieCurve(row); }
void zs_create_obj_mgr() {}

// No game scene: the HUD's music steps are skipped.
bool zs_game_scene_exists() { return false; }
void zs_change_main_bgm_volume(float, int, int) {}
void zs_switch_jump_bgm(int) {}
void zs_play_scene_sub_seq(std::uint32_t) {}
void zs_stop_all_seq(int) {}
void zs_mute_scene_main_bgm() {}
