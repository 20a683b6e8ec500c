// Cosmetic actions: textures, transparency, glow points and maps, thrusters, ambient light,
// post-processing and the skybox. Only the ambient light is replayed to clients.

#include <algorithm>

#include "bmpman/bmpman.h"
#include "globalincs/linklist.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "starfield/starfield.h"

namespace {

// The texture id of a replacement that draws nothing.
constexpr int Invisible_texture = -47;

// Skybox render flags: unlit, transparent, no depth buffer, no culling by default.
constexpr int Skybox_default_flags = 0x1C0100;
// op_set_skybox_model clears an entry's remove bits and then sets its add bits. The words
// beginning with "add-" clear bits because the default flags switch those features off: from
// 0x1C0100, "add-zbuffer" clears 0x80000 and leaves 0x140100.
constexpr struct {
	const char* keyword;
	int remove;
	int add;
} Skybox_keywords[] = {
	{"add-lighting", 0x100, 0},
	{"no-transparency", 0x40000, 0},
	{"add-zbuffer", 0x80000, 0},
	{"add-culling", 0x100000, 0},
	{"no-glowmaps", 0, 0x8000000},
	{"force-clamp", 0, 0x20000000},
};

// Finds a ship by name through the ship registry. Answers null for a negative node, an unknown
// name or an entry without a live ship, so callers have a single test for a target they must pass
// over.
ship* live_ship(int node)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// Calls f on each present ship of a wing.
template <typename F>
void for_wing_ships(const wing* wingp, F&& f)
{
	// The count is also bounded by the size of the index array, and a negative slot is skipped
	// because it cannot index Ships.
	for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
		if (wingp->ship_index[i] >= 0) {
			f(Ships[wingp->ship_index[i]]);
		}
	}
}

// Keeps a texture replacement on the parse object of a ship that is not present, since there is no
// ship whose active textures could be changed. The word "invisible" becomes the special id and is
// not looked up as a bitmap; another name is loaded here, at the time of the call.
void record_replacement(p_object* pobjp, const char* old_name, const char* new_name)
{
	texture_replace tr;
	strcpy_s(tr.ship_name, pobjp->name);
	strcpy_s(tr.old_texture, old_name);
	strcpy_s(tr.new_texture, new_name);
	tr.new_texture_id = !stricmp(new_name, "invisible") ? Invisible_texture : bm_load_either(new_name);
	tr.from_table = false;
	pobjp->replacement_textures.push_back(tr);
}

// Texture and model names come from mission text: only bare names reach the loaders.
bool bare_name_or_warn(const char* op, const char* name)
{
	if (sexp_is_bare_file_name(name)) {
		return true;
	}
	Warning(LOCATION, "%s: '%s' is not a plain file name; ignored.", op, name);
	return false;
}

// Arguments are the old texture, the new texture, then the targets. A refused new name ends the
// call before a target is touched, yet still answers true.
int op_replace_texture(int node, int, int)
{
	const char* old_name = CTEXT(node);
	node = CDR_or_none(node);
	const char* new_name = CTEXT(node);
	if (!bare_name_or_warn("replace-texture", new_name)) {
		return SEXP_TRUE;
	}
	for (node = CDR_or_none(node); node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, node);
		switch (oswpt.type) {
		case oswpt_type::SHIP:
		case oswpt_type::PARSE_OBJECT:
			// The ship is tried first and the parse object second, so a present ship changes at
			// once and an absent one gets a stored record.
			if (ship* shipp = oswpt.shipp_or_null()) {
				ship_replace_active_texture(static_cast<int>(shipp - Ships), old_name, new_name);
			} else if (p_object* pobjp = oswpt.p_objp_or_null()) {
				record_replacement(pobjp, old_name, new_name);
			}
			break;
		case oswpt_type::WING:
			for_wing_ships(oswpt.wingp(), [&](ship& s) { ship_replace_active_texture(static_cast<int>(&s - Ships), old_name, new_name); });
			break;
		// A wing that is not present has no ships to visit, so its members are found by wing
		// number in the arrival list.
		case oswpt_type::WING_NOT_PRESENT:
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
				if (p->wingnum == oswpt.wingnum) {
					record_replacement(p, old_name, new_name);
				}
			}
			break;
		default:
			break;
		}
	}
	return SEXP_TRUE;
}

