// Decal definitions and references, live decals on ship hulls and the frame pass that hands
// them to the deferred renderer's decal pass.

#include "decals/decals.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/decal_draw_list.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace decals {

// A decal refers to its definition by index in this list, so entries must keep their places while
// handles to them exist.
TQX_vector<DecalDefinition> DecalDefinitions;
// Start-up code turns this off in stub graphics mode or when a needed capability is lacking;
// nothing here turns it on again.
bool Decal_system_active = true;
bool Decal_option_active = true;
TQX_vector<Decal> active_decals;
TQX_vector<Decal> active_single_frame_decals;

namespace {

// Letter case is ignored, so "None" and "<NONE>" count as no file, just as an empty name does.
bool usable_file_name(const TQX_string& name)
{
	return !name.empty() && stricmp(name.c_str(), "none") != 0 && stricmp(name.c_str(), "<none>") != 0;
}

// A missing key leaves both the file and the loop flag as they were. A rejected name is cleared so
// that load_texture skips it later, but "+Loop:" is still read, or the parser would stop in front
// of it.
void parse_texture(const char* key, TQX_string& file, bool& loop)
{
	if (!optional_string(key)) {
		return;
	}
	stuff_string(file, STRING_TYPE_FILE_NAME);
	if (!usable_file_name(file) || !bm_validate_filename(file, true, true)) {
		Warning(LOCATION, "Animation '%s' is not valid!", file.c_str());
		file.clear();
	}
	if (optional_string("+Loop:")) {
		stuff_boolean(&loop);
	}
}

// A handle already held ends the call, so repeated calls do not load the same bitmap twice. A
// failed load leaves the handle negative, and the next call tries again.
void load_texture(const TQX_string& file, int& handle, const TQX_string& definition)
{
	if (handle >= 0 || !usable_file_name(file)) {
		return;
	}
	handle = bm_load_either(file.c_str());
	if (handle < 0) {
		Warning(LOCATION, "Bitmap '%s' failed to load for decal definition %s!", file.c_str(), definition.c_str());
	}
}

// Mission time is fixed point with 65536 units to the second: 98304 gives 1.5.
float mission_seconds()
{
	return static_cast<float>(Missiontime) / 65536.0f;
}

// A negative handle quietly gives null; one past the end trips the assertion and gives null if
// execution goes on. The pointer leads into DecalDefinitions, so it must not be kept across a
// change to that list.
const DecalDefinition* definition_of(int handle)
{
	Assertion(handle < static_cast<int>(DecalDefinitions.size()), "Invalid decal handle detected!");
	return handle >= 0 && handle < static_cast<int>(DecalDefinitions.size())
	           ? &DecalDefinitions[static_cast<size_t>(handle)]
	           : nullptr;
}

// The two edges must differ, since their distance is the divisor. With edges 0.8 and 1.0, an x of
// 0.85 gives s = 0.25 and a result of 0.0625 * 2.5 = 0.156.
float smoothstep(float e0, float e1, float x)
{
	const float s = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
	return s * s * (3.0f - 2.0f * s);
}

// Removal swaps in the last decal: one pass, nothing shifted, order not kept.
void sweep(TQX_vector<Decal>& list)
{
	// The index does not advance after a removal, because the decal swapped into the gap has not
	// been tested yet. With A, B, C and an invalid B, C moves to place 1 and is tested next.
	for (size_t i = 0; i < list.size();) {
		if (list[i].isValid()) {
			++i;
			continue;
		}
		// An invalid decal in the last place is just popped; the check avoids assigning it to
		// itself.
		if (i + 1 != list.size()) {
			list[i] = list.back();
		}
		list.pop_back();
	}
}

// The animation lookup gives an offset from the first frame, so adding the handle yields the
// frame's own bitmap: handle 40 and offset 3 give 43. A missing texture stays -1.
int frame_of(int handle, float t, bool loop)
{
	return handle >= 0 ? bm_get_anim_frame(handle, t, 0.0f, loop) + handle : -1;
}

// Builds the world transform from the host's present placement, so the decal follows its ship and
// submodel. On false, out is left unwritten and the caller must not use it.
bool transform_of(const Decal& decal, float alpha, matrix4* out)
{
	const object* objp = decal.object.objp_or_null();
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "Only ships are currently supported for decals!");
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return false;
	}
	const ship& s = Ships[objp->instance];
	const int model_num = s.ship_info_index >= 0 && s.ship_info_index < static_cast<int>(Ship_info.size())
	                          ? Ship_info[s.ship_info_index].model_num
	                          : -1;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	const polymodel_instance* pmi = s.model_instance_num >= 0 ? model_get_instance(s.model_instance_num) : nullptr;
	vec3d pos;
	matrix orient;
	if (pm != nullptr && pmi != nullptr) {
		model_instance_local_to_global_point_orient(&pos, &orient, &decal.position, &decal.orientation, pm, pmi,
		                                            decal.submodel, &objp->orient, &objp->pos);
	} else {
		// Without a model or its instance the decal is placed relative to the ship as a whole and
		// the submodel is ignored. The offset is turned into world axes before the ship's position
		// is added; the other way round would rotate that position too.
		vm_vec_unrotate(&pos, &decal.position, &objp->orient);
		vm_vec_add2(&pos, &objp->pos);
		vm_matrix_x_matrix(&orient, &objp->orient, &decal.orientation);
	}
	// The size is carried by the length of the axes, so scaling has to follow the composition of
	// the orientation. Negating two axes amounts to a half turn about the third, so the handedness
	// stays the same.
	vm_vec_scale(&orient.vec.rvec, decal.scale.xyz.x);
	vm_vec_scale(&orient.vec.uvec, -decal.scale.xyz.y);
	vm_vec_scale(&orient.vec.fvec, -decal.scale.xyz.z);
	vm_matrix4_set_transform(out, &orient, &pos);
	// These w components are zero in a plain transform; here they carry the angle limits and the
	// alpha for each decal. They are set after the transform is filled in so that they are not
	// overwritten, and the matrix is no longer an ordinary transform.
	out->vec.rvec.xyzw.w = DECAL_ANGLE_CUTOFF;
	out->vec.uvec.xyzw.w = DECAL_ANGLE_FADE_START;
	out->vec.fvec.xyzw.w = alpha;
	return true;
}

