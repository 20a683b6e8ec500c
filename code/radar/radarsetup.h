#pragma once

// Radar contacts: every frame the objects the player's sensors can show become blips, filed into
// one list per kind and brightness for the radar gauges to draw later in the same frame; whether
// an object shows on radar; the radar colours, the 2D icon option and the "see_all" switch.

#include <map>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "ship/ship.h"

class object;

#define BLIP_FLAG_TARGET (1 << 0)
#define BLIP_FLAG_FLICKER (1 << 2)

struct blip {
	blip* prev = nullptr;
	blip* next = nullptr;
	int rad = 0;
	int flags = 0;
	const color* blip_color = nullptr;
	// Offset from the player ship in the axes of the player's eye: x right, y up, z forward.
	vec3d position{};
	int radar_image_2d = -1;
	int radar_color_image_2d = -1;
	// -1 for the image's own size.
	int radar_image_size = -1;
	float radar_projection_size = 1.0f;
	float dist = 0.0f;
	int objnum = -1;
};

#define MAX_BLIPS 150

// Kinds, the index into the list arrays.
#define BLIP_JUMP_NODE 0
#define BLIP_NAV_OR_CARGO 1
#define BLIP_WEAPON 2
#define BLIP_ARRIVING 3
#define BLIP_TAGGED 4
#define BLIP_SHIP 5
#define MAX_BLIP_TYPES 6

extern blip Blips[MAX_BLIPS];
extern int N_blips;
// Sentinels: an empty list's head points to itself.
extern blip Blip_bright_list[MAX_BLIP_TYPES];
extern blip Blip_dim_list[MAX_BLIP_TYPES];
// Object index to the last time the sweep radar lit the contact; an entry (never) per object seen.
extern std::map<int, TIMESTAMP> Blip_last_update;

extern float Radar_bright_range;
extern TIMESTAMP Radar_calc_bright_dist_timer;
extern int See_all;

#define RADAR_COLOR_MISSILE 0
#define RADAR_COLOR_NAVBUOY 1
#define RADAR_COLOR_WARPING 2
#define RADAR_COLOR_NODE 3
#define RADAR_COLOR_TAGGED 4
#define MAX_RADAR_COLORS 5
#define MAX_RADAR_LEVELS 2

// [kind][0 dim, 1 bright]
extern color Radar_colors[MAX_RADAR_COLORS][MAX_RADAR_LEVELS];

enum class RadarIconMode { Off = 0, On = 1, TargetOnly = 2 };
extern RadarIconMode Radar_2d_icon_mode;

void radar_mission_init();
void radar_frame_init();
void radar_null_nblips();
void radar_plot_object(object* objp);
void radar_stuff_blip_info(object* objp, int is_bright, const color** blip_color, int* blip_type);
RadarVisibility radar_is_visible(object* objp);
// Whether the post-move pass plots the weapon: a bomb, a mine or a radar-shown class, while the
// radar gauge is up.
bool radar_weapon_plotted(const object* objp);
// Drops the icon option when no ship class has a 2D radar icon.
void radar_check_2d_icon_options();

// The radar range setting in use: the HUD configuration's, clamped to the known ranges.
int radar_range_index();
float radar_current_range();
