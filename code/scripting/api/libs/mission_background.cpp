// The Mission library's view of the space around the mission: the nebula and its fog, the
// background's suns and bitmaps, and the skybox.

#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/libs/mission.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "starfield/starfield.h"

#include <algorithm>
#include <cstring>

namespace scripting {
namespace api {

namespace {

// Exposes the space around the mission to Lua scripts by reading and writing the engine's globals
// directly, with no copy kept here. Each C function is followed by a static registration object
// that binds it to the Mission library or to one of its two sub-libraries. Functions registered as
// virtual variables serve reads and assignments alike: they store a value only when the call is an
// assignment, then return what is in force, so a script sees a clamped value at once. Background
// elements go through two shared helpers, one turning 1-based script positions into handles and
// one adding suns and bitmaps.
int mission_isNebula(lua_State* L)
{
	return ade_set_args(L, "b", The_mission.flags[Mission::Mission_Flags::Fullneb]);
}
const ade_func l_Mission_isNebula("isNebula", mission_isNebula, l_Mission, nullptr,
                                  "Get whether or not the current mission being played in set in a nebula",
                                  "boolean", "true if in nebula, false otherwise");

int mission_hasVolumetricNebula(lua_State* L)
{
	// Tests the volumetrics pointer and not the Fullneb flag that isNebula reads, so the two
	// answers come from separate data.
	return ade_set_args(L, "b", The_mission.volumetrics != nullptr);
}
const ade_func l_Mission_hasVolumetricNebula("hasVolumetricNebula", mission_hasVolumetricNebula, l_Mission, nullptr,
                                             "Get whether or not the current mission being played contains a "
                                             "volumetric nebula",
                                             "boolean", "true if has a volumetric nebula, false otherwise");

int mission_VolumetricNebula(lua_State* L)
{
	// The handle is not given the nebula pointer, so the test for an absent nebula is made here,
	// before the valid handle is built. A default-built handle stands for none.
	if (The_mission.volumetrics == nullptr) {
		return ade_set_error(L, "o", l_Volumetric.Set(volumetric_h()));
	}
	return ade_set_args(L, "o", l_Volumetric.Set(volumetric_h(1)));
}
const ade_virtvar l_Mission_VolumetricNebula("VolumetricNebula", mission_VolumetricNebula, l_Mission, nullptr,
                                             "Retrieves a handle to the volumetric nebula of the mission",
                                             "volumetric_nebula",
                                             "The volumetric nebula handle or an invalid handle if there is none");

// Fog values take a new value only when assigned; the value in force is returned.
bool assigned_number(lua_State* L, float* out)
{
	// The assignment test comes first, so a plain read never looks for a value. The star skips the
	// first argument, which is the library itself, and f reads the number. When this returns
	// false, the caller must leave its global alone, because out then need not hold anything the
	// script supplied.
	return class_member_assigning(L) && ade_get_args(L, "*f", out);
}

int mission_NebulaSensorRange(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// Stored as given, without the limits that the clip distances and the visibility below
		// apply.
		Neb2_awacs = value;
	}
	return ade_set_args(L, "f", Neb2_awacs);
}
const ade_virtvar l_Mission_NebulaSensorRange(
    "NebulaSensorRange", mission_NebulaSensorRange, l_Mission, "number",
    "Gets or sets the Neb2_awacs variable.  This is multiplied by a species-specific factor to get the \"scan "
    "range\".  Within the scan range, a ship is at least partially targetable (fuzzy blip); within half the scan "
    "range, a ship is fully targetable.  Beyond the scan range, a ship is not targetable.",
    "number", "the Neb2_awacs variable");

int mission_NebulaNearMult(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// The multiplier is only another view of near_distance, in units of ten metres. Assigning
		// 5 stores 50, and the return divides by ten to give 5 again, so both factors must stay
		// the same. The field is shared with NebulaNearDistance: setting that to 120 makes this
		// one read 12.
		Neb2_fog.near_distance = value * 10.0f;
	}
	return ade_set_args(L, "f", Neb2_fog.near_distance / 10.0f);
}
const ade_virtvar l_Mission_NebulaNearMult("NebulaNearMult", mission_NebulaNearMult, l_Mission, "number",
                                           "Gets or sets the multiplier of the near plane of the nebula fog",
                                           "number", "the near multiplier", gameversion::version(26, 0, 0, 0),
                                           "Deprecated in favor of NebulaNearDistance.");

int mission_NebulaFarMult(lua_State* L)
{
	float value = 0.0f;
	// An assigned number is read into the local and dropped, so a script that still sets this runs
	// on without changing Neb2_fog.
	assigned_number(L, &value);
	return ade_set_args(L, "f", 1.0f);
}
const ade_virtvar l_Mission_NebulaFarMult("NebulaFarMult", mission_NebulaFarMult, l_Mission, "number",
                                          "Always 1; assignments are ignored", "number", "1",
                                          gameversion::version(26, 0, 0, 0), "Deprecated. Had no effect.");

int mission_NebulaNearDistance(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// This is the raw field that NebulaNearMult scales by ten. A write here also changes what
		// that variable returns.
		Neb2_fog.near_distance = value;
	}
	return ade_set_args(L, "f", Neb2_fog.near_distance);
}
const ade_virtvar l_Mission_NebulaNearDistance("NebulaNearDistance", mission_NebulaNearDistance, l_Mission, "number",
                                               "Gets or sets the distance of the near plane of the nebula fog",
                                               "number", "the near distance in meters");

