// Model slots and the loader: ids, loading, use counts, unloading, page-in, submodel tree links,
// the collision tree list and the lookups on loaded models.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "model/model.h"
#include "model/modelload.h"
#include "model/modelcollide_internal.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "tracing/tracing.h"
#include "weapon/weapon.h"

// Keeps loaded models in a fixed table of slots and gives out ids from which the slot can be
// worked back. A load finds or fills a slot, reads the file, links destroyed, debris and detail
// forms, builds buffers and collision trees, and then drops the BSP blocks. Use counts decide how
// long a model stays: loads raise them, unloads lower them, and page-in start and stop around a
// round of loads drop what was not asked for again. The lookups further down work on a model
// pointer or go from an id through model_get.
polymodel* Polygon_models[MAX_POLYGON_MODELS];
// Base of the latest id, kept a multiple of MAX_POLYGON_MODELS so that adding a slot number gives
// an id whose remainder is that slot.
uint Model_signature = 0;

namespace {

bool model_initted = false;
// Submodels refer to these by index. Entries are reset and reused but not erased, so the indexes
// of other models stay right.
TQX_vector<bsp_collision_tree> Bsp_collision_tree_list;

bool valid_fname(const char* name)
{
	return name != nullptr && *name != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// The collision trees live in the shared list and not in the model, so they are handed back by
// index before the delete. Callers empty the slot first, so that the table does not point at freed
// memory.
void model_free(polymodel* pm)
{
	if (pm->submodel) {
		for (bsp_info& sm : pm->submodel) {
			if (sm.collision_tree_index >= 0) {
				model_remove_bsp_collision_tree(sm.collision_tree_index);
				sm.collision_tree_index = -1;
			}
		}
	}
	*pm->shield.buffer_id = -1;
	pm->shield.buffer_n_verts = 0;
	pm->id = 0;
	delete pm;
}

// Lower-detail forms: names that differ in exactly one character, the letter giving the level.
void find_detail_forms(polymodel* pm, const model_read_deferred_tasks& deferred)
{
	// Names compare without case, and emplace keeps the first higher form found for a lower one.
	std::map<std::string, std::string, std::function<bool(const std::string&, const std::string&)>> lower_to_higher(
	    [](const std::string& a, const std::string& b) { return stricmp(a.c_str(), b.c_str()) < 0; });
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm1 = pm->submodel[i];
		sm1.num_details = 0;
		// A lod_name replaces the submodel's own name on this side of the comparison; the
		// candidates are still matched by name.
		const char* name1 = sm1.lod_name[0] != '\0' ? sm1.lod_name : sm1.name;
		const size_t l1 = std::strlen(name1);
		for (int d = 0; d < pm->num_debris_objects; ++d) {
			if (pm->debris_objects[d] == i) {
				sm1.flags.set(Model::Submodel_flags::Is_damaged);
			}
		}
		// Starting from -1 lets the check after the inner loop see a level that was not found.
		std::fill(std::begin(sm1.details), std::end(sm1.details), -1);
		for (int j = 0; j < pm->n_models; ++j) {
			bsp_info& sm2 = pm->submodel[j];
			if (j == i || std::strlen(sm2.name) != l1) {
				continue;
			}
			int diffs = 0;
			size_t first = 0;
			for (size_t k = 0; k < l1; ++k) {
				if (name1[k] != sm2.name[k]) {
					if (diffs++ == 0) {
						first = k;
					}
				}
			}
			if (diffs != 1) {
				continue;
			}
			// Levels count from 'a': for "turret-a" against "turret-c" this gives 0 and 2.
			int dl1 = std::tolower(static_cast<unsigned char>(name1[first])) - 'a';
			int dl2 = std::tolower(static_cast<unsigned char>(sm2.name[first])) - 'a';
			auto plain = [](const bsp_info& s) {
				return s.parent == -1 && !s.flags[Model::Submodel_flags::Is_damaged] &&
				       !s.flags[Model::Submodel_flags::Is_live_debris];
			};
			// Two undamaged top-level submodels that are not live debris are measured from each
			// other instead of from 'a', so 'b' against 'd' also becomes 0 and 2.
			if (plain(sm1) && plain(sm2)) {
				dl2 -= dl1;
				dl1 = 0;
			}
			// Distances 1 to 7 go to details[0] to details[6]. With 'a', 'b' and 'c' present, the
			// 'a' form gets num_details 2.
			if (dl1 == 0 && dl2 >= 1 && dl2 <= 7) {
				--dl2;
				sm1.num_details = std::max(sm1.num_details, dl2 + 1);
				sm1.details[dl2] = j;
				mprintf(("Submodel '%s' is detail level %d of '%s'\n", sm2.name, dl2 + 1, sm1.name));
				sm2.flags.set(Model::Submodel_flags::Is_lod);
				lower_to_higher.emplace(sm2.name, sm1.name);
			}
		}
		// Levels must have no gap: with 'a' and 'c' but no 'b', details[0] is still -1 and the
		// submodel ends up with no detail levels.
		for (int k = 0; k < sm1.num_details; ++k) {
			if (sm1.details[k] == -1) {
				sm1.num_details = 0;
				break;
			}
		}
	}
	for (const auto& [lower, higher] : lower_to_higher) {
		if (deferred.model_subsystems.count(lower) != 0 && deferred.model_subsystems.count(higher) != 0) {
			Warning(LOCATION,
			        "%s is a lower-detail submodel of %s, but both are configured as subsystems.  Subsystem properties "
			        "should be removed from lower-detail submodels, as this causes them to be recognized as extra "
			        "subsystems.",
			        lower.c_str(), higher.c_str());
		}
	}
}

void find_debris_and_destroyed_forms(polymodel* pm)
{
	// Cleared in a loop of its own, because the next loop sets prev_form on submodels that may
	// come later in the list and would be wiped again.
	for (int i = 0; i < pm->n_models; ++i) {
		pm->submodel[i].next_form = -1;
		pm->submodel[i].prev_form = -1;
	}
	for (int i = 0; i < pm->n_models; ++i) {
		// Looks the model up by id, so pm must already be in its slot with its id set; model_load
		// does both before reading.
		const int j = submodel_find_destroyed_form(pm->id, pm->submodel[i].name);
		if (j >= 0) {
			pm->submodel[i].next_form = j;
			pm->submodel[j].prev_form = i;
		}
	}
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		const std::string mark = std::string("debris-") + sm.name;
		sm.num_live_debris = 0;
		for (int j = 0; j < pm->n_models; ++j) {
			// The mark may stand anywhere in the name, so "debris-wing" and "debris-wing-2" both
			// belong to "wing".
			if (std::strstr(pm->submodel[j].name, mark.c_str()) == nullptr) {
				continue;
			}
			mprintf(("Found live debris model for '%s'\n", sm.name));
			Assertion(sm.num_live_debris < MAX_LIVE_DEBRIS, "pm->submodel[i].num_live_debris < MAX_LIVE_DEBRIS");
			if (sm.num_live_debris >= MAX_LIVE_DEBRIS) {
				continue;
			}
			sm.live_debris[sm.num_live_debris++] = j;
			pm->submodel[j].flags.set(Model::Submodel_flags::Is_live_debris);
		}
	}
}

