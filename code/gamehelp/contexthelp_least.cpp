#include "gamehelp/contexthelp.h"

void context_help_init() {}
