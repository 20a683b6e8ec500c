#include "ai/ai.h"

void ai_init() {}
