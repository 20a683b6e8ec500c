// The model file reader: container, header, submodel, turret, special-point and auxiliary chunks.

#include <cmath>
#include <memory>

#include "cfile/cfile.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "model/model.h"
#include "model/modelread_internal.h"
#include "parse/string_utils.h"
#include "tracing/tracing.h"

namespace {

// Turns a binary model file into a filled polymodel. read_model_file_no_subsys opens the file,
// checks its id and version, and gives the stream to a model_reader, whose read_chunks walks
// records of id, length and body and passes each body to a parser method. The parsers write into
// the polymodel, but turrets, special points and engine wash links go to the caller's deferred
// tasks. The header must come before chunks that use submodel numbers, because it sizes the
// submodel table. When the chunks are done, final_checks rejects bad submodel references, and
// post_pass resolves names and links that need the whole table.
constexpr int No_limit = 2147483647;

// Packs four characters with the first in the lowest byte, the order in which read_chunks prints
// an id. "SOBJ", for example, becomes 0x4A424F53. The parameter is an array of five, so only a
// four-character literal with its terminator compiles.
constexpr int chunk_id(const char (&s)[5])
{
	return s[0] | (s[1] << 8) | (s[2] << 16) | (s[3] << 24);
}

constexpr int ID_QMFH = chunk_id("QMFH");
constexpr int ID_OHDR = chunk_id("OHDR");
constexpr int ID_HDR2 = chunk_id("HDR2");
constexpr int ID_SOBJ = chunk_id("SOBJ");
constexpr int ID_OBJ2 = chunk_id("OBJ2");
constexpr int ID_TXTR = chunk_id("TXTR");
constexpr int ID_SPCL = chunk_id("SPCL");
constexpr int ID_PATH = chunk_id("PATH");
constexpr int ID_SHLD = chunk_id("SHLD");
constexpr int ID_SLDC = chunk_id("SLDC");
constexpr int ID_SLC2 = chunk_id("SLC2");
// The trailing space pads the id to four characters; chunk_id would not accept a shorter literal.
constexpr int ID_EYE = chunk_id("EYE ");
constexpr int ID_GPNT = chunk_id("GPNT");
constexpr int ID_MPNT = chunk_id("MPNT");
constexpr int ID_TGUN = chunk_id("TGUN");
constexpr int ID_TMIS = chunk_id("TMIS");
constexpr int ID_DOCK = chunk_id("DOCK");
constexpr int ID_FUEL = chunk_id("FUEL");
constexpr int ID_GLOW = chunk_id("GLOW");
constexpr int ID_INSG = chunk_id("INSG");
constexpr int ID_ACEN = chunk_id("ACEN");
constexpr int ID_PINF = chunk_id("PINF");
constexpr int ID_GRID = chunk_id("GRID");

// Deleter for the unique_ptr in read_model_file_no_subsys, so that each early return closes the
// file. unique_ptr does not call it for a null pointer, which covers a failed open.
struct cfile_closer {
	void operator()(CFILE* fp) const { cfclose(fp); }
};

// A vector shorter than FLT_EPSILON has no usable direction and cannot be divided by its length,
// so it becomes the unit X vector. Eyes, docks, glow points and insignias do not use this helper,
// since they treat a null normal differently.
void normalize_or_x(vec3d* v)
{
	if (vm_vec_mag(v) < FLT_EPSILON) {
		*v = vmd_x_vector;
	} else {
		vm_vec_normalize(v);
	}
}

// Holds the state of one load. Call read_chunks, then final_checks, then post_pass, each only if
// the one before succeeded. Only read_chunks and the parsers touch the stream, so the owner may
// close it before the two later steps. The model, file name, stream and deferred tasks are
// borrowed and must outlive the calls that use them.
class model_reader {
  public:
	model_reader(polymodel* pm, const char* filename, CFILE* fp, model_read_deferred_tasks& deferred)
	    : pm(pm), filename(filename), fp(fp), deferred(deferred)
	{
	}

	bool read_chunks(int file_length);
	bool final_checks();
	void post_pass();

  private:
	// Returns the count after capping at max, while stored receives the count as the file states
	// it, with negatives turned to 0. Callers that must stay in step with the stream loop to the
	// stored count and keep only as many items as were returned.
	int count(const char* what, int max, int* stored = nullptr)
	{
		return qmf_read_count(fp, filename, what, max, stored);
	}
	// A stated count of items of the given size that runs past the end of the file fails the
	// load instead of being read and dropped one value at a time.
	bool fits(const char* what, int n, int item_size)
	{
		// The arithmetic is 64-bit because a claimed count times its item size can exceed an int:
		// 1,000,000,000 items of 4 bytes is 4,000,000,000. A read position past the end counts as
		// nothing left.
		const int64 left = std::max<int64>(0, cfilelength(fp) - cftell(fp));
		if (static_cast<int64>(n) * item_size <= left) {
			return true;
		}
		Warning(LOCATION, "Model '%s' claims %d %s, more than its file can hold!", filename, n, what);
		failed = true;
		return false;
	}
	int read_int() { return cfread_int(fp); }
	float read_float() { return cfread_float(fp); }
	vec3d read_vec()
	{
		vec3d v;
		cfread_vector(&v, fp);
		return v;
	}
	void read_string(char* buf, int size) { cfread_string_len(buf, size, fp); }
	bool valid_submodel(int n) const { return n >= 0 && n < pm->n_models; }
	// A submodel number from the file that later code indexes with; anything else becomes -1.
	int checked_submodel(int n, const char* what)
	{
		// -1 means no submodel and passes without a warning.
		if (n == -1 || valid_submodel(n)) {
			return n;
		}
		Warning(LOCATION, "Model '%s': %s names submodel %d, but the model only has %d submodels!  Ignoring it.",
		        filename, what, n, pm->n_models);
		return -1;
	}

	void header(bool newer);
	void submodel(bool newer);
	void turrets(const char* what);
	void specials();
	void textures();
	void paths();
	void shield_mesh();
	void shield_tree(bool old_form, int chunk_len);
	void eyes();
	void weapon_banks(bool guns);
	void docks();
	void thrusters();
	void glow_banks();
	void insignias();
	void debug_text(int chunk_len);

