// Damage, repair and destruction of subsystems and hull by name, with the subsystem walk that turns
// a subsystem argument ("Hull", "Shields", a name or a generic "<all ...>") into what an operator
// acts on, and the strength change that can bring destroyed parent submodels back with a repair.

#include <algorithm>

#include "ai/ai.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "ship/shipfx.h"

namespace {

sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

bool subsys_destroyed(const ship_subsys* ss)
{
	return ss->current_hits <= 0.0f || (ss->submodel_instance_1 != nullptr && ss->submodel_instance_1->blown_off) ||
	       (ss->submodel_instance_2 != nullptr && ss->submodel_instance_2->blown_off);
}

const ship_registry_entry* registry_of(int node)
{
	return node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
}

// The optional booleans of repair and set-strength default to true.
bool optional_bool(int node)
{
	return node < 0 || is_sexp_true(node);
}

int op_sabotage(int node, int, int)
{
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_TRUE;
	}
	const int subsys_node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int percent = eval_num(CDR_or_none(subsys_node), nan, forever);
	if (nan || percent < 1) {
		return SEXP_TRUE;
	}
	ship* shipp = e->shipp();
	bool changed = false;
	process_ship_subsystems(e, true, subsys_node, false, "sabotage-subsystem",
	                        [&](ProcessSubsystemType type, ship_subsys* ss) {
		                        changed |= type == ProcessSubsystemType::SUBSYSTEM;
		                        sexp_sabotage_subsystem_part(shipp, type, ss, percent);
	                        });
	if (changed) {
		ship_recalc_subsys_strength(shipp);
	}
	return SEXP_TRUE;
}

int op_repair_or_set(int node, int op_node, int)
{
	const bool set_strength = get_operator_const(op_node) == OP_SET_SUBSYSTEM_STRENGTH;
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_TRUE;
	}
	const int subsys_node = CDR_or_none(node);
	const int percent_node = CDR_or_none(subsys_node);
	bool nan = false, forever = false;
	int percent = eval_num(percent_node, nan, forever);
	if (nan || (!set_strength && percent < 1)) {
		return SEXP_TRUE;
	}
	const int submodels_node = CDR_or_none(percent_node);
	const bool repair_submodels = optional_bool(submodels_node);
	const bool repair_ancestors = optional_bool(CDR_or_none(submodels_node));
	ship* shipp = e->shipp();
	if (set_strength && percent > 100) {
		mprintf(("Percentage for set-subsystem-strength > 100 on ship %s for subsystem '%s' -- setting to 100\n",
		         shipp->ship_name, CTEXT(subsys_node)));
		percent = 100;
	} else if (set_strength && percent < 0) {
		mprintf(("Percentage for set-subsystem-strength < 0 on ship %s for subsystem '%s' -- setting to 0\n",
		         shipp->ship_name, CTEXT(subsys_node)));
		percent = 0;
	}
	bool changed = false;
	process_ship_subsystems(e, true, subsys_node, false, set_strength ? "set-subsystem-strength" : "repair-subsystem",
	                        [&](ProcessSubsystemType type, ship_subsys* ss) {
		                        changed |= type == ProcessSubsystemType::SUBSYSTEM;
		                        if (set_strength) {
			                        sexp_set_subsystem_strength_part(shipp, type, ss, percent, repair_submodels,
			                                                         repair_ancestors);
		                        } else {
			                        sexp_repair_subsystem_part(shipp, type, ss, percent, repair_submodels,
			                                                   repair_ancestors);
		                        }
	                        });
	if (changed) {
		ship_recalc_subsys_strength(shipp);
	}
	return SEXP_TRUE;
}

void destroy_instantly(ship* shipp, ship_subsys* ss)
{
	ss->current_hits = 0.0f;
	do_subobj_destroyed_stuff(shipp, ss, nullptr, true);
}

int op_destroy_subsys_instantly(int node, int, int)
{
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_TRUE;
	}
	ship* shipp = e->shipp();
	packet().start_callback();
	packet().send_ship(e->shipnum);
	bool changed = false;
	process_ship_subsystems(e, true, CDR_or_none(node), true, "destroy-subsys-instantly",
	                        [&](ProcessSubsystemType type, ship_subsys* ss) {
		                        if (type != ProcessSubsystemType::SUBSYSTEM) {
			                        return;
		                        }
		                        destroy_instantly(shipp, ss);
		                        packet().send_int(ship_get_subsys_index(ss));
		                        changed = true;
	                        });
	if (changed) {
		ship_recalc_subsys_strength(shipp);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

int op_self_destruct(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e != nullptr && e->status == ShipStatus::PRESENT && e->has_objp()) {
			ship_self_destruct(e->objp());
		}
	}
	return SEXP_TRUE;
}

// A rearm runs with the ship as its own support ship, so it needs no support ship in the field.
int op_force_rearm(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e == nullptr || !e->has_objp() || !e->has_shipp()) {
			break;
		}
		object* objp = e->objp();
		ai_info& aip = Ai_info[static_cast<size_t>(e->shipp()->ai_index)];
		aip.support_ship_objnum = OBJ_INDEX(objp);
		aip.support_ship_signature = objp->signature;
		aip.submode_start_time = Missiontime;
		if (objp == Player_obj) {
			hud_support_view_start();
		}
		ai_do_objects_repairing_stuff(objp, objp, REPAIR_INFO_BEGIN);
	}
	return SEXP_TRUE;
}

