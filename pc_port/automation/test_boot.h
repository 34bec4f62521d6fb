// What the test boot's own units share inside the developer automation: the
// squad flags the warps wait on, and the story preset's run-long marks.
#pragma once

// Set once the captain's squad question has its final answer (the squad size
// is known and room was made); the carry warps wait for it.
bool test_boot_squad_resolved();
