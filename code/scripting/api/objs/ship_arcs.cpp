// Members of the "ship" script type that place, reshape and remove script electric arcs on a
// ship. An arc's script index is its slot in the ship's arc list plus 1.

#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

#include <lua.hpp>

#include <climits>

namespace scripting {
namespace api {

namespace {

// Goes into the type field of the arcs that ship_AddElectricArc sets up; the modify functions
// leave that field alone.
constexpr ubyte SCRIPT_ARC_TYPE = 3;
// Used when a script leaves the depth out, both for a new arc and for points regenerated by
// ship_ModifyElectricArc.
constexpr int DEFAULT_ARC_DEPTH = 4;
// Each level of depth may double an arc's points; past this the generator's cost runs away.
constexpr int MAX_ARC_DEPTH = 10;
// A script adding arcs every frame must not grow a ship's list without end.
constexpr size_t MAX_ARCS_PER_SHIP = 64;

// Clamps before narrowing, because the cast alone would wrap: 300 becomes 10 here rather than 44,
// and -1 becomes 0 rather than 255.
ubyte arc_depth(int depth)
{
	return static_cast<ubyte>(std::clamp(depth, 0, MAX_ARC_DEPTH));
}

color arc_color(const mod_table_rgb& c)
{
	color out;
	gr_init_color(&out, c.r, c.g, c.b);
	return out;
}

// Game time from now, in whole milliseconds; a duration that does not fit ends at once.
int arc_timestamp(float duration)
{
	const float ms = duration * 1000.0f;
	// Written as a negated test so that NaN is caught along with zero and negative durations.
	if (!(ms > 0.0f)) {
		return timestamp(0);
	}
	// The cap keeps the cast within int range: 2.5 seconds gives 2500, while 2000000 seconds would
	// be 2000000000 ms and is held at INT_MAX / 2.
	return timestamp(ms >= static_cast<float>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(ms));
}

// Replaces the arc's stored points with a fresh run between the two ends. The list is emptied
// first, so from and to must not refer to elements of it; the callers pass local copies. The start
// point is put in by hand before the generator is given the list.
void generate_points(ship_electrical_arc& arc, const vec3d& from, const vec3d& to, int depth)
{
	arc.persistent_arc_points.clear();
	arc.persistent_arc_points.push_back(from);
	interp_generate_arc_segment(arc.persistent_arc_points, &from, &to, arc_depth(depth), 1);
}

// Validates the handle, obtains a slot, then writes the slot's endpoints, colors, type, width,
// depth and points, since a reused slot may still hold an earlier arc's values. Bad arguments, a
// missing ship and a missing slot all give 0, which cannot be mistaken for an index because
// indices start at 1.
int ship_AddElectricArc(lua_State* L)
{
	object_h* h = nullptr;
	vec3d* first = nullptr;
	vec3d* second = nullptr;
	float duration = 0.0f;
	float width = 0.0f;
	int depth = DEFAULT_ARC_DEPTH;
	bool persistent = false;
	if (!ade_get_args(L, "oooff|ib", l_Ship.GetPtr(&h), l_Vector.GetPtr(&first), l_Vector.GetPtr(&second), &duration,
	                  &width, &depth, &persistent)) {
		return ade_set_error(L, "i", 0);
	}
	ship* shipp = ship_of(*h);
	if (shipp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	const vec3d from = *first;
	const vec3d to = *second;
	// The flag becomes true once the list holds 64 arcs. A null result is an ordinary outcome here
	// and is reported to the script as 0.
	ship_electrical_arc* arc =
		ship_find_or_create_electrical_arc_slot(shipp, shipp->electrical_arcs.size() >= MAX_ARCS_PER_SHIP);
	if (arc == nullptr) {
		return ade_set_args(L, "i", 0);
	}
	arc->timestamp = arc_timestamp(duration);
	arc->endpoint_1 = from;
	arc->endpoint_2 = to;
	// The colors are copied from the mod table settings at creation, so the arc keeps them even if
	// those settings change later.
	arc->primary_color_1 = arc_color(Arc_color_damage_p1);
	arc->primary_color_2 = arc_color(Arc_color_damage_p2);
	arc->secondary_color = arc_color(Arc_color_damage_s1);
	arc->type = SCRIPT_ARC_TYPE;
	arc->width = width;
	arc->segment_depth = arc_depth(depth);
	if (persistent) {
		generate_points(*arc, from, to, arc->segment_depth);
	} else {
		// A reused slot may still carry the points of its former arc; left in place, they would
		// make this arc count as persistent in ship_ModifyElectricArc.
		arc->persistent_arc_points.clear();
		arc->persistent_arc_points.shrink_to_fit();
	}
	// The distance from the start of the list is the slot number, so the first slot is returned as
	// 1.
	return ade_set_args(L, "i", static_cast<int>(arc - shipp->electrical_arcs.data()) + 1);
}
const ade_func l_Ship_AddElectricArc(
	"AddElectricArc", ship_AddElectricArc, *get_l_Ship(),
	"vector firstPoint, vector secondPoint, number duration, number width, [number segment_depth, boolean "
	"persistent_points]",
	"Creates an electric arc on the ship between two points in the ship's reference frame, for the specified "
	"duration in seconds, and the specified width in meters.  Optionally, specify the segment depth (the number of "
	"times the spark is divided) and whether to generate a set of arc points that will persist from frame to frame.",
	"number", "The arc index if successful, 0 otherwise");

// Turns a script index into a slot, or null when the ship is gone or the index is out of range.
// With three arcs, 3 gives slot 2, while 0 and 4 give null. The test for at least 1 comes before
// the cast, so a negative index cannot turn into a huge unsigned one. The pointer goes into the
// ship's list and must not be kept across anything that may grow it.
ship_electrical_arc* arc_at(ship* shipp, int index)
{
	return shipp != nullptr && index >= 1 && static_cast<size_t>(index) <= shipp->electrical_arcs.size()
	           ? &shipp->electrical_arcs[static_cast<size_t>(index - 1)]
	           : nullptr;
}

int ship_DeleteElectricArc(lua_State* L)
{
	object_h* h = nullptr;
	int index = 0;
	if (!ade_get_args(L, "oi", l_Ship.GetPtr(&h), &index)) {
		return 0;
	}
	if (ship_electrical_arc* arc = arc_at(ship_of(*h), index)) {
		// The entry stays in the list with its time zeroed; erasing it would shift later arcs and
		// spoil the indices scripts hold for them.
		arc->timestamp = 0;
	}
	return 0;
}
const ade_func l_Ship_DeleteElectricArc("DeleteElectricArc", ship_DeleteElectricArc, *get_l_Ship(), "number index",
                                        "Removes the specified electric arc from the ship.", nullptr, nullptr);

// The number of arguments read decides what changes, so an omitted width or depth keeps the arc's
// present value instead of taking the local default. The arc's timestamp and colors are untouched.
int ship_ModifyElectricArc(lua_State* L)
{
	object_h* h = nullptr;
	int index = 0;
	vec3d* first = nullptr;
	vec3d* second = nullptr;
	float width = 0.0f;
	int depth = DEFAULT_ARC_DEPTH;
	bool persistent = false;
	const int n = ade_get_args(L, "oioo|fib", l_Ship.GetPtr(&h), &index, l_Vector.GetPtr(&first),
	                           l_Vector.GetPtr(&second), &width, &depth, &persistent);
	// The ship, the index and both points are required. A call that adds only a width reads five,
	// so the depth and persistence steps below are skipped.
	if (n < 4) {
		return 0;
	}
	ship_electrical_arc* arc = arc_at(ship_of(*h), index);
	if (arc == nullptr) {
		return 0;
	}
	const vec3d from = *first;
	const vec3d to = *second;
	arc->endpoint_1 = from;
	arc->endpoint_2 = to;
	if (n >= 5) {
		arc->width = width;
	}
	if (n >= 6) {
		arc->segment_depth = arc_depth(depth);
	}
	// Without an explicit choice, an arc that has points keeps having them, and they are rebuilt
	// below to match the new endpoints.
	bool has_points = !arc->persistent_arc_points.empty();
	if (n >= 7) {
		has_points = persistent;
		if (!persistent) {
			arc->persistent_arc_points.clear();
			arc->persistent_arc_points.shrink_to_fit();
		}
	}
	// The points follow the depth given here, the default when none is, not the depth stored.
	if (has_points) {
		generate_points(*arc, from, to, n >= 6 ? depth : DEFAULT_ARC_DEPTH);
	}
	return 0;
}
const ade_func l_Ship_ModifyElectricArc(
	"ModifyElectricArc", ship_ModifyElectricArc, *get_l_Ship(),
	"number index, vector firstPoint, vector secondPoint, [number width, number segment_depth, boolean "
	"persistent_points]",
	"Sets the endpoints (in the ship's reference frame), width, and segment depth of the specified electric arc on the "
	"ship, plus whether the arc has persistent points.  If this arc already had a collection of persistent points and "
	"it still does after this function is called, the points will be regenerated.",
	nullptr, nullptr);

// Reads the whole table into a local list before touching the arc, so a bad entry or too short a
// table leaves the arc as it was.
int ship_ModifyElectricArcPoints(lua_State* L)
{
	object_h* h = nullptr;
	int index = 0;
	luacpp::LuaTable table;
	float width = 0.0f;
	const int n = ade_get_args(L, "oit|f", l_Ship.GetPtr(&h), &index, &table, &width);
	if (n < 3 || !table.isValid()) {
		return 0;
	}
	ship_electrical_arc* arc = arc_at(ship_of(*h), index);
	if (arc == nullptr) {
		return 0;
	}
	TQX_vector<vec3d> points;
	try {
		for (const auto& [key, value] : table) {
			points.push_back(luacpp::util::valueToVec3d(value));
		}
	} catch (const luacpp::LuaException& e) {
		os::dialogs::LuaError(L, "%s", e.what());
		return 0;
	}
	if (points.size() < 2) {
		os::dialogs::LuaError(L, "Points table passed to ship:ModifyElectricArcPoints() has fewer than two points!");
		return 0;
	}
	// The ends must be read before the move below empties the local list. They are the first and
	// last points in the order the table was walked.
	arc->endpoint_1 = points.front();
	arc->endpoint_2 = points.back();
	arc->persistent_arc_points = std::move(points);
	if (n >= 4) {
		arc->width = width;
	}
	return 0;
}
const ade_func l_Ship_ModifyElectricArcPoints(
	"ModifyElectricArcPoints", ship_ModifyElectricArcPoints, *get_l_Ship(), "number index, table points, [number width]",
	"Sets the collection of persistent points to be used by this arc, as well as optionally the arc's width.  The "
	"table of points should consist of Vectors (e.g. created with ba.createVector()), arrays with three elements each, "
	"or tables with 'x'/'X', 'y'/'Y', and 'z'/'Z' pairs.  There must be at least two points.",
	nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