int mission_NebulaClipDistance(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// A negative distance becomes 0: assigning -50 stores 0, and the return below hands 0 back
		// to the script.
		Neb2_fog.clip_distance = std::max(0.0f, value);
	}
	return ade_set_args(L, "f", Neb2_fog.clip_distance);
}
const ade_virtvar l_Mission_NebulaClipDistance("NebulaClipDistance", mission_NebulaClipDistance, l_Mission, "number",
                                               "Gets or sets the distance beyond which the nebula fog does not get "
                                               "thicker",
                                               "number", "the clip distance in meters");

int mission_NebulaSkyboxClipDistance(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// Has the same floor at 0 as the clip distance but a field of its own. Neither setter
		// compares its value with the other, so a script may set the two in either order.
		Neb2_fog.skybox_clip_distance = std::max(0.0f, value);
	}
	return ade_set_args(L, "f", Neb2_fog.skybox_clip_distance);
}
const ade_virtvar l_Mission_NebulaSkyboxClipDistance("NebulaSkyboxClipDistance", mission_NebulaSkyboxClipDistance,
                                                     l_Mission, "number",
                                                     "Gets or sets the distance at which the skybox counts as seen "
                                                     "through the nebula fog",
                                                     "number", "the skybox clip distance in meters");

int mission_NebulaVisibility(lua_State* L)
{
	float value = 0.0f;
	if (assigned_number(L, &value)) {
		// Limited to a fraction from 0 to 1, so 1.7 is stored as 1 and -0.2 as 0.
		Neb2_fog.visibility_1000m = std::clamp(value, 0.0f, 1.0f);
	}
	return ade_set_args(L, "f", Neb2_fog.visibility_1000m);
}
const ade_virtvar l_Mission_NebulaVisibility("NebulaVisibility", mission_NebulaVisibility, l_Mission, "number",
                                             "Gets or sets the visibility of the nebula at 1000m nebula depth. 0 is "
                                             "fully opaque, 1 is fully transparent.",
                                             "number", "the visibility at 1000 m");

int mission_isSubspace(lua_State* L)
{
	return ade_set_args(L, "b", The_mission.flags[Mission::Mission_Flags::Subspace]);
}
const ade_func l_Mission_isSubspace("isSubspace", mission_isSubspace, l_Mission, nullptr,
                                    "Get whether or not the current mission being played is set in subspace",
                                    "boolean", "true if in subspace, false otherwise");

// ---- Background suns and bitmaps ------------------------------------------------------------------

const ade_lib l_Mission_BackgroundSuns("BackgroundSuns", &l_Mission, nullptr, "Suns in the current background");
// Must stand above the indexer and the length entry that take it as their parent: static objects
// of one unit are constructed in the order of their declaration. The same holds for the suns
// library above.
const ade_lib l_Mission_BackgroundBitmaps("BackgroundBitmaps", &l_Mission, nullptr,
                                          "Bitmaps in the current background");

// Turns a 1-based script position into a handle that holds the kind of element and its 0-based
// index. The kind has to travel with the index because suns and bitmaps are numbered separately:
// position 1 of either collection gives index 0.
int background_element_at(lua_State* L, BackgroundType type)
{
	int index = 0;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", l_BackgroundElement.Set(background_el_h()));
	}
	// The upper bound is inclusive because 1 is subtracted only afterwards. With three suns,
	// position 3 passes and becomes index 2, while 0 and 4 give an invalid handle.
	if (index < 1 || index > stars_get_num_entries(type == BackgroundType::Sun, false)) {
		return ade_set_error(L, "o", l_BackgroundElement.Set(background_el_h()));
	}
	return ade_set_args(L, "o", l_BackgroundElement.Set(background_el_h(type, index - 1)));
}

