// The message windows' voices through the sound-effect manager. A silent run
// (no sound system) has no voices; a sound system without its sound-effect
// manager is a program error.
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/SeMgr.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"

namespace {

ZSGame::SeMgr* messageVoiceMgr() {
    if (!ZSSystem::SysIF::get()) return nullptr;
    if (!ZSGame::seMgr) QUTException::panic("include/ZSSystem/ZSGame", 93, "Z2Assert");
    return ZSGame::seMgr;
}

} // namespace

void zs_play_message_voice(std::uint32_t id, bool loud) {
    if (ZSGame::SeMgr* mgr = messageVoiceMgr()) mgr->playMessageVoice(id, loud);
}

void zs_stop_message_voice() {
    if (ZSGame::SeMgr* mgr = messageVoiceMgr()) mgr->stopMessageVoice();
}
