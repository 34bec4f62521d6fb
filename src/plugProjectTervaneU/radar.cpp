/*
 * Answers a position query with a copy of the stored vector.
 */
#include "Radar.h"

Vector3f DrDummy::getPosition() { return position; }
