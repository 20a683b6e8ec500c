/*
 * Supplies a cutscene_init that does nothing and reads no table.
 */
#include "cutscene/cutscenes.h"

void cutscene_init() {}