// Parses each submodel's block into a collision tree and then releases all the blocks, so any step
// that reads bsp_data has to run before this one.
void build_collision_trees(polymodel* pm)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::ModelParseAllBSPTrees);
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		sm.collision_tree_index = model_create_bsp_collision_tree();
		// Fetched anew for each submodel, after the create call, because adding to the list can
		// move the trees already in it.
		bsp_collision_tree* tree = model_get_bsp_collision_tree(sm.collision_tree_index);
		// Polygons are counted here only when the command-line option asks for it, and it has to
		// happen now, while the block still exists.
		if (Cmdline_spew_qmf_info) {
			sm.num_polys = sm.bsp_data_size > 0
			                   ? submodel_get_num_polys_sub(sm.bsp_data.data(), sm.bsp_data.data() + sm.bsp_data_size)
			                   : 0;
		}
		model_collide_parse_bsp(tree, sm.bsp_data.data(), sm.bsp_data_size, pm->version);
	}
	for (bsp_info& sm : pm->submodel) {
		sm.bsp_data.reset();
		sm.bsp_data_size = 0;
	}
}

// Takes half the shortest side of the root's box, then widens it to take in view positions on the
// root. A box of 100 by 40 by 60 gives 20; a view position 25 units out raises that to 25.1.
void compute_core_radius(polymodel* pm)
{
	if (pm->n_models <= 0) {
		return;
	}
	const int root = pm->detail[0];
	const bsp_info& sm = pm->submodel[root];
	const float rx = std::fabs(sm.max.xyz.x - sm.min.xyz.x);
	const float ry = std::fabs(sm.max.xyz.y - sm.min.xyz.y);
	const float rz = std::fabs(sm.max.xyz.z - sm.min.xyz.z);
	pm->core_radius = std::min({rx, ry, rz}) / 2.0f;
	for (int i = 0; i < pm->n_view_positions; ++i) {
		if (pm->view_positions[i].parent == root) {
			const float d = vm_vec_mag(&pm->view_positions[i].pnt) + 0.1f;
			pm->core_radius = std::max(pm->core_radius, d);
		}
	}
}

