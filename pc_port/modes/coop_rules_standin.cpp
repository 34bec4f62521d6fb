// The co-op story rules the viewports ask for, until co-op play exists: never
// a co-op stage or two captains, so no co-op layout, no merged picture.
#include "hooks/modes.h"

bool rules_coop_story_stage() { return false; }
bool rules_coop_two_captains() { return false; }
bool rules_coop_shared_screen() { return false; }
bool rules_coop_split() { return false; }
bool rules_coop_merged_camera() { return false; }
float rules_coop_merge_blend() { return 1.0f; }
int rules_coop_view_player(int view) { return view; }
int rules_coop_acting_player() { return 0; }
