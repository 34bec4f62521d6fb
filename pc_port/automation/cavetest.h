// The cave automation the test boot's frame driver runs on cave floors: the
// floor census, rewarp and boss blows (`cavetest_caves_update`, with the
// driver's stage clock and key), and the scripted floor test
// (`cavetest_update`, with the stage clock). Main thread only.
#pragma once

void cavetest_caves_update(float driverClock, int stageKey);
void cavetest_update(float driverClock);