// Empties the slot and frees the half-filled model when a load ends early, even by exception.
struct load_guard {
	int slot;
	polymodel* pm;
	// Set when the success path resumes parsing itself, so that the destructor does not do it a
	// second time.
	bool resumed = false;
	~load_guard()
	{
		// A null pm means the load succeeded and the table keeps the model. Otherwise the slot is
		// emptied before the model is freed.
		if (pm != nullptr) {
			Polygon_models[slot] = nullptr;
			model_free(pm);
		}
		if (!resumed) {
			unpause_parse();
		}
	}
};

} // namespace

// Lowers each character before mixing it in, because names that model_name_equal calls equal must
// hash alike: "Ship" and "ship" have to meet in the same bucket.
size_t model_name_hash::operator()(const std::string& s) const
{
	size_t h = 14695981039346656037ull;
	for (const char c : s) {
		h = (h ^ static_cast<size_t>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
	}
	return h;
}

bool model_name_equal::operator()(const std::string& a, const std::string& b) const
{
	return stricmp(a.c_str(), b.c_str()) == 0;
}

void model_init()
{
	// Meant to run once; a second call stops in the debugger and leaves the table alone, since
	// clearing it would lose the models it holds.
	if (model_initted) {
		Int3();
		return;
	}
	for (polymodel*& slot : Polygon_models) {
		slot = nullptr;
	}
	model_initted = true;
}

// The remainder of the id is the slot: with N slots, id 2N + 5 lives in slot 5. Returns null for a
// negative id, an empty slot or a slot that now holds a different model, so callers that may have
// an old id must check.
polymodel* model_get(int model_num)
{
	if (model_num < 0) {
		Warning(LOCATION,
		        "Invalid model number %d requested. Please post the call stack where an TQX coder can see it.\n",
		        model_num);
		return nullptr;
	}
	const int num = model_num % MAX_POLYGON_MODELS;
	Assertion(Polygon_models[num], "No model with id %d found. Please backtrace and investigate.\n", model_num);
	if (Polygon_models[num] == nullptr) {
		return nullptr;
	}
	Assertion(Polygon_models[num]->id == model_num,
	          "Index collision between model %s and requested model %d. Please backtrace and investigate.\n",
	          Polygon_models[num]->filename, model_num);
	// Repeats the assertion as a real test, so a stale id gives null and not the slot's new owner,
	// even where assertions do nothing.
	return Polygon_models[num]->id == model_num ? Polygon_models[num] : nullptr;
}

// Tries the name as a virtual model first. The real file is read only when that fails and the name
// is not a virtual one, so a broken virtual model is reported as a failure and not hidden by a
// file of the same name.
modelread_status read_model_file(polymodel* pm, const char* filename, ErrorType error_type,
                                 model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth)
{
	const modelread_status virtual_result = read_virtual_model_file(pm, filename, depth, error_type, deferredTasks);
	if (virtual_result != modelread_status::FAIL || model_is_virtual(filename)) {
		return virtual_result;
	}
	return read_model_file_no_subsys(pm, filename, error_type, deferredTasks) != 0 ? modelread_status::SUCCESS_REAL
	                                                                               : modelread_status::FAIL;
}

modelread_status read_and_process_model_file(polymodel* pm, const char* filename, int n_subsystems,
                                             model_subsystem* subsystems, ErrorType error_type,
                                             model_read_deferred_tasks& deferredTasks)
{
	Assertion(std::strlen(filename) < FILESPEC_LENGTH, "strlen(filename) < FILESPEC_LENGTH");
	strncpy_s(pm->filename, filename, FILESPEC_LENGTH - 1);
	const modelread_status status = read_model_file(pm, filename, error_type, deferredTasks);
	// The cache is kept only after a plain real file; a virtual model or a failed read ends with
	// it purged.
	if (status != modelread_status::SUCCESS_REAL) {
		virtual_qmf_purge_cache();
	}
	model_do_deferred_subsystem_tasks(pm, n_subsystems, subsystems, deferredTasks);
	return status;
}

// Returns the model's id, or -1 when nothing was loaded. With a ship_info it also ties the
// subsystems and stores the id in model_num; without one, no subsystems are passed on.
int model_load(const char* filename, ship_info* sip, ErrorType error_type, bool allow_redundant_load)
{
	if (!model_initted) {
		model_init();
	}
	const int n_subsystems = sip != nullptr ? static_cast<int>(sip->n_subsystems) : 0;
	model_subsystem* subsystems = (sip != nullptr && !sip->subsystems.empty()) ? sip->subsystems.data() : nullptr;

	int num = -1;
	// Looks through the whole table even after a free slot is found, since the same file may be
	// loaded in a later slot.
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		polymodel* pm = Polygon_models[i];
		if (pm == nullptr) {
			if (num < 0) {
				num = i;
			}
			continue;
		}
		// A model already present gains a use and is shared. With allow_redundant_load this is
		// skipped and a second copy gets its own slot and id.
		if (!allow_redundant_load && filename != nullptr && stricmp(filename, pm->filename) == 0) {
			++pm->used_this_mission;
			if (sip != nullptr) {
				sip->model_num = pm->id;
			}
			return pm->id;
		}
	}
	// Checked after the scan, so a full table still serves models it already holds.
	if (num < 0) {
		Error(LOCATION, "Too many models");
		return -1;
	}
	if (!valid_fname(filename)) {
		return -1;
	}
	// Must come before the name is copied into Current_filename and pm->filename.
	if (std::strlen(filename) >= FILESPEC_LENGTH) {
		Warning(LOCATION, "Model file name '%s' is longer than %d characters!", filename, FILESPEC_LENGTH - 1);
		return -1;
	}

	// Needs a matching unpause_parse on every way out. The guard created below does it for
	// failures and exceptions, the end of this method for success.
	pause_parse();
	strcpy_s(Current_filename, filename);
	tracing::complete::ScopedCompleteEvent trace(tracing::LoadModelFile);
	mprintf(("Loading model '%s' into slot '%i'\n", filename, num));

	auto* pm = new polymodel();
	// The slot is filled before reading because later steps find the model through model_get.
	Polygon_models[num] = pm;
	load_guard guard{num, pm};
	pm->n_paths = 0;
	pm->paths.reset();

	// Moves the base on by one table length for each load, so a reused slot gets a new id and old
	// ids can be told apart. Near the top of the int range it starts again at 0, which keeps ids
	// from turning negative.
	if (Model_signature + MAX_POLYGON_MODELS > 2147483647u || Model_signature + MAX_POLYGON_MODELS < Model_signature) {
		Model_signature = 0;
	} else {
		Model_signature += MAX_POLYGON_MODELS;
	}
	Assertion((Model_signature % MAX_POLYGON_MODELS) == 0, "(Model_signature %% MAX_POLYGON_MODELS) == 0");
	pm->id = static_cast<int>(Model_signature) + num;
	Assertion((pm->id % MAX_POLYGON_MODELS) == num, "(pm->id %% MAX_POLYGON_MODELS) == num");

	pm->used_this_mission = 0;
	const std::string busy = ("** ModelLoad: " + std::string(filename) + " **").substr(0, 59);
	game_busy(busy.c_str());

	model_read_deferred_tasks deferred;
	const modelread_status status =
	    read_and_process_model_file(pm, filename, n_subsystems, subsystems, error_type, deferred);
	if (status == modelread_status::FAIL) {
		// Textures go first, while pm still exists; the guard frees the model on return.
		model_page_out_textures(pm, true);
		return -1;
	}
	++pm->used_this_mission;

	// The order of these steps matters: live debris must be flagged before find_detail_forms,
	// which tests that flag, and build_collision_trees discards the BSP blocks, so it follows
	// create_vertex_buffer.
	find_debris_and_destroyed_forms(pm);
	create_vertex_buffer(pm, deferred);
	find_detail_forms(pm, deferred);
	build_collision_trees(pm);
	compute_core_radius(pm);
	model_set_subsys_path_nums(pm, n_subsystems, subsystems);
	model_set_bay_path_nums(pm);

	// From here the table owns the model. The guard is disarmed before parsing resumes, so its
	// destructor has nothing left to do.
	guard.pm = nullptr;
	guard.resumed = true;
	unpause_parse();
	if (sip != nullptr) {
		sip->model_num = pm->id;
	}
	gr_model_loaded(pm);
	return pm->id;
}

