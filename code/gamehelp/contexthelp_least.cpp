/*
 * Context help whose launch and start-up functions have empty bodies.
 */
#include "gamehelp/contexthelp.h"

void launch_context_help() {}

void context_help_init() {}
