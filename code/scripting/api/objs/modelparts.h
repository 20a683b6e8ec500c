#pragma once

// Script handles of a model's fixed parts: thruster banks, glow point banks and their points,
// and docking bays. Numbers only, checked against the model registry on every access.

#include "scripting/api/objs/submodel.h"

struct thruster_bank;
struct glow_point_bank;
struct glow_point;
struct dock_bay;
struct lua_State;

namespace luacpp {
class LuaValue;
}

namespace scripting {
namespace api {

struct thrusterbank_h {
	model_h modelh;
	int thrusterbank_index = -1;

	thrusterbank_h() = default;
	thrusterbank_h(int model_num, int bank) : modelh(model_num), thrusterbank_index(bank) {}
	thruster_bank* Get() const;
	bool isValid() const;
};

struct glowpointbank_h {
	model_h modelh;
	int glowpointbank_index = -1;

	glowpointbank_h() = default;
	glowpointbank_h(int model_num, int bank) : modelh(model_num), glowpointbank_index(bank) {}
	glow_point_bank* Get() const;
	bool isValid() const;
};

// A point of either a glow point bank or a thruster bank; the other bank's index is -1.
struct glowpoint_h {
	glowpointbank_h glowpointbankh;
	thrusterbank_h thrusterbankh;
	int glowpoint_index = -1;

	glowpoint_h() = default;
	glowpoint_h(const glowpointbank_h& glow, const thrusterbank_h& thruster, int point)
		: glowpointbankh(glow), thrusterbankh(thruster), glowpoint_index(point)
	{
	}
	glow_point* Get() const;
	bool isValid() const;
};

struct dockingbay_h {
	model_h modelh;
	int dock_id = -1;

	dockingbay_h() = default;
	dockingbay_h(int model_num, int dock) : modelh(model_num), dock_id(dock) {}
	dock_bay* getDockingBay() const;
	bool isValid() const;
};

// A "dockingbay" value on bay dock_id of the model, for callers outside the script API.
luacpp::LuaValue dockingbay_value(lua_State* L, int model_num, int dock_id);

} // namespace api
} // namespace scripting
