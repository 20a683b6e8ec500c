// Least form of the fighter count the scripted missile cheat asks for until the firing decisions
// land: no fighters nearby.

#include "ai/ai.h"

int num_nearby_fighters(int, const vec3d*, float)
{
	return 0;
}
