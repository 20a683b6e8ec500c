#include "vantor2/vantor2.h"

// The title screen needs the renderer, which is not part of the engine yet; it does nothing until then.
void game_title_screen_display() {}
void game_title_screen_close() {}
