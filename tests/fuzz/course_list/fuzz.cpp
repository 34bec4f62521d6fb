// Fuzz target of the course list reader: the input is a "stages.txt" parsed
// as the game parses the loaded file (the text ends at its first zero byte).
// The harness defines the assertion sink, one that throws, so that a refused
// file ("Reached EOF") ends the run for that input instead of the process; a
// refusal that would stop the game without naming the file to the player is
// a finding. Every look-up is then tried on what was read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/TextFileLoad.h"
#include "Game/PlayData/gameStages.h"
#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (64u << 10)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    Game::Stages list{Game::Stages::Empty{}};
    try {
        Game::readTextFile(
            Game::Stages::kPath, bytes.data(), bytes.size(),
            [](Stream& stream, void* user) { static_cast<Game::Stages*>(user)->read(stream); }, &list);
    } catch (const zbfuzz::Panic& stop) {
        zbfuzz::require_named(stop);
    }
    for (CNode* n = list.child; n; n = n->next) {
        auto* course = static_cast<Game::CourseInfo*>(n);
        (void)list.getCourseInfoByName(course->courseName.c_str());
        for (int i = -1; i <= course->getCaveNum(); ++i) {
            const ID32 id = course->getCaveID(i);
            (void)course->getCaveIndex(id);
            (void)course->getCaveTreasureNum(i);
            if (course->getCaveIndex(id) >= 0) (void)course->getCaveFileName(id);
        }
    }
    return 0;
}
