// The "volumetric_nebula" script type. Writes go through the nebula's run-time parameter entry,
// which clamps and stores them; the volume built at mission start is not rebuilt.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/volumetric.h"

#include "mission/missionparse.h"
#include "nebula/volumetrics.h"
#include "network/cvnet_types.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"

#include <lua.hpp>

#include <algorithm>
#include <new>
#include <optional>

namespace scripting {
namespace api {

// Exposes the mission's volumetric nebula to scripts through a handle that stores just a number.
// Since no pointer is kept, each use resolves the number again through get(), which gives null for
// a number other than 1 or a mission without a nebula. A property handler stops on that null. A
// writable one puts the assigned value into an otherwise empty runtime_params, passes it to
// apply(), and then reads the nebula again, so the script gets back what was stored rather than
// what it sent. The two network functions must keep the same 4-byte layout and move their
// positions by the same amount.
bool volumetric_h::isValid() const
{
	return index == 1 && The_mission.volumetrics != nullptr;
}

// The pointer is looked up on each call and belongs to The_mission, so callers use it at once and
// do not store it.
volumetric_nebula* volumetric_h::get() const
{
	return isValid() ? The_mission.volumetrics.get() : nullptr;
}

void volumetric_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                          int& packet_size)
{
	value.pushValue(L);
	const auto* h = static_cast<const volumetric_h*>(lua_touserdata(L, -1));
	// Popping before the test leaves the Lua stack balanced on the throwing path as well.
	lua_pop(L, 1);
	// Many handles in one call must not write past the buffer.
	if (h == nullptr || packet_size < 0 || packet_size + 4 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	// Going through an unsigned type makes the shifts well defined for negative numbers: an index
	// of 1 is sent as bytes 1, 0, 0, 0, and the invalid index -1 as four bytes of 255.
	const auto u = static_cast<uint32_t>(h->index);
	for (int i = 0; i < 4; ++i) {
		data[packet_size + i] = static_cast<ubyte>(u >> (8 * i));
	}
	packet_size += 4;
}

void volumetric_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// This must come before the loop, which reads four bytes at offset without a test of its own.
	net_require(offset, 4);
	uint32_t u = 0;
	for (int i = 0; i < 4; ++i) {
		// Each byte is widened to 32 bits before the shift. Bytes 1, 0, 0, 0 rebuild 1, and four
		// bytes of 255 rebuild -1 after the cast below.
		u |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
	}
	offset += 4;
	// data_ptr is raw storage for the value, so the handle is constructed in place, not assigned.
	// The received number is not checked here; isValid() rejects any value but 1 when the handle
	// is used.
	new (data_ptr) volumetric_h(static_cast<int>(u));
}

namespace {

const ade_obj<volumetric_h>& vol_type()
{
	return *get_l_Volumetric();
}

// One optional slot per run-time parameter the script may set; the others stay absent.
struct runtime_params {
	std::optional<vec3d> position;
	std::optional<int> steps;
	std::optional<int> sun_steps;
	std::optional<float> opacity_distance;
	std::optional<float> alpha_lim;
	std::optional<float> emissive_spread;
	std::optional<float> emissive_intensity;
	std::optional<float> emissive_falloff;
	std::optional<float> henyey_greenstein;
	std::optional<float> sun_falloff;
	std::optional<float> noise_scale_base;
	std::optional<float> noise_scale_sub;
	std::optional<float> noise_intensity;
	// Colors are held as separate channels, each a fraction of full intensity. vol_color fills the
	// three of one color together, so a write to one color leaves the other absent.
	std::optional<float> main_r, main_g, main_b;
	std::optional<float> noise_r, noise_g, noise_b;
};

// Forwards the slots by position, so their order must match the parameter list of
// set_runtime_params; neighbours of the same type could be swapped without a compile error. The
// fixed std::nullopt is a parameter that no script property here sets.
void apply(volumetric_nebula& neb, const runtime_params& p)
{
	neb.set_runtime_params(p.position, p.steps, p.sun_steps, p.opacity_distance, p.alpha_lim, p.emissive_spread,
	                       p.emissive_intensity, p.emissive_falloff, p.henyey_greenstein, p.sun_falloff, std::nullopt,
	                       p.noise_scale_base, p.noise_scale_sub, p.noise_intensity, p.main_r, p.main_g, p.main_b,
	                       p.noise_r, p.noise_g, p.noise_b);
}

int vol_QMF(lua_State* L)
{
	volumetric_h* h = nullptr;
	if (!ade_get_args(L, "o", vol_type().GetPtr(&h)) || h->get() == nullptr) {
		return ade_set_args(L, "s", "");
	}
	if (is_assignment(L)) {
		// An assignment is reported and nothing is written.
		os::dialogs::LuaError(L, "Setting the volumetric QMF is not allowed!");
	}
	return ade_set_args(L, "s", h->get()->getHullQmf().c_str());
}
const ade_virtvar l_Volumetric_QMF("QMF", vol_QMF, vol_type(), nullptr, "Read only hull QMF file name.", "string",
                                   "Current value, or nil if invalid");

int vol_Position(lua_State* L)
{
	volumetric_h* h = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o|o", vol_type().GetPtr(&h), get_l_Vector()->GetPtr(&v)) || h->get() == nullptr) {
		return 0;
	}
	// An assignment without a vector changes nothing and simply returns the current position.
	if (is_assignment(L) && v != nullptr) {
		runtime_params p;
		p.position = *v;
		apply(*h->get(), p);
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(h->get()->getPos()));
}
const ade_virtvar l_Volumetric_Position("Position", vol_Position, vol_type(), "vector", "Volumetric nebula position.",
                                        "vector", "Current value, or nil if invalid");

// The integer step counts.
template <std::optional<int> runtime_params::*Field, int (volumetric_nebula::*Get)() const>
int vol_int(lua_State* L)
{
	// Field selects the slot to fill and Get the matching getter, so each property is one
	// instantiation. The two must describe the same parameter, or a write would read back another
	// value.
	volumetric_h* h = nullptr;
	int value = 0;
	if (!ade_get_args(L, "o|i", vol_type().GetPtr(&h), &value) || h->get() == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		runtime_params p;
		p.*Field = value;
		apply(*h->get(), p);
	}
	return ade_set_args(L, "i", (h->get()->*Get)());
}
const ade_virtvar l_Volumetric_Steps("Steps",
                                     vol_int<&runtime_params::steps, &volumetric_nebula::getConfiguredSteps>,
                                     vol_type(), "number", "Configured volumetric render steps.", "number",
                                     "Current value, or nil if invalid");
const ade_virtvar l_Volumetric_SunSteps(
    "SunSteps", vol_int<&runtime_params::sun_steps, &volumetric_nebula::getConfiguredGlobalLightSteps>, vol_type(),
    "number", "Configured volumetric global light steps.", "number", "Current value, or nil if invalid");

float noise_scale_base(const volumetric_nebula& n)
{
	// The getter returns both noise scales together, base at 0 and sub at 1, so these two wrappers
	// pick one each to fit the getter form that vol_float expects.
	return n.getNoiseColorScale()[0];
}
float noise_scale_sub(const volumetric_nebula& n)
{
	return n.getNoiseColorScale()[1];
}
// Adapts a plain member getter to the free-function form that vol_float takes, so that it can be
// used beside the two noise scale wrappers.
template <float (volumetric_nebula::*Get)() const>
float member(const volumetric_nebula& n)
{
	return (n.*Get)();
}

template <std::optional<float> runtime_params::*Field, float (*Get)(const volumetric_nebula&)>
int vol_float(lua_State* L)
{
	volumetric_h* h = nullptr;
	float value = 0.0f;
	if (!ade_get_args(L, "o|f", vol_type().GetPtr(&h), &value) || h->get() == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		runtime_params p;
		p.*Field = value;
		apply(*h->get(), p);
	}
	return ade_set_args(L, "f", Get(*h->get()));
}

// The name argument gives both the variable's suffix and the script-visible property name. A
// getter argument must contain no top-level comma, because the preprocessor would split it in two.
#define VT2_VOL_FLOAT(name, field, getter, text)                                                                       \
	const ade_virtvar l_Volumetric_##name(#name, vol_float<&runtime_params::field, getter>, vol_type(), "number", text, \
	                                      "number", "Current value, or nil if invalid")