	polymodel* pm;
	const char* filename;
	CFILE* fp;
	model_read_deferred_tasks& deferred;
	// The number of textures the file states, which may exceed what the model keeps. final_checks
	// uses it to reject the model.
	int stored_textures = 0;
	// Target names for $look_at, handed to the movement parsing in submodel and used again by
	// post_pass, when every submodel name is known.
	std::vector<std::string> look_at_names;
	// Parent names of docking bays. Until post_pass resolves it, a bay's parent_submodel is an
	// index into this list and not a submodel number.
	std::vector<std::string> dock_parent_names;
	// Set by parsers, which return nothing, when the load must be given up. read_chunks tests it
	// after every chunk.
	bool failed = false;
};

void model_reader::header(bool newer)
{
	int n_models;
	// The two header forms hold the same three fields in a different order: the newer one has
	// radius and flags before the submodel count, the older one after it.
	if (newer) {
		pm->rad = read_float();
		pm->flags = static_cast<uint>(read_int());
		n_models = count("submodels", No_limit);
	} else {
		n_models = count("submodels", No_limit);
		pm->rad = read_float();
		pm->flags = static_cast<uint>(read_int());
	}
	pm->n_models = n_models;
	if (n_models < 1) {
		Warning(LOCATION, "Models without any submodels are not supported!");
	}
	if (pm->rad <= 0.00001f) {
		Warning(LOCATION, "Model <%s> has a radius <= 0.00001f\n", filename);
	}
	// Each submodel needs at least its chunk header, so a count beyond the file is corrupt.
	const int64 most = std::max<int64>(1, cfilelength(fp) / 8);
	// A chunk header is 8 bytes, so an 800-byte file can hold at most 100 submodels. The test
	// comes before the table is allocated, so a corrupt count cannot ask for a huge one.
	if (n_models > most) {
		Warning(LOCATION, "Model '%s' claims %d submodels, more than its file can hold!", filename, n_models);
		failed = true;
		pm->n_models = n_models = 0;
	}
	// At least one element is allocated even when the count is 0; valid_submodel still goes by
	// n_models.
	pm->submodel.reset(static_cast<size_t>(std::max(1, n_models)));
	pm->mins = read_vec();
	pm->maxs = read_vec();
	if (maybe_swap_mins_maxs(&pm->mins, &pm->maxs)) {
		Warning(LOCATION, "Inverted bounding box on model '%s'!  Swapping values to compensate.", pm->filename);
	}
	model_calc_bound_box(pm->bounding_box, &pm->mins, &pm->maxs);

	int stored = 0;
	pm->n_detail_levels = count("detail levels", MAX_MODEL_DETAIL_LEVELS, &stored);
	if (!fits("detail levels", stored, 4)) {
		return;
	}
	// Every stored value is read, including those past the limit, because the debris count follows
	// directly and would otherwise be read from the wrong place.
	for (int i = 0; i < stored; ++i) {
		const int v = read_int();
		if (i < pm->n_detail_levels) {
			pm->detail[i] = v;
			pm->detail_depth[i] = 0.0f;
		}
	}
	pm->num_debris_objects = count("debris objects", MAX_DEBRIS_OBJECTS, &stored);
	if (!fits("debris objects", stored, 4)) {
		return;
	}
	for (int i = 0; i < stored; ++i) {
		const int v = read_int();
		if (i < pm->num_debris_objects) {
			pm->debris_objects[i] = v;
		}
	}

	// The mass block depends on the version. From 2009 on, the mass is stored as such; from 1903
	// to 2008 the same place holds a volume; before 1903 there is nothing to read.
	if (pm->version >= 2009) {
		pm->mass = read_float();
		pm->center_of_mass = read_vec();
		pm->moment_of_inertia.vec.rvec = read_vec();
		pm->moment_of_inertia.vec.uvec = read_vec();
		pm->moment_of_inertia.vec.fvec = read_vec();
	} else if (pm->version >= 1903) {
		const float vol = read_float();
		// Derives mass from volume: a volume of 1000 gives about 4.65 * 100 = 465. The inertia
		// values are then multiplied by volume / mass, here about 2.15, to match the derived mass.
		pm->mass = 4.65f * std::pow(vol, 0.6667f);
		pm->center_of_mass = read_vec();
		pm->moment_of_inertia.vec.rvec = read_vec();
		pm->moment_of_inertia.vec.uvec = read_vec();
		pm->moment_of_inertia.vec.fvec = read_vec();
		// A zero volume gives a zero mass, so the scale is set to 0 instead of dividing by it.
		const float scale = pm->mass != 0.0f ? vol / pm->mass : 0.0f;
		for (float& f : pm->moment_of_inertia.a1d) {
			f *= scale;
		}
	} else {
		// These versions store no mass data, so fixed values stand in. Reading anything here would
		// shift the fields that follow.
		pm->mass = 50.0f;
		pm->center_of_mass = vmd_zero_vector;
		pm->moment_of_inertia = vmd_identity_matrix;
		for (float& f : pm->moment_of_inertia.a1d) {
			f *= 0.001f;
		}
	}
	// Only values that came from the file are checked. Both findings are merely reported, and the
	// load goes on. The null test needs all nine entries to lie within 1e-36 of zero.
	if (pm->version >= 1903) {
		bool finite = true, null = true;
		for (const float f : pm->moment_of_inertia.a1d) {
			finite = finite && std::isfinite(f);
			null = null && f > -1e-36f && f < 1e-36f;
		}
		if (!finite) {
			Warning(LOCATION, "Moment of inertia values for model %s are invalid. This has to be fixed.\n",
			        pm->filename);
		} else if (null) {
			mprintf(("Model %s has a null moment of inertia!  (This is only a problem if the model is a ship.)\n",
			         filename));
		}
	}

	pm->xc.reset();
	pm->num_xc = 0;
	if (pm->version >= 2014) {
		const int n = std::max(0, read_int());
		// An overstated count ends at the end of the file, and num_xc is then taken from the
		// entries really stored. The lights below work the same way.
		for (int i = 0; i < n && !cfeof(fp); ++i) {
			cross_section xc;
			xc.z = read_float();
			xc.radius = read_float();
			pm->xc.push_back(xc);
		}
		pm->num_xc = static_cast<int>(pm->xc.size());
	}
	pm->lights.reset();
	pm->num_lights = 0;
	if (pm->version >= 2007) {
		const int n = count("lights", No_limit);
		for (int i = 0; i < n && !cfeof(fp); ++i) {
			bsp_light l;
			l.pos = read_vec();
			l.type = read_int();
			pm->lights.push_back(l);
		}
		pm->num_lights = static_cast<int>(pm->lights.size());
	}
}

void model_reader::submodel(bool newer)
{
	const int n = read_int();
	// Returning with the body half read is fine, because read_chunks seeks to the next chunk by
	// its length. The rest of the model still loads.
	if (!valid_submodel(n)) {
		Warning(LOCATION, "Model '%s' has a subobject numbered %d, but the model only has %d subobjects!  Skipping it.",
		        filename, n, pm->n_models);
		return;
	}
	bsp_info* sm = &pm->submodel[n];
	if (newer) {
		sm->rad = read_float();
	}
	int parent = read_int();
	// Only the upper bound is handled here. -1 marks a submodel without a parent; a lower value is
	// kept and makes final_checks reject the model.
	if (parent >= pm->n_models) {
		Warning(LOCATION,
		        "Model '%s' subobject %d claims subobject %d as its parent, but the model only has %d subobjects!  "
		        "Treating it as parentless.",
		        filename, n, parent, pm->n_models);
		parent = -1;
	}
	sm->depth = 1;
	// Depth is 1 for a root plus one for each ancestor. With 0 as root and 1 its child, a submodel
	// whose parent is 1 steps through 1 and 0 and gets depth 3. Meeting n again means a loop
	// through this submodel; a depth above the submodel count stops a loop that does not contain
	// it.
	for (int p = parent; p >= 0; p = pm->submodel[p].parent) {
		if (p == n || sm->depth > pm->n_models) {
			Warning(LOCATION, "Model '%s' subobject %d is its own ancestor!  Treating it as parentless.", filename, n);
			parent = -1;
			sm->depth = 1;
			break;
		}
		++sm->depth;
	}
	sm->parent = parent;
	sm->offset = read_vec();
	if (!newer) {
		sm->rad = read_float();
	}
	sm->geometric_center = read_vec();
	sm->min = read_vec();
	sm->max = read_vec();
	sm->name[0] = '\0';
	read_string(sm->name, sizeof(sm->name));
	char props[256];
	read_string(props, sizeof(props));
	if (sm->rad <= 0.00001f) {
		Warning(LOCATION, "Submodel <%s> in model <%s> has a radius <= 0.00001f\n", sm->name, filename);
	}
	if (maybe_swap_mins_maxs(&sm->min, &sm->max)) {
		Warning(LOCATION, "Inverted bounding box on submodel '%s' of model '%s'!  Swapping values to compensate.",
		        sm->name, pm->filename);
	}
	model_calc_bound_box(sm->bounding_box, &sm->min, &sm->max);

	sm->rotation_type = read_int();
	sm->rotation_axis_id = read_int();
	// Turret motion comes from the submodel's own name or from its parent's type, and overrides
	// the type in the file. The parent's type counts only if the parent's chunk was read earlier.
	// Otherwise a regular rotation is dropped for thrusters, or turned into a triggered one when
	// the properties ask for it; the thruster name is tested first.
	if (stristr(sm->name, "turret") != nullptr ||
	    (parent >= 0 && pm->submodel[parent].rotation_type == MOVEMENT_TYPE_TURRET)) {
		sm->rotation_type = MOVEMENT_TYPE_TURRET;
	} else if (sm->rotation_type == MOVEMENT_TYPE_REGULAR) {
		if (stristr(sm->name, "thruster") != nullptr) {
			sm->rotation_type = MOVEMENT_TYPE_NONE;
		} else if (in(props, "$triggered")) {
			sm->rotation_type = MOVEMENT_TYPE_TRIGGERED;
		}
	}
	modelread::determine_submodel_movement(true, filename, sm, props, look_at_names);
	// The two translation fields exist from version 2301 on. Older files must not read them, since
	// the next integer there belongs to another field. The turret and thruster rules above apply
	// to rotation only.
	if (pm->version >= 2301) {
		sm->translation_type = read_int();
		sm->translation_axis_id = read_int();
		if (sm->translation_type == MOVEMENT_TYPE_REGULAR && in(props, "$triggered")) {
			sm->translation_type = MOVEMENT_TYPE_TRIGGERED;
		}
		modelread::determine_submodel_movement(false, filename, sm, props, look_at_names);
	} else {
		sm->translation_type = MOVEMENT_TYPE_NONE;
		sm->translation_axis_id = MOVEMENT_AXIS_NONE;
	}
	// The placeholder goes in after the movement handling, so the name tests above saw the empty
	// name, and later messages and name lookups have some text.
	if (sm->name[0] == '\0') {
		std::strcpy(sm->name, "unknown object name");
	}
	modelread::read_submodel_properties(filename, pm, n, props, deferred);

	if (read_int() > 0) {
		Error(LOCATION, "Model %s is chunked.  This engine does not read chunked models.", filename);
	}
	const int bsp_size = count("BSP data bytes", No_limit);
	sm->bsp_data.reset();
	sm->bsp_data_size = 0;
	// A size of 0 is valid: the submodel keeps empty data, and the alignment, byte swapping and
	// validation steps are skipped.
	if (bsp_size > 0) {
		const int left = cfilelength(fp) - cftell(fp);
		// Checked before the buffer is allocated, so a corrupt size fails the load without a large
		// allocation or a short read.
		if (bsp_size > left) {
			Warning(LOCATION, "Model %s: submodel '%s' claims %d bytes of BSP data, but only %d are left in the file!",
			        filename, sm->name, bsp_size, left);
			failed = true;
			return;
		}
		sm->bsp_data.reset(static_cast<size_t>(bsp_size));
		cfread(sm->bsp_data.data(), bsp_size, 1, fp);
		sm->bsp_data_size = bsp_size;
		// Files before version 2200 have their BSP data aligned unless the command line turns that
		// off. The first call has no output buffer and serves to get the aligned size and detect
		// corrupt chunk sizes. Only when the size differs does a second call write into a new
		// buffer, which then replaces the original.
		if (pm->version < 2200 && !Cmdline_no_bsp_align) {
			bool corrupt = false;
			const uint aligned = align_bsp_data(sm->bsp_data.data(), nullptr, static_cast<uint>(bsp_size), &corrupt);
			if (corrupt) {
				Warning(LOCATION, "Model %s: submodel '%s' has corrupt BSP data (a chunk size the walk cannot step by).",
				        filename, sm->name);
				failed = true;
				return;
			}
			if (aligned != static_cast<uint>(bsp_size)) {
				model_shared_array<ubyte> out;
				out.reset(aligned);
				align_bsp_data(sm->bsp_data.data(), out.data(), static_cast<uint>(bsp_size));
				sm->bsp_data = out;
				nprintf(("Model", "BSP ALIGN => %s:%s resized by %d bytes (%d total)\n", pm->filename, sm->name,
				         static_cast<int>(aligned) - bsp_size, static_cast<int>(aligned)));
				sm->bsp_data_size = static_cast<int>(aligned);
			}
		}
		// The order matters: alignment may replace the buffer and its size, swapping works on the
		// final buffer, and validation reads the swapped data with the updated size.
		swap_bsp_data(pm, sm->bsp_data.data());
		if (!model_validate_bsp_data(sm->bsp_data.data(), sm->bsp_data_size, pm->version, filename, sm->name)) {
			failed = true;
			return;
		}
	}
	if (stristr(sm->name, "thruster") != nullptr) {
		sm->flags.set(Model::Submodel_flags::Is_thruster);
		// A thruster gets Nocollide_this_only unless one of these three collision flags is already
		// set, in which case the existing setting stands.
		if (!sm->flags[Model::Submodel_flags::No_collisions] && !sm->flags[Model::Submodel_flags::Nocollide_this_only] &&
		    !sm->flags[Model::Submodel_flags::Collide_invisible]) {
			sm->flags.set(Model::Submodel_flags::Nocollide_this_only);
		}
	}
	if (submodel_is_destroyed_form(sm->name)) {
		sm->flags.set(Model::Submodel_flags::Is_damaged);
	}
}

// Reads gun or missile turrets and files each under its base submodel in the deferred tasks. A
// turret with bad submodel numbers is still read to its end before being skipped, because the next
// turret starts right after its firing points.
void model_reader::turrets(const char* what)
{
	const int n = count(what, No_limit);
	for (int i = 0; i < n && !cfeof(fp); ++i) {
		const int base = read_int();
		int gun = read_int();
		// Both numbers must be valid before either is used as an index in the parent test below.
		const bool valid = valid_submodel(base) && valid_submodel(gun);
		if (!valid) {
			Warning(LOCATION,
			        "Model '%s' turret %d references subobjects %d and %d, but the model only has %d subobjects!  "
			        "Skipping the turret.",
			        filename, i, base, gun, pm->n_models);
		} else if (gun != base && pm->submodel[gun].parent != base) {
			// The gun may be the base itself or a direct child of it. Anything else, such as a
			// grandchild, is replaced by the base, and the turret is kept.
			Warning(LOCATION, "Model %s turret %s has a gun submodel that is not an immediate child object of the base",
			        pm->filename, pm->submodel[base].name);
			gun = base;
		}
		vec3d norm = read_vec();
		normalize_or_x(&norm);
		int stored = 0;
		const int kept = count("turret firing points", MAX_TFP, &stored);
		std::vector<vec3d> points;
		for (int k = 0; k < stored && !cfeof(fp); ++k) {
			const vec3d p = read_vec();
			// Points beyond MAX_TFP are read and dropped to keep the stream in step.
			if (k < kept) {
				points.push_back(p);
			}
		}
		if (!valid) {
			continue;
		}
		if (points.empty()) {
			Warning(LOCATION, "Turret %s in model %s has no firing points.\n", pm->submodel[gun].name, pm->filename);
		}
		weapon_subsystem_parse entry;
		// The number is the position within this chunk. Skipped turrets use up a number too, and
		// gun and missile chunks each start from 0.
		entry.turret_nr = i;
		entry.gun_subobj_nr = gun;
		entry.turretNorm = norm;
		entry.n_slots = static_cast<int>(points.size());
		entry.firingpoints = std::move(points);
		deferred.weapons_subsystems.emplace(base, std::move(entry));
	}
}

// Sorts special points by name and properties. The tests run in order: a $split name wins over a
// $special property, which wins over the engine names. A point that matches none is logged and
// dropped.
void model_reader::specials()
{
	const int n = count("special subobjects", No_limit);
	for (int i = 0; i < n && !cfeof(fp); ++i) {
		char name[MAX_NAME_LEN];
		char props[256];
		read_string(name, sizeof(name));
		read_string(props, sizeof(props));
		const vec3d pos = read_vec();
		const float rad = read_float();
		auto add_subsystem = [&]() {
			model_subsystem_parse entry;
			entry.subobj_nr = -1;
			entry.rad = rad;
			entry.pnt = pos;
			entry.props = props;
			// The first character is removed whatever it is, so "$enginelarge01" is filed as
			// "enginelarge01". An empty name is passed as it stands, since one step further would
			// go past its terminator.
			deferred.model_subsystems.emplace(name[0] != '\0' ? name + 1 : name, std::move(entry));
		};
		const char* at = nullptr;
		if (stristr(name, "$split") != nullptr) {
			if (pm->num_split_plane >= MAX_SPLIT_PLANE) {
				Warning(LOCATION, "Model '%s' has more than %d split planes!  The rest will be ignored.", filename,
				        MAX_SPLIT_PLANE);
			} else {
				// Only the Z coordinate of a split point is kept; its other coordinates and its
				// radius are unused.
				pm->split_plane[pm->num_split_plane++] = pos.xyz.z;
			}
		} else if (in(props, "$special", &at)) {
			char value[MAX_NAME_LEN];
			const char* v = at + std::strlen("$special");
			// Steps over the single separator after the key: for "$special=subsystem" the copy
			// starts at "subsystem". If the string ends right after the key, the pointer stays on
			// the terminator.
			modelread::copy_prop_value(*v != '\0' ? v + 1 : v, value, sizeof(value), filename, "$special");
			if (stricmp(value, "subsystem") == 0) {
				add_subsystem();
			} else if (stricmp(value, "shieldpoint") == 0) {
				pm->shield_points.push_back(pos);
			} else {
				Warning(LOCATION,
				        "%s: '%s' was not found in the list of $special property (for special point %s) allowed token. "
				        "Allowed values are: subsystem, shieldpoint",
				        filename, value, name);
			}
		} else if (stristr(name, "$enginelarge") != nullptr || stristr(name, "$enginehuge") != nullptr) {
			add_subsystem();
		} else {
			nprintf(("Warning", "Unknown special object type %s while reading model %s\n", name, pm->filename));
		}
	}
}

void model_reader::textures()
{
	stored_textures = 0;
	// Read without a cap so that stored_textures keeps the true number. Only MAX_MODEL_TEXTURES
	// textures are loaded, and final_checks then fails a model that states more.
	qmf_read_count(fp, filename, "textures", No_limit, &stored_textures);
	// Leaves room for the longest suffix that may be added to a texture name. If that suffix had 8
	// characters, the limit would be 24 and a name could keep at most 23.
	const int limit = 32 - static_cast<int>(std::strlen(model_texture_longest_suffix()));
	pm->n_textures = std::min(stored_textures, MAX_MODEL_TEXTURES);
	for (int i = 0; i < stored_textures && !cfeof(fp); ++i) {
		char name[127];
		read_string(name, sizeof(name));
		if (static_cast<int>(std::strlen(name)) >= limit) {
			Warning(LOCATION, "Model '%s', texture '%s' filename is too long!  Truncating to %d characters.",
			        pm->filename, name, limit - 1);
			name[limit - 1] = '\0';
		}
		if (i < MAX_MODEL_TEXTURES) {
			model_load_texture(pm, i, name);
		}
	}
}

void model_reader::paths()
{
	pm->paths.reset();
	pm->n_paths = count("paths", No_limit);
	if (pm->n_paths < 1) {
		pm->n_paths = 0;
		return;
	}
	// Each path needs at least a name and a vertex count.
	pm->n_paths = std::min<int>(pm->n_paths, cfilelength(fp) / 8 + 1);
	// The path count has been capped by the file size, which bounds this allocation when the
	// stated count is corrupt.
	pm->paths.reset(static_cast<size_t>(pm->n_paths));
	for (int i = 0; i < pm->n_paths; ++i) {
		model_path& path = pm->paths[i];
		read_string(path.name, sizeof(path.name));
		for (int j = 0; j < i; ++j) {
			if (stricmp(pm->paths[j].name, path.name) == 0) {
				Warning(LOCATION, "Path '%s' in model %s has a name that is not unique!", path.name, pm->filename);
			}
		}
		if (pm->version >= 2002) {
			char parent[MAX_NAME_LEN];
			read_string(parent, sizeof(parent));
			// A leading '$' is dropped before the comparison, so "$turret01" matches a submodel
			// named "turret01".
			const char* p = parent[0] == '$' ? parent + 1 : parent;
			strcpy_s(path.parent_name, p);
			path.parent_submodel = -1;
			// Looks the parent up among the names loaded so far, so the submodel chunks have to
			// come before this one. The search does not stop at a match: with duplicate names the
			// last one wins, and with no match the parent stays -1.
			for (int s = 0; s < pm->n_models; ++s) {
				if (stricmp(pm->submodel[s].name, path.parent_name) == 0) {
					path.parent_submodel = s;
				}
			}
		}
		path.nverts = count("path vertices", No_limit);
		// A vertex takes at least 16 bytes, a 12-byte position and a 4-byte radius. A 1600-byte
		// file therefore limits a path to 101 vertices, however many it claims.
		path.nverts = std::min<int>(path.nverts, cfilelength(fp) / 16 + 1);
		// The goal is the last vertex, or -1 when the path has none.
		path.goal = path.nverts - 1;
		path.type = path.value = 0;
		path.verts.reset(static_cast<size_t>(path.nverts));
		for (int v = 0; v < path.nverts; ++v) {
			mp_vert& vert = path.verts[v];
			vert.pos = read_vec();
			vert.radius = read_float();
			const int nturrets = count("path vertex turrets", No_limit);
			for (int t = 0; t < nturrets && !cfeof(fp); ++t) {
				const int id = checked_submodel(read_int(), "a path vertex turret");
				if (id >= 0) {
					vert.turret_ids.push_back(id);
				}
			}
			// Bad turret ids are dropped with a warning, so the count comes from the list and not
			// from the file.
			vert.nturrets = static_cast<int>(vert.turret_ids.size());
		}
	}
}

void model_reader::shield_mesh()
{
	shield_info& sh = pm->shield;
	sh.verts.reset();
	sh.tris.reset();
	sh.nverts = count("shield vertices", No_limit);
	// A vertex is three 4-byte floats, so the file size divided by 12 bounds the count. The capped
	// number is also the limit for the triangle indices below.
	sh.nverts = std::min<int>(sh.nverts, cfilelength(fp) / 12);
	for (int i = 0; i < sh.nverts; ++i) {
		shield_vertex v;
		v.pos = read_vec();
		sh.verts.push_back(v);
	}
	sh.ntris = count("shield triangles", No_limit);
	// Each triangle takes 36 bytes: 12 for the normal, 12 for three vertex indices and 12 for
	// three neighbours.
	sh.ntris = std::min<int>(sh.ntris, cfilelength(fp) / 36);
	for (int i = 0; i < sh.ntris; ++i) {
		shield_tri t;
		t.norm = read_vec();
		normalize_or_x(&t.norm);
		for (int& v : t.verts) {
			v = read_int();
			if (v < 0 || v >= sh.nverts) {
				Error(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i vertices, index %i found.\n", filename,
				      sh.nverts, v);
				v = 0;
			}
		}
		for (int& nb : t.neighbors) {
			nb = read_int();
			// -1 is allowed and means no neighbour on that side. The test uses the total number of
			// triangles, because a neighbour may come later in the list.
			if (nb < -1 || nb >= sh.ntris) {
				Error(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i triangles, index %i found.\n", filename,
				      sh.ntris, nb);
				nb = -1;
			}
		}
		sh.tris.push_back(t);
	}
}

void model_reader::shield_tree(bool old_form, int chunk_len)
{
	// Each form belongs to its own file versions; the other is skipped.
	if (old_form != (pm->version < 2200)) {
		return;
	}
	const int size = count("shield collision tree bytes", No_limit);
	// The size field itself takes 4 bytes of the chunk, so a chunk of 100 bytes holds at most 96
	// bytes of tree. A size that does not fit leaves the model without a tree from this chunk, and
	// the load goes on.
	if (size <= 0 || size > chunk_len - 4) {
		return;
	}
	std::vector<ubyte> raw(static_cast<size_t>(size));
	cfread(raw.data(), size, 1, fp);
	model_shared_array<ubyte> tree;
	if (old_form) {
		// The converted form is written to a buffer of twice the old size and then cut to the
		// length the conversion returns. A result of 0 means the data could not be converted.
		tree.reset(static_cast<size_t>(size) * 2);
		const uint out = convert_sldc_to_slc2(raw.data(), tree.data(), static_cast<uint>(size));
		if (out == 0) {
			Warning(LOCATION, "Model %s has a corrupt shield collision tree; the shield is tested without it.",
			        filename);
			return;
		}
		tree.resize(out);
	} else {
		tree.reset(static_cast<size_t>(size));
		std::memcpy(tree.data(), raw.data(), raw.size());
	}
	swap_sldc_data(tree.data());
	// Stored without checking it against the shield mesh, since the mesh chunk may come later.
	// read_model_file_no_subsys validates it after all chunks are read.
	pm->shield_collision_tree = tree;
	pm->sldc_size = static_cast<int>(tree.size());
}

// Reads the eye points, keeping at most MAX_EYES. The parent number is stored as read, and
// post_pass repairs one that names no submodel. A normal too short to normalise becomes the Z
// vector.
void model_reader::eyes()
{
	int stored = 0;
	pm->n_view_positions = count("eye points", MAX_EYES, &stored);
	for (int i = 0; i < stored && !cfeof(fp); ++i) {
		eye e;
		e.parent = read_int();
		e.pnt = read_vec();
		e.norm = read_vec();
		if (vm_vec_mag(&e.norm) >= 10.0f * FLT_EPSILON) {
			vm_vec_normalize(&e.norm);
		} else {
			e.norm = vmd_z_vector;
		}
		if (i < MAX_EYES) {
			pm->view_positions[i] = e;
		}
	}
}

// Reads the gun or missile banks into a local array and assigns it to the matching fields at the
// end. Banks over the limit are not read at all; that works because nothing in the chunk follows
// them and read_chunks seeks past the rest.
void model_reader::weapon_banks(bool guns)
{
	const int n = count(guns ? "gun banks" : "missile banks", guns ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS);
	model_shared_array<w_bank> banks;
	banks.reset(static_cast<size_t>(n));
	// The angle offset is stored in versions 2118 to 2199 and from 2201 on, but not in 2200.
	// Reading it for the wrong version would shift every later firing point.
	const bool offsets = (pm->version >= 2118 && pm->version < 2200) || pm->version >= 2201;
	for (int b = 0; b < n; ++b) {
		w_bank& bank = banks[b];
		bank.num_slots = count("weapon bank firing points", No_limit);
		// Each firing point takes at least 24 bytes, two vectors of 12, so the file size limits
		// the three arrays allocated below.
		bank.num_slots = std::min<int>(bank.num_slots, cfilelength(fp) / 24 + 1);
		bank.pnt = std::make_unique<vec3d[]>(static_cast<size_t>(bank.num_slots));
		bank.norm = std::make_unique<vec3d[]>(static_cast<size_t>(bank.num_slots));
		bank.external_model_angle_offset = std::make_unique<float[]>(static_cast<size_t>(bank.num_slots));
		for (int s = 0; s < bank.num_slots; ++s) {
			bank.pnt[s] = read_vec();
			bank.norm[s] = read_vec();
			normalize_or_x(&bank.norm[s]);
			// Converts degrees to radians: 90 * 0.017453292 is about 1.5708.
			bank.external_model_angle_offset[s] = offsets ? read_float() * 0.017453292f : 0.0f;
		}
	}
	if (guns) {
		pm->n_guns = n;
		pm->gun_banks = banks;
	} else {
		pm->n_missiles = n;
		pm->missile_banks = banks;
	}
}

void model_reader::docks()
{
	pm->n_docks = count("docking bays", No_limit);
	pm->n_docks = std::min<int>(pm->n_docks, cfilelength(fp) / 12 + 1);
	pm->docking_bays.reset(static_cast<size_t>(pm->n_docks));
	for (int i = 0; i < pm->n_docks; ++i) {
		dock_bay& bay = pm->docking_bays[i];
		char props[256];
		read_string(props, sizeof(props));
		const char* at = nullptr;
		if (in(props, "$name", &at)) {
			modelread::copy_prop_value(at + std::strlen("$name"), bay.name, sizeof(bay.name), filename, "$name");
			if (bay.name[0] == '\0') {
				nprintf(("Model", "model '%s' has an empty name specified for docking point %d\n", pm->filename, i));
			}
		} else {
			nprintf(("Model", "model '%s' has no name specified for docking point %d\n", pm->filename, i));
			// Unnamed bays get a letter from their index, starting again after 26: bay 0 is A, bay
			// 25 is Z and bay 26 is A again.
			std::snprintf(bay.name, sizeof(bay.name), "<unnamed bay %c>", 'A' + i % 26);
		}
		for (int j = 0; j < i; ++j) {
			if (stricmp(pm->docking_bays[j].name, bay.name) == 0) {
				Warning(LOCATION, "Duplicate docking bay name '%s' found on model '%s'!", bay.name, pm->filename);
			}
		}
		bay.num_spline_paths = count("docking bay spline paths", No_limit);
		for (int s = 0; s < bay.num_spline_paths && !cfeof(fp); ++s) {
			bay.splines.push_back(read_int());
		}
		// Recounted from the list, since the loop stops early at the end of the file.
		bay.num_spline_paths = static_cast<int>(bay.splines.size());
		if (in(props, "$parent_submodel", &at)) {
			char parent[MAX_NAME_LEN];
			modelread::copy_prop_value(at + std::strlen("$parent_submodel"), parent, sizeof(parent), filename,
			                           "$parent_submodel");
			// Holds the position of the name in dock_parent_names for now; post_pass replaces it
			// with the submodel number. It must not be used as a submodel index before that.
			bay.parent_submodel = static_cast<int>(dock_parent_names.size());
			dock_parent_names.emplace_back(parent);
		} else {
			bay.parent_submodel = -1;
		}
		bay.type_flags = strnicmp(bay.name, "cargo", 5) == 0 ? 1 : 6;
		int stored = 0;
		bay.num_slots = count("docking bay slots", MAX_DOCK_SLOTS, &stored);
		// Only too few slots are reported here; count has already warned about too many.
		if (stored < MAX_DOCK_SLOTS) {
			Warning(LOCATION, "Model '%s' has %d slots in dock point '%s'; models must have exactly %d slots per dock point.",
			        filename, stored, bay.name, MAX_DOCK_SLOTS);
		}
		for (int s = 0; s < stored && !cfeof(fp); ++s) {
			const vec3d p = read_vec();
			vec3d nrm = read_vec();
			// Extra slots are read in full before being dropped, so the next bay starts at the
			// right place.
			if (s >= MAX_DOCK_SLOTS) {
				continue;
			}
			bay.pnt[s] = p;
			if (vm_vec_mag(&nrm) <= 0.0f) {
				Warning(LOCATION, "Model '%s' dock point '%s' has a null normal.  Generating a normal in the forward Z direction.",
				        filename, bay.name);
				nrm = vmd_z_vector;
			} else {
				vm_vec_normalize(&nrm);
			}
			bay.norm[s] = nrm;
		}
		if (vm_vec_same(&bay.pnt[0], &bay.pnt[1])) {
			Warning(LOCATION,
			        "Model '%s' has two identical docking slot positions on docking port '%s'. This is not allowed.  A new "
			        "second slot position will be generated.",
			        filename, bay.name);
			// Separates the two positions along Z so that the direction computed next has a length
			// to normalise.
			bay.pnt[1].xyz.z += 10.0f;
		}
		vec3d d;
		vm_vec_normalized_dir(&d, &bay.pnt[1], &bay.pnt[0]);
		// For unit vectors a dot product of 0.99 is an angle of about 8 degrees. The absolute
		// value catches a normal that points along the line between the slots in either direction.
		if (std::fabs(vm_vec_dot(&d, &bay.norm[0])) > 0.99f) {
			Warning(LOCATION,
			        "Model '%s', docking port '%s' has docking slot positions that lie on the same axis as the docking "
			        "normal.  This will cause a NULL VEC crash when docked to another ship.  A new docking normal will be "
			        "generated.",
			        filename, bay.name);
			const angles a = {1.5707964f, 1.5707964f, 1.5707964f};
			matrix m;
			vm_angles_2_matrix(&m, &a);
			vec3d turned;
			vm_vec_rotate(&turned, &bay.norm[0], &m);
			bay.norm[0] = turned;
		}
	}
}

void model_reader::thrusters()
{
	pm->n_thrusters = count("thruster banks", No_limit);
	pm->n_thrusters = std::min<int>(pm->n_thrusters, cfilelength(fp) / 4 + 1);
	pm->thrusters.reset(static_cast<size_t>(pm->n_thrusters));
	for (int i = 0; i < pm->n_thrusters; ++i) {
		thruster_bank& bank = pm->thrusters[i];
		bank.num_points = count("thruster points", No_limit);
		bank.num_points = std::min<int>(bank.num_points, cfilelength(fp) / 24 + 1);
		// The property string lies between the point count and the points, and only from version
		// 2117 on, so it must be read here or not at all.
		if (pm->version >= 2117) {
			char props[256];
			read_string(props, sizeof(props));
			const char* at = stristr(props, "$engine_subsystem=");
			// The property needs at least one character after the '='. A leading '$' on the
			// subsystem name is then removed, and the name is filed under the index of this bank.
			if (at != nullptr && at[std::strlen("$engine_subsystem=")] != '\0') {
				const char* name = at + std::strlen("$engine_subsystem=");
				if (*name == '$') {
					++name;
				}
				nprintf(("wash", "Ship %s with engine wash associated with subsys %s\n", filename, name));
				deferred.engine_subsystems.emplace(i, engine_subsystem_parse{name});
			}
		}
		bank.points.reset(static_cast<size_t>(bank.num_points));
		for (int p = 0; p < bank.num_points; ++p) {
			glow_point& gp = bank.points[p];
			gp.pnt = read_vec();
			gp.norm = read_vec();
			normalize_or_x(&gp.norm);
			// Versions before 2005 store no radius, so nothing is read and 1.0 is used.
			gp.radius = pm->version >= 2005 ? read_float() : 1.0f;
		}
	}
}

void model_reader::glow_banks()
{
	pm->n_glow_point_banks = count("glow point banks", No_limit);
	// The seven integers of a bank take 28 bytes, which bounds the number of banks. A glow point
	// also takes 28 bytes, two vectors and a radius, hence the same divisor below.
	pm->n_glow_point_banks = std::min<int>(pm->n_glow_point_banks, cfilelength(fp) / 28 + 1);
	pm->glow_point_banks.reset(static_cast<size_t>(pm->n_glow_point_banks));
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		glow_point_bank& bank = pm->glow_point_banks[i];
		bank.disp_time = read_int();
		bank.on_time = read_int();
		bank.off_time = read_int();
		bank.submodel_parent = checked_submodel(read_int(), "a glow point bank");
		bank.LOD = read_int();
		if (bank.LOD < 0 || bank.LOD >= MAX_MODEL_DETAIL_LEVELS) {
			Warning(LOCATION, "Model '%s': glow point bank %d uses an invalid detail level (%d)!  Using 0.", filename, i,
			        bank.LOD);
			bank.LOD = 0;
		}
		bank.type = read_int();
		bank.num_points = count("glow points", No_limit);
		bank.num_points = std::min<int>(bank.num_points, cfilelength(fp) / 28 + 1);
		char props[256];
		read_string(props, sizeof(props));
		const char* at = std::strstr(props, "$glow_texture=");
		if (at != nullptr && at[std::strlen("$glow_texture=")] != '\0') {
			const char* name = at + std::strlen("$glow_texture=");
			if (*name == '$') {
				++name;
			}
			bank.glow_bitmap = bm_load(name);
			if (bank.glow_bitmap < 0) {
				Warning(LOCATION, "Couldn't open glowpoint texture '%s'\nreferenced by model '%s'\n", name, pm->filename);
			} else {
				nprintf(("Model", "Glow point bank %i texture num is %d for '%s'\n", i, bank.glow_bitmap, pm->filename));
			}
			// The nebula texture is looked up as the name plus "-neb", for example "glow" and
			// "glow-neb". If it cannot be loaded, the normal bitmap is used, and that may itself
			// be negative when the first load failed.
			const std::string neb = std::string(name) + "-neb";
			bank.glow_neb_bitmap = bm_load(neb.c_str());
			if (bank.glow_neb_bitmap < 0) {
				bank.glow_neb_bitmap = bank.glow_bitmap;
				nprintf(("Model",
				         "Glow point bank nebula texture not found for '%s', using normal glowpoint texture instead\n",
				         pm->filename));
			} else {
				nprintf(("Model", "Glow point bank %i nebula texture num is %d for '%s'\n", i, bank.glow_neb_bitmap,
				         pm->filename));
			}
		} else {
			Warning(LOCATION, "No glow point texture for bank '%d' referenced by model '%s'\n", i, pm->filename);
		}
		bank.points.reset(static_cast<size_t>(bank.num_points));
		for (int p = 0; p < bank.num_points; ++p) {
			glow_point& gp = bank.points[p];
			gp.pnt = read_vec();
			gp.norm = read_vec();
			// A null normal is kept as an exact zero vector and not given a direction, unlike
			// thruster normals. Normalising it would divide by a length near zero.
			if (std::fabs(gp.norm.xyz.x) < FLT_EPSILON && std::fabs(gp.norm.xyz.y) < FLT_EPSILON && std::fabs(gp.norm.xyz.z) < FLT_EPSILON) {
				gp.norm = vmd_zero_vector;
			} else {
				vm_vec_normalize(&gp.norm);
			}
			gp.radius = read_float();
		}
	}
}