void render_decal(graphics::decal_draw_list& list, const Decal& decal, float now)
{
	// Animations run on the decal's age and not on mission time, so each decal starts at its first
	// frame.
	const float t = now - decal.creation_time;
	const float alpha = decalAlpha(decal, now);
	int diffuse = -1;
	int glow = -1;
	int normal = -1;
	if (const int* index = std::get_if<int>(&decal.definition_handle)) {
		const DecalDefinition* def = definition_of(*index);
		if (def == nullptr) {
			return;
		}
		diffuse = frame_of(def->getDiffuseBitmap(), t, def->isDiffuseLooping());
		glow = frame_of(def->getGlowBitmap(), t, def->isGlowLooping());
		normal = frame_of(def->getNormalBitmap(), t, def->isNormalLooping());
	} else {
		// A bitmap triple is used as given, with no frame lookup. The order here must match the
		// tuple: diffuse, glow, normal.
		std::tie(diffuse, glow, normal) = std::get<std::tuple<int, int, int>>(decal.definition_handle);
	}
	matrix4 transform;
	if (transform_of(decal, alpha, &transform)) {
		list.add_decal(diffuse, glow, normal, alpha, transform);
	}
}

} // namespace

DecalDefinition::DecalDefinition(TQX_string name) : _name(std::move(name)) {}

DecalDefinition::~DecalDefinition()
{
	release();
}

// Taking the handles and leaving -1 behind means the source's destructor releases nothing that now
// belongs to this object. Adding a parsed definition to DecalDefinitions depends on this.
DecalDefinition::DecalDefinition(DecalDefinition&& other) noexcept
    : _name(std::move(other._name)), _diffuseFilename(std::move(other._diffuseFilename)),
      _loopDiffuse(other._loopDiffuse), _glowFilename(std::move(other._glowFilename)), _loopGlow(other._loopGlow),
      _normalMapFilename(std::move(other._normalMapFilename)), _loopNormal(other._loopNormal),
      _diffuseBitmap(std::exchange(other._diffuseBitmap, -1)), _glowBitmap(std::exchange(other._glowBitmap, -1)),
      _normalBitmap(std::exchange(other._normalBitmap, -1))
{
}

