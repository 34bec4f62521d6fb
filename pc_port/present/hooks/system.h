// What the presentation asks of the system layer (src/sysVTU), which defines
// these.
#pragma once

// A movie plays: the movie player exists and is in its playing state (the
// movie dump and the flat statistics' movie column read it).
bool isCutscenePlaying();
