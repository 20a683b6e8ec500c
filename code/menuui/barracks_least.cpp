/*
 * Empty bodies for loading pilot and squad pictures; both return immediately.
 */
#include "menuui/barracks.h"

void pilot_load_pic_list() {}
void pilot_load_squad_pic_list() {}
