#pragma once

// The ANI player: loaded ANI animations played straight onto a screen, or at a world point, from
// a fixed pool of plays. Each screen that draws with the player advances its plays every frame
// with anim_render_all; a play ends by itself at the end of a non-looping range or when its
// screen releases it.

#include "graphics/2d.h"
#include "math/vecmat.h"

struct anim;
struct anim_instance;

// Pool entries; entry 0 is never handed out, so at most 24 plays run at once.
constexpr int MAX_ANIM_INSTANCES = 25;

struct anim_play_struct {
	anim* anim_info = nullptr;
	int x = 0, y = 0;
	// Design resolution of x and y; negative: the screen's unscaled zoomed size.
	int base_w = -1, base_h = -1;
	// Frame range, inclusive.
	int start_at = 0, stop_at = 0;
	int screen_id = 0;
	// Drawn in 3D at this world point, radius across, when set.
	vec3d* world_pos = nullptr;
	float radius = 0.0f;
	int framerate_independent = 0;
	// Frames drawn as alpha masks in this colour when set.
	const ::color* color = nullptr;
	int skip_frames = 1;
	int looped = 0;
	int ping_pong = 0;
};

// Plays started since the program began.
extern int NumANIPlayed;
// Pauses every play.
extern int Anim_paused;

void anim_init();
void anim_play_init(anim_play_struct* aps, anim* a_info, int x, int y, int base_w = -1, int base_h = -1);
// Null, with a log line, when the pool is exhausted or the play is malformed.
anim_instance* anim_play(anim_play_struct* aps);
void anim_render_all(int screen_id, float frametime);
void anim_render_one(int screen_id, anim_instance* instance, float frametime);
// 0, or -1 when the play has ended or failed.
int anim_show_next_frame(anim_instance* instance, float frametime);
void anim_release_render_instance(anim_instance* instance);
// Every play of the screen; 0 releases all plays.
void anim_release_all_instances(int screen_id = 0);
// Plays backwards from the frame reached; needs an animation made only of key frames.
void anim_reverse_direction(anim_instance* ai);
void anim_ignore_next_frametime();

// Per-level reset and close of the plays.
void anim_level_init();
void anim_level_close();