// Reads each insignia and derives its face normals, position, diameter and orientation. The file
// gives both counts first, then the vertices, the offset and the faces, so the reads must keep
// that order. Insignias over the limit are left unread, and read_chunks seeks past them.
void model_reader::insignias()
{
	pm->num_ins = count("insignias", MAX_MODEL_INSIGNIAS);
	for (int idx = 0; idx < pm->num_ins; ++idx) {
		insignia& ins = pm->ins[idx];
		ins = insignia();
		ins.detail_level = read_int();
		if (ins.detail_level < 0) {
			Warning(LOCATION, "Model '%s': insignia uses an invalid LOD (%i)\n", pm->filename, ins.detail_level);
		}
		int faces_stored = 0, verts_stored = 0;
		// The capped results are not needed; only the stored counts drive the loops, which apply
		// the limits themselves.
		count("insignia faces", MAX_INS_FACES, &faces_stored);
		count("insignia vertices", MAX_INS_VECS, &verts_stored);
		const int kept_verts = std::min(verts_stored, MAX_INS_VECS);
		for (int v = 0; v < verts_stored && !cfeof(fp); ++v) {
			const vec3d p = read_vec();
			if (v < MAX_INS_VECS) {
				ins.vecs[v] = p;
			}
		}
		ins.offset = read_vec();
		// The box starts inside out, so the first vertex of the first kept face sets both ends.
		vec3d mn = {{{FLT_MAX, FLT_MAX, FLT_MAX}}};
		vec3d mx = {{{-FLT_MAX, -FLT_MAX, -FLT_MAX}}};
		vec3d centre_sum = vmd_zero_vector, normal_sum = vmd_zero_vector;
		int kept = 0;
		for (int f = 0; f < faces_stored && !cfeof(fp); ++f) {
			int idxs[3];
			float us[3], vs[3];
			for (int k = 0; k < 3; ++k) {
				idxs[k] = read_int();
				us[k] = read_float();
				vs[k] = read_float();
			}
			if (kept >= MAX_INS_FACES) {
				continue;
			}
			bool ok = true;
			for (const int k : idxs) {
				// Compared with the vertices kept, not those stated, because vertices past
				// MAX_INS_VECS were read but never stored.
				ok = ok && k >= 0 && k < kept_verts;
			}
			if (!ok) {
				Warning(LOCATION,
				        "Model '%s': insignia face %d references a vertex outside the insignia's %d vertices!  Skipping "
				        "the face.",
				        filename, f, kept_verts);
				continue;
			}
			// Writes to the slot numbered kept, not f, so skipped faces leave no gaps in the
			// arrays. Only vertices used by kept faces widen the box.
			for (int k = 0; k < 3; ++k) {
				ins.faces[kept][k] = idxs[k];
				ins.u[kept][k] = us[k];
				ins.v[kept][k] = vs[k];
				for (int a = 0; a < 3; ++a) {
					mn.a1d[a] = std::min(mn.a1d[a], ins.vecs[idxs[k]].a1d[a]);
					mx.a1d[a] = std::max(mx.a1d[a], ins.vecs[idxs[k]].a1d[a]);
				}
			}
			vm_vec_perp(&ins.norm[kept], &ins.vecs[idxs[0]], &ins.vecs[idxs[1]], &ins.vecs[idxs[2]]);
			vm_vec_normalize_safe(&ins.norm[kept]);
			vec3d centre;
			vm_vec_add(&centre, &ins.vecs[idxs[0]], &ins.vecs[idxs[1]]);
			vm_vec_add2(&centre, &ins.vecs[idxs[2]]);
			vm_vec_scale(&centre, 0.33333334f);
			vm_vec_add2(&centre_sum, &centre);
			vm_vec_add2(&normal_sum, &ins.norm[kept]);
			++kept;
		}
		ins.num_faces = kept;
		// Without this case the average below would divide by zero. The insignia stays in the list
		// with no faces, a zero diameter and its position at the offset.
		if (kept == 0) {
			Warning(LOCATION, "Model '%s': insignia %d has no usable faces!", filename, idx);
			ins.position = ins.offset;
			ins.diameter = 0.0f;
			ins.orientation = vmd_identity_matrix;
		} else {
			// The centre is the average of the face centres, so a vertex shared by several faces
			// weighs more. The offset is then added to give the position.
			vm_vec_scale(&centre_sum, 1.0f / static_cast<float>(kept));
			vm_vec_add(&ins.position, &centre_sum, &ins.offset);
			// The diameter is the longest side of the box: sides of 4, 2 and 0 give 4. The offset
			// plays no part, since it would move both ends alike.
			ins.diameter = std::max({mx.xyz.x - mn.xyz.x, mx.xyz.y - mn.xyz.y, mx.xyz.z - mn.xyz.z});
			vm_vector_2_matrix(&ins.orientation, &normal_sum, &vmd_z_vector, nullptr);
		}
	}
}

