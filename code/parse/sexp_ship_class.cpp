// Ships rebuilt during a mission: a class change (a ship still to come arrives as the new class)
// and a copy of one ship's damage onto others, live or still to come.

#include "hud/hud.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

// The ship layer's cockpit teardown; the player's cockpit follows a class change.
void ship_close_cockpit_displays(ship* shipp);

namespace {

sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

bool valid_class(int cls)
{
	return cls >= 0 && cls < static_cast<int>(Ship_info.size());
}

void change_live_class(int shipnum, int cls)
{
	change_ship_type(shipnum, cls, 1);
	ship* shipp = &Ships[shipnum];
	if (shipp == Player_ship) {
		set_current_hud();
		ship_close_cockpit_displays(shipp);
		ship_init_cockpit_displays(shipp);
	}
}

int op_change_ship_class(int node, int, int)
{
	const int cls = ship_info_lookup(CTEXT(node));
	if (!valid_class(cls)) {
		return SEXP_TRUE;
	}
	packet().start_callback();
	packet().send_int(cls);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = ship_registry_get(CTEXT(n));
		if (e == nullptr || e->status == ShipStatus::EXITED) {
			continue;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT && e->has_p_objp()) {
			p_object* pobj = &Parse_objects[static_cast<size_t>(e->pobj_num)];
			swap_parse_object(pobj, cls);
			packet().send_bool(false);
			packet().send_parse_object(pobj);
			continue;
		}
		if (!e->has_shipp()) {
			continue;
		}
		const ship* shipp = e->shipp();
		// A ship in its warp-in, death roll or departure keeps its class.
		if (shipp->is_arriving(ship::warpstage::BOTH, false) || shipp->is_dying_or_departing()) {
			continue;
		}
		change_live_class(e->shipnum, cls);
		packet().send_bool(true);
		packet().send_ship(e->shipnum);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

void log_class_mismatch(const char* source, const char* target)
{
	nprintf(("SEXP", "Copying damage of ship %s to ship %s which has a different ship class.  Strange results might occur.\n",
	         source, target));
}

bool source_shows_destroyed(const ship* source, const ship_subsys* ss)
{
	const model_subsystem* ms = ss->system_info;
	if (ss->submodel_instance_1 == nullptr && ms != nullptr) {
		const polymodel* pm = model_get(Ship_info[static_cast<size_t>(source->ship_info_index)].model_num);
		const bool has_destroyed_form =
		    pm != nullptr && ms->subobj_num >= 0 && ms->subobj_num < pm->n_models &&
		    submodel_find_destroyed_form(pm->id, pm->submodel[ms->subobj_num].name) >= 0;
		if (!has_destroyed_form) {
			return ss->max_hits > 0.0f && ss->current_hits <= 0.0f;
		}
	}
	return subsystem_submodels_blown_off(source, ss);
}

void ship_copy_damage(const ship_registry_entry* target, const ship_registry_entry* source)
{
	ship* t = target->shipp();
	ship* s = source->shipp();
	if (t->ship_info_index != s->ship_info_index) {
		log_class_mismatch(s->ship_name, t->ship_name);
	}
	object* tobj = &Objects[t->objnum];
	const object* sobj = &Objects[s->objnum];
	t->special_hitpoints = s->special_hitpoints;
	t->ship_max_hull_strength = s->ship_max_hull_strength;
	tobj->hull_strength = sobj->hull_strength;
	t->special_shield = s->special_shield;
	t->ship_max_shield_strength = s->ship_max_shield_strength;

	if (tobj->shield_quadrant.size() == sobj->shield_quadrant.size()) {
		tobj->shield_quadrant = sobj->shield_quadrant;
	} else if (!tobj->shield_quadrant.empty()) {
		const float share = t->ship_max_shield_strength / static_cast<float>(tobj->shield_quadrant.size());
		for (float& q : tobj->shield_quadrant) {
			q = share;
		}
	}

	for (ship_subsys& ss : s->subsys_list) {
		if (ss.system_info == nullptr) {
			continue;
		}
		ship_subsys* tss = ship_get_subsys(t, ss.system_info->subobj_name);
		if (tss == nullptr) {
			continue;
		}
		tss->max_hits = ss.max_hits;
		tss->current_hits = ss.current_hits;
		if (ss.submodel_instance_1 != nullptr && tss->submodel_instance_1 != nullptr) {
			tss->submodel_instance_1->blown_off = ss.submodel_instance_1->blown_off;
		}
		if (ss.submodel_instance_2 != nullptr && tss->submodel_instance_2 != nullptr) {
			tss->submodel_instance_2->blown_off = ss.submodel_instance_2->blown_off;
		}
		const bool destroyed = source_shows_destroyed(s, &ss);
		check_subsystem_submodel_link(t, tss, destroyed && !tss->flags[Ship::Subsystem_Flags::No_disappear]);
	}
}

void parse_copy_damage(const ship_registry_entry* target, const ship_registry_entry* source)
{
	p_object* p = &Parse_objects[static_cast<size_t>(target->pobj_num)];
	const ship* s = source->shipp();
	if (p->ship_class != s->ship_info_index) {
		log_class_mismatch(s->ship_name, p->name);
	}
	p->special_hitpoints = s->special_hitpoints;
	p->ship_max_hull_strength = s->ship_max_hull_strength;
	p->ship_max_shield_strength = s->ship_max_shield_strength;
	p->max_shield_recharge = s->max_shield_recharge;
	p->initial_hull = static_cast<int>(get_hull_pct(source, false) * 100.0f);
	p->initial_shields = static_cast<int>(get_shield_pct(source) * 100.0f);

	for (const ship_subsys& ss : source->shipp()->subsys_list) {
		if (ss.system_info == nullptr) {
			continue;
		}
		subsys_status* status = parse_get_subsys_status(p, ss.system_info->subobj_name);
		if (status == nullptr) {
			const int index = insert_subsys_status(p);
			if (index < 0 || index >= static_cast<int>(Subsys_status.size())) {
				continue;
			}
			status = &Subsys_status[static_cast<size_t>(index)];
			strcpy_s(status->name, ss.system_info->subobj_name);
		}
		status->percent = ss.max_hits == 0.0f ? 100.0f : 100.0f - 100.0f * ss.current_hits / ss.max_hits;
	}
}

int op_ship_copy_damage(int node, int, int)
{
	const ship_registry_entry* source = ship_registry_get(CTEXT(node));
	if (source == nullptr || !source->has_shipp()) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* target = ship_registry_get(CTEXT(n));
		if (target == nullptr || target == source) {
			continue;
		}
		if (target->has_shipp()) {
			ship_copy_damage(target, source);
		} else if (target->status == ShipStatus::NOT_YET_PRESENT && target->has_p_objp()) {
			parse_copy_damage(target, source);
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_CHANGE_SHIP_CLASS, op_change_ship_class},
	{OP_SHIP_COPY_DAMAGE, op_ship_copy_damage},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

void multi_sexp_change_ship_class()
{
	int cls = -1;
	packet().get_int(cls);
	bool live = false;
	// A ship or parse object this client does not know is skipped; the record's end stops the loop.
	while (packet().get_bool(live)) {
		if (live) {
			int shipnum = -1;
			if (packet().get_ship(shipnum) && valid_class(cls)) {
				change_live_class(shipnum, cls);
			}
		} else {
			p_object* pobj = nullptr;
			if (packet().get_parse_object(pobj) && valid_class(cls)) {
				swap_parse_object(pobj, cls);
			}
		}
	}
}
