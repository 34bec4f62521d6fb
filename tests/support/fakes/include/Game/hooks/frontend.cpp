/*
 * Backs the file-select hooks with one record: calls raise its counters, while the finish and
 * result queries read what the test stored.
 */
#include "tests/support/fakes/include/Game/hooks/frontend.h"

#include "Game/hooks/frontend.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
FileSelect g_fileSelect;
const ResetRegistration g_reset([] { g_fileSelect = FileSelect{}; });
} // namespace
FileSelect& fileSelect() { return g_fileSelect; }
} // namespace zbtest::fake::game

using zbtest::fake::game::fileSelect;

// The count and heap are stored before duringCreate runs, so the callback already finds them in
// the record; a null callback is skipped.
void fe_file_select_create(QKRHeap* heap, QUTGamePad*) {
    ++fileSelect().creates;
    fileSelect().heap = heap;
    if (fileSelect().duringCreate) fileSelect().duringCreate(heap);
}
void fe_file_select_start() { ++fileSelect().starts; }
void fe_file_select_update() { ++fileSelect().updates; }
void fe_file_select_draw() { ++fileSelect().draws; }
bool fe_file_select_is_finish() { return fileSelect().finished; }
int fe_file_select_result() { return fileSelect().result; }
void fe_file_select_reset() { ++fileSelect().resets; }
