// The captains' model choice as the settings and the Captains screen set it
// (the rest of it is in include/Game/hooks/modes.h and the 3D library's
// include/QSystem/Q3D/hooks/modes.h).
#pragma once

// The model 0..8 chosen for the captain (0 the first, 1 the second); any
// other index clears the choice (-1), so that the captain takes his default.
// The captains take it at their next load.
void captains_set_model(int captain, int index);

// Back to no choice, the captains on their own models, nothing remembered.
void captains_reset_for_tests();