// Without a usable tech file name the normal model is loaded, tied to the class.
int model_load(ship_info* sip, bool prefer_tech_model)
{
	// The tech model is a display stand-in: its subsystems need not match the class's, so none are tied.
	if (prefer_tech_model && valid_fname(sip->qmf_file_tech)) {
		return model_load(sip->qmf_file_tech, nullptr, ErrorType::FATAL_ERROR, false);
	}
	return model_load(sip->qmf_file, sip, ErrorType::FATAL_ERROR, false);
}

// Takes an id or a bare slot number. Without force it gives up one use and frees the model only
// when none remain; with force it frees at once.
void model_unload(int modelnum, int force)
{
	// A value below the table size is taken as a slot. An id that small equals its own slot, so
	// both readings agree.
	const int num = modelnum < MAX_POLYGON_MODELS ? modelnum : modelnum % MAX_POLYGON_MODELS;
	if (num < 0 || num >= MAX_POLYGON_MODELS || Polygon_models[num] == nullptr) {
		return;
	}
	polymodel* pm = Polygon_models[num];
	// The slot has been refilled since this id was given out, so unloading would take away
	// somebody else's model. A bare slot number cannot be checked this way.
	if (modelnum >= MAX_POLYGON_MODELS && modelnum != pm->id) {
		Warning(LOCATION,
		        "Ignoring unload of stale model id %d: slot %d now holds '%s' (id %d). Please backtrace and "
		        "investigate.\n",
		        modelnum, num, pm->filename, pm->id);
		return;
	}
	Assertion(pm->used_this_mission >= 0, "pm->used_this_mission >= 0");
	if (!force) {
		--pm->used_this_mission;
		// A count that was already 0 drops to -1 and also goes on to the unload, which
		// model_page_in_stop relies on.
		if (pm->used_this_mission > 0) {
			return;
		}
	}
	mprintf(("Unloading model '%s' from slot '%i'\n", pm->filename, num));
	// The renderer and the texture code are told while the model is still whole and in its slot.
	gr_model_unloaded(pm);
	pm->used_this_mission = 0;
	model_page_out_textures(pm, true);
	const int id = pm->id;
	// Clears the id from the ship, weapon and prop tables, so that their next use does not ask
	// model_get for a model that is gone.
	for (ship_info& sip : Ship_info) {
		if (sip.model_num == id) {
			sip.model_num = -1;
		}
	}
	for (weapon_info& wip : Weapon_info) {
		if (wip.model_num == id) {
			wip.model_num = -1;
		}
	}
	for (prop_info& pip : Prop_info) {
		if (pip.model_num == id) {
			pip.model_num = -1;
		}
	}
	Polygon_models[num] = nullptr;
	model_free(pm);
}

