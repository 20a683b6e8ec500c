#pragma once

// Engine-wide state many subsystems read and write (times, modes, camera, render switches), the
// graphics detail settings with their presets and options, and the loading-progress callback.

#include <cstdint>

#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "math/vecmat.h"

#define GM_MULTIPLAYER (1 << 0)

extern fix Missiontime;
extern fix Frametime;
extern int Framecount;
extern int Game_mode;
// 0 (easiest) to 4.
extern int Game_restoring; // tested by mission set-up; nothing sets it
extern int Viewer_mode;
#define VM_WARP_CHASE (1 << 6) // following the player out through the warp effect
extern int Cutscene_bar_flags;
extern float Cutscene_delta_time;
extern float Cutscene_bars_progress;
extern int Game_detail_level;
extern std::uint32_t Game_detail_flags;

struct vei {
	::angles angles;
	float preferred_distance;
	float current_distance;
};

struct vci {
	::angles angles;
	float distance;
};

extern angles Viewer_slew_angles;
extern vei Viewer_external_info;
extern vci Viewer_chase_info;
extern vec3d leaning_position;
extern int Is_standalone;
extern char Processing_filename[MAX_PATH_LEN];

extern bool Envmap_override;
extern bool Glowpoint_override;
extern bool Glowpoint_use_depth_buffer;
extern bool PostProcessing_override;
extern bool Shadow_override;
extern bool Trail_render_override;

// Flicker amplitudes indexed by rendering code.
#define MAX_NOISE 15
extern float Noise[MAX_NOISE];

// ---------------------------------------------------------------------------------------------
// Detail settings

enum class DefaultDetailPreset { Custom = -1, Low = 0, Medium = 1, High = 2, VeryHigh = 3, Num_detail_presets = 4 };

enum class DetailSetting {
	NebulaDetail = 0,
	DetailDistance = 1,
	HardwareTextures = 2,
	NumSmallDebris = 3,
	NumParticles = 4,
	NumStars = 5,
	ShieldEffects = 6,
	Lighting = 7,
	TargetViewModel = 8,
	PlanetsSuns = 9,
	WeaponExtras = 10,
	Num_detail_settings = 11,
};

// Values 0 (lowest) … 4 (highest) unless stated.
struct detail_levels {
	DefaultDetailPreset setting;
	int nebula_detail;
	int detail_distance;
	int hardware_textures;
	int num_small_debris;
	int num_particles;
	int num_stars;
	int shield_effects;
	int lighting;
	bool targetview_model;
	bool planets_suns;
	bool weapon_extras;

	bool operator==(const detail_levels& other) const = default;
};

extern detail_levels Detail;

// Custom only marks Detail as custom; a preset copies its whole record.
void detail_level_set(DefaultDetailPreset preset);
// The first preset equal to Detail in every field, else −1.
int current_detail_preset();
void change_default_detail_level(DefaultDetailPreset preset, DetailSetting selection, int value);
void change_default_detail_level(DefaultDetailPreset preset, DetailSetting selection, bool value);

// ---------------------------------------------------------------------------------------------
// Loading progress

// Registers (or, with none, ends) the callback that long loading steps reach through game_busy;
// returns the number of game_busy calls counted.
int game_busy_callback(void (*callback)(int count), int delta_step = -1);
// One unit of loading work; the callback runs at most every 100 ms or after more than 155 units.
void game_busy(const char* filename = nullptr);

// The remaining bits of Game_mode.
#define GM_NORMAL (1 << 1)
#define GM_DEAD_DIED (1 << 2)
#define GM_DEAD_BLEW_UP (1 << 3)
#define GM_DEAD_ABORTED (1 << 4)
#define GM_DEAD (GM_DEAD_DIED | GM_DEAD_BLEW_UP | GM_DEAD_ABORTED)
#define GM_IN_MISSION (1 << 5)
#define GM_STANDALONE_SERVER (1 << 8)
#define GM_CAMPAIGN_MODE (1 << 10)
#define GM_LAB (1 << 11)

// ---------------------------------------------------------------------------------------------
// View bits of Viewer_mode

#define VM_EXTERNAL (1 << 0)
#define VM_TRACK (1 << 1)
#define VM_DEAD_VIEW (1 << 2)
#define VM_CHASE (1 << 3)
#define VM_OTHER_SHIP (1 << 4)
#define VM_CAMERA_LOCKED (1 << 5)
#define VM_WARP_CHASE (1 << 6)
#define VM_PADLOCK_UP (1 << 7)
#define VM_PADLOCK_REAR (1 << 8)
#define VM_PADLOCK_LEFT (1 << 9)
#define VM_PADLOCK_RIGHT (1 << 10)
#define VM_WARPIN_ANCHOR (1 << 11)
#define VM_TOPDOWN (1 << 12)
#define VM_FREECAMERA (1 << 13)
#define VM_CENTERING (1 << 14)

#define VM_PADLOCK_ANY (VM_PADLOCK_UP | VM_PADLOCK_REAR | VM_PADLOCK_LEFT | VM_PADLOCK_RIGHT)
// Views that do not look out of the cockpit.
#define VM_NOT_COCKPIT (VM_EXTERNAL | VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_ANY)

// Detail switches of Game_detail_flags the render frame reads.
#define DETAIL_FLAG_CLEAR (1 << 6)
#define DETAIL_FLAG_HUD (1 << 7)