void model_reader::debug_text(int chunk_len)
{
	// The buffer is one byte longer than the text, and debug_info_size does not count that byte.
	pm->debug_info.reset(static_cast<size_t>(chunk_len) + 1);
	cfread(pm->debug_info.data(), chunk_len, 1, fp);
	pm->debug_info_size = chunk_len;
}

// Walks the chunks and returns false if a length runs outside the file or a parser sets failed.
// Unknown ids are logged and skipped, so they do not stop the load.
bool model_reader::read_chunks(int file_length)
{
	int id = read_int();
	int len = read_int();
	while (!cfeof(fp) || len > 0) {
		const int body = cftell(fp);
		// A chunk must end inside the file; a negative length would send the walk backwards.
		if (len < 0 || len > file_length - body) {
			Warning(LOCATION, "Model %s has a chunk <%c%c%c%c> of length %d, which runs outside the file!", filename,
			        id & 0xff, (id >> 8) & 0xff, (id >> 16) & 0xff, (id >> 24) & 0xff, len);
			return false;
		}
		// Taken before the parser runs. With a body at offset 16 and a length of 100, the next
		// chunk starts at 116, wherever the parser stops reading. This is what lets parsers return
		// early or leave surplus items unread.
		const int next = body + len;
		switch (id) {
		case ID_OHDR: header(false); break;
		case ID_HDR2: header(true); break;
		case ID_SOBJ: submodel(false); break;
		case ID_OBJ2: submodel(true); break;
		case ID_TXTR: textures(); break;
		case ID_SPCL: specials(); break;
		case ID_PATH: paths(); break;
		case ID_SHLD: shield_mesh(); break;
		case ID_SLDC: shield_tree(true, len); break;
		case ID_SLC2: shield_tree(false, len); break;
		case ID_EYE: eyes(); break;
		case ID_GPNT: weapon_banks(true); break;
		case ID_MPNT: weapon_banks(false); break;
		case ID_TGUN: turrets("gun turrets"); break;
		case ID_TMIS: turrets("missile turrets"); break;
		case ID_DOCK: docks(); break;
		case ID_FUEL: thrusters(); break;
		case ID_GLOW: glow_banks(); break;
		case ID_INSG: insignias(); break;
		case ID_ACEN:
			pm->autocenter = read_vec();
			pm->flags |= PM_FLAG_AUTOCENTER;
			break;
		case ID_PINF: debug_text(len); break;
		// Recognised only so that it is skipped without the message for unknown chunks.
		case ID_GRID: break;
		default:
			mprintf(("Unknown chunk <%c%c%c%c>, len = %d\n", id & 0xff, (id >> 8) & 0xff, (id >> 16) & 0xff,
			         (id >> 24) & 0xff, len));
			break;
		}
		// Tested before the seek, so no further chunk is parsed into a model that will be
		// rejected.
		if (failed) {
			return false;
		}
		cfseek(fp, next, CF_SEEK_SET);
		if (cfeof(fp)) {
			break;
		}
		id = read_int();
		len = read_int();
		if (cfeof(fp) && len == 0) {
			// A chunk header that ends the file carries no body.
			break;
		}
	}
	return true;
}

