// The Hard rule's scaling of the captain's damage comes with the rule
// presets; until then his damage stays as dealt.
#include "Game/hooks/modes.h"

float rules_hard_captain_damage(float damage) { return damage; }