int backgroundsuns_index(lua_State* L)
{
	return background_element_at(L, BackgroundType::Sun);
}
const ade_indexer l_Mission_BackgroundSuns_index(backgroundsuns_index, l_Mission_BackgroundSuns, {"number Index"},
                                                 "Background sun at that position", "background_element",
                                                 "Specified background element, or invalid handle if invalid index");

int backgroundsuns_len(lua_State* L)
{
	// True selects the suns. The second argument is the same false that background_element_at
	// passes, so the length agrees with the range of positions the indexer accepts.
	return ade_set_args(L, "i", stars_get_num_entries(true, false));
}
const ade_func l_Mission_BackgroundSuns_len("__len", backgroundsuns_len, l_Mission_BackgroundSuns, nullptr,
                                            "The number of background suns", "number",
                                            "The number of background suns");

int backgroundbitmaps_index(lua_State* L)
{
	return background_element_at(L, BackgroundType::Bitmap);
}
const ade_indexer l_Mission_BackgroundBitmaps_index(backgroundbitmaps_index, l_Mission_BackgroundBitmaps,
                                                    {"number Index"}, "Background bitmap at that position",
                                                    "background_element",
                                                    "Specified background element, or invalid handle if invalid "
                                                    "index");

int backgroundbitmaps_len(lua_State* L)
{
	// False selects the bitmaps. As with the suns, both arguments must match those of the range
	// check in background_element_at.
	return ade_set_args(L, "i", stars_get_num_entries(false, false));
}
const ade_func l_Mission_BackgroundBitmaps_len("__len", backgroundbitmaps_len, l_Mission_BackgroundBitmaps, nullptr,
                                               "The number of background bitmaps", "number",
                                               "The number of background bitmaps");

// Adds a background bitmap or sun; old_angles takes the angles in the earlier, transposed sense.
int add_background_element(lua_State* L, bool sun, bool old_angles)
{
	// Four script functions share this path. Every early return comes before the add call, so a
	// refused call adds nothing to the background and hands back an invalid handle.
	const char* name = nullptr;
	matrix_h* orient = nullptr;
	// The optional arguments are written straight into this entry, so one that the script omits
	// keeps the value the entry was built with.
	starfield_list_entry entry;
	bool read = false;
	if (sun) {
		// Only the name is required; what follows the bar is optional. Suns have no divisions to
		// read, so their format ends after the two scales, while the bitmap format goes on with
		// two integers.
		read = ade_get_args(L, "s|off", &name, l_Matrix.GetPtr(&orient), &entry.scale_x, &entry.scale_y);
	} else {
		read = ade_get_args(L, "s|offii", &name, l_Matrix.GetPtr(&orient), &entry.scale_x, &entry.scale_y,
		                    &entry.div_x, &entry.div_y);
	}
	if (!read) {
		return ade_set_error(L, "o", l_BackgroundElement.Set(background_el_h()));
	}
	// The entry's name field is fixed; a cut name would show another bitmap.
	if (strlen(name) >= sizeof(entry.filename)) {
		// The limit reported is one less than the size of the field, because the terminating zero
		// needs a place too. A field of 32 bytes, for example, would admit 31 characters.
		os::dialogs::LuaError(L, "Background bitmap name '%s' is too long; the maximum is %zu characters.", name,
		                      sizeof(entry.filename) - 1);
		return ade_set_error(L, "o", l_BackgroundElement.Set(background_el_h()));
	}
	// strcpy has no limit of its own and relies on the length test above, which must therefore
	// stay ahead of it.
	strcpy(entry.filename, name);
	// Suns and bitmaps have separate lookups, so a name known as one kind need not be found as the
	// other. A negative result means not found, and testing it before the add lets the error
	// message name the bitmap.
	if ((sun ? stars_find_sun(name) : stars_find_bitmap(name)) < 0) {
		os::dialogs::LuaError(L, "Background bitmap %s not found!", name);
		return ade_set_error(L, "o", l_BackgroundElement.Set(background_el_h()));
	}
	// An omitted orientation leaves orient null, and the angles already in the entry are then
	// kept.
	if (orient != nullptr) {
		entry.ang = *orient->GetAngles();
	}
	// The correction changes the angles in place, so it has to run after they are copied from the
	// orientation and before the entry is added. Suns and bitmaps each have their own correction.
	if (old_angles) {
		if (sun) {
			stars_correct_background_sun_angles(&entry.ang);
		} else {
			stars_correct_background_bitmap_angles(&entry.ang);
		}
	}
	// Scales are pulled into the range 0.1 to 18 instead of being refused: 25 becomes 18, and 0 or
	// a negative scale becomes 0.1, so an element cannot end up without a size.
	entry.scale_x = std::max(0.1f, std::min(entry.scale_x, 18.0f));
	entry.scale_y = std::max(0.1f, std::min(entry.scale_y, 18.0f));
	if (sun) {
		// The sun format reads no divisions, so both are set here whatever the entry held before.
		entry.div_x = 1;
		entry.div_y = 1;
	} else {
		// Divisions are limited to 1 to 5, so 0 becomes 1 and 9 becomes 5.
		entry.div_x = std::max(1, std::min(entry.div_x, 5));
		entry.div_y = std::max(1, std::min(entry.div_y, 5));
	}
	// Both add functions return a slot number, or a negative one on failure. The slot goes into
	// the handle unchanged, since it is already 0-based, the form background_element_at reaches by
	// subtracting 1.
	const int slot = sun ? stars_add_sun_entry(&entry) : stars_add_bitmap_entry(&entry);
	const BackgroundType type = sun ? BackgroundType::Sun : BackgroundType::Bitmap;
	return ade_set_args(L, "o", l_BackgroundElement.Set(slot < 0 ? background_el_h() : background_el_h(type, slot)));
}

