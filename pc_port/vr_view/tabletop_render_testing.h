// The tabletop drawing's GL lookup, which tests replace to refuse an entry
// point (null restores SDL's).
#pragma once

using TableGlLookup = void* (*)(const char* name);
void bw_table_set_gl_lookup(TableGlLookup lookup);
