// Fake of pc_port/present/hooks/system.h: whether a movie plays, as the
// presentation's tests set it.
#pragma once

namespace zbtest::fake::present {

struct System {
    bool cutscene_playing = false;
};
System& system();

} // namespace zbtest::fake::present
