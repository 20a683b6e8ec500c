#pragma once

// Observers: body-less viewpoint objects of spectators and the headless server.

#include "math/vecmat.h"

class object;

#define MAX_OBSERVER_OBS 17
#define OBS_FLAG_USED (1 << 1)

struct observer {
	int objnum = -1;
	int target_objnum = -1;
	int flags = 0;
};

extern observer Observers[MAX_OBSERVER_OBS];

void observer_init();
int observer_create(matrix* orient, vec3d* pos);
void observer_delete(object* objp);
void obj_observer_move(float frametime);
