/*
 * Lets start-up call species_init while it reads no species.
 */
#include "species_defs/species_defs.h"

void species_init() {}
