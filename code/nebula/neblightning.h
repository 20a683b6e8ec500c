#pragma once

// Nebula lightning: bolt and storm types from "lightning.tbl", the storm that spawns waves of bolts
// near the eye, and the bolts themselves (branching node chains that strike, flash and thunder).

#include "globalincs/pstypes.h"
#include "graphics/material.h"
#include "math/vecmat.h"

struct net_player;

constexpr int MAX_BOLT_TYPES_PER_STORM = 10;
constexpr int MAX_LIGHTNING_NODES = 500;
constexpr int MAX_LIGHTNING_BOLTS = 10;

struct bolt_type {
	char name[32] = {};
	float b_scale = 0.5f;
	float b_shrink = 0.3f;
	float b_poly_pct = 0.005f;
	float b_add = 2.0f;
	float b_rand = 0.3f;
	float noise = 0.03f;
	int lifetime = 250;
	int num_strikes = 3;
	float emp_intensity = 0.0f;
	float emp_time = 0.0f;
	int texture = -1;
	int glow = -1;
	float b_bright = 0.2f;
};

struct storm_type {
	char name[32] = {};
	int num_bolt_types = 0;
	char bolt_types_n[MAX_BOLT_TYPES_PER_STORM][32] = {};
	int bolt_types[MAX_BOLT_TYPES_PER_STORM] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
	// Preferred bolt direction; its length up to 1000 is the strength.
	vec3d flavor = vmd_zero_vector;
	int min = 600, max = 1200;
	int min_count = 1, max_count = 3;
};

extern TQX_vector<bolt_type> Bolt_types;
extern TQX_vector<storm_type> Storm_types;

// One node of a bolt: links 0 previous, 1 next, 2 first node of a branch starting here.
struct l_node {
	vec3d pos = vmd_zero_vector;
	l_node* links[3] = {nullptr, nullptr, nullptr};
	l_node* next = nullptr;
	l_node* prev = nullptr;
};

struct l_bolt {
	l_node* head = nullptr;
	int bolt_life = -1;
	ubyte used = 0;
	ubyte first_frame = 0;
	size_t type = 0;
	vec3d start = vmd_zero_vector;
	vec3d strike = vmd_zero_vector;
	vec3d midpoint = vmd_zero_vector;
	int delay = -1;
	int strikes_left = 0;
	float width = 0.0f;
	bool play_sound = false;
};

extern l_bolt Nebl_bolts[MAX_LIGHTNING_BOLTS];
extern int Num_lbolts;
extern int Num_lnodes;
// The current storm, or null.
extern storm_type* Storm;
// Legacy timestamp of the next wave; -1 when none is scheduled.
extern int Nebl_stamp;
// 1 - the console's lightning intensity; kept for the console only.
extern float Nebl_intensity;

void parse_lightning_table(const char* filename);
void nebl_init();
void nebl_level_init();
void nebl_page_in();
void nebl_process();
void nebl_render_all();

// Makes the named storm (exact name) current; none when the name is not a storm type.
void nebl_set_storm(const char* name);
int nebl_get_storm_index(const char* name);
int nebl_get_bolt_index(const char* name);
// Case-insensitive, for the mission language and scripts.
int get_bolt_type_by_name(const char* name);

// False when no slot is free, the type is unknown or the node pool runs out.
bool nebl_bolt(size_t type, const vec3d* start, const vec3d* strike, bool play_sound);
// A bolt a client received from the network: taken only from the game's host, with finite points
// near the battle.
bool nebl_bolt_received(const net_player* sender, int type, const vec3d* start, const vec3d* strike);

// Node pool.
l_node* nebl_new();
void nebl_delete(l_node* node);
void nebl_release(l_node* node);

// The geometry of one bolt's tube and glow strip, and the materials it is drawn with.
struct lightning_vertex {
	vec3d position;
	float u, v;
};
static_assert(sizeof(lightning_vertex) == 20, "the vertex layout's stride");

struct lightning_geometry {
	TQX_vector<lightning_vertex> body;
	TQX_vector<lightning_vertex> glow;
};

struct lightning_render_batch {
	lightning_geometry& geometry;
	material body_material;
	material glow_material;
	// Additive materials let a whole bolt be one draw; other blends draw each piece in order.
	bool batch_by_bolt = false;

	lightning_render_batch(lightning_geometry& geom, const bolt_type& type, float body_alpha, float glow_alpha);
	void draw();
};
