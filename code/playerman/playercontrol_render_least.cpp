/*
 * The photo-mode HUD call draws nothing and changes no state.
 */
#include "playerman/playercontrol.h"

void photo_mode_maybe_render_hud() {}
