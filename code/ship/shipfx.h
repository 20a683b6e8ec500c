#pragma once

// Warp effects of ships. Least version until the ship effects land: the effect is only logged.

class object;

void shipfx_warpin_start(object* objp);
void shipfx_warpout_start(object* objp);

struct vec3d;

// Engine wash is simulated (console "engine_wash").
extern int Wash_on;
// Whether the eye at eye_pos is in the shadow of a ship from the light of sun sun_n.
bool shipfx_eye_in_shadow(const vec3d* eye_pos, const object* src_obj, int sun_n);

// ---- Warp parameter pool ------------------------------------------------------------------------
// Least version until the warp effects land: sets are pooled by value, nothing plays them yet.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "ship/ship.h"

struct WarpParams {
	WarpDirection direction = WarpDirection::NONE;
	char anim[NAME_LENGTH] = {};
	float radius = 0.0f;
	gamesnd_id snd_start;
	gamesnd_id snd_end;
	float speed = 0.0f;
	int time = 0; // milliseconds
	float accel_exp = 1.0f;
	int warp_type = 0;
	bool supercap_warp_physics = false;
	int warpout_engage_time = -1; // milliseconds
	float warpout_player_speed = 0.0f;
	bool operator==(const WarpParams& other) const;
};
extern TQX_vector<WarpParams> Warp_params;

// Warp style names; a style's index is its warp_type.
extern const char* const Warp_types[];
extern const int Num_warp_types;
int warptype_match(const char* name);

// The index of an equal set in Warp_params, or of params appended.
int find_or_add_warp_params(const WarpParams& params);

class model_draw_list;
// Queues the pieces of a ship breaking up.
void shipfx_large_blowup_queue_render(model_draw_list* scene, ship* shipp);
// Turns the shield hits recorded this frame into shield effects.
void create_shield_explosion_all(object* objp);
