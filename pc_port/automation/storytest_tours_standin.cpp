// The story tours not built yet: each one that is asked for ends at once
// with a FAIL line, so a script waiting for its DONE line fails rather than
// waiting for ever.
#include "storytest.h"

void storytest_tour_not_built(const std::string&, storytest::Ref) { storytest_tour_fail("this tour is not built yet"); }
