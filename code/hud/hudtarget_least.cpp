#include "hud/hudlock.h"

// The targeting HUD is not part of the engine yet; its nebula range switch starts off.
int Nebula_sec_range = 0;
