// What the achievements' tests set: everything back to a fresh process (no
// flags, not loaded, no pop-ups, no notice, no progress reader) and the
// rename that moves the written file over the old one.
#pragma once

#include "pc_port/modes/file_replace.h"

void ach_reset_for_test();
void ach_set_rename_for_test(FileRenameCall rename_call);
