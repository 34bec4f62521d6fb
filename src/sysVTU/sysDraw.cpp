/*
 * Makes one of the graphics object's two ports current.
 */
#include "sysDraw.h"

#include "Graphics.h"

void sysDrawOrtho(Graphics& g) { g.orthoGraph.setPort(); }

void sysDrawPersp(Graphics& g) { g.perspGraph.setPort(); }
