#pragma once

// State of the poof field shared by the nebula's table/lifecycle code and its drawing.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// Fractional poof count carried from one generation to the next, per poof type.
extern TQX_vector<float> Poof_accum;
// Distance the eye must move before poofs are generated again.
extern float Poof_dist_threshold;
extern float Poof_density_multiplier;
// Eye position of the last generation; (999999, 999999, 999999) before the first.
extern vec3d Poof_last_gen_pos;
extern int neb_rand_seed;
// Near distance and per-metre visibility cached at post-level init.
extern float nNf_near;
extern float nNf_density;
// 1: objects hidden by the fog are not drawn.
extern int neb_skip_opt;

// Removes poofs that left the field and fills the space the eye newly entered.
void upkeep_poofs();
// Advances running fades; the first step of drawing the poofs.
void neb2_calc_poof_fades();
