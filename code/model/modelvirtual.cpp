/*
 * Builds models from table entries, each a base model plus a list of edits that often borrow parts
 * of other models. Operation objects read their options from the table while they are constructed.
 * When such a model is read, its base is read first, possibly through further definitions, and the
 * operations then run in table order on the model and on the deferred records that go with it.
 * Borrowed models come through a build cache and are told which of their parts were handed on. A
 * depth map counts expansions per name, which ends self-reference.
 */
#include "model/modelvirtual.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "parse/parselo.h"

// Holds the definitions of a name in the order they were parsed; that order decides how they nest
// when the model is read. A list can be empty after its entry was rejected, so readers test for
// that as well as for the name.
std::unordered_map<std::string, std::vector<VirtualQMFDefinition>, model_name_hash, model_name_equal> virtual_qmfs;
// Source models read from real files, shared between operations until virtual_qmf_purge_cache
// drops them.
VirtualQMFBuildCache virtual_qmf_build_cache;

namespace {

// Used for the keys of the depth map, so that "Ship.qmf" and "ship.qmf" count as one name there.
// The cast to unsigned char keeps std::tolower defined for characters above 127.
std::string lowered(std::string s)
{
	std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return s;
}

std::string stuff_name()
{
	TQX_string s;
	stuff_string(s, STRING_TYPE_NAME);
	return s;
}

// ---- Operations ----

class VirtualQMFOperationRenameSubobjects : public VirtualQMFOperation {
  public:
	VirtualQMFOperationRenameSubobjects()
	{
		// A later pair with the same old name overrides the earlier one.
		while (optional_string("+Replace:")) {
			const std::string from = stuff_name();
			required_string("+With:");
			replacements[from] = stuff_name();
		}
	}
	// Renames the submodels and the deferred records together. Operations that follow look both up
	// by name, so they have to use the new names.
	void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int>,
	             const VirtualQMFDefinition&) const override
	{
		for (int i = 0; i < pm->n_models; ++i) {
			change_submodel_name(pm->submodel[i], replacements);
		}
		auto renamed = [&](const std::string& name) {
			const auto it = replacements.find(name);
			return it == replacements.end() ? name : it->second;
		};
		// The names are the keys, so the records move into a fresh container. Each is looked up
		// once under its old name, which lets a swap such as A to B and B to A work; renaming in
		// place could run into the other record.
		decltype(deferredTasks.model_subsystems) subsystems;
		for (auto& [name, record] : deferredTasks.model_subsystems) {
			subsystems.emplace(renamed(name), std::move(record)); // the first of two merged names stays
		}
		deferredTasks.model_subsystems = std::move(subsystems);
		// Engine records are keyed by bank number, so here the name field alone changes.
		for (auto& [bank, engine] : deferredTasks.engine_subsystems) {
			engine.subsystem_name = renamed(engine.subsystem_name);
		}
	}

	VirtualQMFNameReplacementMap replacements;
};

