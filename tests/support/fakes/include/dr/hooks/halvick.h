// Fake of include/dr/hooks/halvick.h: the module's screens are not linked,
// so the HUD scenes and the factory keep their stand-ins.
#pragma once
