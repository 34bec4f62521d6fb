// The one system object: it owns the game's process-wide services and the
// frame time every part of the game reads. Reached through `sys`.
#pragma once

class GameFlow;

class System {
public:
    // Once, before the constructor: sets up the in-house framework.
    static void initialize();

    System();
    // Runs the game flow's section loop; 0 should it ever return.
    int run();

    GameFlow* gameFlow;
    float deltaTime;  // seconds per game frame
    float frameScale; // deltaTime * 60
};

extern System* sys;

// Game frames run so far (advanced once per game frame).
extern unsigned int gameFrameCounter;
