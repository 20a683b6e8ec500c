#include "gamehelp/contexthelp.h"

void launch_context_help() {}
