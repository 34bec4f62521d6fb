/*
 * Reads the state of the memory card through the system's card manager, panicking if there is
 * none; a status counts as settled only when no request is queued and the manager is not busy.
 */
#include "qil/CardAccess.h"

#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"

namespace qil {

namespace {
constexpr const char* kQilCardAccessSource = "qilCardAccess";
constexpr std::uint32_t kNoCard = 0;
} // namespace

Game::MemoryCard::Mgr* cardManager() {
    Game::MemoryCard::Mgr* mgr = sys ? sys->cardMgr : nullptr;
    if (!mgr) QUTException::panic(kQilCardAccessSource, __LINE__, "Z2Assert");
    return mgr;
}

bool cardsIdle() {
    Game::MemoryCard::Mgr* mgr = cardManager();
    // The qualified call asks the base class itself, bypassing any override in the game's manager.
    return mgr->getQueuedCount() == 0 && mgr->MemoryCardMgr::getCardStatus() != MemoryCardMgr::kStatusBusy;
}

std::uint32_t currentCardStatus() { return cardManager()->getCardStatus(); }

std::optional<std::uint32_t> idleCardStatus() {
    Game::MemoryCard::Mgr* mgr = cardManager();
    if (mgr->getQueuedCount() != 0) return std::nullopt;
    const std::uint32_t status = mgr->getCardStatus();
    // An empty result means "not settled yet", which keeps it apart from status 0, a real answer
    // meaning no card.
    if (status == MemoryCardMgr::kStatusBusy) return std::nullopt;
    return status;
}

bool cardGone() { return cardsIdle() && currentCardStatus() == kNoCard; }

} // namespace qil