int op_abort_rearm(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e == nullptr || !e->has_objp() || !e->has_shipp()) {
			break;
		}
		const ai_info& aip = Ai_info[static_cast<size_t>(e->shipp()->ai_index)];
		object* support = aip.support_ship_objnum >= 0 ? &Objects[static_cast<size_t>(aip.support_ship_objnum)] : nullptr;
		ai_do_objects_repairing_stuff(e->objp(), support, REPAIR_INFO_ABORT);
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SABOTAGE_SUBSYSTEM, op_sabotage},
	{OP_REPAIR_SUBSYSTEM, op_repair_or_set},
	{OP_SET_SUBSYSTEM_STRENGTH, op_repair_or_set},
	{OP_DESTROY_SUBSYS_INSTANTLY, op_destroy_subsys_instantly},
	{OP_SELF_DESTRUCT, op_self_destruct},
	{OP_FORCE_REARM, op_force_rearm},
	{OP_ABORT_REARM, op_abort_rearm},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

void process_ship_subsystems(const ship_registry_entry* ship_entry, bool allow_generic_subsystems, int node,
                             bool iterate_nodes, const char* sexp_operator_name,
                             const std::function<void(ProcessSubsystemType, ship_subsys*)>& action)
{
	Assertion(sexp_operator_name != nullptr, "sexp_operator_name != nullptr");
	if (node < 0 || ship_entry == nullptr || !ship_entry->has_shipp()) {
		return;
	}
	ship* shipp = ship_entry->shipp();
	for (; node >= 0; node = iterate_nodes ? CDR_or_none(node) : -1) {
		const char* name = CTEXT(node);
		if (!stricmp(name, special_subsystem_string(ProcessSubsystemType::HULL))) {
			action(ProcessSubsystemType::HULL, nullptr);
			continue;
		}
		if (!stricmp(name, special_subsystem_string(ProcessSubsystemType::SIM_HULL))) {
			action(ProcessSubsystemType::SIM_HULL, nullptr);
			continue;
		}
		if (!stricmp(name, special_subsystem_string(ProcessSubsystemType::SHIELDS))) {
			action(ProcessSubsystemType::SHIELDS, nullptr);
			continue;
		}
		const int generic = get_generic_subsys(name);
		if (generic == 0) {
			if (ship_subsys* ss = ship_get_subsys(shipp, name)) {
				action(ProcessSubsystemType::SUBSYSTEM, ss);
			} else if (ship_class_unchanged(ship_entry)) {
				Warning(LOCATION, "Invalid subsystem passed to %s: %s does not have a %s subsystem",
				        sexp_operator_name, shipp->ship_name, name);
			}
			continue;
		}
		if (!allow_generic_subsystems) {
			Warning(LOCATION, "Generic subsystem %s passed to %s.  This operator does not support generic subsystems.",
			        name, sexp_operator_name);
			continue;
		}
		for (ship_subsys& ss : shipp->subsys_list) {
			if (generic == 100 || (ss.system_info != nullptr && ss.system_info->type == generic)) {
				action(ProcessSubsystemType::SUBSYSTEM, &ss);
			}
		}
	}
}

void set_subsys_strength_and_maybe_ancestors(ship* shipp, ship_subsys* ss, int strength, int repair, int sabotage,
                                             bool submodels_follow, bool ancestors_follow)
{
	if (shipp == nullptr || ss == nullptr) {
		return;
	}
	Assertion(strength >= 0 || repair > 0 || sabotage > 0, "one percentage must be given");
	const bool was_destroyed = subsys_destroyed(ss);
	const float share = ss->max_hits / 100.0f;
	if (strength >= 0) {
		ss->current_hits = share * static_cast<float>(std::min(strength, 100));
		if (ss->current_hits <= 0.0f && !was_destroyed) {
			do_subobj_destroyed_stuff(shipp, ss, nullptr, false);
		}
	} else if (repair > 0) {
		ss->current_hits = std::min(ss->current_hits + share * static_cast<float>(repair), ss->max_hits);
	} else if (sabotage > 0) {
		ss->current_hits = std::max(ss->current_hits - share * static_cast<float>(sabotage), 0.0f);
		if (ss->current_hits <= 0.0f && !was_destroyed) {
			do_subobj_destroyed_stuff(shipp, ss, nullptr, false);
		}
	}
	if (!was_destroyed || ss->current_hits <= 0.0f || !submodels_follow) {
		return;
	}
	restore_subsystem_submodels(shipp, ss);
	const int submodel = ss->system_info != nullptr ? ss->system_info->subobj_num : -1;
	if (!ancestors_follow || submodel < 0 || shipp->ship_info_index < 0) {
		return;
	}
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(shipp->ship_info_index)].model_num);
	if (pm == nullptr || submodel >= pm->n_models) {
		return;
	}
	const int parent = pm->submodel[submodel].parent;
	if (parent < 0) {
		return;
	}
	for (ship_subsys& candidate : shipp->subsys_list) {
		if (candidate.system_info != nullptr && candidate.system_info->subobj_num == parent) {
			if (subsys_destroyed(&candidate)) {
				set_subsys_strength_and_maybe_ancestors(shipp, &candidate, strength, repair, sabotage, submodels_follow,
				                                        ancestors_follow);
			}
			break;
		}
	}
}

void multi_sexp_destroy_subsys_instantly()
{
	int shipnum = -1;
	if (!packet().get_ship(shipnum)) {
		packet().discard_remaining_callback_data();
		return;
	}
	ship* shipp = &Ships[shipnum];
	int index = -1;
	while (packet().get_int(index)) {
		if (ship_subsys* ss = multi_get_indexed_subsys(shipp, index)) {
			destroy_instantly(shipp, ss);
		}
	}
	ship_recalc_subsys_strength(shipp);
}
