// Live props: creation, class changes, drawing and the slot list.

#include <cstdio>
#include <cstring>
#include <limits>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "prop/prop.h"
#include "tracing/Monitor.h"
#include "vantor2/vantor2.h"

// Keeps the live props of a mission in a vector of optional slots, where a prop's id is its slot
// index and also the instance number of its world object. Creation checks the class, loads the
// model, makes the object and only then fills a slot; deletion empties the slot without moving the
// others, so ids stay valid. A class change swaps the model, its instance and the settings that
// depend on them while the slot and object stay the same. Drawing turns class and prop flags into
// render settings and queues the model. The name and id lookups skip empty slots.
TQX_vector<std::optional<prop>> Props;

namespace {

tracing::Monitor<int> mon_NumPropsRend("NumPropsRend", 0);

bool valid_model_name(const TQX_string& name)
{
	return !name.empty() && stricmp(name.c_str(), "none") != 0 && stricmp(name.c_str(), "<none>") != 0;
}

bool valid_class(int prop_type)
{
	return prop_type >= 0 && prop_type < static_cast<int>(Prop_info.size());
}

// Every bank shines unless its class preset says it starts dark.
void init_glow_banks(prop& p, const prop_info& pi, const polymodel* pm)
{
	// Emptied first, so that after a class change entry i is again bank i of the new model.
	p.glow_point_bank_active.clear();
	for (int bank = 0; bank < pm->n_glow_point_banks; ++bank) {
		bool active = true;
		const auto it = pi.glowpoint_bank_override_map.find(bank);
		// An override index outside the preset list is ignored and the bank stays lit.
		if (it != pi.glowpoint_bank_override_map.end() && it->second >= 0 &&
		    it->second < static_cast<int>(glowpoint_bank_overrides.size())) {
			active = !glowpoint_bank_overrides[static_cast<size_t>(it->second)].default_off;
		}
		p.glow_point_bank_active.push_back(active);
	}
}

// The table's distances replace the model's, for every user of the shared model.
void apply_detail_distances(const prop_info& pi, polymodel* pm)
{
	// A mismatch is only reported; the distances are applied all the same.
	if (pi.num_detail_levels != pm->n_detail_levels) {
		if (Game_mode & GM_STANDALONE_SERVER) {
			nprintf(("Warning", "For prop '%s', detail level mismatch. Table has %d, QMF has %d.", pi.name.c_str(),
			         pi.num_detail_levels, pm->n_detail_levels));
		} else {
			Warning(LOCATION, "For prop '%s', detail level\nmismatch. Table has %d,\nQMF has %d.", pi.name.c_str(),
			        pi.num_detail_levels, pm->n_detail_levels);
		}
	}
	// The model's own count drives the loop. With four levels in the model and two in the table,
	// levels 2 and 3 get distance 0.
	for (int i = 0; i < pm->n_detail_levels && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		pm->detail_depth[i] = i < pi.num_detail_levels ? static_cast<float>(pi.detail_distance[i]) : 0.0f;
	}
}

bool name_in_use(const char* name)
{
	return prop_name_lookup(name) >= 0;
}

// "<class> <slot>", the class name cut short so that the blank and the number always fit.
void automatic_name(char (&out)[PROP_NAME_MAX + 1], const TQX_string& class_name, int slot)
{
	char suffix[16];
	std::snprintf(suffix, sizeof(suffix), " %d", slot);
	// For slot 12 the suffix " 12" takes 3 characters, which leaves 28 of the 31 for the class
	// name. The closing null then falls at index 31 at the latest, the last place in the array.
	const size_t room = PROP_NAME_MAX - std::strlen(suffix);
	const size_t keep = std::min(class_name.size(), room);
	std::memcpy(out, class_name.data(), keep);
	std::strcpy(out + keep, suffix);
}

} // namespace