// Argument text for the script documentation, shared by the older and the New function. It is only
// text: when the format string in add_background_element changes, this has to be changed by hand
// to match.
#define VT2_BITMAP_ARGS                                                                                                \
	"string name, orientation orientation = identity, number scaleX = 1.0, number scale_y = 1.0, number div_x = 1.0, " \
	"number div_y = 1.0"
// Has no division arguments, in step with the shorter format that add_background_element uses for
// suns.
#define VT2_SUN_ARGS "string name, orientation orientation = identity, number scaleX = 1.0, number scale_y = 1.0"

// The false selects a bitmap, and the true has the angles corrected before the entry is added.
int mission_addBackgroundBitmap(lua_State* L)
{
	return add_background_element(L, false, true);
}
const ade_func l_Mission_addBackgroundBitmap(
    "addBackgroundBitmap", mission_addBackgroundBitmap, l_Mission, VT2_BITMAP_ARGS,
    "Adds a background bitmap to the mission with the specified parameters, treating the angles as incorrectly "
    "calculated by earlier versions.",
    "background_element", "A handle to the background element, or invalid handle if the function failed.",
    gameversion::version(22, 2, 0, 0),
    "addBackgroundBitmap uses the old incorrectly-calculated angle math; use addBackgroundBitmapNew instead");

// Differs from addBackgroundBitmap only in the last argument: the angles are taken from the
// orientation without correction.
int mission_addBackgroundBitmapNew(lua_State* L)
{
	return add_background_element(L, false, false);
}
const ade_func l_Mission_addBackgroundBitmapNew("addBackgroundBitmapNew", mission_addBackgroundBitmapNew, l_Mission,
                                                VT2_BITMAP_ARGS,
                                                "Adds a background bitmap to the mission with the specified "
                                                "parameters.",
                                                "background_element",
                                                "A handle to the background element, or invalid handle if the "
                                                "function failed.");

// Takes the sun branch throughout, including the sun's own angle correction.
int mission_addSunBitmap(lua_State* L)
{
	return add_background_element(L, true, true);
}
const ade_func l_Mission_addSunBitmap("addSunBitmap", mission_addSunBitmap, l_Mission, VT2_SUN_ARGS,
                                      "Adds a sun bitmap to the mission with the specified parameters, treating the "
                                      "angles as incorrectly calculated by earlier versions.",
                                      "background_element",
                                      "A handle to the background element, or invalid handle if the function "
                                      "failed.",
                                      gameversion::version(22, 2, 0, 0),
                                      "addSunBitmap uses the old incorrectly-calculated angle math; use "
                                      "addSunBitmapNew instead");

// The sun counterpart of addBackgroundBitmapNew: the angles go in as the orientation gives them.
int mission_addSunBitmapNew(lua_State* L)
{
	return add_background_element(L, true, false);
}
const ade_func l_Mission_addSunBitmapNew("addSunBitmapNew", mission_addSunBitmapNew, l_Mission, VT2_SUN_ARGS,
                                         "Adds a sun bitmap to the mission with the specified parameters.",
                                         "background_element",
                                         "A handle to the background element, or invalid handle if the function "
                                         "failed.");