// Checks the references that later code uses as indices, once the number of submodels is settled.
// Any bad one makes the whole load fail, whereas post_pass repairs what it finds.
bool model_reader::final_checks()
{
	if (stored_textures > MAX_MODEL_TEXTURES) {
		Warning(LOCATION, "Model %s has %d textures, but only %d are supported!", filename, stored_textures,
		        MAX_MODEL_TEXTURES);
		return false;
	}
	for (int i = 0; i < pm->n_detail_levels; ++i) {
		if (!valid_submodel(pm->detail[i])) {
			Warning(LOCATION, "Model %s detail %d is %d which is not a valid submodel!", pm->filename, i, pm->detail[i]);
			return false;
		}
	}
	for (int i = 0; i < pm->num_debris_objects; ++i) {
		if (!valid_submodel(pm->debris_objects[i])) {
			Warning(LOCATION, "Model %s debris object %d is %d which is not a valid submodel!", pm->filename, i,
			        pm->debris_objects[i]);
			return false;
		}
	}
	for (int i = 0; i < pm->n_models; ++i) {
		const int parent = pm->submodel[i].parent;
		// -1 is the only negative parent allowed, as the mark of a root.
		if (parent < -1 || parent >= pm->n_models) {
			Warning(LOCATION, "Model %s submodel %d parent is %d which is not a valid submodel!", pm->filename, i,
			        parent);
			return false;
		}
	}
	return true;
}

