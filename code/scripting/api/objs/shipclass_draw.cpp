// Ship class members that draw the class's model as the tech room, the ship selection and the
// weapon loadout screens show it. A model that cannot be loaded is a warning and draws nothing:
// a script naming a broken class must not end the game.

#include "globalincs/alphacolors.h"
#include "io/timer.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionweaponchoice.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_draw.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "utils/checks.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>

namespace scripting {
namespace api {

namespace {

// Each member turns its own model, whatever class or script draws with it.
float Ship_select_rotation = 0.0f;
// The address goes to draw_3d_overhead_view together with flFrametime, so the angle must outlive
// the call: a local would start from zero on every frame.
float Ship_overhead_rotation = 0.0f;

// Every drawing member runs this before it indexes Ship_info, because the helpers below index
// without a check. With 50 classes, 0 to 49 pass; the -1 a member starts from does not.
bool class_valid(int idx)
{
	return idx >= 0 && static_cast<size_t>(idx) < Ship_info.size();
}

// The team colour a teamcolor argument names, else the class's own.
TQX_string team_color_name(const ship_info& sip, int team_color)
{
	// An omitted teamcolor argument leaves -1, which fails the first test and falls through to the
	// class's default.
	if (team_color >= 0 && static_cast<size_t>(team_color) < Team_Names.size()) {
		const TQX_string& name = Team_Names[static_cast<size_t>(team_color)];
		// A listed name may have no entry in Team_Colors; such an index also ends at the default.
		if (Team_Colors.find(name) != Team_Colors.end()) {
			return name;
		}
	}
	return sip.default_team_name;
}

// False after the script error when an entry is not a string; keys are ignored.
bool destroyed_list(lua_State* L, const luacpp::LuaTable& table, TQX_vector<TQX_string>& out)
{
	if (!table.isValid()) {
		return true;
	}
	for (const auto& entry : table) {
		// An entry of the wrong type ends the read at once. Strings before it are already in out,
		// so callers must drop the list when false comes back.
		if (!entry.second.is(luacpp::ValueType::STRING)) {
			os::dialogs::LuaError(L, "DestroyedSubsystems must be a table of strings.");
			return false;
		}
		out.push_back(entry.second.getString());
	}
	return true;
}

// Both tech room members end here. The index must have passed class_valid, and the result is what
// the script gets: false when the model did not load, else what render_tech_model returns.
bool draw_tech(int idx, int x1, int y1, int x2, int y2, float zoom, bool lighting, const matrix& orient,
               const TQX_string& tcolor, const TQX_vector<TQX_string>& destroyed)
{
	// The tech view loads the model it shows at the fatal level; load it first, with a warning.
	ship_info& sip = Ship_info[static_cast<size_t>(idx)];
	// A class may name a separate tech room model, which is loaded without the class; otherwise
	// its own model is loaded with it. The choice has to match the one the tech view makes, or the
	// early load would test a different file.
	const int model_num = VALID_FNAME(sip.qmf_file_tech) ? model_load(sip.qmf_file_tech, nullptr, ErrorType::WARNING)
	                                                     : model_load(sip.qmf_file, &sip, ErrorType::WARNING);
	if (model_num < 0) {
		return false;
	}
	const vec3d close_pos = vmd_zero_vector;
	return render_tech_model(TECH_SHIP, x1, y1, x2, y2, zoom, lighting, idx, &orient, "", 0.0f, &close_pos, tcolor,
	                         destroyed);
}

// Reads the arguments, checks class and rectangle, turns the three angles into a matrix and leaves
// the rest to draw_tech. A refusal on the way returns false and draws nothing.
int sc_renderTechModel(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	float heading = 40.0f;
	float pitch = 0.0f;
	float bank = 0.0f;
	float zoom = 1.3f;
	bool lighting = true;
	int team_color = -1;
	luacpp::LuaTable destroyed;
	if (!ade_get_args(L, "oiiii|ffffbot", get_l_Shipclass()->Get(&idx), &x1, &y1, &x2, &y2, &heading, &pitch, &bank,
	                  &zoom, &lighting, get_l_TeamColor()->Get(&team_color), &destroyed)) {
		return ade_set_error(L, "b", false);
	}
	// The rectangle is given by two corners, so the second must not lie left of or above the
	// first. Equal corners pass: x1 = 100 with x2 = 100 is accepted, x2 = 99 is not.
	if (!class_valid(idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	const matrix orient = tech_orientation(heading, pitch, bank);
	const ship_info& sip = Ship_info[static_cast<size_t>(idx)];
	TQX_vector<TQX_string> names;
	if (!destroyed_list(L, destroyed, names)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b",
	                    draw_tech(idx, x1, y1, x2, y2, zoom, lighting, orient, team_color_name(sip, team_color), names));
}
const ade_func l_Shipclass_renderTechModel("renderTechModel", sc_renderTechModel, *get_l_Shipclass(),
                                           "number X1, number Y1, number X2, number Y2, [number RotationPercent =0, "
                                           "number PitchPercent =0, number BankPercent=40, number Zoom=1.3, boolean "
                                           "Lighting=true, teamcolor TeamColor=nil, string[] "
                                           "DestroyedSubsystems=nil]",
                                           "Draws ship model as if in techroom. True for regular lighting, false for "
                                           "flat lighting.",
                                           "boolean", "Whether ship was rendered");

// Works as renderTechModel does, but takes a ready orientation handle instead of three angles and
// has no lighting argument: it passes true for it.
int sc_renderTechModel2(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	matrix_h* orient = nullptr;
	float zoom = 1.3f;
	int team_color = -1;
	luacpp::LuaTable destroyed;
	if (!ade_get_args(L, "oiiiio|fot", get_l_Shipclass()->Get(&idx), &x1, &y1, &x2, &y2,
	                  get_l_Matrix()->GetPtr(&orient), &zoom, get_l_TeamColor()->Get(&team_color), &destroyed)) {
		return ade_set_error(L, "b", false);
	}
	if (!class_valid(idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(idx)];
	TQX_vector<TQX_string> names;
	if (!destroyed_list(L, destroyed, names)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", draw_tech(idx, x1, y1, x2, y2, zoom, true, *orient->GetMatrix(),
	                                      team_color_name(sip, team_color), names));
}
const ade_func l_Shipclass_renderTechModel2("renderTechModel2", sc_renderTechModel2, *get_l_Shipclass(),
                                            "number X1, number Y1, number X2, number Y2, [orientation "
                                            "Orientation=nil, number Zoom=1.3, teamcolor TeamColor=nil, string[] "
                                            "DestroyedSubsystems=nil]",
                                            "Draws ship model as if in techroom", "boolean",
                                            "Whether ship was rendered");

// The class's model, loaded once; -1 after a warning when it cannot be.
int class_model(ship_info& sip)
{
	return model_load(sip.qmf_file, &sip, ErrorType::WARNING);
}

// The size factors multiply, so a class for which both tests hold gets both. Neither gives 5.2,
// big alone 5.2 * 1.7 = 8.84, huge alone 5.2 * 3.0 = 15.6, and both together 26.52.
float select_revolution_time(const ship_info& sip)
{
	float rev = 5.2f;
	if (sip.is_big_ship()) {
		rev *= 1.7f;
	}
	if (sip.is_huge_ship()) {
		rev *= 3.0f;
	}
	return rev;
}

// Settles the effect, loads the model, fills the render parameters with team colour and
// replacement textures, then draws one frame. Scripts call it once a frame, and the turn carries
// on through Ship_select_rotation.
int sc_renderSelectModel(lua_State* L)
{
	int idx = -1;
	bool restart = false;
	int x = 0;
	int y = 0;
	int width = 629;
	int height = 355;
	int effect = -1;
	float zoom = 1.3f;
	int team_color = -1;
	if (!ade_get_args(L, "obii|iiifo", get_l_Shipclass()->Get(&idx), &restart, &x, &y, &width, &height, &effect, &zoom,
	                  get_l_TeamColor()->Get(&team_color))) {
		return 0;
	}
	if (!class_valid(idx)) {
		return ade_set_args(L, "b", false);
	}
	ship_info& sip = Ship_info[static_cast<size_t>(idx)];
	// The effect goes in as the script gave it, -1 if omitted, with the class's setting beside it,
	// and the one to use comes back through the same variable. This runs before the load, so a
	// refused effect costs no model.
	if (!select_effect_of(L, effect, sip.selection_effect, restart, &effect)) {
		return ade_set_args(L, "b", false);
	}
	const int model_num = class_model(sip);
	if (model_num < 0) {
		return ade_set_args(L, "b", false);
	}
	model_render_params render_info;
	if (sip.uses_team_colors) {
		render_info.set_team_color(team_color_name(sip, team_color), "none", 0, 0);
	}
	if (!sip.replacement_textures.empty()) {
		auto textures = std::make_shared<model_texture_replace>();
		polymodel* pm = model_get(model_num);
		for (const texture_replace& tr : sip.replacement_textures) {
			// The replacement table is flat, with TM_NUM_TYPES entries for each texture map. A
			// match in map 2 as kind 1 fills entry 2 * TM_NUM_TYPES + 1; a negative kind means
			// that the map does not use the old texture.
			for (int m = 0; m < MAX_MODEL_TEXTURES; ++m) {
				const int kind = pm->maps[m].FindTexture(tr.old_texture);
				if (kind >= 0) {
					(*textures)[static_cast<size_t>(m * TM_NUM_TYPES + kind)] = tr.new_texture_id;
					break;
				}
			}
		}
		render_info.set_replacement_textures(std::move(textures));
	}
	const select_effect_params params = select_effect_params_of(sip, effect);
	// The script's zoom scales the class's own closeup_zoom: a class value of 0.5 with the default
	// 1.3 gives 0.65.
	draw_model_rotating(&render_info, idx, model_num, x, y, width, height, &Ship_select_rotation, &sip.closeup_pos,
	                    sip.closeup_zoom * zoom, select_revolution_time(sip), MR_AUTOCENTER | MR_NO_FOG,
	                    GR_RESIZE_NONE, params);
	return ade_set_args(L, "b", true);
}
const ade_func l_Shipclass_renderSelectModel("renderSelectModel", sc_renderSelectModel, *get_l_Shipclass(),
                                             "boolean restart, number x, number y, [number width = 629, number "
                                             "height = 355, number currentEffectSetting = default, number zoom = "
                                             "1.3, teamcolor TeamColor=nil]",
                                             "Draws the 3D select ship model with the chosen effect at the specified "
                                             "coordinates. Restart should be true on the first frame this is called "
                                             "and false on subsequent frames. Valid selection effects are 1 (vt1) or "
                                             "2 (vt2), defaults to the mod setting or the model's setting. Zoom is a "
                                             "multiplier to the model's closeup_zoom value.",
                                             "boolean", "true if rendered, false if error");

// The 1-based weapon classes of a table, one bank per entry; false after the script error when an
// entry is not a number.
bool bank_weapons(lua_State* L, const luacpp::LuaTable& table, int* weapons)
{
	if (!table.isValid()) {
		return true;
	}
	int bank = 0;
	for (const auto& entry : table) {
		if (!entry.second.is(luacpp::ValueType::NUMBER)) {
			os::dialogs::LuaError(L, "Weapon index table contained non-number values! Aborting...");
			return false;
		}
		// The view has seven banks; further entries have none to fill.
		if (bank < MAX_WSS_BANKS) {
			// The range is tested before the cast, since converting a double that does not fit an
			// int is undefined. A 3 becomes class 2, 0 becomes -1, and 1e10 or NaN fails the test
			// and becomes -1.
			const double n = entry.second.getNumber();
			weapons[bank] = n > -1e9 && n < 1e9 ? static_cast<int>(n) - 1 : -1;
		}
		// The bank follows from the position in the walk over the table, not from the entry's key.
		++bank;
	}
	return true;
}

// Draws the loadout view from one of two sources of bank weapons: a number names a loadout slot to
// copy from, a table lists the weapons itself. Both branches fill weapons and then share the
// checks and the drawing below.
int sc_renderOverheadModel(lua_State* L)
{
	int idx = -1;
	int x = 0;
	int y = 0;
	int width = 467;
	int height = 362;
	int selected_slot = -1;
	int selected_weapon = -1;
	int hover_slot = -1;
	// Screen points where the lines of each bank start, as x and y. The arguments overwrite them
	// one number at a time, so a script may move the first banks and leave the rest at these
	// values.
	int coords[MAX_WSS_BANKS][2] = {{170, 203}, {170, 246}, {170, 290}, {552, 203},
	                                {552, 246}, {552, 290}, {552, 333}};
	int style = 0;
	int team_color = -1;
	int weapons[MAX_WSS_BANKS] = {-1, -1, -1, -1, -1, -1, -1};

	// Argument 1 is the class, so 6 is the one after height. Its type has to be known before
	// reading, because the format needs i or t in that place. Nil or a missing value takes the
	// table branch.
	if (lua_type(L, 6) == LUA_TNUMBER) {
		if (!ade_get_args(L, "oii|iiiiiiiiiiiiiiiiiiiio", get_l_Shipclass()->Get(&idx), &x, &y, &width, &height,
		                  &selected_slot, &selected_weapon, &hover_slot, &coords[0][0], &coords[0][1], &coords[1][0],
		                  &coords[1][1], &coords[2][0], &coords[2][1], &coords[3][0], &coords[3][1], &coords[4][0],
		                  &coords[4][1], &coords[5][0], &coords[5][1], &coords[6][0], &coords[6][1], &style,
		                  get_l_TeamColor()->Get(&team_color))) {
			return 0;
		}
		// Slots count from 1 in scripts: 5 reads Wss_slots[4]. The default -1 becomes -2 and is
		// refused.
		const int slot = selected_slot - 1;
		if (slot < 0 || slot >= MAX_WSS_SLOTS || Wss_slots == nullptr) {
			return ade_set_args(L, "b", false);
		}
		std::copy(std::begin(Wss_slots[slot].wep), std::end(Wss_slots[slot].wep), weapons);
	} else {
		luacpp::LuaTable table;
		if (!ade_get_args(L, "oii|iitiiiiiiiiiiiiiiiiio", get_l_Shipclass()->Get(&idx), &x, &y, &width, &height,
		                  &table, &selected_weapon, &hover_slot, &coords[0][0], &coords[0][1], &coords[1][0],
		                  &coords[1][1], &coords[2][0], &coords[2][1], &coords[3][0], &coords[3][1], &coords[4][0],
		                  &coords[4][1], &coords[5][0], &coords[5][1], &coords[6][0], &coords[6][1], &style,
		                  get_l_TeamColor()->Get(&team_color))) {
			return 0;
		}
		if (!bank_weapons(L, table, weapons)) {
			return ade_set_args(L, "b", false);
		}
	}
	if (!class_valid(idx)) {
		return ade_set_args(L, "b", false);
	}
	// Scripts count weapons and banks from 1. The default -1 turns into -2 here, and the range
	// tests below bring it back to -1.
	--selected_weapon;
	--hover_slot;
	if (style != 0 && style != 1) {
		os::dialogs::LuaError(L, "Overhead style can only be 0 or 1!");
		return ade_set_args(L, "b", false);
	}
	// An index outside the table means that no weapon is selected and is not an error. With 80
	// weapon classes, a script's 80 becomes 79 and stays, while 81 becomes 80 and is replaced by
	// -1.
	if (selected_weapon < 0 || static_cast<size_t>(selected_weapon) >= Weapon_info.size()) {
		selected_weapon = -1;
	}
	if (hover_slot < 0 || hover_slot >= MAX_WSS_BANKS) {
		hover_slot = -1;
	}
	ship_info& sip = Ship_info[static_cast<size_t>(idx)];
	const TQX_string tcolor = team_color_name(sip, team_color);
	const int model_num = class_model(sip);
	if (model_num < 0) {
		return ade_set_args(L, "b", false);
	}
	model_page_in_textures(model_num, idx);
	draw_3d_overhead_view(model_num, idx, &Ship_overhead_rotation, flFrametime, weapons, selected_weapon, hover_slot, x,
	                      y, width, height, GR_RESIZE_NONE, coords, 0, 0, 0, style, tcolor);
	return ade_set_args(L, "b", true);
}
const ade_func l_Shipclass_renderOverheadModel(
    "renderOverheadModel", sc_renderOverheadModel, *get_l_Shipclass(),
    "number x, number y, [number width = 467, number height = 362, number|table /* selectedSlot = -1 or empty table "
    "*/, number selectedWeapon = -1, number hoverSlot = -1, number bank1_x = 170, number bank1_y = 203, number bank2_x "
    "= 170, number bank2_y = 246, number bank3_x = 170, number bank3_y = 290, number bank4_x = 552, number bank4_y = "
    "203, number bank5_x = 552, number bank5_y = 246, number bank6_x = 552, number bank6_y = 290, number bank7_x = 552, "
    "number bank7_y = 333, number style = 0, teamcolor TeamColor=nil]",
    "Draws the 3D overhead ship model with the lines pointing from bank weapon selections to bank firepoints. "
    "SelectedSlot refers to loadout ship slots 1-12 where wing 1 is 1-4, wing 2 is 5-8, and wing 3 is 9-12. "
    "SelectedWeapon is the index into weapon classes. HoverSlot refers to the bank slots 1-7 where 1-3 are primaries "
    "and 4-6 are secondaries. Lines will be drawn from any bank containing the SelectedWeapon to the firing points on "
    "the model of that bank. Similarly lines will be drawn from the bank defined by HoverSlot to the firing points on "
    "the model of that slot. Line drawing for HoverSlot takes precedence over line drawing for SelectedWeapon. Set "
    "either or both to -1 to stop line drawing. The bank coordinates are the coordinates from which the lines for "
    "that bank will be drawn. It is expected that primary slots will be on the left of the ship model and secondaries "
    "will be on the right. The lines have a hard-coded curve expecing to be drawn from those directions. Style can be "
    "0 or 1. 0 for the ship to be drawn stationary from top down, 1 for the ship to be rotating.",
    "boolean", "true if rendered, false if error");

} // namespace

} // namespace api
} // namespace scripting
