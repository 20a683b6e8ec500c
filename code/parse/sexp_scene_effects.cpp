// Scene-wide effects set by formulas: the mission's gravity, replayed on clients.

#include <cfloat>
#include <cmath>

#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/objcollide.h"
#include "parse/sexp.h"

namespace {

bool is_zero(const vec3d& v)
{
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

void set_gravity(float y)
{
	const bool was_zero = is_zero(The_mission.gravity);
	The_mission.gravity = vm_vec_new(0.0f, y, 0.0f);
	// Weapons learn whether gravity pulls them only when it starts or stops.
	if (was_zero != is_zero(The_mission.gravity)) {
		collide_apply_gravity_flags_weapons();
	}
}

int op_set_gravity_accel(int node, int, int)
{
	bool nan = false, forever = false;
	const int value = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const float y = -static_cast<float>(value) / 100.0f;
	set_gravity(y);
	Current_sexp_network_packet.start_callback();
	Current_sexp_network_packet.send_float(y);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

struct rows_filler {
	rows_filler() { Sexp_operator_functions[OP_SET_GRAVITY_ACCEL - FIRST_OP] = op_set_gravity_accel; }
} Rows_filler;

} // namespace

void multi_sexp_set_gravity_accel()
{
	float y = 0.0f;
	if (!Current_sexp_network_packet.get_float(y) || !std::isfinite(y)) {
		Warning(LOCATION, "Received an invalid gravity in multi_sexp_set_gravity_accel(); skipping the entry.");
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	set_gravity(y);
}