// Finishes links that need every chunk in memory. It does not fail: links it cannot use are
// cleared, replaced or only reported.
void model_reader::post_pass()
{
	// The family tree must be built before the tree walk below, which starts from each submodel
	// without a parent.
	create_family_tree(pm);
	for (int root = 0; root < pm->n_models; ++root) {
		if (pm->submodel[root].parent != -1) {
			continue;
		}
		model_iterate_submodel_tree(pm, root, [&](int sm, int, bool) {
			bool gun = false;
			const int parent = pm->submodel[sm].parent;
			if (parent >= 0) {
				// A submodel counts as a gun when its parent is filed as a turret base with this
				// submodel as its gun. If base 3 is filed with gun 4, visiting submodel 4 finds
				// the entry under 3 and sets the flag. Both movement checks, rotation and
				// translation, receive it.
				const auto it = deferred.weapons_subsystems.find(parent);
				gun = it != deferred.weapons_subsystems.end() && it->second.gun_subobj_nr == sm;
			}
			modelread::do_movement_sanity_checks(pm, sm, true, gun);
			modelread::do_movement_sanity_checks(pm, sm, false, gun);
		});
	}
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		if (sm.look_at_submodel < 0) {
			continue;
		}
		// Replaces the stored value with a submodel number, using the collected names. A missing
		// target or the submodel itself turns the rotation off, so that nothing keeps turning
		// towards a target that is not there.
		modelread::resolve_submodel_index(pm, sm.name, "$look_at target", &sm.look_at_submodel, look_at_names);
		if (sm.look_at_submodel < 0) {
			Warning(LOCATION, "Could not find $look_at target for %s %s!", pm->filename, sm.name);
			sm.rotation_type = MOVEMENT_TYPE_NONE;
		} else if (sm.look_at_submodel == i) {
			Warning(LOCATION, "Matched %s %s $look_at: target with its own submodel!  Submodel cannot look at itself!\n",
			        pm->filename, sm.name);
			sm.look_at_submodel = -1;
			sm.rotation_type = MOVEMENT_TYPE_NONE;
		}
	}
	for (int i = 0; i < pm->n_models; ++i) {
		if (pm->submodel[i].rotation_type == MOVEMENT_TYPE_INTRINSIC ||
		    pm->submodel[i].translation_type == MOVEMENT_TYPE_INTRINSIC) {
			pm->flags |= PM_FLAG_HAS_INTRINSIC_MOTION;
		}
	}
	for (int d = 0; d < pm->n_docks; ++d) {
		dock_bay& bay = pm->docking_bays[d];
		// The parent is resolved before the spline paths are looked at, because the comparison
		// below needs a real submodel number and not a position in the name list.
		if (bay.parent_submodel >= 0) {
			modelread::resolve_submodel_index(pm, bay.name, "$parent_submodel", &bay.parent_submodel, dock_parent_names);
		}
		for (int j = 0; j < bay.num_spline_paths; ++j) {
			int& path = bay.splines[j];
			if (path < 0) {
				continue;
			}
			if (path >= pm->n_paths) {
				Warning(LOCATION,
				        "On model '%s', path %d for dockpoint '%s' is not valid!  The index is %d but the total number of "
				        "paths is %d (the index should be between 0 and %d).",
				        pm->filename, j, bay.name, path, pm->n_paths, pm->n_paths - 1);
				// An out-of-range path becomes -1, the same value the loop skips as no path. A
				// mismatch of parents is only reported, and the path is kept.
				path = -1;
			} else if (pm->paths[path].parent_submodel >= 0 &&
			           pm->paths[path].parent_submodel != bay.parent_submodel) {
				Warning(LOCATION,
				        "On model '%s', the path for dockpoint '%s' does not have the same parent submodel as the "
				        "dockpoint itself!  This could be due to an incorrect dockpoint path, an incorrect dockpoint "
				        "parent submodel, or an incorrect path parent submodel.  Be sure to check all three.",
				        pm->filename, bay.name);
			}
		}
	}
	for (int i = 0; i < pm->n_view_positions; ++i) {
		eye& e = pm->view_positions[i];
		if (e.parent < 0 || e.parent >= pm->n_models) {
			nprintf(("Warning", "Model %s eye point %d is attached to a submodel the model does not have; repair it with "
			                    "a current model tool.\n",
			         pm->filename, i));
			// An eye with an unknown parent is moved to the origin of submodel 0, looking along Z,
			// since its old position was relative to a submodel that does not exist.
			e.parent = 0;
			e.pnt = vmd_zero_vector;
			e.norm = vmd_z_vector;
		}
	}
}

} // namespace

