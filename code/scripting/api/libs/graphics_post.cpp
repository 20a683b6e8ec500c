// The "Graphics" library's post-processing effects, screen flashes and single particles. Particles
// of the older kinds (PARTICLE_*) are spawned through one-particle effects made on demand.

#include "scripting/api/libs/graphics.h"

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <utility>

// Lets scripts list and set post-processing effects, flash the screen and spawn particles. Effects
// are listed by index but set by name. A particle request runs through create_particle, which gets
// an effect handle from getLegacyScriptingParticleEffect, puts it into a source together with a
// host and spawns from that source. The effect handles are cached between calls and belong to one
// particle manager, so the cache is emptied when a different manager is found.
extern bool Gr_inited;

namespace scripting {
namespace api {

namespace {

// ---- Post-processing -----------------------------------------------------------------------------

const char* const Lightshafts_name = "lightshafts";

// Counts the effects the manager holds. Lightshafts is not among them, so both callers add it
// themselves. Without a manager the count is 0, which also keeps posteffects_index from
// dereferencing a null manager.
size_t table_effect_count()
{
	return graphics::Post_processing_manager ? graphics::Post_processing_manager->getPostEffects().size() : 0;
}

int posteffects_index(lua_State* L)
{
	int n = 0;
	// Values below 1 have to be refused before the subtraction further down: 0 would give -1, and
	// as a size_t that is a huge index.
	if (!ade_get_args(L, "*i", &n) || n < 1) {
		return ade_set_error(L, "s", "");
	}
	const size_t count = table_effect_count();
	const auto i = static_cast<size_t>(n - 1);
	// Scripts count from 1. With three effects in the manager, 1 to 3 return their names, 4 makes
	// i equal to count and returns lightshafts, and 5 is an error.
	if (i < count) {
		return ade_set_args(L, "s", graphics::Post_processing_manager->getPostEffects()[i].name.c_str());
	}
	if (i == count) {
		return ade_set_args(L, "s", Lightshafts_name);
	}
	return ade_set_error(L, "s", "");
}
const ade_indexer l_Graphics_Posteffects_index(posteffects_index, *get_l_Graphics_Posteffects(), "number index",
                                               "Gets the name of the specified post-processing index", "string",
                                               "post-processing name or empty string on error");

int posteffects_len(lua_State* L)
{
	// The extra one is the lightshafts entry that posteffects_index places after the manager's
	// effects. The two have to change together, or a loop up to the length would miss an entry or
	// run into the error result.
	return ade_set_args(L, "i", static_cast<int>(table_effect_count() + 1));
}
const ade_func l_Graphics_Posteffects_len("__len", posteffects_len, *get_l_Graphics_Posteffects(), nullptr,
                                          "Gets the number of available post-processing effects", "number",
                                          "number of post-processing effects or 0 on error");

int graphics_setPostEffect(lua_State* L)
{
	const char* name = nullptr;
	int value = 0;
	vec3d rgb = vmd_zero_vector;
	// The name alone is enough; intensity and colour then stay at 0. A negative intensity is
	// refused like a bad argument.
	if (!ade_get_args(L, "s|ifff", &name, &value, &rgb.xyz.x, &rgb.xyz.y, &rgb.xyz.z) || value < 0) {
		return ade_set_args(L, "b", false);
	}
	// The loop runs over addresses so that the components are changed in place. A red of 1.5
	// becomes 1 and one of -0.2 becomes 0, and the call goes on.
	for (float* c : {&rgb.xyz.x, &rgb.xyz.y, &rgb.xyz.z}) {
		*c = std::clamp(*c, 0.0f, 1.0f);
	}
	// The hook may be unset in the current renderer. The result is true either way, so it tells
	// the script that its arguments were accepted.
	if (gr_screen.gf_post_process_set_effect) {
		gr_screen.gf_post_process_set_effect(name, value, &rgb);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_setPostEffect(
    "setPostEffect", graphics_setPostEffect, l_Graphics,
    "string name, [number value=0, number red=0.0, number green=0.0, number blue=0.0]",
    "Sets the intensity of the specified post-processing effect. Optionally sets RGB values for effects that use them "
    "(valid values are 0.0 to 1.0)",
    "boolean", "true when successful, false otherwise");

int graphics_resetPostEffects(lua_State* L)
{
	gr_post_process_set_defaults();
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_resetPostEffects("resetPostEffects", graphics_resetPostEffects, l_Graphics, nullptr,
                                           "Resets all post-processing effects to their default values", "boolean",
                                           "true if successful, false otherwise");

// ---- Screen flashes -------------------------------------------------------------------------------

// Red, green, blue and (with_alpha) alpha from either numbers or one colour; false when neither
// reads.
bool read_flash(lua_State* L, bool with_alpha, int rgba[4])
{
	// The first argument chooses the form. lua_isnumber also accepts a string that converts to a
	// number. In this form every channel is required: three numbers, or four with alpha.
	if (lua_isnumber(L, 1)) {
		return with_alpha ? ade_get_args(L, "iiii", &rgba[0], &rgba[1], &rgba[2], &rgba[3]) > 0
		                  : ade_get_args(L, "iii", &rgba[0], &rgba[1], &rgba[2]) > 0;
	}
	color c;
	if (!ade_get_args(L, "o", l_Color.Get(&c))) {
		return false;
	}
	// The alpha is copied even when with_alpha is false. graphics_flashScreen simply does not use
	// the fourth value.
	rgba[0] = c.red;
	rgba[1] = c.green;
	rgba[2] = c.blue;
	rgba[3] = c.alpha;
	return true;
}

int graphics_flashScreen(lua_State* L)
{
	int rgba[4] = {0, 0, 0, 0};
	// The order matters little to the script: graphics that are not up and arguments that do not
	// read both end the call quietly, with no value returned.
	if (!Gr_inited || !read_flash(L, false, rgba)) {
		return 0;
	}
	gr_flash(rgba[0], rgba[1], rgba[2]);
	return 0;
}
const ade_func l_Graphics_flashScreen(
    "flashScreen", graphics_flashScreen, l_Graphics,
    "number|color /* red value or color object */, number Green, number Blue",
    "Flashes the screen by adding the given color (0-255 per channel) to every pixel. Bright parts of the scene can "
    "clip to white; see flashScreenAlpha for a blended flash.",
    nullptr, nullptr);

int graphics_flashScreenAlpha(lua_State* L)
{
	int rgba[4] = {0, 0, 0, 0};
	if (!Gr_inited || !read_flash(L, true, rgba)) {
		return 0;
	}
	// The alpha is the fourth number or, in the colour form, the one stored in the colour object.
	gr_flash_alpha(rgba[0], rgba[1], rgba[2], rgba[3]);
	return 0;
}
const ade_func l_Graphics_flashScreenAlpha(
    "flashScreenAlpha", graphics_flashScreenAlpha, l_Graphics,
    "number|color /* red value or color object */, number Green, number Blue, number Alpha",
    "Flashes the screen by blending every pixel toward the given color by Alpha (0-255), so bright parts of the scene "
    "keep their detail instead of clipping as with flashScreen. When a color object is passed, its alpha is used.",
    nullptr, nullptr);

// ---- Particles -----------------------------------------------------------------------------------

// Kept for the life of the process: every distinct bitmap and reverse pair a script used.
std::map<std::pair<int, bool>, ParticleEffectHandle> custom_texture_effects;

// Builds an effect for one bitmap and one direction and registers it with the particle manager.
// The direction is part of the effect, which is why the caches keep forward and reversed handles
// apart. Each call adds another effect, so callers go through getLegacyScriptingParticleEffect,
// which calls it when no handle is cached.
ParticleEffectHandle make_legacy_effect(int bitmap, bool reverse)
{
	using E = particle::ParticleEffect;
	// The arguments go by position, with runs of booleans and floats next to each other, so a
	// swapped pair would still compile. reverse and bitmap are the two that vary between calls.
	E effect("", ::util::UniformFloatRange(1.0f), E::Duration::ONETIME, ::util::UniformFloatRange(0.0f),
	         ::util::UniformFloatRange(-1.0f), E::ShapeDirection::ALIGNED, ::util::UniformFloatRange(1.0f), false,
	         nullptr, ::util::UniformFloatRange(1.0f), E::VelocityScaling::NONE, std::nullopt, std::nullopt, nullptr,
	         ParticleEffectHandle::invalid(), 1.0f, false, -1.0f, false, reverse, false, false, false, std::nullopt,
	         std::nullopt, ::util::UniformFloatRange(1.0f), ::util::UniformFloatRange(1.0f), bitmap);
	// Lifetime and radius are the script's numbers, and the particle stays with its host.
	effect.m_parentLifetime = true;
	effect.m_parentScale = true;
	effect.m_parent_local = true;
	// The effect is moved into the manager, so its fields have to be set above this line.
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// Returns the effect for a bitmap and direction, making it on first use. The three built-in
// animations have fixed slots, and other bitmaps go into custom_texture_effects.
ParticleEffectHandle getLegacyScriptingParticleEffect(int bitmap, bool reverse)
{
	struct builtin {
		// A reference and not a copy: the table is set up once, on the first call, while the ids
		// it points at are read afresh at every comparison.
		const int& bitmap;
		ParticleEffectHandle forward;
		ParticleEffectHandle reversed;
	};
	static builtin builtins[] = {{particle::Anim_bitmap_id_fire, {}, {}},
	                             {particle::Anim_bitmap_id_smoke, {}, {}},
	                             {particle::Anim_bitmap_id_smoke2, {}, {}}};
	// The handles index the manager that made them; a new manager holds none of them.
	static const particle::ParticleManager* made_by = nullptr;
	// This has to run before the lookups below, or they could return a handle from the earlier
	// manager. It is also taken on the first call, when made_by is still null. It is the one place
	// where custom_texture_effects is emptied.
	if (made_by != particle::ParticleManager::get()) {
		made_by = particle::ParticleManager::get();
		custom_texture_effects.clear();
		for (auto& b : builtins) {
			b.forward = b.reversed = ParticleEffectHandle();
		}
	}
	for (auto& b : builtins) {
		// The first test keeps unset ids out: a negative argument does not match a built-in id
		// that is negative as well.
		if (bitmap >= 0 && b.bitmap == bitmap) {
			// h refers to the slot itself, so the assignment below fills the cache for later
			// calls.
			ParticleEffectHandle& h = reverse ? b.reversed : b.forward;
			if (!h.isValid()) {
				h = make_legacy_effect(bitmap, reverse);
			}
			return h;
		}
	}
	// The subscript adds an empty handle for a new pair, and the test below then fills it in
	// place. A bitmap used in both directions takes up two entries.
	auto& h = custom_texture_effects[{bitmap, reverse}];
	if (!h.isValid()) {
		h = make_legacy_effect(bitmap, reverse);
	}
	return h;
}

// Reads the arguments, chooses the effect and spawns one particle; the persistent one is returned.
// False or nothing (by persistence) on every failure.
int create_particle(lua_State* L, bool persistent)
{
	// Returning 0 pushes no value, so a failed persistent call gives the script nil, while the
	// other kind gives false.
	const auto failure = [&]() { return persistent ? 0 : ade_set_args(L, "b", false); };
	// Checked before anything else because the effect lookup and the spawn both go through the
	// particle manager.
	if (Is_standalone || !particle::ParticleManager::initialized()) {
		return failure();
	}
	vec3d pos = vmd_zero_vector;
	vec3d vel = vmd_zero_vector;
	float lifetime = 0.0f;
	float radius = 0.0f;
	// The documented default kind: a call without one is refused as a debug particle.
	enum_h type(LE_PARTICLE_DEBUG);
	float tracer_length = -1.0f;
	bool reverse = false;
	texture_h* texture = nullptr;
	object_h* attached = nullptr;
	// The texture is optional as far as parsing goes. PARTICLE_BITMAP does need one, and the
	// switch checks for it.
	if (!ade_get_args(L, "ooff|ofboo", l_Vector.Get(&pos), l_Vector.Get(&vel), &lifetime, &radius,
	                  l_Enum.Get(&type), &tracer_length, &reverse, l_Texture.GetPtr(&texture),
	                  l_Object.GetPtr(&attached))) {
		return failure();
	}

	ParticleEffectHandle effect;
	// The supported kinds all come down to a bitmap id. The fire and smoke kinds take theirs from
	// the particle module and ignore a texture argument.
	switch (type.index) {
	case LE_PARTICLE_DEBUG:
		os::dialogs::LuaError(L, "Debug particles are deprecated as of VNO 25.0.0!");
		return failure();
	case LE_PARTICLE_BITMAP:
		if (texture == nullptr || !texture->isValid()) {
			os::dialogs::LuaError(L, "Invalid texture specified for createParticle()!");
			return failure();
		}
		effect = getLegacyScriptingParticleEffect(texture->handle, reverse);
		break;
	case LE_PARTICLE_FIRE:
		effect = getLegacyScriptingParticleEffect(particle::Anim_bitmap_id_fire, reverse);
		break;
	case LE_PARTICLE_SMOKE:
		effect = getLegacyScriptingParticleEffect(particle::Anim_bitmap_id_smoke, reverse);
		break;
	case LE_PARTICLE_SMOKE2:
		effect = getLegacyScriptingParticleEffect(particle::Anim_bitmap_id_smoke2, reverse);
		break;
	default:
		os::dialogs::LuaError(L, "Invalid particle enum for createParticle(). Can only support PARTICLE_* enums!");
		return failure();
	}
	// Stops an unusable handle here, before getEffect is asked to look it up.
	if (!effect.isValid()) {
		return failure();
	}

	std::unique_ptr<EffectHost> host;
	// The host decides what the position means: an offset from the object if a valid one is
	// attached, otherwise a point of its own with no rotation and no velocity. An attached object
	// that is no longer valid counts as none.
	if (attached != nullptr && attached->isValid()) {
		host = std::make_unique<EffectHostObject>(attached->objp(), pos);
	} else {
		host = std::make_unique<EffectHostVector>(pos, vmd_identity_matrix, vmd_zero_vector);
	}
	// Has to be taken before host is moved into the source, because the pointer is null after
	// that.
	const effects::EffectAttachment attachment = host->getParentAttachment();
	particle::ParticleSource source;
	source.setEffect(effect);
	source.setHost(std::move(host));
	source.setTriggerRadius(radius);
	source.setTriggerVelocity(lifetime);

	// A handle leads to a list of effects. make_legacy_effect adds a single one, so the front
	// element is the one wanted.
	const auto& first = particle::ParticleManager::get()->getEffect(effect).front();
	// Velocity, lifetime and radius are passed with each spawn and not stored in the effect. That
	// is what lets one cached effect serve particles of different sizes and lifetimes.
	if (!persistent) {
		first.processSource(0.0f, source, 0, vel, attachment, lifetime, radius, 1.0f);
		return ade_set_args(L, "b", false);
	}
	// Culling at creation may leave nothing to hand out.
	const auto spawned = first.processSourcePersistent(0.0f, source, 0, vel, attachment, lifetime, radius, 1.0f);
	// empty comes first because front must not be called on an empty list.
	if (spawned.empty() || spawned.front().expired()) {
		return 0;
	}
	return ade_set_args(L, "o", l_Particle.Set(particle_h(spawned.front())));
}

int graphics_createPersistentParticle(lua_State* L)
{
	return create_particle(L, true);
}
int graphics_createParticle(lua_State* L)
{
	return create_particle(L, false);
}

// Shared by both registrations. The order here has to match the format string in create_particle,
// which parses the arguments for both.
const char* const Particle_args =
    "vector Position, vector Velocity, number Lifetime, number Radius, [enumeration Type=PARTICLE_DEBUG, number "
    "TracerLength=-1, boolean Reverse=false, texture Texture=Nil, object AttachedObject=Nil]";

const ade_func l_Graphics_createPersistentParticle(
    "createPersistentParticle", graphics_createPersistentParticle, l_Graphics, Particle_args,
    "Creates a persistent particle. Persistent variables are handled specially by the engine so that this function can "
    "return a handle to the caller. Only use this if you absolutely need it. Use createParticle if the returned handle "
    "is not required. Use PARTICLE_* enumerations for type.Reverse reverse animation, if one is specifiedAttached "
    "object specifies object that Position will be (and always be) relative to.",
    "particle", "Handle to the created particle");

const ade_func l_Graphics_createParticle(
    "createParticle", graphics_createParticle, l_Graphics, Particle_args,
    "Creates a non-persistent particle. Use PARTICLE_* enumerations for type.Reverse reverse animation, if one is "
    "specifiedAttached object specifies object that Position will be (and always be) relative to.",
    "boolean", "true if particle was created, false otherwise");

int graphics_killAllParticles(lua_State*)
{
	// custom_texture_effects is left alone here: it holds effects, not live particles.
	particle::kill_all();
	return 0;
}
const ade_func l_Graphics_killAllParticles("killAllParticles", graphics_killAllParticles, l_Graphics, nullptr,
                                           "Clears all particles from a mission", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
