#pragma once

// Artillery strikes: table-defined salvos that open warp holes around a start point and fire a
// weapon or beam out of each one at a target.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "object/object.h"

#include <cstddef>
#include <list>

#define SSM_SHAPE_POINT 0
#define SSM_SHAPE_CIRCLE 1
#define SSM_SHAPE_SPHERE 2

// One strike type of the table.
struct ssm_info {
	char name[NAME_LENGTH] = {};
	int count = 1;
	int max_count = -1;
	int weapon_info_index = -1;
	int fireball_type = 1;
	float warp_radius = 50.0f;
	float warp_time = 4.0f;
	float radius = 500.0f;
	float max_radius = -1.0f;
	float offset = 0.0f;
	float max_offset = -1.0f;
	bool send_message = true;
	bool use_custom_message = false;
	char custom_message[NAME_LENGTH] = {};
	gamesnd_id sound_index;
	int shape = SSM_SHAPE_CIRCLE;
};

// The firing plan of one strike.
struct ssm_firing_info {
	TQX_vector<TIMESTAMP> delay_stamp;
	TQX_vector<vec3d> start_pos;
	int count = 0;
	size_t ssm_index = 0;
	// A handle, not a pointer: the target may die, and its slot be reused, while the strike runs.
	object_h target;
	int ssm_team = 0;
	float duration = 0.5f;
};

// A strike under way.
struct ssm_strike {
	TQX_vector<int> fireballs;
	TQX_vector<bool> done_flags;
	ssm_firing_info sinfo;
};

extern TQX_vector<ssm_info> Ssm_info;
extern std::list<ssm_strike> Ssm_strikes;

// Reads "ssm.tbl" and "*-ssm.tbm", drops types without a weapon and resolves the weapon classes'
// strike names.
void ssm_init();
void parse_ssm(const char* filename);
// The index of the strike type of that name (any case), -1 when none.
int ssm_info_lookup(const char* name);
// Strikes belong to the mission that started them.
void ssm_level_init();
// Starts a strike of a type at a target; override replaces the random firing plan.
void ssm_create(object* target, const vec3d* start, size_t ssm_index, const ssm_firing_info* override, int team);
// Advances every strike one frame.
void ssm_process();
void ssm_delete(std::list<ssm_strike>::iterator ssm);
void ssm_get_random_start_pos(vec3d* out, const vec3d* start, const matrix* orient, size_t ssm_index);

void hud_init_artillery();
void hud_artillery_update();
void hud_artillery_render();
