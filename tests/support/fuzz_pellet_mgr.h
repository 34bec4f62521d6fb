// The pellet managers the generator-entry harnesses stand over, made once:
// the number configs "number1" to "number20", treasures "gem" and "crown",
// equipment "key"; the pellet list and the managers stay for the process.
#pragma once

#include <initializer_list>

#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"

namespace zbfuzz {

inline void fill_pellet_configs(Game::PelletConfigList& list, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        list.configs.emplace_back();
        list.configs.back().name = name;
        list.configs.back().index = int16_t(list.count++);
    }
}

inline Game::PelletMgr& fuzz_pellet_mgr() {
    static Game::PelletMgr* const mgr = [] {
        auto* lists = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        fill_pellet_configs(lists->lists[0], {"number1", "number5", "number10", "number20"});
        fill_pellet_configs(lists->lists[3], {"gem", "crown"});
        fill_pellet_configs(lists->lists[4], {"key"});
        Game::PelletList::mgr = lists;
        auto* m = new Game::PelletMgr;
        m->createManagers();
        m->allocAll();
        return m;
    }();
    return *mgr;
}

} // namespace zbfuzz