DecalDefinition& DecalDefinition::operator=(DecalDefinition&& other) noexcept
{
	// Own bitmaps are released before the new handles are taken, or they would leak. Without the
	// self check, assigning an object to itself would release the bitmaps it is meant to keep.
	if (this != &other) {
		release();
		_name = std::move(other._name);
		_diffuseFilename = std::move(other._diffuseFilename);
		_loopDiffuse = other._loopDiffuse;
		_glowFilename = std::move(other._glowFilename);
		_loopGlow = other._loopGlow;
		_normalMapFilename = std::move(other._normalMapFilename);
		_loopNormal = other._loopNormal;
		_diffuseBitmap = std::exchange(other._diffuseBitmap, -1);
		_glowBitmap = std::exchange(other._glowBitmap, -1);
		_normalBitmap = std::exchange(other._normalBitmap, -1);
	}
	return *this;
}

void DecalDefinition::release()
{
	for (int* handle : {&_diffuseBitmap, &_glowBitmap, &_normalBitmap}) {
		// The validity check covers handles whose bitmap is already gone. Each handle ends as -1,
		// so a second release does nothing.
		if (*handle >= 0 && bm_is_valid(*handle)) {
			bm_release(*handle);
		}
		*handle = -1;
	}
}

// The keys are tried in this fixed order, so a table must list diffuse, glow and normal in the
// same order; each may be left out.
void DecalDefinition::parse()
{
	parse_texture("+Diffuse:", _diffuseFilename, _loopDiffuse);
	parse_texture("+Glow:", _glowFilename, _loopGlow);
	parse_texture("+Normal:", _normalMapFilename, _loopNormal);
}

void DecalDefinition::loadBitmaps()
{
	load_texture(_diffuseFilename, _diffuseBitmap, _name);
	load_texture(_glowFilename, _glowBitmap, _name);
	load_texture(_normalMapFilename, _normalBitmap, _name);
}

// Touches only bitmaps already loaded, so loadBitmaps has to run first for this to have an effect.
void DecalDefinition::pageIn()
{
	for (const int handle : {_diffuseBitmap, _glowBitmap, _normalBitmap}) {
		if (handle >= 0) {
			bm_page_in_texture(handle);
		}
	}
}

// One loaded texture is enough. A definition with a single failed map is therefore not loaded
// again for each new decal.
bool DecalDefinition::bitmapsLoaded() const
{
	return _diffuseBitmap >= 0 || _glowBitmap >= 0 || _normalBitmap >= 0;
}

// Full strength for the first 80% of the lifetime, then a smooth fade to zero. A decal made at 5 s
// with a lifetime of 10 s is still at 1.0 at 13 s, at 0.5 at 14 s and at 0 at 15 s.
float decalAlpha(const Decal& decal, float now)
{
	// A decal that lasts forever never fades; dividing by its lifetime would hide it.
	if (decal.lifetime <= 0.0f) {
		return 1.0f;
	}
	const float progress = (now - decal.creation_time) / decal.lifetime;
	return progress > 0.8f ? 1.0f - smoothstep(0.8f, 1.0f, progress) : 1.0f;
}

bool Decal::isValid() const
{
	// This has to come first, as the object is dereferenced right below.
	if (!object.isValid()) {
		return false;
	}
	const ::object* objp = object.objp();
	if (objp->flags[Object::Object_Flags::Should_be_dead] || orig_obj_type == OBJ_NONE) {
		return false;
	}
	if (objp->type != orig_obj_type) {
		mprintf(("Decal object %d changed type from %s to %s; dropping the decal.\n", object.objnum,
		         Object_type_names[orig_obj_type], Object_type_names[static_cast<int>(objp->type)]));
		return false;
	}
	// A lifetime of zero or less never runs out. Otherwise the decal ends at the moment decalAlpha
	// reaches zero, so it does not vanish while still visible.
	if (lifetime > 0.0f && mission_seconds() >= creation_time + lifetime) {
		return false;
	}
	Assertion(objp->type == OBJ_SHIP, "Only ships are currently supported for decals!");
	if (objp->type != OBJ_SHIP) {
		return false;
	}
	const ship& s = Ships[objp->instance];
	const polymodel_instance* pmi = s.model_instance_num >= 0 ? model_get_instance(s.model_instance_num) : nullptr;
	// With no model instance or no submodel there is nothing that could be blown off, so the decal
	// stays.
	if (pmi == nullptr || submodel < 0) {
		return true;
	}
	Assertion(submodel < static_cast<int>(pmi->submodel.size()), "Invalid submodel number detected!");
	return submodel >= static_cast<int>(pmi->submodel.size()) || !pmi->submodel[static_cast<size_t>(submodel)].blown_off;
}

