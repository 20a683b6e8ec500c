// The AI's notices of hits, lethality and deaths until the AI's hit and death handling lands.

#include "ai/ai.h"

void ai_ship_hit(object*, object*, const vec3d*) {}
void ai_update_lethality(const object*, const object*, float) {}
void ai_announce_ship_dying(object*) {}
void ai_deathroll_start(object*) {}
