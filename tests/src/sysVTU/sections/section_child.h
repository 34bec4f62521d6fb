// Shared pieces of the section tests: the system object in a forked child
// (tests/src/sysVTU/system_child.h), a recording host movie player, and pad
// input through the automation fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "THPPlayer.h"
#include "tests/support/fakes/fixed_log.h"

namespace sectiontest {

struct MovieHost {
    zbtest::fake::FixedLog log;
    std::uint32_t width = 320;
    std::uint32_t height = 240;
    std::uint32_t tracks = 1;
    int state = 0;
    int frame = 0;
};
MovieHost& movieHost();
// Puts the recording movie player in place of the host's.
void useMovieHost();

// Buttons held on pad 0 from the next pad read on.
void holdButtons(std::uint16_t buttons);
// One pad read, as the frame start does.
void readPads();
// Waits until the loader thread has nothing pending.
void waitForLoader();
// Every fake back to the start and the frame pacing on the fake clocks of
// systest::useFakeFrameClocks(): a section's frames run back to back, each
// still counting as one frame of its timers. For a child, before the system
// starts.
void useFakeFrameClocks();

// How many times `line` occurs in `text`.
inline int countOf(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) n++;
    return n;
}

} // namespace sectiontest
