// The sound objects of treasures (sound kind 12) and equipment (kind 13):
// each starts sounds by id like every creature sound object and has the four
// carry sounds (lift, lift again, drop, stop), kept in the order they were
// asked for. While carried, the item stands in the creature lists of the
// music it feeds: the event music's, and the treasure music's in story play
// or, in the two-player battle, the list of the carrying team's director.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZSM/Director.h"
#include "ZSM/ObjMgr.h"

namespace Game {
class Onyon;
}

namespace ZSM {

enum class CarrySound : uint8_t { Lift, LiftAgain, Drop, Stop };

class Zudarur;

// An item's place in the list of the director it feeds besides the event
// music. A missing director or list makes joining do nothing; the link
// leaves its list when it goes.
class DirectorLink {
public:
    DirectorLink(Game::Creature* owner, int castType) : link(owner, castType) {}
    virtual ~DirectorLink() = default;
    DirectorLink(const DirectorLink&) = delete;
    DirectorLink& operator=(const DirectorLink&) = delete;

    virtual void eventStart() = 0;
    virtual void eventRestart() = 0;
    virtual void eventStop() = 0;
    virtual void eventFinish() = 0;
    virtual bool is2PBattle() const = 0;

    DirectorListLink link;
};

// Story play: the treasure music's list while carried. The end of an event
// leaves the list as it is: only a stop takes the item out.
class ZudarurEventLink : public DirectorLink {
public:
    using DirectorLink::DirectorLink;
    void eventStart() override { eventRestart(); }
    void eventRestart() override { joinRoleList(findTreasureDirector, link); }
    void eventStop() override { leaveRoleList(link); }
    void eventFinish() override {}
    bool is2PBattle() const override { return false; }
};

// The two-player battle: the list of the director that the item's carry
// state and its carrier's colour choose.
class ZudarurEventLink_2PBattle : public DirectorLink {
public:
    ZudarurEventLink_2PBattle(Zudarur& object_, Game::Creature* owner, int castType)
        : DirectorLink(owner, castType), object(object_) {}
    void eventStart() override;
    void eventRestart() override { eventStart(); }
    // Leaving needs no choice: the link stands in one list at most.
    void eventStop() override { leaveRoleList(link); }
    void eventFinish() override { eventStop(); }
    bool is2PBattle() const override { return true; }

    Zudarur& object;
};

// The base of the carried items' objects.
class Zudarur : public CreatureObj {
public:
    // Not carried, carried; the pellet code's further states leave the
    // carrier and the battle lists alone.
    enum CarryState : int { kNotCarried = 0, kCarried = 1, kFirstFixedState = 2, kLastFixedState = 4 };

    // The sounds follow `position`, the owner's sound position.
    Zudarur(Game::Creature* owner_, int kind_, const Vector3f* position = nullptr)
        : CreatureObj(owner_, kind_, position), eventLink(owner_, kind_) {}
    // The kind the treasure links and the audio log know it by: 11, or the
    // treasure's 12 and the equipment's 13.
    CastType getCastType() const override { return CastType(kind); }

    // A lift starts the carry event, a later lift restarts it, a drop or
    // the carry's arrival stops it.
    void startLiftSound();
    void startLiftAgainSound();
    void startDropSound();
    void startStopSound();
    // The item goes while it may still be carried: it leaves every music
    // list it stands in, without a carry sound.
    void leaveMusic();

    void eventStart();
    void eventRestart();
    void eventStop();
    void eventFinish();

    // The object the item is carried to and its colour (the team in the
    // battle); kept while the carry state is a fixed one.
    void setCarrier(Game::Onyon* carrier_, uint16_t colour);
    bool hasFixedCarryState() const { return carryState >= kFirstFixedState && carryState <= kLastFixedState; }

    std::vector<CarrySound> carrySounds;
    int carryState = kNotCarried;
    Game::Onyon* carrier = nullptr;
    uint16_t carrierColour = 0;
    DirectorListLink eventLink;
    std::unique_ptr<DirectorLink> directorLink;

private:
    // The event music's list, unless a battle item's carry decides its list.
    bool usesEventLink() const;
    DirectorLink& requireDirectorLink(int line);
};

class PelletItem : public Zudarur {
public:
    static constexpr int kSoundKind = 13;
    explicit PelletItem(Game::Creature* owner_, const Vector3f* position = nullptr)
        : Zudarur(owner_, kSoundKind, position) {
        directorLink = std::make_unique<ZudarurEventLink>(owner_, kSoundKind);
    }
};

class PelletZudarur : public Zudarur {
public:
    static constexpr int kSoundKind = 12;
    PelletZudarur(Game::Creature* owner_, bool battle_, const Vector3f* position = nullptr)
        : Zudarur(owner_, kSoundKind, position), battle(battle_) {
        if (battle_)
            directorLink = std::make_unique<ZudarurEventLink_2PBattle>(*this, owner_, kSoundKind);
        else
            directorLink = std::make_unique<ZudarurEventLink>(owner_, kSoundKind);
    }

    bool battle;
    // 0 a plain treasure; in the battle 1 the red flower, 2 to 4 the red,
    // blue and yellow marbles.
    uint8_t role = 0;
};

} // namespace ZSM