// A negative instance number means there is no skybox model to change, and the call ends with a
// log line.
int op_replace_skybox_texture(int node, int, int)
{
	if (Nmodel_instance_num < 0) {
		mprintf(("Tried to replace texture of a non-existant skybox\n"));
		return SEXP_TRUE;
	}
	const char* new_name = CTEXT(CDR_or_none(node));
	if (!bare_name_or_warn("replace-skybox-texture", new_name)) {
		return SEXP_TRUE;
	}
	modelinstance_replace_active_texture(model_get_instance(Nmodel_instance_num), CTEXT(node), new_name);
	// The environment map is invalidated after the replacement so that it does not keep showing
	// the old skybox texture.
	stars_invalidate_environment_map();
	return SEXP_TRUE;
}

// Cloaked is cleared first so that a ship hidden by an earlier 0 shows again when a higher value
// comes. At 100 or more the ship leaves alpha rendering, 40 gives a multiplier of 0.4, and 0 or
// less cloaks it.
void set_alpha(ship& s, int percent)
{
	s.flags.remove(Ship::Ship_Flags::Cloaked);
	if (percent >= 100) {
		s.alpha_mult = 1.0f;
		s.flags.remove(Ship::Ship_Flags::Render_with_alpha_mult);
	} else if (percent > 0) {
		s.alpha_mult = static_cast<float>(percent) / 100.0f;
		s.flags.set(Ship::Ship_Flags::Render_with_alpha_mult);
	} else {
		s.alpha_mult = 0.0f;
		s.flags.set(Ship::Ship_Flags::Cloaked);
	}
}

// The percentage is read once and applied to the whole target list. A wing passes it to its
// present ships; a target that is neither a present ship nor a present wing is logged and the loop
// goes on.
int op_set_alpha_mult(int node, int, int)
{
	bool nan = false, forever = false;
	const int percent = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	for (node = CDR_or_none(node); node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, node);
		if (oswpt.type == oswpt_type::SHIP && oswpt.has_shipp()) {
			set_alpha(*oswpt.shipp(), percent);
		} else if (oswpt.type == oswpt_type::WING) {
			for_wing_ships(oswpt.wingp(), [&](ship& s) { set_alpha(s, percent); });
		} else {
			mprintf(("Invalid Shipname in SEXP set-alpha-multiplier. Ship / Wing must be present.\n"));
		}
	}
	return SEXP_TRUE;
}

// Serves both the activate and the deactivate operator, telling them apart by the operator node.
// The whole bank vector of a ship is overwritten, so earlier settings of single banks are lost.
int op_glow_points(int node, int op_node, int)
{
	const bool activate = get_operator_const(op_node) == OP_ACTIVATE_GLOW_POINTS;
	for (; node >= 0; node = CDR_or_none(node)) {
		if (ship* s = live_ship(node)) {
			std::fill(s->glow_point_bank_active.begin(), s->glow_point_bank_active.end(), activate);
		}
	}
	return SEXP_TRUE;
}

int op_glow_point_bank(int node, int op_node, int)
{
	const bool activate = get_operator_const(op_node) == OP_ACTIVATE_GLOW_POINT_BANK;
	ship* s = live_ship(node);
	if (s == nullptr) {
		return SEXP_TRUE;
	}
	for (node = CDR_or_none(node); node >= 0; node = CDR_or_none(node)) {
		bool nan = false, forever = false;
		const int bank = eval_num(node, nan, forever);
		// Bank numbers count from zero. The sign is tested before the cast, as a negative number
		// would turn into a huge size_t; numbers out of range are passed over and the remaining
		// ones still apply.
		if (!nan && !forever && bank >= 0 && static_cast<size_t>(bank) < s->glow_point_bank_active.size()) {
			s->glow_point_bank_active[static_cast<size_t>(bank)] = activate;
		}
	}
	return SEXP_TRUE;
}