void model_free_all()
{
	if (!model_initted) {
		model_init();
		return;
	}
	mprintf(("Freeing all existing models...\n"));
	// Instances are freed before the models they are built on.
	model_instance_free_all();
	// Passes slot numbers with force set, so neither ids nor use counts matter here.
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		model_unload(i, 1);
	}
}

// Sets the counts to 0 but frees nothing, so models wanted again are found by model_load and not
// read a second time.
void model_page_in_start()
{
	if (!model_initted) {
		model_init();
		return;
	}
	mprintf(("Starting model page in...\n"));
	for (polymodel* pm : Polygon_models) {
		if (pm != nullptr) {
			pm->used_this_mission = 0;
		}
	}
}

// Ends the round begun by model_page_in_start: a count still at 0 means no load has asked for the
// model since, and it is unloaded.
void model_page_in_stop()
{
	Assertion(model_initted, "model_initted");
	mprintf(("Stopping model page in...\n"));
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		if (Polygon_models[i] != nullptr && Polygon_models[i]->used_this_mission == 0) {
			model_unload(Polygon_models[i]->id);
		}
	}
}

// Adds up the BSP bytes still held. model_load releases the blocks as it finishes, so a fully
// loaded model adds to the count of models but not to the bytes.
model_memory_stats model_get_memory_stats()
{
	model_memory_stats stats;
	stats.valid = true;
	for (const polymodel* pm : Polygon_models) {
		if (pm == nullptr) {
			continue;
		}
		++stats.model_count;
		for (const bsp_info& sm : pm->submodel) {
			stats.bsp_data_bytes += static_cast<uint64>(sm.bsp_data_size);
		}
	}
	return stats;
}

