/*
 * Declares the slot table for attached sounds and the calls that manage it. A slot is taken while
 * OBJSND_USED is set in its flags. The other bits, given to obj_snd_assign, choose how
 * obj_snd_do_frame measures, scales, skips or ends the sound.
 */
#pragma once

// Persistent positional sounds attached to objects: attaching, detaching and the table of
// attached sounds.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "sound/sound.h"

class object;
class ship_subsys;

#define OBJSND_USED (1 << 0)
#define OBJSND_FROM_SURFACE (1 << 1)
#define OBJSND_ENGINE (1 << 2)
#define OBJSND_TURRET_BASE_ROTATION (1 << 3)
#define OBJSND_TURRET_GUN_ROTATION (1 << 4)
#define OBJSND_WHILE_ALIVE (1 << 5)
#define OBJSND_WHILE_DEAD (1 << 6)
#define OBJSND_BY_HEALTH (1 << 7)
#define OBJSND_SUBSYS_ROTATION (1 << 8)
#define OBJSND_ON_PLAYER_SHIP (1 << 9)
#define OBJSND_PLAY_ONCE (1 << 10)

#define MAX_OBJ_SNDS 256

struct _obj_snd {
	_obj_snd* next = nullptr;
	_obj_snd* prev = nullptr;
	// Index of the owner in Objects, or -1 while the slot is free.
	int objnum = -1;
	gamesnd_id id;
	// The playing channel sound; invalid while not playing.
	sound_handle instance;
	int next_update = 0;
	float vol = 0.0f;
	float pan = 0.0f;
	int freq = 0;
	int flags = 0;
	// Given in the owner's own axes and turned into world axes at each update.
	vec3d offset = vmd_zero_vector;
	// Subsystem whose rotation or hits scale the volume; null leaves those factors at 1.
	const ship_subsys* ss = nullptr;
};

extern _obj_snd Objsnds[MAX_OBJ_SNDS];
extern int Obj_snd_enabled;
extern int Obj_snd_level_inited;
extern int MAX_OBJ_SOUNDS_PLAYING;
extern int Num_obj_sounds_playing;
extern UI_TIMESTAMP Obj_snd_last_update;
extern TIMESTAMP Flyby_next_sound;
extern TIMESTAMP Flyby_next_repeat;
extern const object* Flyby_last_objp;
extern int Doppler_enabled;

#define FLYBY_MIN_DISTANCE 90
#define FLYBY_MIN_RELATIVE_SPEED 100
#define FLYBY_MIN_REPEAT_TIME 4000
// Milliseconds between any two fly-by sounds, whichever ships make them.
#define FLYBY_MIN_NEXT_TIME 1000

void obj_snd_level_init();
void obj_snd_level_close();
int obj_snd_assign(int objnum, gamesnd_id sound, const vec3d* offset, int flags = 0,
                   const ship_subsys* subsys = nullptr);
void obj_snd_delete(object* objp, int index);
void obj_snd_delete_type(int objnum, gamesnd_id sound = gamesnd_id(), ship_subsys* subsys = nullptr);
void obj_snd_delete_all();
void obj_snd_stop(object* objp, int index = -1);
void obj_snd_stop_all();
void obj_snd_do_frame();