// Definitions are appended one by one, so those read before a parse error stay in the list.
void parse_decals_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Decals");
		while (optional_string("$Decal:")) {
			TQX_string name;
			stuff_string(name, STRING_TYPE_NAME);
			DecalDefinition def(name);
			def.parse();
			DecalDefinitions.push_back(std::move(def));
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
		return;
	}
	struct Need {
		gr_capability capability;
		const char* lack;
	};
	static const Need needs[] = {
		{gr_capability::CAPABILITY_DEFERRED_LIGHTING, "deferred lighting"},
		{gr_capability::CAPABILITY_NORMAL_MAP, "normal mapping"},
		{gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS, "separate color buffer blend functions"},
	};
	// The loop goes on after the first lack, so the log names each missing capability.
	for (const Need& need : needs) {
		if (!gr_is_capable(need.capability)) {
			Decal_system_active = false;
			mprintf(("Note: Decal system has been disabled due to lack of %s.\n", need.lack));
		}
	}
}

void initialize()
{
	// shutdown tests the same mode, which keeps the draw list's global set-up and tear-down
	// paired.
	if (gr_screen.mode == GraphicsAPI::Stub) {
		Decal_system_active = false;
		return;
	}
	// The tables only append, so a repeated initialize would otherwise hold each definition twice.
	DecalDefinitions.clear();
	graphics::decal_draw_list::globalInit();
	parse_modular_table("*-dcl.tbm", parse_decals_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

void shutdown()
{
	if (gr_screen.mode != GraphicsAPI::Stub) {
		graphics::decal_draw_list::globalShutdown();
	}
	// Destroying the definitions releases their bitmaps, so the bitmap manager must still be
	// running here.
	DecalDefinitions.clear();
}

void initializeMission()
{
	active_decals.clear();
}

// The index found serves as the decal handle. The first match wins, so of two definitions with one
// name the later is not reached.
int findDecalDefinition(const TQX_string& name)
{
	for (size_t i = 0; i < DecalDefinitions.size(); ++i) {
		if (DecalDefinitions[i].getName() == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void parseDecalReference(creation_info& info, bool is_new_entry)
{
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	info.definition_handle = findDecalDefinition(name);
	// Reading goes on after an unknown name so that the remaining keys are consumed. The handle
	// stays -1, which makes the later load, page-in and add calls return at once.
	if (info.definition_handle < 0) {
		error_display(0, "Decal definition '%s' is unknown!", name.c_str());
	}
	// The lower bound is above zero because a lifetime of zero or less means that the decal never
	// ends.
	constexpr float lo = 0.0001f;
	constexpr float hi = FLT_MAX / 2.1f;
	// When an existing entry is modified, a key left out keeps its earlier value.
	if (is_new_entry ? required_string("+Radius:") : optional_string("+Radius:")) {
		info.radius = util::ParsedRandomFloatRange::parseRandomRange(lo, hi);
	}
	if (is_new_entry ? required_string("+Lifetime:") : optional_string("+Lifetime:")) {
		if (optional_string("Eternal")) {
			// The fixed value -1 makes both decalAlpha and Decal::isValid treat the decal as
			// lasting.
			info.lifetime = util::UniformFloatRange(-1.0f);
		} else {
			info.lifetime = util::ParsedRandomFloatRange::parseRandomRange(lo, hi);
		}
	}
	if (optional_string("+Use Random Rotation:")) {
		stuff_boolean(&info.random_rotation);
	}
}

void loadBitmaps(const creation_info& info)
{
	if (!Decal_system_active || !Decal_option_active || info.definition_handle < 0) {
		return;
	}
	if (info.definition_handle < static_cast<int>(DecalDefinitions.size())) {
		DecalDefinitions[static_cast<size_t>(info.definition_handle)].loadBitmaps();
	}
}

void pageInDecal(const creation_info& info)
{
	if (!Decal_system_active || !Decal_option_active || info.definition_handle < 0) {
		return;
	}
	if (info.definition_handle < static_cast<int>(DecalDefinitions.size())) {
		DecalDefinitions[static_cast<size_t>(info.definition_handle)].pageIn();
	}
}

bool decalSystemActive()
{
	return Decal_system_active && Decal_option_active && gr_is_capable(gr_capability::CAPABILITY_INSTANCED_RENDERING);
}

void addDecal(const creation_info& info, const object* host, int submodel, const vec3d& local_pos,
              const matrix& local_orient)
{
	if (!Decal_system_active || !Decal_option_active || info.definition_handle < 0 || host == nullptr) {
		return;
	}
	// Only hulls of ships can carry a decal: any other host would end the game at the next frame.
	if (host->type != OBJ_SHIP) {
		Warning(LOCATION, "Decals can only be placed on ships; the decal on object %d was refused.",
		        OBJ_INDEX(host));
		return;
	}
	// The list's elements are not const themselves, so the cast is legal; it is needed because
	// loading changes the definition.
	DecalDefinition* def = const_cast<DecalDefinition*>(definition_of(info.definition_handle));
	if (def == nullptr) {
		return;
	}
	// Loads the textures on first use if nothing has loaded them before.
	if (!def->bitmapsLoaded()) {
		def->loadBitmaps();
	}
	Decal decal;
	decal.definition_handle = info.definition_handle;
	decal.object = object_h(host);
	decal.orig_obj_type = host->type;
	decal.submodel = submodel;
	decal.creation_time = mission_seconds();
	// Lifetime and radius are drawn anew for each decal, so two made from the same info can
	// differ.
	decal.lifetime = info.lifetime.next();
	decal.position = local_pos;
	decal.orientation = local_orient;
	// A fixed size needs both width and height; if either is negative, one radius serves all three
	// axes. Depth takes the smaller side: width 4 and height 2 give a scale of (4, 2, 2).
	if (info.width < 0.0f || info.height < 0.0f) {
		const float r = info.radius.next();
		decal.scale = vm_vec_new(r, r, r);
	} else {
		decal.scale = vm_vec_new(info.width, info.height, std::min(info.width, info.height));
	}
	// A full list does not grow: the new decal overwrites the one with the earliest creation time.
	// The scan runs over the whole list because sweep does not keep it in order of age.
	if (active_decals.size() >= MAX_ACTIVE_DECALS) {
		const auto oldest = std::min_element(active_decals.begin(), active_decals.end(), [](const Decal& a, const Decal& b) {
			return a.creation_time < b.creation_time;
		});
		*oldest = std::move(decal);
		return;
	}
	active_decals.push_back(std::move(decal));
}

void addSingleFrameDecal(Decal&& decal)
{
	active_single_frame_decals.push_back(std::move(decal));
}

// Marks decals instead of erasing them, so the list keeps its size during the loop; sweep takes
// invalid decals out at the next drawing.
void invalidateForShip(const ship* shipp)
{
	for (Decal& decal : active_decals) {
		if (decal.object.objnum == shipp->objnum) {
			decal.markForDeletion();
		}
	}
}

void renderAll()
{
	if (!decalSystemActive()) {
		return;
	}
	// Sweeping comes before drawing because transform_of expects each decal's host to be a live
	// ship.
	sweep(active_decals);
	sweep(active_single_frame_decals);
	if (active_decals.empty() && active_single_frame_decals.empty()) {
		return;
	}
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderDecals);
	graphics::decal_draw_list list;
	// One time is used for the whole pass, so all decals are aged and faded against the same
	// moment.
	const float now = mission_seconds();
	for (const Decal& decal : active_decals) {
		render_decal(list, decal, now);
	}
	for (const Decal& decal : active_single_frame_decals) {
		render_decal(list, decal, now);
	}
	list.render();
	// Cleared only after the list has been rendered, so each of these decals is drawn in one pass
	// and then dropped.
	active_single_frame_decals.clear();
}

} // namespace decals
