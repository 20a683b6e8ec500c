#include "menuui/playermenu.h"

// The new-user tips until they land.
void player_tips_init() {}