// Reads a count and brings it into the range 0 to max. With a max of 8, a stored 12 returns 8 and
// sets stored to 12, while -3 gives 0 for both. Passing No_limit turns the cap off, because no int
// is larger.
int qmf_read_count(CFILE* fp, const char* filename, const char* description, int max, int* stored)
{
	int n = cfread_int(fp);
	if (n < 0) {
		Warning(LOCATION, "Model '%s' specifies a negative number of %s (%d)!  Treating it as 0.", filename,
		        description, n);
		n = 0;
	}
	if (stored != nullptr) {
		*stored = n;
	}
	if (n > max) {
		Warning(LOCATION, "Model '%s' specifies %d %s, but only %d are supported!  The rest will be ignored.", filename,
		        n, description, max);
		return max;
	}
	return n;
}

// Returns 1 when the model is loaded and 0 on any failure. After a failure in the chunks or
// checks, pm and the deferred tasks may be partly filled, so the caller must not use them as a
// finished model.
int read_model_file_no_subsys(polymodel* pm, const char* filename, ErrorType error_type,
                              model_read_deferred_tasks& deferredTasks)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::ReadModelFile);
	std::unique_ptr<CFILE, cfile_closer> fp(cfopen(filename, "rb", CF_TYPE_ANY));
	if (!fp) {
		// Only a file that cannot be opened follows error_type; with other values than these two
		// it fails silently. Later problems are reported whatever the caller asked for.
		if (error_type == ErrorType::FATAL_ERROR) {
			Error(LOCATION, "Can't open model file <%s>", filename);
		} else if (error_type == ErrorType::WARNING) {
			Warning(LOCATION, "Can't open model file <%s>", filename);
		}
		return 0;
	}
	cfseek(fp.get(), 0, CF_SEEK_SET);
	if (cfread_int(fp.get()) != ID_QMFH) {
		Error(LOCATION, "Bad ID in model file <%s>", filename);
		return 0;
	}
	const int version = cfread_int(fp.get());
	// The division is between integers, so 3099 / 100 is 30 and passes, while 3100 is refused.
	if (version < 1900 || version / 100 > 30) {
		Warning(LOCATION, "Bad version (%d) in model file <%s>", version, filename);
		return 0;
	}
	int latest = 0;
	// Each version family has its own newest supported version: 2150 is reported against 2118 and
	// 2250 against 2201. Versions 2200, 2201, 2300 and 2301 give no warning. The load goes on in
	// every case.
	if (version >= 2119 && version <= 2199) {
		latest = 2118;
	} else if (version >= 2202 && version <= 2299) {
		latest = 2201;
	} else if (version >= 2302) {
		latest = 2301;
	}
	if (latest != 0) {
		Warning(LOCATION,
		        "Model file %s is version %d, but the latest supported version on this build of VNO is %d.  The model "
		        "may not work correctly.",
		        filename, version, latest);
	}
	pm->version = version;
	// These fields are cleared first because a file need not contain their chunks, and values from
	// earlier use of pm would otherwise remain.
	for (eye& e : pm->view_positions) {
		e = eye();
	}
	pm->num_ins = 0;
	pm->n_glow_point_banks = 0;
	pm->shield_collision_tree.reset();
	pm->sldc_size = 0;

	model_reader reader(pm, filename, fp.get(), deferredTasks);
	const bool read = reader.read_chunks(cfilelength(fp.get()));
	// The file is closed as soon as the chunks are read; the remaining steps work only on data in
	// memory.
	fp.reset();
	if (!read || !reader.final_checks()) {
		return 0;
	}
	// Validated here because the triangle count is final only after all chunks. A bad tree is
	// dropped and the load still succeeds, with sldc_size at 0 to show that there is none.
	if (pm->sldc_size > 0 &&
	    !model_validate_shield_tree(pm->shield_collision_tree.data(), pm->sldc_size, pm->shield.ntris, filename)) {
		pm->shield_collision_tree.reset();
		pm->sldc_size = 0;
	}
	reader.post_pass();
	return 1;
}
