// The carried items' sound objects: the carry sounds drive the carry event,
// which moves the item in and out of the event music's list and the list of
// the director its link feeds.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/PelletSound.h"

namespace ZSM {

namespace {

constexpr const char* kZSMainSideItemSoundSource = "src/utilityU/ZSMainSide_ObjSound";
constexpr const char* kZSMainSideItemSoundAssert = "Z2Assert";

[[noreturn]] void itemSoundAssert(int line) {
    QUTException::panic(kZSMainSideItemSoundSource, line, kZSMainSideItemSoundAssert);
}

using DirectorFind = ZSSystem::DirectorBase* (*)();

// The battle's director for an item carried in `state` to a carrier of
// `colour`; any other pair is a broken carry.
DirectorFind battleDirectorFor(int state, Game::Onyon* carrier, uint16_t colour) {
    switch (state) {
    case 3: return findVsMarbleDirector1;
    case 2: return findVsMarbleDirector2;
    case 1:
        if (colour == 0) return findVsIchouDirector2;
        if (colour == 1) return findVsIchouDirector1;
        itemSoundAssert(1787);
    case 4:
        if (!carrier) itemSoundAssert(1780);
        if (colour == 0) return findVsMarbleDirector2;
        if (colour == 1) return findVsMarbleDirector1;
        itemSoundAssert(1794);
    default: itemSoundAssert(1818);
    }
}

} // namespace

void ZudarurEventLink_2PBattle::eventStart() {
    if (object.hasFixedCarryState()) return;
    if (object.carryState == Zudarur::kCarried && !object.carrier) return;
    joinRoleList(battleDirectorFor(object.carryState, object.carrier, object.carrierColour), link);
}

void Zudarur::startLiftSound() {
    carrySounds.push_back(CarrySound::Lift);
    if (!hasFixedCarryState()) carryState = kCarried;
    eventStart();
}

void Zudarur::startLiftAgainSound() {
    carrySounds.push_back(CarrySound::LiftAgain);
    if (!hasFixedCarryState()) carryState = kCarried;
    eventRestart();
}

void Zudarur::startDropSound() {
    carrySounds.push_back(CarrySound::Drop);
    eventStop();
    if (!hasFixedCarryState()) carryState = kNotCarried;
}

// The carry has reached its goal: the item leaves the music as when
// dropped, or the treasure music would go on for a treasure already taken in.
void Zudarur::startStopSound() {
    carrySounds.push_back(CarrySound::Stop);
    eventStop();
    if (!hasFixedCarryState()) carryState = kNotCarried;
}

void Zudarur::leaveMusic() {
    leaveRoleList(eventLink);
    if (directorLink) leaveRoleList(directorLink->link);
    if (!hasFixedCarryState()) carryState = kNotCarried;
}

bool Zudarur::usesEventLink() const { return !(directorLink->is2PBattle() && carryState != kNotCarried); }

DirectorLink& Zudarur::requireDirectorLink(int line) {
    if (!directorLink) itemSoundAssert(line);
    return *directorLink;
}

void Zudarur::eventStart() {
    DirectorLink& link = requireDirectorLink(2058);
    if (usesEventLink()) joinRoleList(findEventDirector, eventLink);
    link.eventStart();
}

void Zudarur::eventRestart() {
    DirectorLink& link = requireDirectorLink(2082);
    if (usesEventLink()) joinRoleList(findEventDirector, eventLink);
    link.eventRestart();
}

void Zudarur::eventStop() {
    DirectorLink& link = requireDirectorLink(2094);
    if (usesEventLink()) leaveRoleList(eventLink);
    link.eventStop();
}

void Zudarur::eventFinish() {
    DirectorLink& link = requireDirectorLink(2106);
    if (usesEventLink()) leaveRoleList(eventLink);
    link.eventFinish();
}

void Zudarur::setCarrier(Game::Onyon* carrier_, uint16_t colour) {
    if (hasFixedCarryState()) return;
    carrier = carrier_;
    carrierColour = colour;
}

} // namespace ZSM
