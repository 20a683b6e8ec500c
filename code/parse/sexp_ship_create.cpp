// Ships made and removed by formulas: a created ship has no parse object and is logged as
// arrived; vanished and instantly destroyed ships skip the usual departure or death sequence.

#include <cstring>

#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "scripting/ship_hooks.h"
#include "mission/missionparse.h"

namespace {

// The name shown for a ship named "Alpha 1#Escort": the part before the first "#", without the
// blanks before it; empty when the name has no "#".
TQX_string display_name_of(const char* name)
{
	const char* hash = strchr(name, '#');
	if (hash == nullptr) {
		return {};
	}
	TQX_string shown(name, static_cast<size_t>(hash - name));
	while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) {
		shown.pop_back();
	}
	return shown;
}

int op_ship_create(int node, int, int)
{
	const char* name = CTEXT(node);
	const bool choose_name = !stricmp(name, "<none>");
	node = CDR_or_none(node);
	const int cls = ship_info_lookup(CTEXT(node));
	if (cls < 0) {
		Warning(LOCATION, "Invalid ship class passed to ship-create; ship type '%s' does not exist", CTEXT(node));
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	vec3d pos;
	bool nan = false, forever = false;
	eval_vec3d(&pos, node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	matrix orient = vmd_identity_matrix;
	angles a{};
	if (eval_angles(&a, node, nan, forever) > 0) {
		if (nan || forever) {
			return SEXP_TRUE;
		}
		vm_angles_2_matrix(&orient, &a);
	}
	int team = -1;
	if (node >= 0) {
		team = iff_lookup(CTEXT(node));
		node = CDR_or_none(node);
	}
	const bool shown_in_log = node < 0 || is_sexp_true(node);

	const int objnum = ship_create(&orient, &pos, cls, choose_name ? nullptr : name, false);
	if (objnum < 0) {
		return SEXP_TRUE;
	}
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	if (team >= 0) {
		shipp->team = team;
	}
	ship_set_warp_effects(objp);
	const TQX_string shown = display_name_of(shipp->ship_name);
	if (strchr(shipp->ship_name, '#') != nullptr) {
		shipp->display_name = shown;
		shipp->flags.set(Ship::Ship_Flags::Has_display_name);
	}
	if (Ship_info[static_cast<size_t>(cls)].flags[Ship::Info_Flags::Intrinsic_no_shields]) {
		objp->flags.set(Object::Object_Flags::No_shields);
	}
	mission_log_add_entry(LOG_SHIP_ARRIVED, shipp->ship_name, nullptr, -1, shown_in_log ? 0 : MLF_HIDDEN);
	scripting::hooks::run_ship_arrive(objp, ArrivalLocation::AT_LOCATION, nullptr);
	return SEXP_TRUE;
}

int op_ship_vanish(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = ship_registry_get(CTEXT(n));
		if (e != nullptr && e->status == ShipStatus::PRESENT && e->has_shipp()) {
			ship_actually_depart(e->shipnum, SHIP_VANISHED);
		}
	}
	return SEXP_TRUE;
}

int op_destroy_instantly(int node, int op_node, int)
{
	const bool with_debris = get_operator_const(op_node) == OP_DESTROY_INSTANTLY_WITH_DEBRIS;
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = ship_registry_get(CTEXT(n));
		if (e == nullptr || e->status != ShipStatus::PRESENT || !e->has_objp()) {
			continue;
		}
		object* objp = e->objp();
		// A ship a player flies is never taken from under them.
		if (objp->flags[Object::Object_Flags::Player_ship] || objp == Player_obj) {
			continue;
		}
		ship_destroy_instantly(objp, with_debris);
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SHIP_CREATE, op_ship_create},
	{OP_SHIP_VANISH, op_ship_vanish},
	{OP_DESTROY_INSTANTLY, op_destroy_instantly},
	{OP_DESTROY_INSTANTLY_WITH_DEBRIS, op_destroy_instantly},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
