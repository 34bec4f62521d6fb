// The swarms and broods as the species below this module ask for them, and
// the floor's BlackMan as the cave rooms, the cave state and the test boot
// see it, and the challenge stage select and result as the challenge
// section opens them.
#include "Game/hooks/plugProjectHalvickU.h"

#include "Game/Fauna/BlackMan.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Fauna/Tyre.h"
#include "Game/Fauna/TamagoMushi.h"
#include "Halvick/ChallengeResult2D.h"
#include "Halvick/ChallengeSelect2D.h"
#include "Halvick/VsSelect2D.h"
#include "newScreen/Facade.h"

// Free functions that turn general managers, creatures and screens into concrete types and forward
// a call to them. The enemy hooks test the type with dynamic_cast, so a null manager or another
// species ends in no action, null or 0. The screen hooks come in pairs: an open function fills a
// member on the stack and hands it to newScreen::facade, and a check function, polled afterwards,
// looks that member up in the current scene and returns its progress, or -1 without one. Both must
// name the same scene and member type, since the check casts statically.
void game_shijimi_release_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count) {
    if (auto* butterflies = dynamic_cast<Game::ShijimiChou::Mgr*>(mgr)) butterflies->createReleasedFlock(arg, count);
}

// The flag chooses between the two placements, Exact or BehindHost; the host is passed on in both
// cases.
void game_shijimi_rest_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                             bool exact) {
    using Game::ShijimiChou::Placement;
    if (auto* butterflies = dynamic_cast<Game::ShijimiChou::Mgr*>(mgr))
        butterflies->createRestingFlock(arg, host, count, exact ? Placement::Exact : Placement::BehindHost);
}

Game::EnemyBase* game_tamago_scatter_brood(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count,
                                           const Vector3f& velocity, float spread) {
    auto* insects = dynamic_cast<Game::TamagoMushi::Mgr*>(mgr);
    // Null means either that the manager is of another species or that the birth itself returned
    // null.
    return insects ? insects->birthScatteredBrood(arg, count, velocity, spread) : nullptr;
}

void game_timed_enemy_set_timer(Game::Creature& enemy, float seconds) {
    if (auto* man = dynamic_cast<Game::BlackMan::Obj*>(&enemy)) man->setAppearTimer(seconds);
}

float game_timed_enemy_timer(Game::Creature& enemy) {
    auto* man = dynamic_cast<Game::BlackMan::Obj*>(&enemy);
    // A creature of another species reads as 0, the same as a timer standing at 0.
    return man ? man->getAppearTimer() : 0.0f;
}

Game::EnemyBase* game_timed_enemy_companion(Game::Creature& enemy) {
    auto* man = dynamic_cast<Game::BlackMan::Obj*>(&enemy);
    return man ? man->getTyre() : nullptr;
}

void game_timed_enemy_moved(Game::Creature& enemy) {
    if (auto* man = dynamic_cast<Game::BlackMan::Obj*>(&enemy)) man->takeStartWayPoint();
}

bool game_timed_enemy_final_floor() { return Game::BlackMan::isBossFloor(); }

// The manager copies the member into the scene, so the section's record
// goes out of use at once; the answers are read from the scene's copy.
bool game_open_challenge_select(const Game::VsGame::Challenge2DStageList& list, int startStage, int players) {
    // Without a facade no screen can open; the caller learns it from false here and from -1 in the
    // check.
    if (!newScreen::facade) return false;
    Halvick::DispMemberChallengeSelect member;
    // Only the pointer goes into the copied member, so the list itself must outlive the scene.
    member.stageList = &list;
    member.startStage = startStage;
    member.players = players;
    return newScreen::facade->openWithMember(Halvick::TChallengeSelectScene::kSceneType, member);
}

int game_check_challenge_select(int& stage, int& players) {
    using Halvick::DispMemberChallengeSelect;
    auto* select = newScreen::facade ? static_cast<DispMemberChallengeSelect*>(newScreen::facade->memberWhileCurrent(
                                           Halvick::TChallengeSelectScene::kSceneType,
                                           DispMemberChallengeSelect::kOwner, DispMemberChallengeSelect::kMember))
                                     : nullptr;
    // -1 also covers a scene that is not current, so a caller can get it before the screen is up
    // or after it is gone.
    if (!select) return -1;
    // The answers are written only in state 3; in other states the caller's variables keep what
    // they held.
    if (select->state == 3) {
        stage = select->stage;
        players = select->players;
    }
    return select->state;
}

bool game_open_challenge_result(Game::VsGame::ChallengeResult& record) {
    if (!newScreen::facade) return false;
    Halvick::DispMemberChallengeResult member;
    // The record is shared with the scene and not copied: the result logic reads the scores and
    // the table through this pointer, so it must stay alive while the screen is up.
    member.record = &record;
    return newScreen::facade->openWithMember(Halvick::TChallengeResultScene::kSceneType, member);
}

int game_check_challenge_result() {
    using Halvick::DispMemberChallengeResult;
    auto* result = newScreen::facade ? static_cast<DispMemberChallengeResult*>(newScreen::facade->memberWhileCurrent(
                                           Halvick::TChallengeResultScene::kSceneType,
                                           DispMemberChallengeResult::kOwner, DispMemberChallengeResult::kMember))
                                     : nullptr;
    // The result logic leaves this at 0 while the screen runs, sets 1 when it asks to end and 2
    // once closed.
    return result ? result->state : -1;
}

bool game_open_battle_select(const Game::VsGame::Vs2DStageList& list, const BattleSelectOpening& opening) {
    if (!newScreen::facade) return false;
    Halvick::DispMemberVsSelect member;
    member.stageList = &list;
    // The count travels beside the list pointer, as it was at opening.
    member.stageCount = list.count;
    member.initialIndex = opening.startIndex;
    // The handicaps go in through the same two fields from which the check function reads them
    // back.
    member.handicap1 = opening.handicaps[0];
    member.handicap2 = opening.handicaps[1];
    member.wins1 = opening.wins[0];
    member.wins2 = opening.wins[1];
    member.lastWinner = opening.lastWinner;
    return newScreen::facade->openWithMember(Halvick::TVsSelectScene::kSceneType, member);
}

int game_check_battle_select(BattleSelectAnswer& answer) {
    using Halvick::DispMemberVsSelect;
    auto* select =
        newScreen::facade
            ? static_cast<DispMemberVsSelect*>(newScreen::facade->memberWhileCurrent(
                  Halvick::TVsSelectScene::kSceneType, DispMemberVsSelect::kOwner, DispMemberVsSelect::kMember))
            : nullptr;
    if (!select) return -1;
    // As with the challenge select, the answer is filled in only at 3 and otherwise left alone.
    if (select->result == 3) {
        answer.index = select->chosenIndex;
        answer.handicaps[0] = select->handicap1;
        answer.handicaps[1] = select->handicap2;
    }
    return select->result;
}