int mission_removeBackgroundElement(lua_State* L)
{
	background_el_h* el = nullptr;
	// The tests run in this order because isValid needs a handle to be called on. A bad handle is
	// answered with a plain false and not with a script error, so scripts can check the result.
	if (!ade_get_args(L, "o", l_BackgroundElement.GetPtr(&el)) || el == nullptr || !el->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// The kind must be passed along with the id, because the id alone is ambiguous: a sun and a
	// bitmap can both have id 0.
	stars_mark_instance_unused(el->id, el->type == BackgroundType::Sun);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_removeBackgroundElement("removeBackgroundElement", mission_removeBackgroundElement,
                                                 l_Mission, "background_element el",
                                                 "Removes the background element specified by the handle. The "
                                                 "handle must have been returned by either addBackgroundBitmap or "
                                                 "addBackgroundSun. This handle will be invalidated by this "
                                                 "function.",
                                                 "boolean", "true if successful");

// ---- Skybox -----------------------------------------------------------------------------------------

int mission_SkyboxOrientation(lua_State* L)
{
	matrix_h* orient = nullptr;
	// The value after the bar is optional, so an assignment that supplies no orientation leaves
	// orient null and the skybox keeps the one it has.
	if (class_member_assigning(L) && ade_get_args(L, "*|o", l_Matrix.GetPtr(&orient)) && orient != nullptr) {
		// Copies the matrix itself, so later changes to the script's orientation object do not
		// turn the skybox.
		Nmodel_orient = *orient->GetMatrix();
	}
	return ade_set_args(L, "o", l_Matrix.Set(matrix_h(&Nmodel_orient)));
}
const ade_virtvar l_Mission_SkyboxOrientation("SkyboxOrientation", mission_SkyboxOrientation, l_Mission,
                                              "orientation", "Sets or returns the current skybox orientation",
                                              "orientation", "the orientation");

int mission_SkyboxAlpha(lua_State* L)
{
	float alpha = 1.0f;
	if (class_member_assigning(L) && ade_get_args(L, "*|f", &alpha)) {
		// Limited to 0 to 1, so 1.5 is stored as 1. The Skybox variable below passes this same
		// global on when it changes the model, so an alpha set here carries over to the new
		// skybox.
		Nmodel_alpha = std::clamp(alpha, 0.0f, 1.0f);
	}
	return ade_set_args(L, "f", Nmodel_alpha);
}
const ade_virtvar l_Mission_SkyboxAlpha("SkyboxAlpha", mission_SkyboxAlpha, l_Mission, "number",
                                        "Sets or returns the current skybox alpha", "number", "the alpha");

int mission_Skybox(lua_State* L)
{
	model_h* mdl = nullptr;
	// Runs for reads as well as assignments. The model is optional, so a plain read passes this
	// test with mdl still null.
	if (!ade_get_args(L, "*|o", l_Model.GetPtr(&mdl))) {
		return ade_set_error(L, "o", l_Model.Set(model_h()));
	}
	// A missing or invalid model is ignored and the current skybox stays, so assigning an invalid
	// handle does not remove it.
	if (class_member_assigning(L) && mdl != nullptr && mdl->isValid()) {
		// The current flags and alpha are handed back in, so that a script changing the model does
		// not reset them.
		stars_set_background_model(mdl->model_num, -1, Nmodel_flags, Nmodel_alpha);
	}
	// Built from the global and not from mdl, so after an ignored assignment the script gets the
	// model that is still in use.
	return ade_set_args(L, "o", l_Model.Set(model_h(Nmodel_num)));
}
const ade_virtvar l_Mission_Skybox("Skybox", mission_Skybox, l_Mission, "model", "Sets or returns the current skybox model",
                                   "model", "the skybox model");

// Registered as a function and not as a virtual variable, so scripts can fetch the instance but
// not assign it. The model is changed through Skybox.
int mission_getSkyboxInstance(lua_State* L)
{
	return ade_set_args(L, "o", l_ModelInstance.Set(modelinstance_h(Nmodel_instance_num)));
}
const ade_func l_Mission_getSkyboxInstance("getSkyboxInstance", mission_getSkyboxInstance, l_Mission, nullptr,
                                           "Returns the current skybox model instance", "model_instance",
                                           "the skybox model instance");

} // namespace

} // namespace api
} // namespace scripting
