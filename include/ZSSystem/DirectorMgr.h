// What a directed sequence asks of its director manager: the notice that
// one of its tracks has started, the directors' frame, and the reset that
// makes every director wait for its tracks again.
#pragma once

#include "ZSSystem/Director.h"
