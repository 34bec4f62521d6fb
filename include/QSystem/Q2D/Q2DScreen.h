// Screens: the root of a loaded layout. What panes need of it before the
// layout loader exists: finding a resource by name.
#pragma once

#include "QSystem/Q2D/Q2DPane.h"

class Q2DScreen {
public:
    // The resource of that name in the first mounted volume that holds it;
    // null when none does.
    static void* findResource(const char* name);
};
