#include "playerman/playercontrol.h"

void player_display_padlock_view() {}
void photo_mode_maybe_render_hud() {}
