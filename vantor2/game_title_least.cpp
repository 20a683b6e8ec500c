#include "vantor2/vantor2.h"

// The title screen and the model dump need the renderer and the model loader, neither of which is
// part of the engine yet; both do nothing until then.
void game_title_screen_display() {}
void game_title_screen_close() {}
void game_spew_qmf_info() {}
