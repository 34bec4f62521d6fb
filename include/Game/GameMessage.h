// Messages the play code hands its section (`BaseGameSection::sendMessage`);
// the section that understands a kind acts on it.
#pragma once

#include "Vector3.h"

namespace Game {

class BaseGameSection;

// No kind overrides the first two answers: the battle section always goes
// on to the kind's own step, and nothing asks the story's.
struct GameMessage {
    virtual ~GameMessage() = default;
    virtual bool doCommon(BaseGameSection*) { return true; }
    virtual bool doStory(BaseGameSection*) { return true; }
};

// Hands the message to the running section; nothing outside one.
void sendToCurrentSection(GameMessage& message);

// The two-player battle: the captain of this index plays a card.
struct GameMessageVsUseCard : GameMessage {
    explicit GameMessageVsUseCard(int naviIndex_) : naviIndex(naviIndex_) {}
    int naviIndex;
};

// The two-player battle: the captain of this index gets a spray of the kind
// (0 spicy, 1 bitter).
struct GameMessageVsGetDoping : GameMessage {
    GameMessageVsGetDoping(int naviIndex_, int kind_) : naviIndex(naviIndex_), kind(kind_) {}
    int naviIndex;
    int kind;
};

// The two-player battle: a buried treasure was dug out here; enemies carrying
// `count` treasures are to be born.
struct GameMessageVsBirthTekiTreasure : GameMessage {
    GameMessageVsBirthTekiTreasure(const Vector3f& position_, int count_) : position(position_), count(count_) {}
    Vector3f position;
    int count;
};

// The two-player battle: a marble reached an onion that ends the battle;
// the winner's index.
struct GameMessageVsBattleFinished : GameMessage {
    explicit GameMessageVsBattleFinished(int winner_) : winner(winner_) {}
    int winner;
};

// The two-player battle: a marble starts its flight into an onion; the
// value names the side, the flag whether it was the yellow one.
struct GameMessageVsRedOrSuckStart : GameMessage {
    GameMessageVsRedOrSuckStart(int value_, bool yellow_) : value(value_), yellow(yellow_) {}
    int value;
    bool yellow;
};

} // namespace Game
