// Read most in src/plugProjectTervaneU/zibbi.
// The Zibbi's sound object is the sound layer's (ZSM/ActorSound.h).
#pragma once

#include "ZSM/ActorSound.h"
