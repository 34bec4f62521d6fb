// Ownership of node trees whose parents own their children.
#pragma once

#include "CNode.h"

namespace Game {

// Unlinks and deletes every child of `root`; each child's destructor deals
// with its own subtree.
void deleteChildren(CNode& root);

} // namespace Game