// The name must be exactly the stem plus "-destroyed", with case counting, unlike
// model_find_submodel_index.
int submodel_find_destroyed_form(int model_num, const char* name_stem)
{
	const polymodel* pm = model_get(model_num);
	Assertion(pm != nullptr, "model_num must be valid!");
	if (pm == nullptr) {
		return -1;
	}
	const std::string target = std::string(name_stem) + "-destroyed";
	for (int i = 0; i < pm->n_models; ++i) {
		if (target == pm->submodel[i].name) {
			return i;
		}
	}
	return -1;
}

// Builds the child and sibling links from the parent indexes. All links are reset first, because a
// parent may come after its child in the list.
void create_family_tree(polymodel* pm)
{
	for (bsp_info& sm : pm->submodel) {
		sm.num_children = 0;
		sm.first_child = -1;
		sm.next_sibling = -1;
	}
	for (int i = 0; i < pm->n_models; ++i) {
		const int p = pm->submodel[i].parent;
		if (p >= 0) {
			++pm->submodel[p].num_children;
			// Each child goes to the front of its parent's chain, so siblings come out in falling
			// order: children 1, 2 and 3 are linked as 3, 2, 1.
			pm->submodel[i].next_sibling = pm->submodel[p].first_child;
			pm->submodel[p].first_child = i;
		}
	}
}

void print_family_tree(polymodel* pm)
{
	mprintf(("PRINTING POLYMODEL TREE\n"));
	mprintf(("%s\n", pm->filename));
	if (pm->n_models <= 0) {
		return;
	}
	model_iterate_submodel_tree(pm, pm->detail[0], [pm](int sm, int level, bool) {
		mprintf(("  %*s%s\n", level * 2, "", pm->submodel[sm].name));
	});
}

// Calls func for a parent before its children and goes through siblings in chain order, passing
// the depth below the starting submodel, which is level 0.
void model_iterate_submodel_tree(const polymodel* pm, int submodel,
                                 const std::function<void(int submodel, int level, bool is_leaf)>& func)
{
	Assertion(pm != nullptr, "pm must not be null!");
	Assertion(submodel >= 0 && submodel < pm->n_models, "submodel must be in range!");
	if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
		return;
	}
	// An explicit stack: the tree links come from a model file.
	std::vector<std::pair<int, int>> stack{{submodel, 0}};
	while (!stack.empty()) {
		const auto [sm, level] = stack.back();
		stack.pop_back();
		const bsp_info& info = pm->submodel[sm];
		func(sm, level, info.first_child < 0);
		std::vector<int> children;
		// The limit of n_models stops a sibling chain that loops back on itself.
		for (int c = info.first_child; c >= 0 && static_cast<int>(children.size()) < pm->n_models;
		     c = pm->submodel[c].next_sibling) {
			children.push_back(c);
		}
		// Pushed in reverse because the stack gives back the last entry first; first_child is then
		// visited first.
		for (auto it = children.rbegin(); it != children.rend(); ++it) {
			stack.emplace_back(*it, level + 1);
		}
	}
}

// Hands out the lowest unused entry and grows the list only when there is none. Growing can move
// the trees, so pointers from model_get_bsp_collision_tree should not be held across this call.
int model_create_bsp_collision_tree()
{
	for (size_t i = 0; i < Bsp_collision_tree_list.size(); ++i) {
		if (!Bsp_collision_tree_list[i].used) {
			Bsp_collision_tree_list[i].used = true;
			return static_cast<int>(i);
		}
	}
	Bsp_collision_tree_list.emplace_back();
	Bsp_collision_tree_list.back().used = true;
	return static_cast<int>(Bsp_collision_tree_list.size()) - 1;
}

bsp_collision_tree* model_get_bsp_collision_tree(int tree_index)
{
	Assertion(tree_index >= 0, "tree_index >= 0");
	Assertion(static_cast<uint>(tree_index) < Bsp_collision_tree_list.size(),
	          "(uint) tree_index < Bsp_collision_tree_list.size()");
	return &Bsp_collision_tree_list[static_cast<size_t>(tree_index)];
}

