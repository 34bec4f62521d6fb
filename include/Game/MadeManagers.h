// The run's census of the managers the game sections made: each maker notes
// its name when it makes one, and at the run's end one line names them all,
// so a scripted run shows which of them the game's own flow created.
#pragma once

#include <cstddef>
#include <string>

namespace Game::madeManagers {

// Names are kept, not copied: pass a static text. A name noted again is
// counted once; past the record's room a new name is dropped (and said in
// the line).
void note(const char* name);
// "[Brimwater] managers made: A, B, C" (sorted by name; "none" without any),
// with "(and N more not kept)" when names were dropped.
std::string line();
// Writes the line to standard output.
void write();
// Asks the quit path to write the line at the run's end (once per run,
// however often asked).
void writeAtQuit();
size_t count();
bool made(const char* name);
// Tests: an empty record.
void resetForTest();

} // namespace Game::madeManagers