// Overrides the offset of one submodel that the model has at this point in the operation list.
class VirtualQMFOperationChangeData : public VirtualQMFOperation {
  public:
	VirtualQMFOperationChangeData()
	{
		required_string("+Submodel:");
		submodel = stuff_name();
		if (optional_string("+Set Offset:")) {
			vec3d v;
			stuff_vec3d(&v);
			setOffset = v;
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int>,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const int sm = model_find_submodel_index(pm, submodel.c_str());
		if (sm < 0) {
			Warning(LOCATION, "Failed to find submodel %s to change data of in virtual QMF %s. Returning original QMF",
			        submodel.c_str(), virtualQmf.name.c_str());
			return;
		}
		if (setOffset) {
			pm->submodel[sm].offset = *setOffset;
			// The deferred subsystem record holds a position too. It gets the same value so that
			// the two do not disagree; a submodel without a record needs nothing more.
			const auto record = deferredTasks.model_subsystems.find(submodel);
			if (record != deferredTasks.model_subsystems.end()) {
				record->second.pnt = *setOffset;
			}
		}
	}

	std::string submodel;
	std::optional<vec3d> setOffset;
};

// Overrides the model's radius, its bounding box, or both; an option left out keeps the value read
// from the base.
class VirtualQMFOperationHeaderData : public VirtualQMFOperation {
  public:
	VirtualQMFOperationHeaderData()
	{
		if (optional_string("+Set Radius:")) {
			float r = 0.0f;
			stuff_float(&r);
			radius = r;
		}
		if (optional_string("$Set Bounding Box:")) {
			vec3d mn, mx;
			required_string("+Minimum:");
			stuff_vec3d(&mn);
			required_string("+Maximum:");
			stuff_vec3d(&mx);
			boundingbox = std::make_pair(mn, mx);
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks&, std::map<std::string, int>,
	             const VirtualQMFDefinition&) const override
	{
		if (radius) {
			pm->rad = *radius;
			pm->core_radius = *radius;
		}
		// The corner points are derived from the two extremes, so they are recalculated whenever
		// those change.
		if (boundingbox) {
			pm->mins = boundingbox->first;
			pm->maxs = boundingbox->second;
			model_calc_bound_box(pm->bounding_box, &pm->mins, &pm->maxs);
		}
	}

	std::optional<float> radius;
	std::optional<std::pair<vec3d, vec3d>> boundingbox;
};

// Gives submodels that already exist in the model the weapon data of another model's turret.
class VirtualQMFOperationAddTurret : public VirtualQMFOperation {
  public:
	// The barrel is optional here because a turret whose gun sits on its base needs none. Whether
	// one is required is known only when the source model has been read.
	VirtualQMFOperationAddTurret()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Source Turret:");
		baseNameSrc = stuff_name();
		required_string("+Destination Turret:");
		baseNameDest = stuff_name();
		if (optional_string("+Destination Barrel:")) {
			barrelNameDest = stuff_name();
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		// The depth map is this call's own copy, so expansions made while loading the source do
		// not count against the operations that follow.
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const int baseSrc = model_find_submodel_index(source->pm(), baseNameSrc.c_str());
		const int baseDest = model_find_submodel_index(pm, baseNameDest.c_str());
		const auto& turrets = source->deferred().weapons_subsystems;
		// Turret records are keyed by the number of their base submodel. A missing base is turned
		// into the end iterator, so one test covers both failures.
		const auto record = baseSrc >= 0 ? turrets.find(baseSrc) : turrets.end();
		if (baseSrc < 0 || baseDest < 0 || record == turrets.end()) {
			Warning(LOCATION, "Failed to find turret base %s of QMF %s for virtual QMF %s. Returning original QMF.",
			        baseNameSrc.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		weapon_subsystem_parse turret = record->second;
		turret.gun_subobj_nr = baseDest;
		// A gun number equal to the base means the turret has no separate barrel. With source base
		// 4 and barrel 5, and destinations 7 and 8, the copy is stored under 7 with gun number 8.
		// If the source is 4 and 4, it becomes 7 and 7, and a barrel option is not used.
		if (record->second.gun_subobj_nr != baseSrc) {
			const int barrelDest = barrelNameDest ? model_find_submodel_index(pm, barrelNameDest->c_str()) : -1;
			// This last check comes before the first write, so a failed operation leaves the model
			// as it was.
			if (barrelDest < 0) {
				Warning(LOCATION,
				        "Failed to find turret barrel of turret %s of QMF %s for virtual QMF %s. Returning original QMF.",
				        baseNameDest.c_str(), pm->filename, virtualQmf.name.c_str());
				return;
			}
			turret.gun_subobj_nr = barrelDest;
			pm->submodel[barrelDest].rotation_type = MOVEMENT_TYPE_TURRET;
		}
		pm->submodel[baseDest].rotation_type = MOVEMENT_TYPE_TURRET;
		deferredTasks.weapons_subsystems.emplace(baseDest, std::move(turret));
	}

	std::string baseNameSrc;
	std::string baseNameDest;
	std::optional<std::string> barrelNameDest;
	std::string appendingQMF;
};

// A points array of the copy's own, moved by `shift` when given.
model_shared_array<glow_point> own_points(const model_shared_array<glow_point>& src, int n,
                                          const std::optional<vec3d>& shift)
{
	// Assigning the array would share its points, and shifting them would then also move them in
	// the source model.
	model_shared_array<glow_point> out;
	// The count is held within what the array has: a count of 5 over 3 stored points copies 3, and
	// a negative count copies none.
	const size_t count = std::min(static_cast<size_t>(std::max(n, 0)), src.size());
	out.reset(count);
	for (size_t i = 0; i < count; ++i) {
		out[i] = src[i];
		if (shift) {
			vm_vec_add2(&out[i].pnt, &*shift);
		}
	}
	return out;
}

// The array with one more entry at its end; the others stay shared with whoever shares them.
template <class T>
model_shared_array<T> grown_by_one(const model_shared_array<T>& old, int count, const T& added)
{
	model_shared_array<T> out;
	// With a count of 2 and two stored entries the result has three, the new one at index 2.
	// Callers take their new count from the size of the result, which keeps the two in step.
	const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), old.size());
	out.reset(n + 1);
	for (size_t i = 0; i < n; ++i) {
		out[i] = old[i];
	}
	out[n] = added;
	return out;
}

// A submodel number of a copied submodel carried into the model under construction; numbers
// outside the copied list would point at unrelated submodels there and become -1.
int renumbered(int n, const std::map<int, int>& replaceSubobjNo)
{
	// An input of -1, meaning no such submodel, is not in the map either and so stays -1.
	const auto it = replaceSubobjNo.find(n);
	return it == replaceSubobjNo.end() ? -1 : it->second;
}

// Rewrites the links a copied submodel carries over from its source. Detail and debris lists are
// also closed up: details {3, 9, 4}, with 3 becoming 10 and 4 becoming 11 and 9 not copied, end as
// {10, 11} with a count of 2.
void renumber_submodel(bsp_info& sm, const std::map<int, int>& replaceSubobjNo)
{
	sm.parent = renumbered(sm.parent, replaceSubobjNo);
	sm.first_child = renumbered(sm.first_child, replaceSubobjNo);
	sm.next_sibling = renumbered(sm.next_sibling, replaceSubobjNo);
	sm.next_form = renumbered(sm.next_form, replaceSubobjNo);
	sm.prev_form = renumbered(sm.prev_form, replaceSubobjNo);
	sm.look_at_submodel = renumbered(sm.look_at_submodel, replaceSubobjNo);
	int kept = 0;
	for (int i = 0; i < sm.num_details && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		const int n = renumbered(sm.details[i], replaceSubobjNo);
		if (n >= 0) {
			// Writing in place works because the write position cannot overtake the read position.
			sm.details[kept++] = n;
		}
	}
	sm.num_details = kept;
	kept = 0;
	for (int i = 0; i < sm.num_live_debris && i < MAX_LIVE_DEBRIS; ++i) {
		const int n = renumbered(sm.live_debris[i], replaceSubobjNo);
		if (n >= 0) {
			sm.live_debris[kept++] = n;
		}
	}
	sm.num_live_debris = kept;
}

// Copies a submodel, by default with its children, from another model and hangs it under an
// existing submodel. Names and texture count are checked before anything is added. After that come
// the submodels, their records, the links, the textures, and the turrets and glow points if
// requested.
class VirtualQMFOperationAddSubmodel : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddSubmodel()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Source Subobject:");
		subobjNameSrc = stuff_name();
		if (optional_string("+Copy Children:")) {
			stuff_boolean(&copyChildren);
		}
		if (optional_string("+Copy Turrets:")) {
			stuff_boolean(&copyTurrets);
		}
		if (optional_string("+Copy Glowpoints:")) {
			stuff_boolean(&copyGlowpoints);
		}
		if (optional_string("$Rename Subobjects:")) {
			// Reuses the parser of the rename operation but takes just its name pairs; they apply
			// to the copied parts, not to the rest of the model.
			rename = std::make_unique<VirtualQMFOperationRenameSubobjects>();
		}
		required_string("+Destination Subobject:");
		subobjNameDest = stuff_name();
	}