// Puts an empty tree in place of the old one instead of erasing the entry, which would shift the
// indexes after it.
void model_remove_bsp_collision_tree(int tree_index)
{
	bsp_collision_tree& tree = Bsp_collision_tree_list[static_cast<size_t>(tree_index)];
	tree = bsp_collision_tree();
}

// Fills path_indexes so that entry n - 1 holds the path named "$bay" plus the number n. The
// ship_bay object is made afresh, so running this again starts from nothing.
void model_set_bay_path_nums(polymodel* pm)
{
	pm->ship_bay = std::make_shared<struct ship_bay>();
	std::fill(std::begin(pm->ship_bay->path_indexes), std::end(pm->ship_bay->path_indexes), -1);
	bool too_many = false;
	for (int i = 0; i < pm->n_paths; ++i) {
		const char* name = pm->paths[i].name;
		if (strnicmp(name, "$bay", 4) != 0) {
			continue;
		}
		// Two characters and a terminator: "$bay07" gives 7, and a name without a digit there
		// gives 0, which is reported as invalid.
		char digits[3] = {};
		std::strncpy(digits, name + 4, 2);
		const int bay = std::atoi(digits);
		if (bay > MAX_SHIP_BAY_PATHS) {
			too_many = true;
		} else if (bay < 1) {
			Warning(LOCATION, "Model '%s' bay path '%s' index '%d' has an invalid bay number of %d", pm->filename, name, i,
			        bay);
		} else {
			pm->ship_bay->path_indexes[bay - 1] = i;
			++pm->ship_bay->num_paths;
		}
	}
	if (too_many) {
		Warning(LOCATION, "Model '%s' has too many bay paths - max is %d", pm->filename, MAX_SHIP_BAY_PATHS);
	}
	// The numbers should run from 1 without a gap. With only $bay01 and $bay03 the count is 2, so
	// entry 2 is found empty, reported and pointed at path 0.
	for (int n = 1; n <= pm->ship_bay->num_paths; ++n) {
		if (pm->ship_bay->path_indexes[n - 1] == -1) {
			Warning(LOCATION,
			        "Model '%s' does not have a '$bay%.2d' path specified!  A total of %d bay paths were counted.  Either "
			        "there is a gap in the path sequence, or a path has a duplicate name.",
			        pm->filename, n, pm->ship_bay->num_paths);
			pm->ship_bay->path_indexes[n - 1] = 0;
		}
	}
}

// ---- Lookups ------------------------------------------------------------------------------------

namespace {
// The values are single bits, tested against type_flags, so one dock can be of several types.
const struct {
	const char* name;
	int value;
} Dock_type_names[] = {{"cargo", 1}, {"rearm", 2}, {"generic", 4}};
} // namespace

// Compares without case and returns the first match. A null model gives -1, so the overload below
// can pass on the result of model_get unchecked.
int model_find_submodel_index(const polymodel* pm, const char* name)
{
	for (int i = 0; pm != nullptr && i < pm->n_models; ++i) {
		if (stricmp(pm->submodel[i].name, name) == 0) {
			return i;
		}
	}
	return -1;
}

int model_find_submodel_index(int model_num, const char* name)
{
	return model_find_submodel_index(model_get(model_num), name);
}

// Returns the first dock from the starting index that shares at least one bit with dock_type, so
// passing the last result plus 1 steps through the matches.
int model_find_dock_index(const polymodel* pm, int dock_type, int index_to_start_at)
{
	for (int i = std::max(0, index_to_start_at); pm != nullptr && i < pm->n_docks; ++i) {
		if (pm->docking_bays[i].type_flags & dock_type) {
			return i;
		}
	}
	return -1;
}

// Tries a type word, then a dock's own name, then the form for unnamed bays. A type word settles
// the answer, even when it is -1, so a dock that is itself named "cargo" is not looked up by that
// name.
int model_find_dock_name_index(const polymodel* pm, const char* name)
{
	if (pm == nullptr || pm->n_docks <= 0) {
		return -1;
	}
	for (const auto& type : Dock_type_names) {
		if (stricmp(name, type.name) == 0) {
			return model_find_dock_index(pm, type.value, 0);
		}
	}
	for (int i = 0; i < pm->n_docks; ++i) {
		if (stricmp(pm->docking_bays[i].name, name) == 0) {
			return i;
		}
	}
	// The prefix is 13 characters long and the capital letter after it is the index: "<unnamed bay
	// C>" gives 2.
	if (strnicmp(name, "<unnamed bay ", 13) == 0 && std::strlen(name) > 13) {
		const int i = name[13] - 'A';
		if (i >= 0 && i < pm->n_docks) {
			return i;
		}
	}
	return -1;
}