int op_glow_maps(int node, int op_node, int)
{
	const bool activate = get_operator_const(op_node) == OP_ACTIVATE_GLOW_MAPS;
	for (; node >= 0; node = CDR_or_none(node)) {
		if (ship* s = live_ship(node)) {
			// The flag records the disabled state, hence the negation: activating clears it.
			s->flags.set(Ship::Ship_Flags::Glowmaps_disabled, !activate);
		}
	}
	return SEXP_TRUE;
}

// The first argument says whether thrusters are on and the rest name ships. The flag has the
// opposite sense, so "on" clears it.
int op_set_thrusters(int node, int, int)
{
	const bool on = is_sexp_true(node);
	for (node = CDR_or_none(node); node >= 0; node = CDR_or_none(node)) {
		if (ship* s = live_ship(node)) {
			s->flags.set(Ship::Ship_Flags::No_thrusters, !on);
		}
	}
	return SEXP_TRUE;
}

// Red sits in the low byte, green in the next and blue in the third. The local operator and the
// packet reader both come through here, which keeps the mission's stored level and the renderer in
// step.
void apply_ambient_light(int level)
{
	The_mission.ambient_light_level = level;
	gr_set_ambient_light(level & 0xff, (level >> 8) & 0xff, (level >> 16) & 0xff);
}

int op_set_ambient_light(int node, int, int)
{
	int rgb[3] = {0, 0, 0};
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, rgb[0], rgb[1], rgb[2]);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// A component outside 0 to 255 becomes 0 and is not clamped to the nearer end, so 300 gives 0.
	// This also keeps the components from spilling into each other's bytes when packed.
	for (int& c : rgb) {
		if (c < 0 || c > 255) {
			c = 0;
		}
	}
	// For 10, 20, 30 the result is 10 + 5120 + 1966080 = 1971210, or 0x1E140A.
	const int level = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
	apply_ambient_light(level);
	// The entry holds one int, the packed level, which multi_sexp_set_ambient_light reads back;
	// both sides must change together.
	Current_sexp_network_packet.start_callback();
	Current_sexp_network_packet.send_int(level);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Arguments are the effect name, an amount and a colour. An empty name or a number that is not
