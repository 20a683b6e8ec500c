// Training operators: the speed range and waypoint path the flight frame checks the player
// against (the training context), and scrambled communications.

#include "mission/missiongoals.h"
#include "object/object.h"
#include "mission/missionparse.h"
#include "object/waypoint.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

int op_set_training_context_fly_path(int node, int, int)
{
	const int path = find_matching_waypoint_list_index(CTEXT(node));
	bool nan = false, forever = false;
	const int distance = eval_num(CDR_or_none(node), nan, forever);
	if (path < 0 || nan || forever) {
		return SEXP_TRUE;
	}
	Training_context |= TRAINING_CONTEXT_FLY_PATH;
	Training_context_waypoint_path = path;
	Training_context_distance = static_cast<float>(distance);
	Training_context_goal_waypoint = 0;
	Training_context_at_waypoint = -1;
	return SEXP_TRUE;
}

int op_set_training_context_speed(int node, int, int)
{
	int low = 0, high = 0;
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, low, high);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	Training_context |= TRAINING_CONTEXT_SPEED;
	Training_context_speed_min = low;
	Training_context_speed_max = high;
	Training_context_speed_set = 0;
	return SEXP_TRUE;
}

int op_scramble_messages(int node, int op_node, int)
{
	const bool scramble = get_operator_const(op_node) == OP_SCRAMBLE_MESSAGES;
	if (node < 0) {
		if (Player_ship != nullptr) {
			Player_ship->flags.set(Ship::Ship_Flags::Scramble_messages, scramble);
		}
		return SEXP_TRUE;
	}
	sexp_deal_with_ship_flag(node, true, Object::Object_Flags::NUM_VALUES, Ship::Ship_Flags::Scramble_messages,
	                         Mission::Parse_Object_Flags::SF_Scramble_messages, scramble, false);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SET_TRAINING_CONTEXT_FLY_PATH, op_set_training_context_fly_path},
	{OP_SET_TRAINING_CONTEXT_SPEED, op_set_training_context_speed},
	{OP_SCRAMBLE_MESSAGES, op_scramble_messages},
	{OP_UNSCRAMBLE_MESSAGES, op_scramble_messages},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