int model_find_dock_name_index(int modelnum, const char* name)
{
	return model_find_dock_name_index(model_get(modelnum), name);
}

// Gives an empty string, not null, for a bad index, so the result can be printed or compared
// directly.
const char* model_get_dock_name(int modelnum, int index)
{
	const polymodel* pm = model_get(modelnum);
	Assertion(pm != nullptr && index >= 0 && index < pm->n_docks, "index >= 0 && index < pm->n_docks");
	return (pm != nullptr && index >= 0 && index < pm->n_docks) ? pm->docking_bays[index].name : "";
}

int model_get_num_dock_points(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	return pm != nullptr ? pm->n_docks : 0;
}

int model_get_dock_index_type(int modelnum, int index)
{
	const polymodel* pm = model_get(modelnum);
	return (pm != nullptr && index >= 0 && index < pm->n_docks) ? pm->docking_bays[index].type_flags : 0;
}

// Joins the type bits of all docks; 0 means there are no typed docks or no such model.
int model_get_dock_types(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	int types = 0;
	for (int i = 0; pm != nullptr && i < pm->n_docks; ++i) {
		types |= pm->docking_bays[i].type_flags;
	}
	return types;
}

// Returns the place in the ship_bay list, not the index into paths; path_indexes turns one into
// the other.
int model_find_bay_path(int modelnum, const char* bay_path_name)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr || !pm->ship_bay || pm->ship_bay->num_paths <= 0) {
		return -1;
	}
	for (int n = 0; n < pm->ship_bay->num_paths; ++n) {
		const int path = pm->ship_bay->path_indexes[n];
		if (path >= 0 && path < pm->n_paths && stricmp(pm->paths[path].name, bay_path_name) == 0) {
			return n;
		}
	}
	return -1;
}

bool model_has_hangar_bay(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	Assertion(pm != nullptr, "modelnum %d does not exist!", modelnum);
	return pm != nullptr && pm->ship_bay && pm->ship_bay->num_paths > 0;
}

float model_get_radius(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	return pm != nullptr ? pm->rad : 0.0f;
}

// The negative check comes first so that asking about "no model" gives 0 without the warning from
// model_get.
float model_get_core_radius(int modelnum)
{
	const polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	return pm != nullptr ? pm->core_radius : 0.0f;
}

float submodel_get_radius(int modelnum, int submodelnum)
{
	const polymodel* pm = model_get(modelnum);
	return (pm != nullptr && submodelnum >= 0 && submodelnum < pm->n_models) ? pm->submodel[submodelnum].rad : 0.0f;
}

// Reports the stored count, since the BSP block it was taken from is gone after loading.
int submodel_get_num_polys(int model_num, int submodel_num)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
		return 0;
	}
	return pm->submodel[submodel_num].num_polys;
}

// Moves the outer end of a short path away from its second point. An end less than 490 units from
// that point is set 500 units from it along dir: one at 120 is moved, one at 495 stays.
void model_maybe_fixup_subsys_path(polymodel* pm, int path_num)
{
	Assertion(path_num >= 0 && path_num < pm->n_paths, "path_num >= 0 && path_num < pm->n_paths");
	if (path_num < 0 || path_num >= pm->n_paths) {
		return;
	}
	model_path& path = pm->paths[path_num];
	// The direction comes from the first two points, so a path with fewer cannot be adjusted.
	if (path.nverts < 2) {
		Error(LOCATION, "Subsystem Path (%s) Parent (%s) in model (%s) has less than 2 vertices/points!", path.name,
		      path.parent_name, pm->filename);
		return;
	}
	const vec3d q = path.verts[1].pos;
	const vec3d p = path.verts[0].pos;
	if (vm_vec_dist(&p, &q) < 490.0f) {
		vec3d dir;
		vm_vec_normalized_dir(&dir, &p, &q);
		vm_vec_scale_add(&path.verts[0].pos, &q, &dir, 500.0f);
	}
}
