// Fuzz target of the movie list reader: the input is a "demos.txt" parsed as
// the game parses the loaded file (the text ends at its first zero byte). The
// harness's assertion sink throws, so that a refused file ("Reached EOF")
// ends the run for that input instead of the process; a refusal that would
// stop the game without naming the file is a finding. The look-ups are then
// tried on what was read. A name given twice leaves its first token to the
// heap, as a section's heap keeps it until it goes: the arena frees it
// (fuzz_arena.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Movie/MovieList.h"
#include "Game/TextFileLoad.h"
#include "Stream.h"
#include "tests/support/fuzz_arena.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (64u << 10)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    fuzzarena::ArenaScope arena;
    Game::MovieList list{Game::MovieList::Empty{}};
    try {
        Game::readTextFile(
            Game::MovieList::kPath, bytes.data(), bytes.size(),
            [](Stream& stream, void* user) { static_cast<Game::MovieList*>(user)->read(stream); }, &list);
    } catch (const zbfuzz::Panic& stop) {
        zbfuzz::require_named(stop);
    }
    for (Game::MovieConfig* m = list.first(); m; m = static_cast<Game::MovieConfig*>(m->next)) {
        (void)list.findConfig(m->folder, m->mapName);
        (void)m->isSkipByAnyButton();
    }
    list.changeKind(makeID32("tc01"), 19, 11);
    return 0;
}
