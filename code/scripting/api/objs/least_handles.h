#pragma once

// The native handle types of the script object types, in their least form until the script API
// units land: an index that is valid when not negative, and for the types that own a resource a
// destructor of their own.

#include "globalincs/pstypes.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/bytearray.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/executor_types.h"
#include "scripting/api/objs/file.h"
#include "scripting/api/objs/gamestate.h"
#include "scripting/api/objs/physics.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/vecmath.h"

#include <memory>

class HudGauge;
struct player;

namespace scripting {
namespace api {

#define VT2_LEAST_HANDLE(name)                                                                                          \
	struct name {                                                                                                      \
		int index = -1;                                                                                                \
		name() = default;                                                                                              \
		explicit name(int i) : index(i) {}                                                                             \
		bool isValid() const { return index >= 0; }                                                                    \
	}

// Owners of a resource: not trivially destructible, so their types collect them through "__gc".
#define VT2_LEAST_OWNING_HANDLE(name)                                                                                   \
	struct name {                                                                                                      \
		int index = -1;                                                                                                \
		TQX_string resource;                                                                                           \
		name() = default;                                                                                              \
		explicit name(int i) : index(i) {}                                                                             \
		bool isValid() const { return index >= 0; }                                                                    \
	}

VT2_LEAST_OWNING_HANDLE(scoring_stats_h);

VT2_LEAST_HANDLE(active_game_h);
VT2_LEAST_HANDLE(dogfight_scores_h);
VT2_LEAST_HANDLE(channel_h);
VT2_LEAST_HANDLE(net_campaign_h);
VT2_LEAST_HANDLE(join_ship_choices_h);
VT2_LEAST_HANDLE(net_mission_h);
VT2_LEAST_HANDLE(net_player_h);
VT2_LEAST_HANDLE(net_game_h);
VT2_LEAST_HANDLE(brief_stage_h);
VT2_LEAST_HANDLE(cmd_brief_stage_h);
VT2_LEAST_HANDLE(debrief_stage_h);
VT2_LEAST_HANDLE(fiction_viewer_stage_h);
VT2_LEAST_HANDLE(cmission_h);
VT2_LEAST_HANDLE(option_h);
VT2_LEAST_HANDLE(redalert_stage_h);

#undef VT2_LEAST_HANDLE
#undef VT2_LEAST_OWNING_HANDLE

// A pilot record: the local one by its index in Players, or one a script loaded, owned by the value.
struct player_h {
	int index = -1;
	std::shared_ptr<player> owned;
	player_h() = default;
	explicit player_h(int i) : index(i) {}
	explicit player_h(std::shared_ptr<player> record) : owned(std::move(record)) {}
	bool isValid() const { return owned != nullptr || index >= 0; }
	// The record, or null.
	player* get() const;
};

// One eye point of a model: numbers only, checked against the model registry on every access.
struct eye_h {
	int model = -1;
	int eye_idx = -1;
	eye_h() = default;
	eye_h(int n_m, int n_e) : model(n_m), eye_idx(n_e) {}
	bool isValid() const;
};

struct rpc_h_impl;

} // namespace api
} // namespace scripting