	void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const polymodel* src = source->pm();
		const int srcNo = model_find_submodel_index(src, subobjNameSrc.c_str());
		const int destNo = model_find_submodel_index(pm, subobjNameDest.c_str());
		if (srcNo < 0 || destNo < 0) {
			Warning(LOCATION,
			        "Failed to add submodel %s of QMF %s to virtual QMF %s, specified subobject was not found. "
			        "Returning original QMF",
			        subobjNameSrc.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		// The child and sibling links of the model are used further down to attach the new
		// submodel, so they have to be built by then.
		create_family_tree(pm);
		static const VirtualQMFNameReplacementMap no_renames;
		const VirtualQMFNameReplacementMap& renames = rename ? rename->replacements : no_renames;
		auto renamed = [&renames](const std::string& name) {
			const auto it = renames.find(name);
			return it == renames.end() ? name : it->second;
		};

		// The source root has to be the first entry, because the first new submodel is later
		// treated as the top of the copied tree.
		std::vector<int> to_copy_submodels;
		if (copyChildren) {
			model_iterate_submodel_tree(src, srcNo,
			                            [&to_copy_submodels](int submodel, int, bool) { to_copy_submodels.push_back(submodel); });
		} else {
			to_copy_submodels.push_back(srcNo);
		}
		for (const int n : to_copy_submodels) {
			const std::string name = renamed(src->submodel[static_cast<size_t>(n)].name);
			// Lookups go by name, so a clash with a submodel already present would make later
			// operations ambiguous. The name is tested as it will be after renaming.
			if (model_find_submodel_index(pm, name.c_str()) >= 0) {
				Warning(LOCATION,
				        "Failed to add submodel %s of QMF %s to virtual QMF %s, original QMF already has a subsystem "
				        "with the same name as was supposed to be added.",
				        subobjNameSrc.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
				return;
			}
		}

		// Every texture the copies use takes a slot of its own after the model's textures.
		std::map<int, int> textureIDReplace;
		std::vector<std::set<int>> textures_used;
		// With 5 textures in the model and copies that use {0, 2} and {2, 3}, the slots become 0
		// to 5, 2 to 6 and 3 to 7, and the new count is 8. A texture shared by two copies gets a
		// single slot.
		int n_textures = pm->n_textures;
		for (const int n : to_copy_submodels) {
			textures_used.push_back(model_get_textures_used(src, n));
			for (const int t : textures_used.back()) {
				if (t >= 0 && textureIDReplace.find(t) == textureIDReplace.end()) {
					textureIDReplace.emplace(t, n_textures++);
				}
			}
		}
		// Tested on the local count, so a refusal leaves the model's own count untouched.
		if (n_textures > MAX_MODEL_TEXTURES) {
			Warning(LOCATION,
			        "Failed to add submodel %s of QMF %s to virtual QMF %s, combined QMF has too many (over %d) "
			        "textures.",
			        subobjNameSrc.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str(), MAX_MODEL_TEXTURES);
			return;
		}
		pm->n_textures = n_textures;

		const int first_new = pm->n_models;
		// Maps source numbers to new ones. With 10 submodels in the model, copying 3 and 4 gives 3
		// to 10 and 4 to 11. The links, subsystem records, turrets and glow banks below are
		// translated through it.
		std::map<int, int> replaceSubobjNo;
		for (size_t i = 0; i < to_copy_submodels.size(); ++i) {
			replaceSubobjNo.emplace(to_copy_submodels[i], first_new + static_cast<int>(i));
		}
		// The larger array is built apart and then assigned. Its new slots at the end stay blank
		// until the copy loop further down.
		model_shared_array<bsp_info> grown;
		grown.reset(static_cast<size_t>(first_new) + to_copy_submodels.size());
		for (int i = 0; i < first_new; ++i) {
			grown[static_cast<size_t>(i)] = pm->submodel[static_cast<size_t>(i)];
		}
		pm->submodel = grown;
		pm->n_models = first_new + static_cast<int>(to_copy_submodels.size());

		for (const int n : to_copy_submodels) {
			// The record is looked up under the source's own name and stored under the new one.
			// Submodels without a record are passed over.
			const auto record = source->deferred().model_subsystems.find(src->submodel[static_cast<size_t>(n)].name);
			if (record == source->deferred().model_subsystems.end()) {
				continue;
			}
			model_subsystem_parse copy = record->second;
			copy.subobj_nr = renumbered(copy.subobj_nr, replaceSubobjNo);
			deferredTasks.model_subsystems.emplace(renamed(record->first), std::move(copy));
		}

		// Brings the copied root one level below its new parent. With the destination at depth 1
		// and the source root at depth 2 the difference is 0, so the root stays at 2 and its
		// children at 3.
		const int deltaDepth = pm->submodel[static_cast<size_t>(destNo)].depth -
		                       src->submodel[static_cast<size_t>(srcNo)].depth + 1;
		for (size_t i = 0; i < to_copy_submodels.size(); ++i) {
			const int from = to_copy_submodels[i];
			const int to = first_new + static_cast<int>(i);
			bsp_info& sm = pm->submodel[static_cast<size_t>(to)];
			sm = src->submodel[static_cast<size_t>(from)];
			renumber_submodel(sm, replaceSubobjNo);
			change_submodel_name(sm, renames);
			sm.depth += deltaDepth;
			// The copied geometry still carries the source's texture numbers. The translation is
			// noted under the new submodel number for later use; nothing is rewritten here.
			auto& ids = deferredTasks.texture_replacements[to].replacementIds;
			for (const int t : textures_used[i]) {
				if (t >= 0) {
					ids[t] = textureIDReplace.at(t);
				}
			}
			// Takes the source's number, not the new one, since it tells the source model which of
			// its submodels now shares its geometry data.
			source->keepBSPData(from);
		}

		bsp_info& dest = pm->submodel[static_cast<size_t>(destNo)];
		dest.num_children++;
		// The new submodel goes to the end of the destination's list of children, so the existing
		// links stay as they are.
		if (dest.first_child < 0) {
			dest.first_child = first_new;
		} else {
			int last = dest.first_child;
			// The guard limits the walk to the number of submodels, so a sibling list that loops
			// back cannot hang the load.
			for (int guard = 0; pm->submodel[static_cast<size_t>(last)].next_sibling >= 0 && guard < pm->n_models;
			     ++guard) {
				last = pm->submodel[static_cast<size_t>(last)].next_sibling;
			}
			pm->submodel[static_cast<size_t>(last)].next_sibling = first_new;
		}
		bsp_info& top = pm->submodel[static_cast<size_t>(first_new)];
		// In the source the root had a parent outside the copied set; here it hangs from the
		// destination as the last child.
		top.next_sibling = -1;
		top.parent = destNo;
		// The count of children came over with the copy, although none of them did.
		if (!copyChildren) {
			top.num_children = 0;
			top.first_child = -1;
		}

		// Moves the texture data into the slots assigned above and marks the source's textures as
		// still in use.
		for (const auto& [t, slot] : textureIDReplace) {
			if (t < MAX_MODEL_TEXTURES) {
				pm->maps[slot] = src->maps[t];
				source->keepTexture(t);
			}
		}

		if (copyTurrets) {
			for (const auto& [base, turret] : source->deferred().weapons_subsystems) {
				if (replaceSubobjNo.count(base) == 0) {
					continue;
				}
				// A turret comes along only if its base and its gun submodel were both copied,
				// since the record would otherwise point at nothing. Without children this leaves
				// the turrets that have no separate barrel.
				if (turret.gun_subobj_nr != base && replaceSubobjNo.count(turret.gun_subobj_nr) == 0) {
					continue;
				}
				weapon_subsystem_parse copy = turret;
				copy.gun_subobj_nr = renumbered(turret.gun_subobj_nr, replaceSubobjNo);
				deferredTasks.weapons_subsystems.emplace(replaceSubobjNo.at(base), std::move(copy));
			}
		}

		if (copyGlowpoints) {
			std::vector<int> banks;
			for (int b = 0; b < src->n_glow_point_banks && static_cast<size_t>(b) < src->glow_point_banks.size(); ++b) {
				// A glow bank belongs to the submodel it sits on, so it follows when that submodel
				// was copied.
				if (replaceSubobjNo.count(src->glow_point_banks[static_cast<size_t>(b)].submodel_parent) != 0) {
					banks.push_back(b);
				}
			}
			if (!banks.empty()) {
				// Collecting the bank numbers first allows a single new array in place of one per
				// bank.
				model_shared_array<glow_point_bank> all;
				const size_t old = std::min(static_cast<size_t>(std::max(pm->n_glow_point_banks, 0)),
				                            pm->glow_point_banks.size());
				all.reset(old + banks.size());
				for (size_t i = 0; i < old; ++i) {
					all[i] = pm->glow_point_banks[i];
				}
				for (size_t i = 0; i < banks.size(); ++i) {
					const glow_point_bank& from = src->glow_point_banks[static_cast<size_t>(banks[i])];
					glow_point_bank copy = from;
					copy.points = own_points(from.points, from.num_points, std::nullopt);
					copy.submodel_parent = replaceSubobjNo.at(from.submodel_parent);
					all[old + i] = copy;
					source->keepGlowbank(banks[i]);
				}
				pm->glow_point_banks = all;
				pm->n_glow_point_banks = static_cast<int>(old + banks.size());
			}
		}
	}

	std::string subobjNameSrc;
	std::string subobjNameDest;
	std::string appendingQMF;
	std::unique_ptr<VirtualQMFOperationRenameSubobjects> rename;
	// Children are copied unless the table says no, while turrets and glow points are copied on
	// request.
	bool copyChildren = true;
	bool copyTurrets = false;
	bool copyGlowpoints = false;
};

// Appends one thruster bank of another model, chosen by number or by the name of its engine
// subsystem, and carries its subsystem record along if it has one.
class VirtualQMFOperationAddEngine : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddEngine()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		// The first call finds out which keyword comes next; the required_string in each branch
		// then reads past it.
		if (required_string_one_of(2, "+Source Engine:", "+Source Engine Subsystem:") == 0) {
			required_string("+Source Engine:");
			int number = 0;
			stuff_int(&number);
			// The table counts engines from 1 and the arrays from 0, so engine 1 becomes bank 0.
			sourceNumber = number - 1;
		} else {
			required_string("+Source Engine Subsystem:");
			sourceName = stuff_name();
		}
		if (optional_string("+Move Engine:")) {
			vec3d v;
			stuff_vec3d(&v);
			moveEngine = v;
		}
		if (optional_string("+Destination Subsystem:")) {
			renameSubsystem = stuff_name();
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const auto& engines = source->deferred().engine_subsystems;
		int bank = -1;
		std::optional<std::string> subsystemName;
		if (sourceName) {
			// The search runs on after a match so that a second one is noticed; with two banks
			// under one name the table has to give a number.
			for (const auto& [index, record] : engines) {
				if (subsystem_stricmp(record.subsystem_name.c_str(), sourceName->c_str()) != 0) {
					continue;
				}
				if (bank >= 0) {
					Warning(LOCATION, "Engine subsystem %s of QMF %s for virtual QMF %s is ambiguous. Use engine number "
					                  "instead. Returning original QMF.",
					        sourceName->c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
					return;
				}
				bank = index;
			}
			if (bank < 0) {
				Warning(LOCATION, "Failed to find engine subsystem %s of QMF %s for virtual QMF %s. Returning original "
				                  "QMF.",
				        sourceName->c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
				return;
			}
			subsystemName = *sourceName;
		} else {
			bank = sourceNumber;
			// A bank picked by number need not have an engine subsystem. In that case the thruster
			// is added without a record.
			const auto record = engines.find(bank);
			if (record != engines.end()) {
				subsystemName = record->second.subsystem_name;
			}
		}
		const polymodel* src = source->pm();
		if (bank < 0 || bank >= src->n_thrusters || static_cast<size_t>(bank) >= src->thrusters.size()) {
			Warning(LOCATION, "Source engine %d on QMF %s for virtual QMF %s does not exist. Returning original QMF",
			        bank + 1, appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		thruster_bank added = src->thrusters[static_cast<size_t>(bank)];
		added.points = own_points(added.points, added.num_points, moveEngine);
		added.num_points = static_cast<int>(added.points.size());
		pm->thrusters = grown_by_one(pm->thrusters, pm->n_thrusters, added);
		pm->n_thrusters = static_cast<int>(pm->thrusters.size());
		if (subsystemName) {
			const auto record = engines.find(bank);
			engine_subsystem_parse copy = record != engines.end() ? record->second : engine_subsystem_parse{};
			if (renameSubsystem && stricmp(copy.subsystem_name.c_str(), subsystemName->c_str()) == 0) {
				copy.subsystem_name = *renameSubsystem;
			}
			// Records are keyed by bank number, and the new bank is the last one: a model that had
			// 2 banks now has 3, and the record goes under 2.
			deferredTasks.engine_subsystems.emplace(pm->n_thrusters - 1, std::move(copy));
		}
	}

	std::optional<std::string> sourceName;
	int sourceNumber = -1;
	std::optional<std::string> renameSubsystem;
	std::optional<vec3d> moveEngine;
	std::string appendingQMF;
};

// Appends a glow point bank of another model and attaches it to a submodel that this model already
// has.
class VirtualQMFOperationAddGlowpoint : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddGlowpoint()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Source Glowpoint:");
		int number = 0;
		stuff_int(&number);
		// Counted from 1 in the table, as engines are; the warning further down adds the 1 again
		// so that the report shows the table's number.
		sourceId = number - 1;
		if (optional_string("+Move Glowpoint:")) {
			vec3d v;
			stuff_vec3d(&v);
			moveGlowpoint = v;
		}
		required_string("+Destination Submodel:");
		renameSubmodel = stuff_name();
	}
	void process(polymodel* pm, model_read_deferred_tasks&, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		// Resolved in the model being built, not in the source, so a submodel added by an earlier
		// operation can be the parent.
		const int parent = model_find_submodel_index(pm, renameSubmodel.c_str());
		if (parent < 0) {
			Warning(LOCATION, "Failed to find submodel %s on virtual QMF %s. Returning original QMF",
			        renameSubmodel.c_str(), virtualQmf.name.c_str());
			return;
		}
		const polymodel* src = source->pm();
		if (sourceId < 0 || sourceId >= src->n_glow_point_banks ||
		    static_cast<size_t>(sourceId) >= src->glow_point_banks.size()) {
			Warning(LOCATION, "Source glowpoint bank %d on QMF %s for virtual QMF %s does not exist. Returning original "
			                  "QMF",
			        sourceId + 1, appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		glow_point_bank added = src->glow_point_banks[static_cast<size_t>(sourceId)];
		added.points = own_points(added.points, added.num_points, moveGlowpoint);
		added.num_points = static_cast<int>(added.points.size());
		added.submodel_parent = parent;
		// Marks the bank in the source, whose cleanup would otherwise treat its textures as
		// unused.
		source->keepGlowbank(sourceId);
		pm->glow_point_banks = grown_by_one(pm->glow_point_banks, pm->n_glow_point_banks, added);
		pm->n_glow_point_banks = static_cast<int>(pm->glow_point_banks.size());
	}

	int sourceId = -1;
	std::string renameSubmodel;
	std::optional<vec3d> moveGlowpoint;
	std::string appendingQMF;
};

// A copy of the path with a vertex list of its own.
model_path own_path(const model_path& from)
{
	// The plain copy still shares the vertex list with the source; the list built below replaces
	// it.
	model_path out = from;
	model_shared_array<mp_vert> verts;
	verts.reset(from.verts.size());
	for (size_t i = 0; i < from.verts.size(); ++i) {
		verts[i] = from.verts[i];
	}
	out.verts = verts;
	return out;
}

// Ignores case, returns the first match and gives -1 when there is none. The loop stays within
// both the count and the array size.
int find_path(const polymodel* pm, const std::string& name)
{
	for (int i = 0; i < pm->n_paths && static_cast<size_t>(i) < pm->paths.size(); ++i) {
		if (stricmp(pm->paths[static_cast<size_t>(i)].name, name.c_str()) == 0) {
			return i;
		}
	}
	return -1;
}

// Appends a path of another model, optionally under a new name and with a new parent.
class VirtualQMFOperationAddPath : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddPath()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Source Path:");
		sourcepath = stuff_name();
		if (optional_string("+Rename Path:")) {
			renamePath = stuff_name();
		}
		if (optional_string("+Parent Submodel:")) {
			targetParentSubsystem = stuff_name();
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks&, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const polymodel* src = source->pm();
		const int found = find_path(src, sourcepath);
		// The name the path will have here, which is why the clash test uses it and not the source
		// name.
		const std::string& target = renamePath ? *renamePath : sourcepath;
		if (find_path(pm, target) >= 0) {
			Warning(LOCATION, "Path %s already exists on QMF %s for virtual QMF %s. Returning original QMF",
			        target.c_str(), pm->filename, virtualQmf.name.c_str());
			return;
		}
		if (found < 0) {
			Warning(LOCATION, "Could not find path %s on QMF %s for virtual QMF %s. Returning original QMF",
			        sourcepath.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		const model_path& from = src->paths[static_cast<size_t>(found)];
		const bool clear = targetParentSubsystem && stricmp(targetParentSubsystem->c_str(), "<none>") == 0;
		const int parent = targetParentSubsystem && !clear
		                       ? model_find_submodel_index(pm, targetParentSubsystem->c_str())
		                       : -1;
		if (from.parent_submodel >= 0 && parent < 0) {
			Warning(LOCATION, "Path %s must have a parent submodel specified for virtual QMF %s. Returning original QMF",
			        sourcepath.c_str(), virtualQmf.name.c_str());
			return;
		}
		model_path added = own_path(from);
		if (clear) {
			added.parent_name[0] = '\0';
			added.parent_submodel = -1;
		} else if (targetParentSubsystem) {
			strcpy_s(added.parent_name, targetParentSubsystem->c_str());
			added.parent_submodel = parent;
		}
		if (renamePath) {
			strcpy_s(added.name, renamePath->c_str());
		}
		pm->paths = grown_by_one(pm->paths, pm->n_paths, added);
		pm->n_paths = static_cast<int>(pm->paths.size());
	}

	std::string sourcepath;
	std::optional<std::string> renamePath;
	std::optional<std::string> targetParentSubsystem;
	std::string appendingQMF;
};

// Appends a dock point of another model together with the paths it refers to. The dock point holds
// path numbers of the source, so these have to be replaced by the numbers the copies get.
class VirtualQMFOperationAddDockPoint : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddDockPoint()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Source Dock Point:");
		sourcedock = stuff_name();
		if (optional_string("+Rename Dock Point:")) {
			renameDock = stuff_name();
		}
		// Can be repeated, once per path. If the same old name is given twice the first pair
		// stays, because emplace does not overwrite.
		while (optional_string("+Rename Path:")) {
			required_string("+From:");
			std::string from = stuff_name();
			required_string("+To:");
			std::string to = stuff_name();
			renamePaths.emplace(std::move(from), std::move(to));
		}
		if (optional_string("+Parent Submodel:")) {
			targetParentSubsystem = stuff_name();
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks&, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const polymodel* src = source->pm();
		const int dock = model_find_dock_name_index(src, sourcedock.c_str());
		if (dock < 0 || static_cast<size_t>(dock) >= src->docking_bays.size()) {
			Warning(LOCATION, "Could not find dockpoint %s on QMF %s for virtual QMF %s. Returning original QMF",
			        sourcedock.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		const dock_bay& from = src->docking_bays[static_cast<size_t>(dock)];
		const std::string& target = renameDock ? *renameDock : sourcedock;
		if (model_find_dock_name_index(pm, target.c_str()) >= 0) {
			Warning(LOCATION, "Dockpoint %s already exists on QMF %s for virtual QMF %s. Returning original QMF",
			        target.c_str(), pm->filename, virtualQmf.name.c_str());
			return;
		}
		// The parent number in the source means nothing in this model, so a dock point that has
		// one must be given a new parent by name.
		if (from.parent_submodel >= 0 && !targetParentSubsystem) {
			Warning(LOCATION, "Dockpoint %s must have a parent submodel specified for virtual QMF %s. Returning "
			                  "original QMF",
			        sourcedock.c_str(), virtualQmf.name.c_str());
			return;
		}
		int parent = -1;
		if (targetParentSubsystem) {
			parent = model_find_submodel_index(pm, targetParentSubsystem->c_str());
			if (parent < 0) {
				Warning(LOCATION, "Submodel %s does not exist on QMF %s for virtual QMF %s. Returning original QMF",
				        targetParentSubsystem->c_str(), pm->filename, virtualQmf.name.c_str());
				return;
			}
		}
		// The model reader marks a path index it could not resolve with -1; such a dock point has
		// nothing valid to copy for that path.
		std::vector<const model_path*> paths;
		// Checks all the paths before one is added, so a bad index or a name clash leaves the
		// model unchanged. The stored pointers lead into the source model, which the local shared
		// pointer keeps alive until the end of this call.
		for (int i = 0; i < from.num_spline_paths && static_cast<size_t>(i) < from.splines.size(); ++i) {
			const int index = from.splines[static_cast<size_t>(i)];
			if (index < 0 || index >= src->n_paths || static_cast<size_t>(index) >= src->paths.size()) {
				Warning(LOCATION, "Dockpoint %s on QMF %s has an invalid path and cannot be added to virtual QMF %s. "
				                  "Returning original QMF",
				        sourcedock.c_str(), appendingQMF.c_str(), virtualQmf.name.c_str());
				return;
			}
			const model_path& path = src->paths[static_cast<size_t>(index)];
			const auto renamed = renamePaths.find(path.name);
			const std::string name = renamed != renamePaths.end() ? renamed->second : std::string(path.name);
			if (find_path(pm, name) >= 0) {
				Warning(LOCATION, "Path %s already exists on QMF %s for virtual QMF %s. Returning original QMF",
				        name.c_str(), pm->filename, virtualQmf.name.c_str());
				return;
			}
			paths.push_back(&path);
		}

		dock_bay added = from;
		model_shared_array<int> splines;
		splines.reset(paths.size());
		added.num_spline_paths = static_cast<int>(paths.size());
		for (size_t i = 0; i < paths.size(); ++i) {
			model_path copy = own_path(*paths[i]);
			if (targetParentSubsystem) {
				strcpy_s(copy.parent_name, targetParentSubsystem->c_str());
				copy.parent_submodel = parent;
			} else {
				copy.parent_name[0] = '\0';
			}
			const auto renamed = renamePaths.find(paths[i]->name);
			if (renamed != renamePaths.end()) {
				strcpy_s(copy.name, renamed->second.c_str());
			}
			// The number is taken before the list grows. In a model with 4 paths, a dock point
			// with two paths gets {4, 5}.
			splines[i] = pm->n_paths;
			pm->paths = grown_by_one(pm->paths, pm->n_paths, copy);
			pm->n_paths = static_cast<int>(pm->paths.size());
		}
		added.splines = splines;
		if (targetParentSubsystem) {
			added.parent_submodel = parent;
		}
		if (renameDock) {
			strcpy_s(added.name, renameDock->c_str());
			added.type_flags = strnicmp(renameDock->c_str(), "cargo", 5) == 0 ? 1 : 6;
		}
		pm->docking_bays = grown_by_one(pm->docking_bays, pm->n_docks, added);
		pm->n_docks = static_cast<int>(pm->docking_bays.size());
	}

	std::string sourcedock;
	std::optional<std::string> renameDock;
	std::unordered_map<std::string, std::string> renamePaths;
	std::optional<std::string> targetParentSubsystem;
	std::string appendingQMF;
};

// An independent copy: a bank's point arrays are owned by the bank.
w_bank copy_bank(const w_bank& src)
{
	// Arrays missing in the source come out filled with zeros, so the copy has all three whatever
	// the source had. A negative slot count allocates empty arrays.
	w_bank out;
	out.num_slots = src.num_slots;
	const auto n = static_cast<size_t>(std::max(src.num_slots, 0));
	out.pnt = std::make_unique<vec3d[]>(n);
	out.norm = std::make_unique<vec3d[]>(n);
	out.external_model_angle_offset = std::make_unique<float[]>(n);
	for (size_t i = 0; i < n; ++i) {
		out.pnt[i] = src.pnt ? src.pnt[i] : vmd_zero_vector;
		out.norm[i] = src.norm ? src.norm[i] : vmd_zero_vector;
		out.external_model_angle_offset[i] = src.external_model_angle_offset ? src.external_model_angle_offset[i] : 0.0f;
	}
	return out;
}

// Copies one weapon bank of another model, either over an existing bank or as a new one at the
// end.
class VirtualQMFOperationAddWeapons : public VirtualQMFOperation {
  public:
	VirtualQMFOperationAddWeapons()
	{
		required_string("+QMF to Add:");
		appendingQMF = stuff_name();
		required_string("+Type:");
		primary = required_string_one_of(2, "Primary", "Secondary") == 0;
		required_string(primary ? "Primary" : "Secondary");
		required_string("+Source Weapon Bank:");
		// Bank numbers are used as written, so they count from 0, unlike the engine and glow point
		// numbers.
		stuff_int(&sourcebank);
		if (optional_string("+Destination Weapon Bank:")) {
			stuff_int(&destbank);
		}
	}
	void process(polymodel* pm, model_read_deferred_tasks&, std::map<std::string, int> depth,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		const auto source = load_source_qmf(appendingQMF, depth, virtualQmf);
		if (source == nullptr) {
			return;
		}
		const polymodel* src = source->pm();
		const int srcCount = primary ? src->n_guns : src->n_missiles;
		if (sourcebank < 0 || sourcebank >= srcCount) {
			Warning(LOCATION, "Source bank %d on QMF %s for virtual QMF %s does not exist. Returning original QMF",
			        sourcebank, appendingQMF.c_str(), virtualQmf.name.c_str());
			return;
		}
		// References to the count and the array of the chosen kind, so the code below serves both
		// and writes straight into the model.
		int& count = primary ? pm->n_guns : pm->n_missiles;
		auto& banks = primary ? pm->gun_banks : pm->missile_banks;
		const int most = primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
		int dest = destbank;
		// No destination means append: with 2 banks the target is 2 and the new count 3. A given
		// destination must already exist, so target 1 of 3 replaces that bank and the count stays
		// 3.
		if (dest < 0) {
			if (count >= most) {
				Warning(LOCATION, "No space for additional destination bank on QMF %s for virtual QMF %s. Returning "
				                  "original QMF",
				        pm->filename, virtualQmf.name.c_str());
				return;
			}
			dest = count;
		} else if (dest >= count) {
			Warning(LOCATION, "Destination bank %d on QMF %s for virtual QMF %s does not exist. Returning original QMF",
			        destbank, pm->filename, virtualQmf.name.c_str());
			return;
		}
		// A fresh array: the old one may be shared with the model it was read from.
		const int newCount = std::max(count, dest + 1);
		model_shared_array<w_bank> fresh;
		fresh.reset(static_cast<size_t>(newCount));
		for (int i = 0; i < count && i < static_cast<int>(banks.size()); ++i) {
			fresh[static_cast<size_t>(i)] = copy_bank(banks[static_cast<size_t>(i)]);
		}
		const auto& srcBanks = primary ? src->gun_banks : src->missile_banks;
		fresh[static_cast<size_t>(dest)] = copy_bank(srcBanks[static_cast<size_t>(sourcebank)]);
		banks = fresh;
		// Written last, because the loop that copies the old banks still needs the old count.
		count = newCount;
	}

	int sourcebank = 0;
	// A negative value stands for appending a new bank.
	int destbank = -1;
	bool primary = true;
	std::string appendingQMF;
};

// Edits a deferred subsystem record: position and radius for subsystems without a submodel,
// properties for the rest as well.
class VirtualQMFOperationChangeSubsystemData : public VirtualQMFOperation {
  public:
	VirtualQMFOperationChangeSubsystemData()
	{
		required_string("+Subsystem:");
		subsystem = stuff_name();
		if (optional_string("+Set Position:")) {
			vec3d v;
			stuff_vec3d(&v);
			setPosition = v;
		}
		if (optional_string("+Set Radius:")) {
			float r = 0.0f;
			stuff_float(&r);
			setRadius = r;
		}
		if (optional_string("+Set Properties:")) {
			propertyReplace = true;
		} else if (optional_string("+Append Properties:")) {
			propertyReplace = false;
		} else {
			// Without either keyword no text follows, and the properties stay unset so that
			// processing leaves them alone.
			return;
		}
		TQX_string text;
		stuff_string(text, STRING_TYPE_MULTI_TEXT);
		setProperties = text;
	}
	void process(polymodel*, model_read_deferred_tasks& deferredTasks, std::map<std::string, int>,
	             const VirtualQMFDefinition& virtualQmf) const override
	{
		// Finds the record under its present name, so an earlier rename operation in the same
		// entry has to be taken into account.
		const auto record = deferredTasks.model_subsystems.find(subsystem);
		if (record == deferredTasks.model_subsystems.end()) {
			Warning(LOCATION, "Failed to find subsystem %s to change data of in virtual QMF %s. Returning original QMF",
			        subsystem.c_str(), virtualQmf.name.c_str());
			return;
		}
		model_subsystem_parse& sub = record->second;
		// A negative number means the subsystem has no submodel of its own. One that has a
		// submodel is refused a position or radius here, with a warning, while the remaining
		// options still apply.
		const bool special = sub.subobj_nr < 0;
		if (setPosition) {
			if (special) {
				sub.pnt = *setPosition;
			} else {
				Warning(LOCATION, "Cannot change position of modelled subsystem %s in virtual QMF %s. Not modifying "
				                  "position",
				        subsystem.c_str(), virtualQmf.name.c_str());
			}
		}
		if (setRadius) {
			if (special) {
				sub.rad = *setRadius;
			} else {
				Warning(LOCATION, "Cannot change radius of modelled subsystem %s in virtual QMF %s. Not modifying "
				                  "radius",
				        subsystem.c_str(), virtualQmf.name.c_str());
			}
		}
		if (setProperties) {
			// Appended text starts on a new line: "a" and "b" give "a", a line break and "b".
			sub.props = propertyReplace ? *setProperties : sub.props + "\n" + *setProperties;
		}
	}

	std::string subsystem;
	std::optional<vec3d> setPosition;
	std::optional<float> setRadius;
	std::optional<std::string> setProperties;
	bool propertyReplace = true;
};

// Gives the constructors one common signature, so that they can be stored in the table below.
template <class Op>
std::unique_ptr<VirtualQMFOperation> make_op()
{
	return std::make_unique<Op>();
}

// The key must equal the keyword, including case and the colon. Calling the stored function
// constructs the operation, which reads its options at once, so the parse position has moved past
// them when it returns.
const std::unordered_map<std::string, std::function<std::unique_ptr<VirtualQMFOperation>()>>
    virtual_qmf_operations = {
        {"$Add Subobject:", make_op<VirtualQMFOperationAddSubmodel>},
        {"$Add Turret:", make_op<VirtualQMFOperationAddTurret>},
        {"$Add Engine:", make_op<VirtualQMFOperationAddEngine>},
        {"$Add Glowpoint:", make_op<VirtualQMFOperationAddGlowpoint>},
        {"$Add Path:", make_op<VirtualQMFOperationAddPath>},
        {"$Add Dock Point:", make_op<VirtualQMFOperationAddDockPoint>},
        {"$Add Weapon Bank:", make_op<VirtualQMFOperationAddWeapons>},
        {"$Set Subsystem Data:", make_op<VirtualQMFOperationChangeSubsystemData>},
        {"$Rename Subobjects:", make_op<VirtualQMFOperationRenameSubobjects>},
        {"$Set Subobject Data:", make_op<VirtualQMFOperationChangeData>},
        {"$Set Header Data:", make_op<VirtualQMFOperationHeaderData>},
};

// Adds one more definition under the name, even if the name already has some; they stack up and do
// not replace each other.
void parse_virtual_qmf()
{
	const std::string name = stuff_name();
	auto& list = virtual_qmfs[name];
	list.emplace_back();
	list.back().name = name;
	required_string("+Base QMF:");
	TQX_string base;
	stuff_string(base, STRING_TYPE_FILE_NAME);
	list.back().baseQMF = base;

	while (true) {
		ignore_white_space();
		// Remembered because reading the line moves the position on, and the error report needs it
		// back at the keyword.
		char* const keyword_at = Mp;
		TQX_string keyword;
		stuff_string_line(keyword);
		drop_trailing_white_space(keyword);
		if (keyword.size() > NAME_LENGTH - 1) {
			keyword.resize(NAME_LENGTH - 1);
		}
		const auto factory = virtual_qmf_operations.find(keyword);
		if (factory == virtual_qmf_operations.end()) {
			Mp = keyword_at; // the report names the keyword's line
			error_display(1, "Unknown operation type %s in virtual QMF %s!", keyword.c_str(), name.c_str());
			// One unknown operation discards the whole definition, including the operations read
			// so far, and parsing resumes at the next entry or at the end mark.
			virtual_qmfs[name].pop_back();
			advance_to_eoln(nullptr);
			skip_to_start_of_string_either("$QMF:", "#End");
			return;
		}
		auto op = factory->second();
		virtual_qmfs[name].back().operationList.push_back(std::move(op));
		ignore_white_space();
		// Looks ahead without reading, since the caller's loop has to find the next entry or the
		// end mark itself.
		if (check_for_string("$QMF:") || check_for_string("#End") || check_for_eof()) {
			return;
		}
	}
}

void parse_table_callback(const char* filename)
{
	parse_virtual_qmf_table(filename);
}

} // namespace

// The name and the detail level name are looked up separately, once each, so one replacement is
// not applied on top of another. Names that are not in the map are left alone.
void change_submodel_name(bsp_info& sm, const VirtualQMFNameReplacementMap& replace)
{
	const auto name = replace.find(sm.name);
	if (name != replace.end()) {
		strcpy_s(sm.name, name->second.c_str());
	}
	const auto lod = replace.find(sm.lod_name);
	if (lod != replace.end()) {
		strcpy_s(sm.lod_name, lod->second.c_str());
	}
}

// A parse error ends this table with a log message and is not passed on, so the tables that follow
// are still read.
void parse_virtual_qmf_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Virtual QMFs");
		while (optional_string("$QMF:")) {
			parse_virtual_qmf();
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The main table is read before the modular ones. For a name defined in both, its definitions
// therefore come first in the list, which makes them the outermost and the last to be applied.
void virtual_qmf_init()
{
	if (cf_exists_full("virtual_qmfs.tbl", CF_TYPE_TABLES)) {
		parse_virtual_qmf_table("virtual_qmfs.tbl");
	}
	parse_modular_table("*-qmf.tbm", parse_table_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

// The list is tested as well as the name, since a rejected entry can leave the name behind with no
// definitions.
bool model_is_virtual(const char* filename)
{
	if (filename == nullptr) {
		return false;
	}
	const auto it = virtual_qmfs.find(filename);
	return it != virtual_qmfs.end() && !it->second.empty();
}

// True for a name that has a definition even if no file of that name exists.
bool model_exists(const std::string& filename)
{
	return model_is_virtual(filename.c_str()) || cf_exists_full(filename.c_str(), CF_TYPE_MODELS) != 0;
}

// Suppose "x" has two definitions that both use "x" as base. The first read takes definition 0 and
// asks for "x" again, the second takes definition 1, and the third finds the count at 2 and reads
// the real file. The operations then run from the inside out: those of definition 1, then those of
// definition 0.
modelread_status read_virtual_model_file(polymodel* pm, const char* filename, std::map<std::string, int>& depth,
                                         ErrorType error_type, model_read_deferred_tasks& deferredTasks)
{
	const auto it = filename != nullptr ? virtual_qmfs.find(filename) : virtual_qmfs.end();
	if (it == virtual_qmfs.end() || it->second.empty()) {
		return modelread_status::FAIL; // no virtual model: the caller reads the file
	}
	int& count = depth[lowered(filename)];
	if (count >= static_cast<int>(it->second.size())) {
		// Every definition of the name is expanded on this chain: the file of that name is the base.
		return read_model_file_no_subsys(pm, filename, error_type, deferredTasks) != 0
		           ? modelread_status::SUCCESS_REAL
		           : modelread_status::FAIL;
	}
	const VirtualQMFDefinition& definition = it->second[static_cast<size_t>(count)];
	// Raised before the base is read, so a base or a source with the same name moves on to the
	// next definition and does not repeat this one.
	++count;
	if (read_model_file(pm, definition.baseQMF.c_str(), error_type, deferredTasks, depth) ==
	    modelread_status::FAIL) {
		return modelread_status::FAIL;
	}
	// Each operation gets its own copy of the depth map and sees the result of those before it, so
	// their order in the table matters. An operation that fails warns and returns, and the rest
	// still run.
	for (const auto& op : definition.operationList) {
		op->process(pm, deferredTasks, depth, definition);
	}
	return modelread_status::SUCCESS_VIRTUAL;
}

// Holders are shared, so one that is in use at this moment lives on until its last user lets go.
void virtual_qmf_purge_cache()
{
	virtual_qmf_build_cache.clear();
}

VirtualQMFBuildCache::polymodel_holder::polymodel_holder(const std::string& name,
                                                         const std::map<std::string, int>& depth)
    : _pm(new polymodel())
{
	// The depth of the chain that asked is passed in, so the source is expanded just as far as
	// that chain still allows.
	const modelread_status status = read_model_file(_pm, name.c_str(), ErrorType::WARNING, _deferred, depth);
	create_family_tree(_pm);
	// Only a model read from a real file may enter the cache. A virtual one depends on the depth
	// at which it was built, so another chain could need a different result under the same name.
	_needs_emplace = status == modelread_status::SUCCESS_REAL;
	_loaded = status != modelread_status::FAIL;
}

VirtualQMFBuildCache::polymodel_holder::~polymodel_holder()
{
	// Lets go of the geometry data that copied submodels in other models now hold, before the
	// source model itself is released.
	for (const int sm : keepSM) {
		if (sm >= 0 && sm < _pm->n_models) {
			_pm->submodel[sm].bsp_data.reset();
		}
	}
	// The marked textures and glow banks are named here because other models have taken them over
	// while this source goes away.
	model_page_out_textures(_pm, true, std::vector<int>(keepTextures.begin(), keepTextures.end()),
	                        std::vector<int>(keepGlowbanks.begin(), keepGlowbanks.end()));
	// Released as the loader releases a model it read but never put in a slot.
	if (_pm->submodel) {
		for (bsp_info& sm : _pm->submodel) {
			if (sm.collision_tree_index >= 0) {
				model_remove_bsp_collision_tree(sm.collision_tree_index);
			}
		}
	}
	delete _pm;
}

std::shared_ptr<VirtualQMFBuildCache::polymodel_holder> VirtualQMFBuildCache::operator()(
    const std::string& name, std::map<std::string, int>& depth)
{
	const auto defs = virtual_qmfs.find(name);
	// A name that still has unused definitions has to be built anew, even if the real file of that
	// name is cached. For a name with 2 definitions, depths 0 and 1 build and depth 2 may use the
	// cache.
	const bool expandable = defs != virtual_qmfs.end() && depth[lowered(name)] < static_cast<int>(defs->second.size());
	const auto cached = cache.find(name);
	if (!expandable && cached != cache.end()) {
		return cached->second;
	}
	auto holder = std::make_shared<polymodel_holder>(name, depth);
	if (holder->needs_emplace()) {
		cache.emplace(name, holder);
	}
	return holder;
}

// Common entry for operations that borrow from another model. It warns and returns null on
// failure, and the operations then return without a change. The result must be held while pointers
// into the source are in use, because a model that was not cached is freed with its last holder.
std::shared_ptr<VirtualQMFBuildCache::polymodel_holder> load_source_qmf(const std::string& name,
                                                                        std::map<std::string, int>& depth,
                                                                        const VirtualQMFDefinition& virtualQmf)
{
	auto holder = virtual_qmf_build_cache(name, depth);
	if (holder->loaded()) {
		return holder;
	}
	Warning(LOCATION, "Could not load QMF %s for virtual QMF %s. Returning original QMF.", name.c_str(),
	        virtualQmf.name.c_str());
	return nullptr;
}