// usable leaves the effects as they were, while an amount outside 0 to 100 is taken as 0.
int op_set_post_effect(int node, int, int)
{
	const char* name = CTEXT(node);
	if (*name == '\0') {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int amount = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	if (amount < 0 || amount > 100) {
		amount = 0;
	}
	node = CDR_or_none(node);
	float colour[3] = {0.0f, 0.0f, 0.0f};
	// Colour components are scaled from 0–255 to 0–1 and clamped, so 51 gives 0.2 and 400 gives 1.
	eval_array(colour, node, nan, forever, [](int n) { return std::clamp(static_cast<float>(n) / 255.0f, 0.0f, 1.0f); }, 0.0f);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const vec3d rgb = vm_vec_new(colour[0], colour[1], colour[2]);
	// The renderer's function pointer may be unset, in which case the effect is skipped.
	if (gr_screen.gf_post_process_set_effect) {
		gr_screen.gf_post_process_set_effect(name, amount, &rgb);
	}
	return SEXP_TRUE;
}

int op_reset_post_effects(int, int, int)
{
	if (gr_screen.gf_post_process_set_defaults) {
		gr_screen.gf_post_process_set_defaults();
	}
	return SEXP_TRUE;
}

int op_set_skybox_orientation(int node, int, int)
{
	angles a{};
	bool nan = false, forever = false;
	eval_angles(&a, node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	matrix m;
	vm_angles_2_matrix(&m, &a);
	stars_set_background_orientation(&m);
	return SEXP_TRUE;
}

// The argument is in thousandths, so 500 gives an alpha of 0.5. No range is enforced here.
int op_set_skybox_alpha(int node, int, int)
{
	bool nan = false, forever = false;
	const int alpha = eval_num(node, nan, forever);
	if (!nan && !forever) {
		stars_set_background_alpha(static_cast<float>(alpha) / 1000.0f);
	}
	return SEXP_TRUE;
}

// Arguments are the model name, an optional flag for restarting the skybox timer, then render
// keywords. Leaving the second argument out counts as true; an explicit false keeps the running
// timestamp.
int op_set_skybox_model(int node, int, int)
{
	const char* name = CTEXT(node);
	node = CDR_or_none(node);
	if (node < 0 || is_sexp_true(node)) {
		Skybox_timestamp = _timestamp();
	}
	int flags = Skybox_default_flags;
	for (node = CDR_or_none(node); node >= 0; node = CDR_or_none(node)) {
		const char* word = CTEXT(node);
		bool known = false;
		for (const auto& k : Skybox_keywords) {
			if (!stricmp(word, k.keyword)) {
				// Changes build up from word to word, so several keywords combine. An unknown word
				// draws a warning and leaves the flags alone.
				flags = (flags & ~k.remove) | k.add;
				known = true;
				break;
			}
		}
		if (!known) {
			Warning(LOCATION, "Invalid flag passed to set-skybox-model: %s\n", word);
		}
	}
	// "default" stands for the skybox model stored with the mission.
	if (!stricmp(name, "default")) {
		name = The_mission.skybox_model;
	} else if (!bare_name_or_warn("set-skybox-model", name)) {
		return SEXP_TRUE;
	}
	stars_set_background_model(name, nullptr, flags, 1.0f);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Operators that come in on and off pairs share one function, which works out its direction from
// the operator node. A new pair needs both codes listed here.
constexpr row Rows[] = {
	{OP_REPLACE_TEXTURE, op_replace_texture},
	{OP_REPLACE_SKYBOX_TEXTURE, op_replace_skybox_texture},
	{OP_SET_ALPHA_MULTIPLIER, op_set_alpha_mult},
	{OP_ACTIVATE_GLOW_POINTS, op_glow_points},
	{OP_DEACTIVATE_GLOW_POINTS, op_glow_points},
	{OP_ACTIVATE_GLOW_POINT_BANK, op_glow_point_bank},
	{OP_DEACTIVATE_GLOW_POINT_BANK, op_glow_point_bank},
	{OP_ACTIVATE_GLOW_MAPS, op_glow_maps},
	{OP_DEACTIVATE_GLOW_MAPS, op_glow_maps},
	{OP_SET_THRUSTERS_STATUS, op_set_thrusters},
	{OP_SET_AMBIENT_LIGHT, op_set_ambient_light},
	{OP_SET_POST_EFFECT, op_set_post_effect},
	{OP_RESET_POST_EFFECTS, op_reset_post_effects},
	{OP_SET_SKYBOX_ORIENTATION, op_set_skybox_orientation},
	{OP_SET_SKYBOX_ALPHA, op_set_skybox_alpha},
	{OP_SET_SKYBOX_MODEL, op_set_skybox_model},
};

// The value is not read; the static exists so that its initializer fills the operator table at
// start-up.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Reads the level that op_set_ambient_light packed. A failed read or bits above the low 24, which
// a negative number also has, reject the entry; the rest of its data is then discarded so that
// reading can go on with the next one.
void multi_sexp_set_ambient_light()
{
	int level = 0;
	if (!Current_sexp_network_packet.get_int(level) || (level & ~0xffffff) != 0) {
		Warning(LOCATION, "Received an invalid ambient light in multi_sexp_set_ambient_light(); skipping the entry.");
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	apply_ambient_light(level);
}
