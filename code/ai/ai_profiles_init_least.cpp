/*
 * Supplies an ai_profiles_init that does nothing and loads no table.
 */
#include "ai/ai_profiles.h"

void ai_profiles_init() {}
