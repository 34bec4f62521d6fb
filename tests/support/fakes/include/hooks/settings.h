// Fake of include/hooks/settings.h: counts the frames that asked for the
// warning screen's Start line.
#pragma once

namespace zbtest::fake::sysVTU {

struct StartPrompt {
    int frames = 0; // calls of overlay_start_prompt_shown
};
StartPrompt& startPrompt();

} // namespace zbtest::fake::sysVTU
