// The game's pad object: the library's game pad for one port.
#pragma once

#include "QSystem/QUtility/QUTGamePad.h"

class Controller : public QUTGamePad {
public:
    explicit Controller(int port) : QUTGamePad(port) {}
    ~Controller() override = default;
};