VT2_VOL_FLOAT(VisibilityDistance, opacity_distance, member<&volumetric_nebula::getOpacityDistance>,
              "Opacity distance in meters.");
VT2_VOL_FLOAT(VisibilityOpacity, alpha_lim, member<&volumetric_nebula::getAlphaLim>, "Target opacity limit.");
VT2_VOL_FLOAT(EmissiveSpread, emissive_spread, member<&volumetric_nebula::getEmissiveSpread>,
              "Emissive spread factor.");
VT2_VOL_FLOAT(EmissiveIntensity, emissive_intensity, member<&volumetric_nebula::getEmissiveIntensity>,
              "Emissive intensity factor.");
VT2_VOL_FLOAT(EmissiveFalloff, emissive_falloff, member<&volumetric_nebula::getEmissiveFalloff>,
              "Emissive falloff correction.");
VT2_VOL_FLOAT(HenyeyGreenstein, henyey_greenstein, member<&volumetric_nebula::getHenyeyGreensteinCoeff>,
              "Henyey-Greenstein coefficient.");
VT2_VOL_FLOAT(SunFalloffFactor, sun_falloff, member<&volumetric_nebula::getGlobalLightDistanceFactor>,
              "Global light distance factor.");
VT2_VOL_FLOAT(NoiseScaleBase, noise_scale_base, noise_scale_base, "Base noise scale.");
VT2_VOL_FLOAT(NoiseScaleSub, noise_scale_sub, noise_scale_sub, "Sub noise scale.");
VT2_VOL_FLOAT(NoiseIntensity, noise_intensity, member<&volumetric_nebula::getNoiseColorIntensity>,
              "Noise color intensity.");
