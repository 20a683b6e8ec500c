/*
 * Defines two integer switches, both on at start; ai_process tests Ai_firing_enabled before it
 * fires.
 */
#include "ai/ai.h"

int Player_attacking_enabled = 1;
int Ai_firing_enabled = 1;
