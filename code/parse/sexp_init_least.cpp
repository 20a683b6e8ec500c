// Defines a single global integer flag that starts at zero.
int Sexp_hud_display_warpout = 0;
