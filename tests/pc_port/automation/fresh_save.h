// A test boot's fresh save in a child process: four areas (the first `open`
// of them open, each open one also visited), every story flag seen, and a
// game system with its day clock when the case wants one.
#pragma once

#include "Game/Zibbi/AIConstants.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"

namespace boottest {

inline Game::PlayData& freshSave(int open = 4) {
    Game::PlayDataShape shape;
    // Each area with one one-off day-range file, as the first day's is.
    shape.courses = {
        {"Tutorial", {}, 3, 1, 0}, {"Forest", {}, 3, 1, 0}, {"Yakushima", {}, 3, 1, 0}, {"Last", {}, 3, 1, 0}};
    Game::playDataShape() = shape;
    Game::PlayData& play = Game::playData();
    for (int course = 0; course < open; course++)
        play.mCourseFlags[std::size_t(course)] = Game::PlayData::kCourseOpen | Game::PlayData::kCourseVisited;
    for (int flag = 0; flag < Game::PlayData::kDemoFlags; flag++) play.setDemoFlag(flag);
    return play;
}

// A game system whose day clock stands on the 0-based day; it lives until the
// child ends.
inline Game::TimeMgr& dayClock(int day) {
    auto* system = new Game::GameSystem(nullptr);
    system->mTimeMgr = new Game::TimeMgr;
    system->mTimeMgr->mDayCount = day;
    Game::gameSystem = system;
    return *system->mTimeMgr;
}

} // namespace boottest