#undef VT2_VOL_FLOAT

int channel_byte(float v)
{
	// The product is truncated, then limited: 0.5 gives 127.5 and so 127, while 1.2 gives 306 and
	// is cut to 255, and -0.1 gives -25 and is raised to 0.
	return std::clamp(static_cast<int>(255.0f * v), 0, 255);
}

template <bool Main>
int vol_color(lua_State* L)
{
	volumetric_h* h = nullptr;
	color* c = nullptr;
	if (!ade_get_args(L, "o|o", vol_type().GetPtr(&h), get_l_Color()->GetPtr(&c)) || h->get() == nullptr) {
		return 0;
	}
	if (is_assignment(L) && c != nullptr) {
		runtime_params p;
		// These are references into p, so the assignments below fill the chosen three slots
		// directly.
		auto& r = Main ? p.main_r : p.noise_r;
		auto& g = Main ? p.main_g : p.noise_g;
		auto& b = Main ? p.main_b : p.noise_b;
		// Dividing by a float keeps the fraction: a red of 51 becomes 0.2, where integer division
		// would give 0. Alpha is not passed on.
		r = c->red / 255.0f;
		g = c->green / 255.0f;
		b = c->blue / 255.0f;
		apply(*h->get(), p);
	}
	const auto& rgb = Main ? h->get()->getNebulaColor() : h->get()->getNoiseColor();
	color out;
	gr_init_color(&out, channel_byte(rgb[0]), channel_byte(rgb[1]), channel_byte(rgb[2]));
	return ade_set_args(L, "o", get_l_Color()->Set(out));
}
const ade_virtvar l_Volumetric_MainColor("MainColor", vol_color<true>, vol_type(), "color", "Main color.", "color",
                                         "Current value, or nil if invalid");
const ade_virtvar l_Volumetric_NoiseColor("NoiseColor", vol_color<false>, vol_type(), "color", "Noise color.", "color",
                                          "Current value, or nil if invalid");

} // namespace

} // namespace api
} // namespace scripting