int find_prop_empty_slot()
{
	// Gives the lowest free index; -1 means that the list is full or has no slots yet, and
	// prop_create then appends one.
	for (size_t i = 0; i < Props.size(); ++i) {
		if (!Props[i]) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int prop_create(const matrix* orient, const vec3d* pos, int prop_type, const char* name)
{
	// Classes come from operators and scripts: refuse a bad one rather than stop the game.
	if (!valid_class(prop_type)) {
		Warning(LOCATION, "Invalid prop_type %d passed to prop_create() (expected value in the range 0-%d)\n",
		        prop_type, static_cast<int>(Prop_info.size()) - 1);
		return -1;
	}
	prop_info& pi = Prop_info[static_cast<size_t>(prop_type)];
	if (!valid_model_name(pi.qmf_file)) {
		Warning(LOCATION, "Cannot create prop %s; qmf file is not valid", pi.name.c_str());
		return -1;
	}

	// The prop is put together outside the list, so every failure below can return without leaving
	// a half-filled slot.
	prop fresh;
	fresh.prop_info_index = prop_type;
	const int free_slot = find_prop_empty_slot();
	const int slot = free_slot >= 0 ? free_slot : static_cast<int>(Props.size());

	// The name check ignores letter case and looks at live props only, so the name of a deleted
	// prop can be used again.
	if (name != nullptr && !name_in_use(name)) {
		if (std::strlen(name) > PROP_NAME_MAX) {
			Warning(LOCATION, "Prop name '%s' is longer than %d characters; it is cut short.", name, PROP_NAME_MAX);
		}
		std::strncpy(fresh.prop_name, name, PROP_NAME_MAX);
		// strncpy writes no terminator when the name fills all 31 characters.
		fresh.prop_name[PROP_NAME_MAX] = '\0';
	} else {
		automatic_name(fresh.prop_name, pi.name, slot);
	}

	pi.model_num = model_load(pi.qmf_file.c_str());
	polymodel* pm = model_get(pi.model_num);
	// Leaves before the object exists, so there is nothing to undo.
	if (pm == nullptr) {
		return -1;
	}
	apply_detail_distances(pi, pm);

	flagset<Object::Object_Flags> flags{Object::Object_Flags::Renders, Object::Object_Flags::Physics,
	                                    Object::Object_Flags::Immobile};
	if (!pi.flags[Prop::Info_Flags::No_collide]) {
		flags.set(Object::Object_Flags::Collides);
	}
	// The object is given its slot number before the slot is filled. Props changes only once this
	// call has succeeded.
	const int objnum = obj_create(OBJ_PROP, -1, slot, orient, pos, pm->rad, flags, true);
	Assertion(objnum >= 0, "objnum >= 0");
	if (objnum < 0) {
		return -1;
	}

	// With three full slots, slot is 3 and this makes the size 4, so the index below is valid.
	// Growing the vector may move the props, so pointers from prop_id_lookup must not be kept
	// across a creation.
	if (free_slot < 0) {
		Props.emplace_back();
	}
	std::optional<prop>& entry = Props[static_cast<size_t>(slot)];
	entry = std::move(fresh);
	prop& p = *entry;
	// Until this is set objnum is -1, and prop_name_lookup passes over such a prop.
	p.objnum = objnum;
	p.model_instance_num = model_create_instance(objnum, pi.model_num);

	object& obj = Objects[objnum];
	obj.hull_strength = 0.0f;
	physics_info& phys = obj.phys_info;
	phys.max_vel = vmd_zero_vector;
	phys.desired_vel = vmd_zero_vector;
	phys.forward_accel_time_const = 1.0f;
	// Moves only along its velocity and never turns.
	phys.flags = PHYS_CONST_VEL;
	// Dividing an impulse by infinite mass, or multiplying it by a zero inverse inertia, gives no
	// change of motion.
	phys.mass = std::numeric_limits<float>::infinity();
	phys.I_body_inv = vmd_zero_matrix;
	if (Game_mode & GM_MULTIPLAYER) {
		obj.net_signature = multi_assign_network_signature(MULTI_SIG_ASTEROID);
	}

	// Needs the loaded model, since the number of banks comes from it.
	init_glow_banks(p, pi, pm);
	p.create_time = static_cast<unsigned int>(timer_get_milliseconds());
	// Mission time in fixed point, unlike the millisecond clock value above.
	p.time_created = Missiontime;
	return objnum;
}

void prop_delete(object* objp)
{
	const int num = objp->instance;
	// A prop object whose slot is already free (emptied by a level reset, or never filled) has
	// nothing left to free; removing it must not stop the game.
	if (num < 0 || num >= static_cast<int>(Props.size()) || !Props[static_cast<size_t>(num)]) {
		mprintf(("Props[%d] is already nullopt!\n", num));
		return;
	}
	prop& p = *Props[static_cast<size_t>(num)];
	Assertion(p.objnum == OBJ_INDEX(objp), "Prop object id does not match passed object!");
	// On a mismatch the slot belongs to another object, so it is left untouched.
	if (p.objnum != OBJ_INDEX(objp)) {
		return;
	}
	p.objnum = -1;
	p.glow_point_bank_active.clear();
	if (p.model_instance_num >= 0) {
		model_delete_instance(p.model_instance_num);
	}
	p.model_instance_num = -1;
	// Emptied in place rather than erased: erasing would shift the later props and break the
	// instance numbers of their objects. find_prop_empty_slot can hand the slot out again.
	Props[static_cast<size_t>(num)].reset();
}

void change_prop_type(int n, int prop_type)
{
	prop* p = n >= 0 && n < static_cast<int>(Props.size()) && Props[static_cast<size_t>(n)]
	              ? &*Props[static_cast<size_t>(n)]
	              : nullptr;
	// The prop's present class is checked too, because the old class entry is read further down.
	if (p == nullptr || p->objnum < 0 || !valid_class(prop_type) || !valid_class(p->prop_info_index)) {
		Warning(LOCATION, "Cannot change prop %d to class %d: no such prop or class", n, prop_type);
		return;
	}
	if (p->prop_info_index == prop_type) {
		return;
	}
	prop_info& old_pi = Prop_info[static_cast<size_t>(p->prop_info_index)];
	prop_info& pi = Prop_info[static_cast<size_t>(prop_type)];
	if (!valid_model_name(pi.qmf_file)) {
		Warning(LOCATION, "Cannot change prop %s to class %s; qmf file is not valid", p->prop_name, pi.name.c_str());
		return;
	}
	// The load and its check come before the first change to the prop, so a refused switch leaves
	// the prop as it was.
	pi.model_num = model_load(pi.qmf_file.c_str());
	polymodel* pm = model_get(pi.model_num);
	if (pm == nullptr) {
		return;
	}
	object* objp = &Objects[p->objnum];
	objp->radius = pm->rad;
	if (!Quim_running) {
		model_page_in_textures(pi.model_num);
	}
	init_glow_banks(*p, pi, pm);
	apply_detail_distances(pi, pm);
	// The instance belongs to the old model, so it is deleted and a new one is made for the same
	// object.
	if (p->model_instance_num >= 0) {
		model_delete_instance(p->model_instance_num);
	}
	p->model_instance_num = model_create_instance(p->objnum, pi.model_num);
	p->prop_info_index = prop_type;

	auto flags = objp->flags;
	// A no_collide class takes the collision flag away. The flag is given back only when the old
	// class was the reason for its absence, so between two colliding classes a flag cleared
	// elsewhere stays cleared.
	if (pi.flags[Prop::Info_Flags::No_collide]) {
		flags.remove(Object::Object_Flags::Collides);
		obj_set_flags(objp, flags);
	} else if (old_pi.flags[Prop::Info_Flags::No_collide]) {
		flags.set(Object::Object_Flags::Collides);
		obj_set_flags(objp, flags);
	}
}

void prop_render(object* obj, model_draw_list* scene)
{
	const prop* p = prop_id_lookup(obj->instance);
	if (p == nullptr || !valid_class(p->prop_info_index)) {
		return;
	}
	const prop_info& pi = Prop_info[static_cast<size_t>(p->prop_info_index)];
	// Counted before the model check, so a prop whose model cannot be fetched is included.
	++mon_NumPropsRend;

	const polymodel* pm = model_get(pi.model_num);
	if (pm == nullptr) {
		return;
	}
	model_clear_instance(pi.model_num);
	if (polymodel_instance* pmi = model_get_instance(p->model_instance_num)) {
		model_instance_clear_arcs(pm, pmi);
	}

	using F = Prop::Prop_Flags;
	model_render_params params;
	uint64 render_flags = MR_NORMAL;
	// alpha_mult starts at 0, so it is handed on only when the flag asks for it.
	if (p->flags[F::Render_with_alpha_mult]) {
		params.set_alpha_mult(p->alpha_mult);
	}
	if (pi.flags[Prop::Info_Flags::No_lighting]) {
		render_flags |= MR_NO_LIGHTING;
	}
	if (p->flags[F::Glowmaps_disabled]) {
		render_flags |= MR_NO_GLOWMAPS;
	}
	if (p->flags[F::Draw_as_wireframe]) {
		// Outlines take the place of filled polygons and textures, in the shared wireframe colour.
		render_flags |= MR_SHOW_OUTLINE_WIREFRAME | MR_NO_POLYS | MR_NO_TEXTURING;
		params.set_color(Wireframe_color);
	}
	if (p->flags[F::Render_full_detail]) {
		render_flags |= MR_FULL_DETAIL;
	}
	// The same bit can come from the class flag above; either one is enough to turn lighting off.
	if (p->flags[F::Render_without_light]) {
		render_flags |= MR_NO_LIGHTING;
	}

	static constexpr std::pair<F, uint> debug_bits[] = {
		{F::Render_without_diffuse, MR_DEBUG_NO_DIFFUSE},   {F::Render_without_glowmap, MR_DEBUG_NO_GLOW},
		{F::Render_without_normalmap, MR_DEBUG_NO_NORMAL},  {F::Render_without_ambientmap, MR_DEBUG_NO_AMBIENT},
		{F::Render_without_specmap, MR_DEBUG_NO_SPEC},      {F::Render_without_reflectmap, MR_DEBUG_NO_REFLECT},
	};
	// Starts from the bits already in the parameters, so that the table only adds to them.
	uint debug_flags = params.get_debug_flags();
	for (const auto& [flag, bit] : debug_bits) {
		if (p->flags[flag]) {
			debug_flags |= bit;
		}
	}

	params.set_flags(render_flags);
	params.set_debug_flags(debug_flags);
	params.set_object_number(OBJ_INDEX(obj));
	if (const polymodel_instance* pmi = model_get_instance(p->model_instance_num)) {
		params.set_replacement_textures(pmi->texture_replace);
	}
	model_render_queue(&params, scene, pi.model_num, p->model_instance_num, &obj->orient, &obj->pos);
}

void props_level_init()
{
	// The size falls to 0, so an id cached from the last level is out of range and prop_id_lookup
	// gives null until new props take that number.
	Props.clear();
}

void props_level_close()
{
	Props.clear();
}

int prop_name_lookup(const char* name)
{
	Assertion(name != nullptr, "NULL name passed to prop_name_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Props.size(); ++i) {
		const auto& slot = Props[i];
		// objnum is tested before it indexes Objects, and the object must still be of the prop
		// type for the name to count.
		if (slot && slot->objnum >= 0 && Objects[slot->objnum].type == OBJ_PROP && !stricmp(slot->prop_name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// No assertion: the mission language caches prop ids, and a vanished prop leaves its slot empty.
prop* prop_id_lookup(int id)
{
	if (id < 0 || id >= static_cast<int>(Props.size()) || !Props[static_cast<size_t>(id)]) {
		return nullptr;
	}
	// Points into the vector, so it holds only until the slot is emptied or Props grows.
	return &*Props[static_cast<size_t>(id)];
}
