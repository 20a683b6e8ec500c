#pragma once

// Least version of the props: the records and call the object layer uses.

#include <optional>

#include "globalincs/pstypes.h"

class object;

struct prop_info {
	int model_num = -1;
};

struct prop {
	int prop_info_index = -1;
	int model_instance_num = -1;
};

extern TQX_vector<prop_info> Prop_info;
// Prop slots by instance number; empty when free.
extern TQX_vector<std::optional<prop>> Props;

void prop_delete(object* objp);

void prop_init();

class model_draw_list;
void prop_render(object* obj, model_draw_list* scene);
