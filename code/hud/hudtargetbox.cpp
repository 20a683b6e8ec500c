/*
 * Draws the player's current target as a small 3D view with name, hull, distance, speed and cargo
 * text, and in a second gauge its orders and docking. Update functions fill shared globals for
 * status, cargo text, static and flash timers; the gauges only read them, so the updates belong
 * before drawing. HudGaugeTargetBox::render fixes position and scale, then a method chosen by
 * object type opens a 3D frame, draws the model, closes the frame and adds bar and text. With
 * config set, the gauges draw sample values instead of a live target. Otherwise both stay blank
 * while Target_static_playing is set.
 */
#include "hud/hudtargetbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "debris/debris.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudets.h"
#include "hud/hudbrackets.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// Wireframe mode used by every model drawn through wire_mode_flags, which treats 0, 1 and 3
// specially and draws any other value normally. HudGaugeTargetBox::initialize overwrites it with
// the gauge's own setting.
int CurrentWire = 0;
// Index for hud_targetbox_status_text: 0 for disabled or disrupted, 1 to 3 for falling
// Pl_target_integrity, -1 while unknown.
int Current_ts = -1;
// Status at the previous update. While it is -1 there is nothing to compare with, which keeps the
// first status after a reset from flashing.
int Last_ts = -1;
// Nonzero during the phases in which static hides the target; outside config mode both gauges then
// return before drawing.
int Target_static_playing = 0;
// Time of the next switch between static and clear picture. The value never means that there is no
// interference, and hud_update_target_static uses it to notice the onset.
TIMESTAMP Target_static_next = TIMESTAMP::never();
// Emptied at the start of each hud_cargo_scan_update, so text of an earlier target does not
// linger.
char Cargo_string[256] = "";
// Result of the last player_inspect_cargo call; outside config mode the monitor draws its cargo
// line only while this is true.
bool Target_display_cargo = false;
// The static the monitor plays while the sensors are weak.
sound_handle Target_static_looping;
// The developer overlays' switches, set from the debug console.
int Show_target_debug_info = 0;
// Works independently of Show_target_debug_info: either switch alone makes renderTargetDebugInfo
// gather the texts, and each one controls its own block of lines.
int Show_target_weapons = 0;
// End times of the flashes, one per TBOX_FLASH index. An element blinks until its time has passed,
// so immediate means that nothing flashes. The blink phase itself is kept in each gauge, in
// Next_flash_timers and flash_flags.
TIMESTAMP Targetbox_flash_timers[NUM_TBOX_FLASH_TIMERS] = {TIMESTAMP::immediate(), TIMESTAMP::immediate(),
                                                             TIMESTAMP::immediate(), TIMESTAMP::immediate(),
                                                             TIMESTAMP::immediate()};

namespace {

// Both gauge constructors pass this one value to HudGauge, so a change affects the monitor and the
// extra target data alike.
const int Targetbox_disabled_views = 0x7C5;

// Scales a layout value and cuts towards zero: 15 at scale 0.5 is 7.5 and becomes 7. Drawing and
// mouse areas both use it, so they agree on the same pixels.
int scale_by(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// Adds a half before the cut, so non-negative values go to the nearest whole number: 44.5 gives 45
// and 44.4 gives 44.
int rounded(float v)
{
	return static_cast<int>(v + 0.5f);
}

// Gives null for a null ship or a class index outside Ship_info, so the result of a failed
// target_ship can be passed straight in and tested once.
ship_info* ship_class_of(const ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

// Gives null unless the object is a ship with an instance inside the Ships array. Callers use the
// result both as a type test and as a bounds check.
ship* target_ship(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

// A non-null result also proves that Player_ai is set; showTargetData relies on this when it reads
// distance and trends from Player_ai without testing it again.
object* player_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return &Objects[Player_ai->target_objnum];
}

// Returns true for either condition and writes through disabled which one it is, because a
// disabled ship and one with disrupted engines share a status but get different warnings. Neither
// pointer may be null.
bool ship_disabled_or_disrupted(const ship* shipp, bool* disabled)
{
	*disabled = shipp->flags[Ship::Ship_Flags::Disabled];
	return *disabled || ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE);
}

// Shortening rules of one language: the first rule that matches replaces the whole name.
enum class Match { Contains, EqualsNoCase, Equals };
// The result replaces the whole name, not just the part that matched the pattern.
struct shorten_rule {
	Match match;
	const char* pattern;
	const char* result;
};

// Contains and Equals respect upper and lower case, which is why some tables list both "engine"
// and "Engine"; only EqualsNoCase ignores it.
bool rule_matches(const shorten_rule& r, const char* name)
{
	switch (r.match) {
	case Match::Contains:
		return strstr(name, r.pattern) != nullptr;
	case Match::EqualsNoCase:
		return !stricmp(name, r.pattern);
	case Match::Equals:
		return !strcmp(name, r.pattern);
	}
	return false;
}

// Order matters, as the first match wins: a name with both "missile" and "turret" takes the
// missile form. The literal is split after \x81 in "Br\x81""cke" because a hex escape takes in
// every hex digit that follows, and the c would become part of the number.
const shorten_rule German_rules[] = {
    {Match::Contains, "communication", "Komm"},      {Match::EqualsNoCase, "weapons", "Waffen"},
    {Match::Contains, "engine", "Antrieb"},          {Match::Contains, "Engine", "Antrieb"},
    {Match::Equals, "sensors", "Sensoren"},          {Match::Contains, "navigat", "Nav"},
    {Match::Contains, "fighterbay", "J\x84gerhangar"}, {Match::Contains, "Fighterbay", "J\x84gerhangar"},
    {Match::Contains, "missile", "Raketenwerfer"},   {Match::Contains, "laser", "Gesch\x81tzturm"},
    {Match::Contains, "turret", "Gesch\x81tzturm"},  {Match::Contains, "Command Tower", "Br\x81""cke"},
    {Match::Contains, "Bridge", "Br\x81""cke"},      {Match::Contains, "Barracks", "Quartiere"},
    {Match::Contains, "Reactor", "Reaktor"},         {Match::Contains, "RadarDish", "Radarantenne"},
    {Match::Equals, "Gas Collector", "Sammler"},
};

// Patterns here are tried in the same top-down way, so "missile" has to stay ahead of "laser" and
// "turret" for missile turrets to keep their own name.
const shorten_rule French_rules[] = {
    {Match::Contains, "communication", "comm"}, {Match::Equals, "weapons", "armes"},
    {Match::Contains, "engine", "moteur"},      {Match::Equals, "sensors", "detecteurs"},
    {Match::Contains, "navi", "nav"},           {Match::Contains, "missile", "lanceur de missiles"},
    {Match::Contains, "fighter", "baie de chasse"}, {Match::Contains, "laser", "tourelle"},
    {Match::Contains, "turret", "tourelle"},
};

// The radar dish is listed with and without the space because Contains compares the text exactly.
const shorten_rule Polish_rules[] = {
    {Match::Contains, "communication", "komunikacja"}, {Match::Equals, "weapons", "uzbrojenie"},
    {Match::Contains, "engine", "silnik"},             {Match::Contains, "Engine", "silnik"},
    {Match::Equals, "sensors", "sensory"},             {Match::Contains, "navigat", "nawigacja"},
    {Match::Contains, "fighterbay", "dok my\x9Cliw."},   {Match::Contains, "Fighterbay", "dok my\x9Cliw."},
    {Match::Contains, "missile", "wie\xBF. rakiet."},    {Match::Contains, "laser", "wie\xBFyczka"},
    {Match::Contains, "turret", "wie\xBFyczka"},         {Match::Contains, "Command Tower", "mostek"},
    {Match::Contains, "Bridge", "mostek"},             {Match::Contains, "Barracks", "koszary"},
    {Match::Contains, "Reactor", "reaktor"},           {Match::Contains, "RadarDish", "antena radaru"},
    {Match::Contains, "Radar Dish", "antena radaru"},  {Match::Equals, "Gas Collector", "zbieracz gazu"},
};

// Replaces name by the result of the first matching rule and stops there, so a replacement is not
// matched again by later rules. Without a match the name stays as it is. The buffer must have room
// for the longest result, since the copy is given no limit; renderTargetShipInfo passes 256 bytes.
template <size_t N>
void apply_rules(char* name, const shorten_rule (&rules)[N])
{
	for (const shorten_rule& r : rules) {
		if (rule_matches(r, name)) {
			strcpy(name, r.result);
			return;
		}
	}
}

// Outline colour of the flat and wireframe modes; null keeps the renderer's own.
const color* outline_color(const color& override_color, bool use_override, const color* own)
{
	// The result may be null when own is null, in which case render_model sets no outline colour.
	// With the override on, it points at the caller's colour, which has to live until the model is
	// drawn.
	return use_override ? &override_color : own;
}

// Turns the wireframe mode into render flags: 0 is textured without lighting, 1 only the outline,
// 3 flat polygons without texture or lighting. Mode 2 and any unexpected value fall through to
// normal rendering.
uint64 wire_mode_flags(int mode)
{
	switch (mode) {
	case 0:
		return MR_NO_LIGHTING;
	case 1:
		return MR_SHOW_OUTLINE_PLAIN | MR_NO_POLYS | MR_NO_TEXTURING | MR_NO_LIGHTING;
	case 3:
		return MR_NO_TEXTURING | MR_NO_LIGHTING;
	default:
		return MR_NORMAL;
	}
}

// Draws the target's model with the flags of the current wireframe mode.
void render_model(model_render_params& info, int model_num, int instance, const matrix* orient, const vec3d* pos,
                  uint64 extra, const color* outline, bool desaturated, const color& gauge_color, int lod)
{
	uint64 flags = wire_mode_flags(CurrentWire) | extra;
	// Only the outline and flat modes take the outline colour; the textured modes ignore it.
	if ((CurrentWire == 1 || CurrentWire == 3) && outline != nullptr) {
		info.set_color(*outline);
	}
	// Set after the outline colour on purpose of order: when both apply, the gauge colour is the
	// one that remains.
	if (desaturated) {
		flags |= MR_DESATURATED;
		info.set_color(gauge_color);
	}
	if (Targetbox_shader_effect >= 0) {
		info.set_animated_effect(Targetbox_shader_effect, 0.0f);
	}
	// A negative lod sets no lock; the asteroid view passes -1 for this.
	if (lod >= 0) {
		info.set_detail_level_lock(lod);
	}
	info.set_flags(flags);
	model_render_immediate(&info, model_num, instance, orient, pos, RENDER_PASS_ALL, true);
}

// Gives null when the instance number is negative or has no model instance, so callers can pass
// model_instance_num unchecked.
std::shared_ptr<model_texture_replace> instance_textures(int instance)
{
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	return pmi != nullptr ? pmi->texture_replace : nullptr;
}

// Camera looking from the player along the target's direction; the target sits at d * distance.
void view_towards(const object* target, float distance, vec3d* eye, matrix* orient, vec3d* obj_pos)
{
	vec3d dir;
	vm_vec_sub(&dir, &target->pos, &Player_obj->pos);
	// With player and target at the same point there is no direction to normalise, so the player's
	// forward vector stands in.
	if (vm_vec_mag(&dir) <= 0.0f) {
		dir = Player_obj->orient.vec.fvec;
	}
	vm_vec_normalize(&dir);
	vec3d eye_pos;
	matrix eye_orient;
	object_get_eye(&eye_pos, &eye_orient, Player_obj, false);
	// The up vector of the player's eye keeps the picture upright as seen from the cockpit, even
	// when the player rolls.
	vm_vector_2_matrix(orient, &dir, &eye_orient.vec.uvec, nullptr);
	*eye = vmd_zero_vector;
	// The eye stays at the origin and the model is placed in front of it instead. For direction
	// (0, 0, 1) and distance 30 the model is drawn at (0, 0, 30), however far away the real target
	// is.
	vm_vec_copy_scale(obj_pos, &dir, distance);
}

} // namespace

// ---- Shared state and helpers -------------------------------------------------------------------

const char* hud_targetbox_status_text(int status)
{
	switch (status) {
	case 0:
		return XSTR("dis", 344);
	case 1:
		return XSTR("ok", 345);
	case 2:
		return XSTR("dmg", 346);
	case 3:
		return XSTR("crt", 347);
	// Covers the unset status -1 too; renderTargetIntegrity leaves the word out when it gets null.
	default:
		return nullptr;
	}
}

// Rounds to a whole percent but never shows 0 while something is left: 0.004 rounds to 0 and is
// raised to 1, 0.996 gives 100. Negative fractions give 0.
int hud_targetbox_percent(float fraction)
{
	int pct = static_cast<int>(std::lround(fraction * 100.0f));
	if (pct <= 0 && fraction > 0.0f) {
		pct = 1;
	}
	return std::max(pct, 0);
}

// Share of the scan that is done, for instance 2500 of 10000 gives 0.25. The negated test also
// catches a scan time that is not a number; such a time, zero or a negative one counts as finished
// rather than dividing.
float hud_cargo_scan_progress(int inspect_ms, float scan_ms)
{
	if (!(scan_ms > 0.0f)) {
		return 1.0f;
	}
	return static_cast<float>(inspect_ms) / scan_ms;
}

// Returns the hull fraction and optionally stores shield and hull through the pointers, each
// clamped to 0..1. Either pointer may be null. Objects that are not ships give 0 for everything,
// and a ship without shield capacity gives shield 0 instead of a division by zero.
float hud_get_target_strength(const object* objp, float* shields, float* integrity)
{
	float hull = 0.0f;
	float shield = 0.0f;
	if (objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0) {
		hull = std::clamp(get_hull_pct(objp), 0.0f, 1.0f);
		const float max_shield = shield_get_max_strength(objp);
		shield = max_shield > 0.0f ? std::clamp(shield_get_strength(objp) / max_shield, 0.0f, 1.0f) : 0.0f;
	}
	if (shields != nullptr) {
		*shields = shield;
	}
	if (integrity != nullptr) {
		*integrity = hull;
	}
	return hull;
}

// Shortens the name in place. With built-in translations on, German, French and Polish each return
// after their own table even if no rule matched, so the English pairs are reached only in other
// languages or when Disable_built_in_translations is set.
void hud_targetbox_truncate_subsys_name(char* outstr)
{
	if (outstr == nullptr) {
		return;
	}
	if (!Disable_built_in_translations) {
		if (Lcl_gr) {
			apply_rules(outstr, German_rules);
			return;
		}
		if (Lcl_fr) {
			apply_rules(outstr, French_rules);
			return;
		}
		if (Lcl_pl) {
			apply_rules(outstr, Polish_rules);
			return;
		}
	}
	// Every short form is shorter than the name it replaces, so the buffer holds it.
	const std::pair<const char*, const char*> english[] = {{XSTR("communication", 333), XSTR("comm", 334)},
	                                                       {XSTR("navigation", 335), XSTR("nav", 336)},
	                                                       {"gas collector", "collector"}};
	// The length test lets a pair through only if the new text fits in the space of the old:
	// "navigation" to "nav" needs 3 of 10 characters. A pair that fails it is skipped and the
	// search goes on.
	for (const auto& [from, to] : english) {
		if (strstr(outstr, from) != nullptr && strlen(to) <= strlen(outstr)) {
			strcpy(outstr, to);
			return;
		}
	}
}

// Cycles 0, 1, 2 and back to 0. Mode 3 is not part of the cycle, and a gauge that starts in it
// goes to 0 on the first switch.
void hud_targetbox_switch_wireframe_mode()
{
	CurrentWire = (CurrentWire >= 0 && CurrentWire < 2) ? CurrentWire + 1 : 0;
}

// Tells whether the targeted subsystem is in sight from View_position and, inside a drawing frame,
// where it lies on the screen. sx and sy may be null and are left untouched when there is no frame
// or the projection fails, so callers must set them beforehand.
bool hud_targetbox_subsystem_in_view(object* target_objp, int* sx, int* sy)
{
	if (Player_ai == nullptr || target_objp == nullptr || Player_ai->targeted_subsys == nullptr) {
		return false;
	}
	vec3d pos;
	get_subsystem_world_pos(target_objp, Player_ai->targeted_subsys, &pos);
	// The cargo scan asks between frames; only a drawing frame has a screen to project on.
	if (g3_in_frame()) {
		vertex v;
		g3_rotate_vertex(&v, &pos);
		g3_project_vertex(&v);
		if (!(v.flags & PF_PROJECT_INVALID)) {
			if (sx != nullptr) {
				*sx = static_cast<int>(v.screen.x);
			}
			if (sy != nullptr) {
				*sy = static_cast<int>(v.screen.y);
			}
		}
	}
	return ship_subsystem_in_sight(target_objp, Player_ai->targeted_subsys, &View_position, &pos, false);
}

// ---- Flashes and status -------------------------------------------------------------------------

void hud_targetbox_init_flash()
{
	// Besides ending all flashes, this forgets both statuses and the cached attacker of the debug
	// overlay, so nothing from an earlier target is compared with the next one.
	for (TIMESTAMP& t : Targetbox_flash_timers) {
		t = TIMESTAMP::immediate();
	}
	Last_ts = -1;
	Current_ts = -1;
	hud_targetbox_debug_reset();
}

// Restarts the time even if the element is already flashing, so repeated calls prolong a flash. An
// index outside the timer array is ignored.
void hud_targetbox_start_flash(int index, int duration)
{
	if (index < 0 || index >= NUM_TBOX_FLASH_TIMERS) {
		return;
	}
	Targetbox_flash_timers[index] = _timestamp(duration);
}

void hud_targetbox_end_flash(int index)
{
	if (index < 0 || index >= NUM_TBOX_FLASH_TIMERS) {
		return;
	}
	// Stamps the timer with the current time, which makes the flash count as run out.
	Targetbox_flash_timers[index] = _timestamp();
}

// Derives Current_ts for the monitor from the disabled state and Pl_target_integrity, which must
// be up to date by then. A strength of 0.95 gives 1, 0.5 gives 2 and 0.1 gives 3. For a target
// that is not a ship both statuses stay unchanged.
void hud_update_ship_status(object* targetp)
{
	const ship* shipp = target_ship(targetp);
	if (shipp == nullptr) {
		return;
	}
	bool disabled = false;
	// Tested before the strength, so a disabled ship with a full hull still reads as 0.
	if (ship_disabled_or_disrupted(shipp, &disabled)) {
		Current_ts = 0;
	} else if (Pl_target_integrity > 0.9f) {
		Current_ts = 1;
	} else if (Pl_target_integrity > 0.2f) {
		Current_ts = 2;
	} else {
		Current_ts = 3;
	}
	// Flashes on a change in either direction, but not when there is no earlier status.
	if (Last_ts != -1 && Last_ts != Current_ts) {
		hud_targetbox_start_flash(TBOX_FLASH_STATUS, 1400);
	}
	Last_ts = Current_ts;
}

// ---- Cargo scan and static ----------------------------------------------------------------------

void hud_cargo_scan_update(object* targetp, float frametime)
{
	Cargo_string[0] = '\0';
	// The text is already empty at this point, but Target_display_cargo keeps its last value.
	if (targetp == nullptr || targetp->type != OBJ_SHIP) {
		return;
	}
	Target_display_cargo = player_inspect_cargo(frametime, Cargo_string);
	// The flash is renewed on each update while the inspection is running, so it ends only some
	// time after the scan stops.
	if (Target_display_cargo && Player != nullptr && Player->cargo_inspect_time > 0) {
		hud_targetbox_start_flash(TBOX_FLASH_CARGO, 1400);
	}
}

// Follows the inspection time: above zero it asks for the sound on every call, otherwise, and also
// without a Player, it stops it.
void hud_update_cargo_scan_sound()
{
	if (Player != nullptr && Player->cargo_inspect_time > 0) {
		player_maybe_start_cargo_scan_sound();
	} else {
		player_stop_cargo_scan_sound();
	}
}

// Resets the timing and the forced flag. A loop that is still sounding is left to
// hud_update_target_static, which stops it when no static is playing.
void hud_init_target_static()
{
	Target_static_next = TIMESTAMP::never();
	Target_static_playing = 0;
	Sensor_static_forced = false;
}

// Decides from the player's sensors whether the picture flickers, and keeps the loop sound in step
// with it. On skill level 0 static appears only when forced, and a multiplayer observer gets none;
// both cases return before timers and sound are touched.
void hud_update_target_static()
{
	if (Game_skill_level == 0 && !Sensor_static_forced) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		return;
	}
	float sensors = 1.0f;
	if (Player_ship != nullptr) {
		sensors = ship_get_subsystem_strength(Player_ship, SUBSYSTEM_SENSORS);
		if (ship_subsys_disrupted(Player_ship, SUBSYSTEM_SENSORS)) {
			// Any value below the 0.3 limit would do here: disrupted sensors have to count as
			// failed, whatever strength they have left.
			sensors = -0.7f;
		}
	}
	// Working sensors cancel the static at once. With weak ones the timer is started only if it is
	// still never; restarting it on every call would throw away the random interval set below.
	if (sensors > 0.3f && !Sensor_static_forced) {
		Target_static_playing = 0;
		Target_static_next = TIMESTAMP::never();
	} else if (Target_static_next.isNever()) {
		Target_static_next = TIMESTAMP::immediate();
	}
	// Each time the interval ends, the picture switches between static and clear and a new random
	// interval from 50 to 750 begins. At the onset the timer is immediate, so static can start in
	// the same call.
	if (!Target_static_next.isNever() && timestamp_elapsed(Target_static_next)) {
		Target_static_playing = !Target_static_playing;
		Target_static_next = _timestamp_rand(50, 750);
	}
	if (Target_static_playing) {
		// The handle shows whether the loop is already running; without this test each call would
		// start another one.
		if (!Target_static_looping.isValid()) {
			Target_static_looping =
			    snd_play_looping(gamesnd_get_game_sound(gamesnd_of(GameSounds::STATIC)), 0.0f, -1, -1, 1.0f);
		}
	} else if (Target_static_looping.isValid()) {
		snd_stop(Target_static_looping);
		Target_static_looping = sound_handle::invalid();
	}
}

// ---- Target monitor -----------------------------------------------------------------------------

HudGaugeTargetBox::HudGaugeTargetBox()
	: HudGauge(23, 8, false, false, Targetbox_disabled_views, 255, 255, 255)
{
	// A negative first frame means that no art is loaded, and the drawing code tests for it before
	// each use. initBitmaps replaces it.
	Monitor_frame.first_frame = -1;
	Integrity_bar.first_frame = -1;
	// White is the colour until initGaugeWirecolor sets another; it is used only with the override
	// on and in wireframe mode 1 or 3.
	gr_init_color(&GaugeWirecolor, 255, 255, 255);
	for (int i = 0; i < NUM_TBOX_FLASH_TIMERS; ++i) {
		initFlashTimer(i);
	}
}

// Generates setters that store an x and y pair and return the gauge, so that the set-up calls can
// be chained. The offsets are unscaled and count from the gauge's position.
#define TBOX_SETTER2(fn, field)                                                                                  \
	HudGaugeTargetBox* HudGaugeTargetBox::fn(int x, int y)                                                       \
	{                                                                                                            \
		field[0] = x;                                                                                            \
		field[1] = y;                                                                                            \
		return this;                                                                                             \
	}
TBOX_SETTER2(initViewportOffsets, Viewport_offsets)
TBOX_SETTER2(initIntegrityOffsets, Integrity_bar_offsets)
TBOX_SETTER2(initStatusOffsets, Status_offsets)
TBOX_SETTER2(initNameOffsets, Name_offsets)
TBOX_SETTER2(initClassOffsets, Class_offsets)
TBOX_SETTER2(initDistOffsets, Dist_offsets)
TBOX_SETTER2(initSpeedOffsets, Speed_offsets)
TBOX_SETTER2(initCargoStringOffsets, Cargo_string_offsets)
TBOX_SETTER2(initHullOffsets, Hull_offsets)
TBOX_SETTER2(initCargoScanStartOffsets, Cargo_scan_start_offsets)
#undef TBOX_SETTER2

HudGaugeTargetBox* HudGaugeTargetBox::initViewportSize(int w, int h)
{
	Viewport_w = w;
	Viewport_h = h;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initIntegrityHeight(int h)
{
	integrity_bar_h = h;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initCargoScanType(CargoScanType type)
{
	Cargo_scan_type = type;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initCargoScanSize(int w, int h)
{
	Cargo_scan_w = w;
	Cargo_scan_h = h;
	return this;
}

// The offsets are stored in any case, but renderTargetShipInfo uses them only with activate set;
// otherwise the name goes to the lower left corner of the viewport.
HudGaugeTargetBox* HudGaugeTargetBox::initSubsysNameOffsets(int x, int y, bool activate)
{
	Subsys_name_offsets[0] = x;
	Subsys_name_offsets[1] = y;
	Use_subsys_name_offsets = activate;
	return this;
}

// Gives the right edge and bottom of the percentage, not its left corner, as the text is placed
// back from this point by its own width and height. Without activate it goes to the viewport's
// lower right corner.
HudGaugeTargetBox* HudGaugeTargetBox::initSubsysIntegrityOffsets(int x, int y, bool activate)
{
	Subsys_integrity_offsets[0] = x;
	Subsys_integrity_offsets[1] = y;
	Use_subsys_integrity_offsets = activate;
	return this;
}

// Without activate the warning is centred in the viewport, two text heights above its lower edge.
// With it, the offsets give the left edge of the text.
HudGaugeTargetBox* HudGaugeTargetBox::initDisabledStatusOffsets(int x, int y, bool activate)
{
	Disabled_status_offsets[0] = x;
	Disabled_status_offsets[1] = y;
	Use_disabled_status_offsets = activate;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initDesaturate(bool desaturate)
{
	Desaturated = desaturate;
	return this;
}

// Has no effect on drawing until initialize copies it to CurrentWire.
HudGaugeTargetBox* HudGaugeTargetBox::initGaugeWireframe(int mode)
{
	GaugeWireframe = mode;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initGaugeWirecolor(const color& clr)
{
	GaugeWirecolor = clr;
	return this;
}

HudGaugeTargetBox* HudGaugeTargetBox::initGaugeWirecolorOverride(bool on)
{
	GaugeWirecolorOverride = on;
	return this;
}

// Loads the art of the monitor. A failed load only produces a warning and leaves a negative
// handle, and the parts that need it are then skipped. The mask is optional, so a null or empty
// name is accepted without a warning.
void HudGaugeTargetBox::initBitmaps(const char* fname_monitor, const char* fname_monitor_mask,
                                    const char* fname_integrity, const char* fname_static)
{
	Monitor_frame.first_frame = bm_load_animation(fname_monitor, &Monitor_frame.num_frames);
	if (Monitor_frame.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname_monitor);
	}
	Integrity_bar.first_frame = bm_load_animation(fname_integrity, &Integrity_bar.num_frames);
	if (Integrity_bar.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname_integrity);
	}
	if (fname_monitor_mask != nullptr && fname_monitor_mask[0] != '\0') {
		Monitor_mask = bm_load(fname_monitor_mask);
		if (Monitor_mask < 0) {
			Warning(LOCATION, "Cannot load bitmap hud mask: %s\n", fname_monitor_mask);
		}
	}
	strncpy(static_fname, fname_static != nullptr ? fname_static : "", sizeof(static_fname) - 1);
	// strncpy writes no terminator when the source fills the space, so the last byte is set by
	// hand.
	static_fname[sizeof(static_fname) - 1] = '\0';
}

void HudGaugeTargetBox::initialize()
{
	for (int i = 0; i < NUM_TBOX_FLASH_TIMERS; ++i) {
		initFlashTimer(i);
	}
	// The mode is global, so each monitor gauge that is initialised overwrites it and the latest
	// one decides. A mode the player switched to is lost here as well.
	CurrentWire = GaugeWireframe;
	HudGauge::initialize();
}

void HudGaugeTargetBox::pageIn()
{
	if (Monitor_frame.first_frame >= 0) {
		bm_page_in_aabitmap(Monitor_frame.first_frame, Monitor_frame.num_frames);
	}
	if (Integrity_bar.first_frame >= 0) {
		bm_page_in_aabitmap(Integrity_bar.first_frame, Integrity_bar.num_frames);
	}
}

// Clearing the bit makes a flash begin bright: the timer counts as elapsed, so the next blink
// first flips the bit and then tests it.
void HudGaugeTargetBox::initFlashTimer(int index)
{
	Next_flash_timers[index] = TIMESTAMP::immediate();
	flash_flags &= ~(1 << index);
}

// Sets the gauge colour for one element and returns true only in the bright phase. Outside a flash
// the colour is the normal one, during it bright and dim take turns every 200, or 100 when fast. A
// flash of 1400 thus has about seven phases. Callers must draw directly afterwards, before another
// call changes the colour.
bool HudGaugeTargetBox::maybeFlashElement(int index, bool flash_fast)
{
	setGaugeColor();
	if (timestamp_elapsed(Targetbox_flash_timers[index])) {
		return false;
	}
	if (timestamp_elapsed(Next_flash_timers[index])) {
		Next_flash_timers[index] = _timestamp(flash_fast ? 100 : 200);
		flash_flags ^= 1 << index;
	}
	if (flash_flags & (1 << index)) {
		setGaugeColor(HUD_C_BRIGHT);
		return true;
	}
	setGaugeColor(HUD_C_DIM);
	return false;
}

// Draws the whole monitor for one frame. Player_obj is required for a live target because the
// camera is built from the player's position. In config mode target stays null, and only the paths
// that accept this are taken.
void HudGaugeTargetBox::render(float frametime, bool config)
{
	object* target = nullptr;
	if (!config) {
		target = player_target();
		if (target == nullptr || Target_static_playing || Player_obj == nullptr) {
			return;
		}
	}
	// These members hold the place and scale for the current pass. The render methods called below
	// read them, so they must be set first.
	draw_x = position[0];
	draw_y = position[1];
	draw_scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&draw_x, &draw_y, base_w, base_h, &draw_scale);
		int bw = 0;
		int bh = 0;
		if (Monitor_frame.first_frame >= 0) {
			bm_get_info(Monitor_frame.first_frame, &bw, &bh);
		}
		// Tells the configuration screen which rectangle belongs to this gauge. Without a loaded
		// frame it shrinks to a point.
		hud_config_set_mouse_coords(gauge_config_id, draw_x, draw_x + scale_by(bw, draw_scale), draw_y,
		                            draw_y + scale_by(bh, draw_scale));
	}

	setGaugeColor(HUD_C_NONE, config);
	if (Monitor_frame.first_frame >= 0) {
		renderBitmap(Monitor_frame.first_frame, draw_x, draw_y, draw_scale, config);
	}
	// The mask is drawn into the stencil only: colour writing is off, and the alpha limit of 0.5
	// drops transparent pixels. renderTargetSetup later reads this stencil to cut the model to the
	// mask's shape. Colour writing must be on again before anything else is drawn.
	if (Monitor_mask >= 0) {
		gr_alpha_mask_set(1, 0.5f);
		gr_screen.gf_stencil_clear();
		gr_screen.gf_stencil_set(GR_STENCIL_WRITE);
		gr_screen.gf_set_color_buffer(0);
		renderBitmap(Monitor_mask, draw_x, draw_y, draw_scale, config);
		gr_screen.gf_set_color_buffer(1);
		gr_screen.gf_stencil_set(GR_STENCIL_NONE);
		gr_alpha_mask_set(0, 1.0f);
	}

	if (config) {
		renderTargetShip(nullptr, true);
	} else {
		switch (target->type) {
		case OBJ_SHIP:
			renderTargetShip(target);
			break;
		case OBJ_WEAPON:
			renderTargetWeapon(target);
			break;
		case OBJ_DEBRIS:
			renderTargetDebris(target);
			break;
		case OBJ_ASTEROID:
			renderTargetAsteroid(target);
			break;
		case OBJ_JUMP_NODE:
			renderTargetJumpNode(target);
			break;
		default:
			// An object type without a view is dropped as target, and the distance, speed and
			// cargo lines are left out for this pass.
			hud_cease_targeting(false);
			return;
		}
	}

	showTargetData(frametime, config);

	if (config || Target_display_cargo) {
		// A flash asked for by maybeFlashSexp takes precedence over the cargo timer, which is then
		// not consulted.
		if (maybeFlashSexp() == 1) {
			setGaugeColor(HUD_C_BRIGHT, config);
		} else {
			maybeFlashElement(TBOX_FLASH_CARGO);
		}
		renderString(draw_x + scale_by(Cargo_string_offsets[0], draw_scale),
		             draw_y + scale_by(Cargo_string_offsets[1], draw_scale),
		             config ? "cargo: <unknown>" : Cargo_string, draw_scale, config);
	}
}

// Opens the 3D view inside the gauge. Each call needs a matching renderTargetClose, since it
// changes the clip, both matrices, the saved camera data and, with a mask, the stencil mode.
void HudGaugeTargetBox::renderTargetSetup(const vec3d* camera_eye, const matrix* camera_orient, float zoom)
{
	// The 3D frame takes its canvas from the clip size, which must be the monitor's before the
	// frame opens; the clip itself is set after the camera data is saved.
	gr_screen.clip_width = scale_by(Viewport_w, draw_scale);
	gr_screen.clip_height = scale_by(Viewport_h, draw_scale);
	g3_start_frame(1);
	hud_save_restore_camera_data(1);
	g3_set_view_matrix(camera_eye, camera_orient, zoom);
	const int vx = draw_x + scale_by(Viewport_offsets[0], draw_scale);
	const int vy = draw_y + scale_by(Viewport_offsets[1], draw_scale);
	setClip(vx, vy, scale_by(Viewport_w, draw_scale), scale_by(Viewport_h, draw_scale));
	// When drawing to a texture the ratio comes from the viewport itself, so 160 by 120 gives
	// 1.33; on the screen, the ratio set up with the clip is used.
	const float aspect = gr_screen.rendering_to_texture != -1 && Viewport_h > 0
	                         ? static_cast<float>(Viewport_w) / static_cast<float>(Viewport_h)
	                         : gr_screen.clip_aspect;
	gr_set_proj_matrix(Proj_fov, aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	// From here on the model appears only where the mask was drawn.
	if (Monitor_mask >= 0) {
		gr_screen.gf_stencil_set(GR_STENCIL_READ);
	}
}

// Undoes renderTargetSetup: the view matrix goes before the projection because it was set last,
// and the camera data is restored only after the frame has ended. After resetClip, text and frames
// can again be drawn outside the viewport.
void HudGaugeTargetBox::renderTargetClose()
{
	if (Monitor_mask >= 0) {
		gr_screen.gf_stencil_set(GR_STENCIL_NONE);
	}
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	hud_save_restore_camera_data(0);
	resetClip();
}

// The second frame of the monitor animation lies over the model, so this has to come after
// renderTargetClose. An animation with a single frame has no foreground.
void HudGaugeTargetBox::renderTargetForeground(bool config)
{
	setGaugeColor(HUD_C_NONE, config);
	if (Monitor_frame.first_frame >= 0 && Monitor_frame.num_frames > 1) {
		renderBitmap(Monitor_frame.first_frame + 1, draw_x, draw_y, draw_scale, config);
	}
}

// Draws the status word and the integrity bar. The flag disabled does not mean a disabled ship:
// weapons, debris, asteroids and jump nodes pass true to get the plain first frame with no fill
// and no word.
void HudGaugeTargetBox::renderTargetIntegrity(bool disabled, bool config)
{
	if (Integrity_bar.first_frame < 0) {
		return;
	}
	const int bx = draw_x + scale_by(Integrity_bar_offsets[0], draw_scale);
	const int by = draw_y + scale_by(Integrity_bar_offsets[1], draw_scale);
	if (disabled) {
		renderBitmap(Integrity_bar.first_frame, bx, by, draw_scale, config);
		return;
	}
	const float integrity = config ? 1.0f : Pl_target_integrity;
	// Number of bar rows, counted from the top, that are lost. With a height of 40 and a strength
	// of 0.25 it is 30: rows 0 to 29 come from the first frame and the rest from the second.
	const int cut = static_cast<int>((1.0f - integrity) * static_cast<float>(integrity_bar_h));

	// An unknown status (a target set after this frame's update) draws no word rather than failing.
	const char* word = hud_targetbox_status_text(config ? 1 : Current_ts);
	if (word != nullptr) {
		maybeFlashElement(TBOX_FLASH_STATUS);
		renderString(draw_x + scale_by(Status_offsets[0], draw_scale), draw_y + scale_by(Status_offsets[1], draw_scale),
		             word, draw_scale, config);
	}

	// The word may have left the flash colour set, and the bar must not blink with it.
	setGaugeColor(HUD_C_NONE, config);
	int bw = 0;
	int bh = 0;
	bm_get_info(Integrity_bar.first_frame, &bw, &bh);
	if (cut > 0) {
		renderBitmapEx(Integrity_bar.first_frame, bx, by, bw, cut, 0, 0, draw_scale, config);
	}
	// Starts at the same row in the bitmap and on the screen, so both parts join without a gap.
	// The screen offset is scaled here, while the row and height within the bitmap are not.
	if (Integrity_bar.num_frames > 1 && integrity_bar_h >= cut) {
		renderBitmapEx(Integrity_bar.first_frame + 1, bx, by + scale_by(cut, draw_scale), bw, bh - cut, 0, cut,
		               draw_scale, config);
	}
}

// Draws model, subsystem marker, bar and texts for a ship. In config mode target_objp is null, and
// only the foreground, the bar and the sample texts are drawn. The text is drawn even when
// Detail.targetview_model turns the model off.
void HudGaugeTargetBox::renderTargetShip(object* target_objp, bool config)
{
	ship* shipp = config ? nullptr : target_ship(target_objp);
	ship_info* sip = ship_class_of(shipp);
	if (!config && (shipp == nullptr || sip == nullptr)) {
		return;
	}
	if (!config && Detail.targetview_model) {
		vec3d eye;
		matrix cam;
		vec3d obj_pos;
		// The close-up position has its z behind the model, so it is negated to get a distance:
		// -30 becomes 30 in front of the eye.
		view_towards(target_objp, -sip->closeup_pos_targetbox.xyz.z, &eye, &cam, &obj_pos);
		renderTargetSetup(&eye, &cam, sip->closeup_zoom_targetbox);

		model_render_params info;
		// A class with its own HUD model is drawn without a live instance, so the ship's instance
		// and its replaced textures are used only for the normal model.
		const int model_num = sip->model_num_hud >= 0 ? sip->model_num_hud : sip->model_num;
		const int instance = sip->model_num_hud >= 0 ? -1 : shipp->model_instance_num;
		if (sip->model_num_hud < 0) {
			info.set_replacement_textures(instance_textures(shipp->model_instance_num));
		}
		if (sip->uses_team_colors) {
			info.set_team_color(shipp->team_name, shipp->secondary_team_name, shipp->team_change_timestamp,
			                    shipp->team_change_time);
		}
		const int seen_from = Player_ship != nullptr ? Player_ship->team : -1;
		const color* own = ship_is_tagged(target_objp) ? iff_get_color(IFF_COLOR_TAGGED, 1)
		                                               : iff_get_color_by_team_and_object(shipp->team, seen_from, 1,
		                                                                                  target_objp);
		uint64 extra = MR_NO_FOG | MR_AUTOCENTER;
		if (shipp->flags[Ship::Ship_Flags::Glowmaps_disabled]) {
			extra |= MR_NO_GLOWMAPS;
		}
		// Glowpoint_override is global and is put back right after the model, or the change would
		// reach everything drawn later.
		const bool saved_glow = Glowpoint_override;
		Glowpoint_override = true;
		if (model_num >= 0) {
			render_model(info, model_num, instance, &target_objp->orient, &obj_pos, extra,
			             outline_color(GaugeWirecolor, GaugeWirecolorOverride, own), Desaturated, gauge_color,
			             sip->hud_target_lod);
		}
		Glowpoint_override = saved_glow;

		// The subsystem marker is placed in the monitor's own view of the target.
		ship_subsys* subsys = Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr;
		// The marker appears only if the targeted subsystem is also the one remembered in
		// last_subsys_target.
		if (subsys != nullptr && subsys == Player_ai->last_subsys_target) {
			// The subsystem's position is computed from the object's, so the object is moved for a
			// moment to where its model stands in the monitor. It must be moved back before
			// anything else reads it.
			const vec3d saved_pos = target_objp->pos;
			target_objp->pos = obj_pos;
			int sx = 0;
			int sy = 0;
			const bool in_sight = hud_targetbox_subsystem_in_view(target_objp, &sx, &sy);
			target_objp->pos = saved_pos;
			// A subsystem that takes no damage is not shown as destroyed, even with no hits left.
			const bool destroyed = subsys->current_hits <= 0.0f && ship_subsys_takes_damage(subsys);
			const color* c = destroyed ? iff_get_color(IFF_COLOR_MESSAGE, 1)
			                           : iff_get_color_by_team_and_object(shipp->team, seen_from, 1, target_objp);
			if (c != nullptr) {
				gr_set_color_fast(c);
			}
			const int s = 10;
			// In sight, four corner brackets surround the point; hidden, a diamond does. Bit 0 of
			// corner picks right or left and bit 1 lower or upper: corner 0 lies at sx - 10, sy -
			// 10 with arms of 5 pointing right and down, back towards the centre.
			if (in_sight) {
				for (int corner = 0; corner < 4; ++corner) {
					const int cx = corner & 1 ? sx + s : sx - s;
					const int cy = corner & 2 ? sy + s : sy - s;
					const int dx = corner & 1 ? -s / 2 : s / 2;
					const int dy = corner & 2 ? -s / 2 : s / 2;
					gr_line(cx, cy, cx + dx, cy, GR_RESIZE_NONE);
					gr_line(cx, cy, cx, cy + dy, GR_RESIZE_NONE);
				}
			} else {
				gr_line(sx, sy - s, sx + s, sy, GR_RESIZE_NONE);
				gr_line(sx + s, sy, sx, sy + s, GR_RESIZE_NONE);
				gr_line(sx, sy + s, sx - s, sy, GR_RESIZE_NONE);
				gr_line(sx - s, sy, sx, sy - s, GR_RESIZE_NONE);
			}
		}
		renderTargetClose();
	}
	renderTargetForeground(config);
	renderTargetIntegrity(false, config);
	renderTargetShipInfo(target_objp, config);
	if (!config) {
		renderTargetDebugInfo(target_objp);
		maybeRenderCargoScan(sip, Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr);
	}
}

// Draws a targeted weapon. If it is the player's own and homes on a ship, the monitor shows that
// ship as the weapon sees it; otherwise it shows the weapon itself. A weapon without a model gets
// neither picture nor text.
void HudGaugeTargetBox::renderTargetWeapon(object* target_objp)
{
	if (target_objp->instance < 0 || target_objp->instance >= MAX_WEAPONS) {
		return;
	}
	weapon* wp = &Weapons[target_objp->instance];
	if (wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
		return;
	}
	const weapon_info* wip = &Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	if (wip->model_num < 0) {
		return;
	}
	const bool homing = weapon_has_homing_object(wp);
	if (Detail.targetview_model) {
		// The default of 0.75 leads to a zoom of 0.25; it applies when View_zoom holds something
		// other than a float.
		const float view_zoom = std::holds_alternative<float>(View_zoom) ? std::get<float>(View_zoom) : 0.75f;
		const float zoom = view_zoom / 3.0f;
		const int seen_from = Player_ship != nullptr ? Player_ship->team : -1;
		ship* homing_ship = homing && target_objp->parent == OBJ_INDEX(Player_obj) ? target_ship(wp->homing_object)
		                                                                             : nullptr;
		const ship_info* hsip = ship_class_of(homing_ship);
		if (homing_ship != nullptr && hsip != nullptr) {
			// The missile's own view of the ship it homes on.
			const object* hobj = wp->homing_object;
			// The camera faces the point the weapon homes on, which need not be the ship's centre.
			// If the two positions coincide, the weapon's forward vector is used.
			vec3d dir;
			vm_vec_sub(&dir, &wp->homing_pos, &target_objp->pos);
			if (vm_vec_mag(&dir) <= 0.0f) {
				dir = target_objp->orient.vec.fvec;
			}
			vm_vec_normalize(&dir);
			matrix cam;
			vm_vector_2_matrix(&cam, &dir, &target_objp->orient.vec.uvec, nullptr);
			vec3d offset;
			// The weapon is the origin of this view, so the ship is placed relative to it: a
			// weapon at z 100 and a ship at z 350 give an offset of 250. Unlike in view_towards,
			// the real distance is kept and the ship grows as the weapon closes in.
			vm_vec_sub(&offset, &hobj->pos, &target_objp->pos);
			renderTargetSetup(&vmd_zero_vector, &cam, zoom);
			model_render_params info;
			const int model_num = hsip->model_num_hud >= 0 ? hsip->model_num_hud : hsip->model_num;
			const int instance = hsip->model_num_hud >= 0 ? -1 : homing_ship->model_instance_num;
			if (hsip->model_num_hud < 0) {
				info.set_replacement_textures(instance_textures(homing_ship->model_instance_num));
			}
			if (hsip->uses_team_colors) {
				info.set_team_color(homing_ship->team_name, homing_ship->secondary_team_name,
				                    homing_ship->team_change_timestamp, homing_ship->team_change_time);
			}
			const color* own = iff_get_color_by_team_and_object(homing_ship->team, seen_from, 1, hobj);
			uint64 extra = MR_NO_FOG;
			if (homing_ship->flags[Ship::Ship_Flags::Glowmaps_disabled]) {
				extra |= MR_NO_GLOWMAPS;
			}
			const bool saved_glow = Glowpoint_override;
			Glowpoint_override = true;
			if (model_num >= 0) {
				render_model(info, model_num, instance, &hobj->orient, &offset, extra,
				             outline_color(GaugeWirecolor, GaugeWirecolorOverride, own), Desaturated, gauge_color,
				             hsip->hud_target_lod);
			}
			Glowpoint_override = saved_glow;
			renderTargetClose();
		} else {
			vec3d eye;
			matrix cam;
			vec3d obj_pos;
			// Small weapons are kept at least 8 away: a radius of 1 would give 2, a radius of 10
			// gives 20.
			view_towards(target_objp, std::max(2.0f * target_objp->radius, 8.0f), &eye, &cam, &obj_pos);
			renderTargetSetup(&eye, &cam, zoom);
			model_render_params info;
			info.set_replacement_textures(instance_textures(wp->model_instance_num));
			const color* own = iff_get_color_by_team_and_object(wp->team, seen_from, 0, target_objp);
			render_model(info, wip->model_num, wp->model_instance_num, &target_objp->orient, &obj_pos,
			             MR_NO_FOG | MR_AUTOCENTER | MR_AUTOCENTER_BY_BOUNDS,
			             outline_color(GaugeWirecolor, GaugeWirecolorOverride, own),
			             Desaturated, gauge_color, wip->hud_target_lod);
			renderTargetClose();
		}
	}
	renderTargetForeground();
	renderTargetIntegrity(true);
	setGaugeColor();
	renderString(draw_x + Name_offsets[0], draw_y + Name_offsets[1], wip->get_display_name());
	if (homing) {
		const object* hobj = wp->homing_object;
		// Estimates the closing speed by taking off the part of the homed object's velocity that
		// points along the weapon's path. A weapon at 100 chasing something that flees at 40
		// closes at 60, so a distance of 300 gives 5.0 seconds. Without velocity there is no
		// direction, and the speed is used as it is.
		float speed = target_objp->phys_info.speed;
		if (vm_vec_mag(&target_objp->phys_info.vel) > 0.0f) {
			vec3d dir = target_objp->phys_info.vel;
			vm_vec_normalize(&dir);
			speed -= vm_vec_dot(&hobj->phys_info.vel, &dir);
		}
		const float dist = vm_vec_dist(&target_objp->pos, &wp->homing_pos);
		char buf[64];
		// If the weapon is not gaining, the division would give a negative or infinite time, so
		// "unknown" is shown.
		if (speed > 0.0f) {
			snprintf(buf, sizeof(buf), XSTR("impact: %.1f sec", 1596), dist / speed);
		} else {
			strcpy(buf, XSTR("unknown", 349));
		}
		renderString(draw_x + Class_offsets[0], draw_y + Class_offsets[1], buf);
	}
}

// Debris is one submodel of its parent's model. The picture needs a valid model and submodel
// number, but frame and text are drawn without them too.
void HudGaugeTargetBox::renderTargetDebris(object* target_objp)
{
	if (target_objp->instance < 0 || target_objp->instance >= static_cast<int>(Debris.size())) {
		return;
	}
	const debris* db = &Debris[target_objp->instance];
	const polymodel* pm = db->model_num >= 0 ? model_get(db->model_num) : nullptr;
	if (Detail.targetview_model && pm != nullptr && db->submodel_num >= 0 && db->submodel_num < pm->n_models) {
		vec3d eye;
		matrix cam;
		vec3d obj_pos;
		view_towards(target_objp, 2.0f * target_objp->radius, &eye, &cam, &obj_pos);
		renderTargetSetup(&eye, &cam, 0.5f);
		model_render_params info;
		info.set_replacement_textures(instance_textures(db->model_instance_num));
		color white;
		gr_init_color(&white, 255, 255, 255);
		const color* outline = outline_color(GaugeWirecolor, GaugeWirecolorOverride, &white);
		// Follows the colour and flag steps of render_model, which draws whole models only; here a
		// single submodel is drawn, and the gauge colour again has the last word.
		uint64 flags = wire_mode_flags(CurrentWire) | MR_NO_FOG;
		if ((CurrentWire == 1 || CurrentWire == 3) && outline != nullptr) {
			info.set_color(*outline);
		}
		if (Desaturated) {
			flags |= MR_DESATURATED;
			info.set_color(gauge_color);
		}
		info.set_flags(flags);
		const polymodel_instance* pmi =
		    db->model_instance_num >= 0 ? model_get_instance(db->model_instance_num) : nullptr;
		submodel_render_immediate(&info, pm, pmi, db->submodel_num, &target_objp->orient, &obj_pos);
		renderTargetClose();
	}
	renderTargetForeground();
	renderTargetIntegrity(true);
	setGaugeColor();
	const char* cls = "";
	// An alternative name of the parent goes before the class name, and with neither the line
	// stays empty.
	if (db->parent_alt_name >= 0) {
		cls = mission_parse_lookup_alt_index(db->parent_alt_name);
	} else if (db->ship_info_index >= 0 && db->ship_info_index < ship_info_size()) {
		cls = Ship_info[static_cast<size_t>(db->ship_info_index)].get_display_name();
	}
	renderString(draw_x + Class_offsets[0], draw_y + Class_offsets[1], cls);
	renderString(draw_x + Name_offsets[0], draw_y + Name_offsets[1], XSTR("debris", 348));
}

// Draws an asteroid, with the impact time if there is one. Subtype problems cost only the picture,
// while an invalid type ends the method because the texts depend on it.
void HudGaugeTargetBox::renderTargetAsteroid(object* target_objp)
{
	if (target_objp->instance < 0 || target_objp->instance >= MAX_ASTEROIDS) {
		return;
	}
	const asteroid* ap = &Asteroids[target_objp->instance];
	if (ap->asteroid_type < 0 || ap->asteroid_type >= static_cast<int>(Asteroid_info.size())) {
		return;
	}
	const asteroid_info& info = Asteroid_info[static_cast<size_t>(ap->asteroid_type)];
	const float time_to_impact = asteroid_time_to_impact(target_objp);
	if (Detail.targetview_model && ap->asteroid_subtype >= 0 &&
	    ap->asteroid_subtype < static_cast<int>(info.subtypes.size())) {
		vec3d eye;
		matrix cam;
		vec3d obj_pos;
		view_towards(target_objp, 2.0f * target_objp->radius, &eye, &cam, &obj_pos);
		renderTargetSetup(&eye, &cam, 0.5f);
		model_render_params params;
		params.set_replacement_textures(instance_textures(ap->model_instance_num));
		color own;
		// A negative time means that no impact is predicted, and the outline is then dim instead
		// of white. The same test decides below whether the time is written.
		if (time_to_impact >= 0.0f) {
			gr_init_color(&own, 255, 255, 255);
		} else {
			gr_init_color(&own, 64, 64, 0);
		}
		render_model(params, info.subtypes[static_cast<size_t>(ap->asteroid_subtype)].model_number,
		             ap->model_instance_num, &target_objp->orient, &obj_pos, MR_NO_FOG,
		             outline_color(GaugeWirecolor, GaugeWirecolorOverride, &own), Desaturated, gauge_color, -1);
		renderTargetClose();
	}
	renderTargetForeground();
	renderTargetIntegrity(true);
	setGaugeColor();
	// Types below NUM_ASTEROID_SIZES share the general word; the others use their own display
	// name.
	const char* name = ap->asteroid_type < NUM_ASTEROID_SIZES ? XSTR("asteroid", 431) : info.display_name.c_str();
	renderString(draw_x + Name_offsets[0], draw_y + Name_offsets[1], name);
	if (time_to_impact >= 0.0f) {
		renderPrintf(draw_x + Class_offsets[0], draw_y + Class_offsets[1], 1.0f, false, XSTR("impact: %.1f sec", 1596),
		             time_to_impact);
	}
}

// Searches the list for the node that owns this object and draws it. If no node matches, nothing
// is drawn.
void HudGaugeTargetBox::renderTargetJumpNode(object* target_objp)
{
	for (CJumpNode& jn : Jump_nodes) {
		if (jn.GetZURObjectNumber() != OBJ_INDEX(target_objp)) {
			continue;
		}
		// A node that has become hidden must not stay targeted, so the target is cleared and the
		// method ends before drawing it.
		if (jn.IsHidden()) {
			set_target_objnum(Player_ai, -1);
			return;
		}
		if (Detail.targetview_model) {
			vec3d eye;
			matrix cam;
			vec3d obj_pos;
			view_towards(target_objp, 4.0f * jn.GetRadius(), &eye, &cam, &obj_pos);
			renderTargetSetup(&eye, &cam, 0.5f);
			jn.Render(&obj_pos);
			renderTargetClose();
		}
		renderTargetForeground();
		renderTargetIntegrity(true);
		setGaugeColor();
		renderString(draw_x + Name_offsets[0], draw_y + Name_offsets[1], jn.GetDisplayName());
		// The distance is written here because showTargetData returns early for jump nodes; they
		// have no speed line.
		float dist = Player_ai->current_target_distance;
		if (Hud_unit_multiplier > 0.0f) {
			dist *= Hud_unit_multiplier;
		}
		char buf[64];
		snprintf(buf, sizeof(buf), XSTR("d: %.0f", 340), dist);
		hud_num_make_mono(buf, font_num);
		renderString(draw_x + Dist_offsets[0], draw_y + Dist_offsets[1], buf);
		return;
	}
}

// Writes name, class, hull, the targeted subsystem and the disabled warning. The flash state is
// read again for each element because every maybeFlashElement call sets the colour for the text
// that follows it.
void HudGaugeTargetBox::renderTargetShipInfo(object* target_objp, bool config)
{
	const float scale = draw_scale;
	const int x = draw_x;
	const int y = draw_y;
	ship* shipp = config ? nullptr : target_ship(target_objp);
	if (!config && shipp == nullptr) {
		return;
	}
	const bool sexp_flash = maybeFlashSexp() == 1;

	char name[256] = {};
	char cls[256] = {};
	if (config) {
		strcpy(name, "Target Ship");
		strcpy(cls, "Fighter Class");
		setGaugeColor(HUD_C_NONE, config);
	} else {
		// While the scripted flash is on, the name timer is not consulted. The call's colour is
		// replaced at once by the IFF colour, so only its bright or dim answer counts.
		const bool bright = sexp_flash || maybeFlashElement(TBOX_FLASH_NAME);
		hud_set_iff_color(target_objp, bright ? 1 : 0);
		char callsign[256] = {};
		hud_stuff_ship_name(name, sizeof(name), shipp);
		hud_stuff_ship_callsign(callsign, sizeof(callsign), shipp);
		// The callsign stands alone if the name is empty, follows in brackets if both exist, and
		// is left out if it is empty. A name "Alpha 1" with the callsign "Viper" becomes "Alpha 1
		// (Viper)".
		if (name[0] == '\0') {
			strcpy(name, callsign);
		} else if (callsign[0] != '\0') {
			const size_t len = strlen(name);
			snprintf(name + len, sizeof(name) - len, " (%s)", callsign);
		}
		hud_stuff_ship_class(cls, sizeof(cls), shipp);
	}
	renderString(x + scale_by(Name_offsets[0], scale), y + scale_by(Name_offsets[1], scale), name, scale, config);
	renderString(x + scale_by(Class_offsets[0], scale), y + scale_by(Class_offsets[1], scale), cls, scale, config);

	// Hull, right-aligned.
	const int hull = config ? 100 : hud_targetbox_percent(hud_get_target_strength(target_objp, nullptr, nullptr));
	if (sexp_flash) {
		setGaugeColor(HUD_C_BRIGHT, config);
	} else if (!config) {
		maybeFlashElement(TBOX_FLASH_HULL);
	}
	char buf[64];
	snprintf(buf, sizeof(buf), XSTR("%d%%", 341), hull);
	int w = 0;
	int h = 0;
	// Measured at the drawing scale, because the offset marks the right edge and the width is
	// taken off it; 5% and 100% thus end at the same place.
	gr_get_string_size(&w, &h, buf, scale);
	renderString(x + scale_by(Hull_offsets[0], scale) - w, y + scale_by(Hull_offsets[1], scale), buf, scale, config);

	const int vx = x + scale_by(Viewport_offsets[0], scale);
	const int vy = y + scale_by(Viewport_offsets[1], scale);
	const int vw = scale_by(Viewport_w, scale);
	const int vh = scale_by(Viewport_h, scale);
	const int text_h = gr_get_font_height();

	if (!config && Player_ai != nullptr && Player_ai->targeted_subsys != nullptr) {
		const ship_subsys* ss = Player_ai->targeted_subsys;
		// A subsystem without maximum hits reads as 0% instead of dividing by zero.
		const float frac = ss->max_hits > 0.0f ? ss->current_hits / ss->max_hits : 0.0f;
		const int pct = hud_targetbox_percent(frac);
		maybeFlashElement(TBOX_FLASH_SUBSYS);
		char sname[256];
		strncpy(sname, ship_subsys_get_name(ss), sizeof(sname) - 1);
		sname[sizeof(sname) - 1] = '\0';
		const int ax = Use_subsys_name_offsets ? x + scale_by(Subsys_name_offsets[0], scale) : vx + 2;
		const int ay = Use_subsys_name_offsets ? y + scale_by(Subsys_name_offsets[1], scale) : vy + vh;
		// A bar in the name marks line breaks. Such names are written as they are; only names on
		// one line go through hud_targetbox_truncate_subsys_name.
		if (strchr(sname, '|') != nullptr) {
			TQX_vector<std::string> lines;
			std::string cur;
			for (const char* p = sname; *p != '\0'; ++p) {
				if (*p == '|') {
					lines.push_back(cur);
					cur.clear();
				} else {
					cur += *p;
				}
			}
			lines.push_back(cur);
			const int n = static_cast<int>(lines.size());
			for (int i = 0; i < n; ++i) {
				// Lines are stacked upwards so that the last one ends at ay. With two lines, a
				// text height of 10 and ay at 100 they start at 79 and 90.
				const int line_y = ay - text_h - (n - 1 - i) * (text_h + 1);
				renderString(ax, line_y, lines[static_cast<size_t>(i)].c_str(), scale, config);
			}
		} else {
			hud_targetbox_truncate_subsys_name(sname);
			renderString(ax, ay - text_h, sname, scale, config);
		}
		// A percentage would say nothing for a subsystem that cannot be damaged, so only the name
		// is shown for it.
		if (ship_subsys_takes_damage(ss)) {
			snprintf(buf, sizeof(buf), XSTR("%d%%", 341), pct);
			gr_get_string_size(&w, &h, buf, scale);
			const int ix = Use_subsys_integrity_offsets ? x + scale_by(Subsys_integrity_offsets[0], scale) : vx + vw - 1;
			const int iy = Use_subsys_integrity_offsets ? y + scale_by(Subsys_integrity_offsets[1], scale) : vy + vh;
			renderString(ix - w, iy - h, buf, scale, config);
		}
	}

	if (!config) {
		bool disabled = false;
		if (ship_disabled_or_disrupted(shipp, &disabled)) {
			const char* warn = disabled ? XSTR("DISABLED", 342) : XSTR("DISRUPTED", 343);
			setGaugeColor();
			gr_get_string_size(&w, &h, warn, scale);
			const int wx = Use_disabled_status_offsets ? x + scale_by(Disabled_status_offsets[0], scale)
			                                           : vx + vw / 2 - w / 2 - 1;
			const int wy = Use_disabled_status_offsets ? y + scale_by(Disabled_status_offsets[1], scale)
			                                           : vy + vh - 2 * text_h;
			renderString(wx, wy, warn, scale, config);
		}
	}
}

// ---- Developer overlays ------------------------------------------------------------------------

namespace {

// Object number of the ship last found targeting the player, or -1. Keeping it between calls
// avoids a search through all objects as long as it still holds.
int Debug_attacker_objnum = -1;

// Formats one overlay line. Text beyond 255 characters is cut off, since snprintf keeps within the
// buffer. The arguments go through as C varargs, so they must match the format.
template <typename... Args>
TQX_string debug_text(const char* format, Args... args)
{
	char buf[256];
	snprintf(buf, sizeof(buf), format, args...);
	return buf;
}

// Gives a pointer to the ship's stored name rather than a copy, so it should be used at once.
// Anything that is neither the player nor a ship has an empty name.
const char* debug_object_name(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return "";
	}
	if (&Objects[objnum] == Player_obj) {
		return "Player!";
	}
	const object& o = Objects[objnum];
	return o.type == OBJ_SHIP && o.instance >= 0 && o.instance < MAX_SHIPS ? Ships[o.instance].ship_name : "";
}

// Gives null for non-ships and for ships whose ai_index is out of range, which lets
// hud_targetbox_debug_info return empty lists for them.
ai_info* debug_ai_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int ai = Ships[objp->instance].ai_index;
	return ai >= 0 && ai < MAX_AI_INFO ? &Ai_info[ai] : nullptr;
}

// The forward vector of a with the direction from a to b.
float debug_dot_towards(const object* a, const object* b)
{
	// For a unit forward vector the result runs from 1, with a pointing straight at b, through 0
	// abeam to -1 with b directly behind.
	vec3d to;
	vm_vec_normalized_dir(&to, &b->pos, &a->pos);
	return vm_vec_dot(&a->orient.vec.fvec, &to);
}

// Checks the number first, so the cached value -1 simply gives false.
bool debug_targets_player(int objnum)
{
	const ai_info* aip = objnum >= 0 && objnum < MAX_OBJECTS ? debug_ai_of(&Objects[objnum]) : nullptr;
	return aip != nullptr && Player_obj != nullptr && aip->target_objnum == OBJ_INDEX(Player_obj);
}

} // namespace

void hud_targetbox_debug_reset()
{
	Debug_attacker_objnum = -1;
}

// Collects the overlay lines as text without drawing them. The three lists go to separate places
// on the screen. Apart from the cached attacker number it changes nothing.
hud_targetbox_debug_texts hud_targetbox_debug_info(object* target)
{
	hud_targetbox_debug_texts out;
	ai_info* aip = debug_ai_of(target);
	if (aip == nullptr) {
		return out;
	}
	ship* shipp = &Ships[target->instance];
	const ship_info* sip = ship_class_of(shipp);

	TQX_string mode = debug_text("AI: %s", aip->mode >= 0 && aip->mode < Num_mode_text ? Mode_text[aip->mode] : "");
	if (aip->mode == AIM_CHASE && aip->submode >= 0 && aip->submode < Num_submode_text) {
		mode += debug_text(" / %s", Submode_text[aip->submode]);
	} else if (aip->mode == AIM_STRAFE) {
		mode += debug_text(" / %s", strafe_submode_name(aip->submode));
	}
	out.top.push_back(mode);
	const float max_speed = target->phys_info.max_vel.xyz.z;
	// A speed of 45 with a maximum of 60 gives 75; a ship without a forward maximum gives 0
	// instead of a division by zero.
	const int percent = max_speed > 0.0f ? static_cast<int>(100.0f * target->phys_info.speed / max_speed) : 0;
	out.top.push_back(debug_text("Max speed = %d, (%d%%)", static_cast<int>(max_speed), percent));
	if (aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS) {
		const object* their = &Objects[aip->target_objnum];
		out.top.push_back(debug_text("Targ: %s", debug_object_name(aip->target_objnum)));
		out.top.push_back(debug_text("Targ dot: %3.2f", debug_dot_towards(target, their)));
		out.top.push_back(debug_text("Targ dst: %3.2f", vm_vec_dist(&target->pos, &their->pos)));
		if (aip->targeted_subsys != nullptr) {
			out.top.push_back(debug_text("Subsys: %s", ship_subsys_get_name(aip->targeted_subsys)));
		}
	}
	out.top.emplace_back();

	out.lower.push_back(debug_text("MAX G/E: %.0f/%.0f", shipp->weapon_energy, max_speed));
	const auto level = [](int index) {
		return index >= 0 && index < NUM_ENERGY_LEVELS ? Energy_levels[index] : 0.0f;
	};
	out.lower.push_back(debug_text("G/S/E: %.2f/%.2f/%.2f", level(shipp->weapon_recharge_index),
	                               level(shipp->shield_recharge_index), level(shipp->engine_recharge_index)));
	if (Player_obj != nullptr) {
		// The cached attacker is checked on every call. If it no longer targets the player, the
		// call only searches for another and its lines appear from the next call on. The player's
		// own target is left out, as the overlay already describes it.
		if (!debug_targets_player(Debug_attacker_objnum)) {
			Debug_attacker_objnum = -1;
			const int player_target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
			for (int i = 0; i < std::min(MAX_OBJECTS, 5000); ++i) {
				if (i != player_target && Objects[i].type == OBJ_SHIP && debug_targets_player(i)) {
					Debug_attacker_objnum = i;
					break;
				}
			}
		} else {
			const object* attacker = &Objects[Debug_attacker_objnum];
			out.lower.push_back(debug_text("#%i: %s", Debug_attacker_objnum, debug_object_name(Debug_attacker_objnum)));
			out.lower.push_back(debug_text("Targ dist: %5.1f", vm_vec_dist(&attacker->pos, &Player_obj->pos)));
			out.lower.push_back(debug_text("Targ dot: %3.2f", debug_dot_towards(attacker, Player_obj)));
		}
	}
	out.lower.push_back(debug_text("Targ size: %dx%d", Hud_target_w, Hud_target_h));
	const polymodel* pm = sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	out.lower.push_back(debug_text("QMF:%s", sip != nullptr ? sip->qmf_file : ""));
	out.lower.push_back(debug_text("Mass: %.2f\n", pm != nullptr ? pm->mass : 0.0f));

	const ship_weapon& sw = shipp->weapons;
	out.weapons.push_back(debug_text("Num primaries: %d", sw.num_primary_banks));
	// Limited by the array size as well as by the bank count, so a wrong count cannot read past
	// the bank array.
	for (int i = 0; i < sw.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int w = sw.primary_bank_weapons[i];
		out.weapons.push_back(debug_text("%d. %s", i + 1, w >= 0 ? Weapon_info[w].get_display_name() : ""));
	}
	out.weapons.push_back(debug_text("Num secondaries: %d", sw.num_secondary_banks));
	for (int i = 0; i < sw.num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const int w = sw.secondary_bank_weapons[i];
		out.weapons.push_back(debug_text("%d. %s", i + 1, w >= 0 ? Weapon_info[w].get_display_name() : ""));
	}
	return out;
}

// Draws the collected lines at fixed places from the screen's centre offset, outside the gauge's
// own position and scale.
void HudGaugeTargetBox::renderTargetDebugInfo(object* target_objp)
{
	if (!Show_target_debug_info && !Show_target_weapons) {
		return;
	}
	const hud_targetbox_debug_texts texts = hud_targetbox_debug_info(target_objp);
	gr_set_color_fast(&HUD_color_debug);
	const int cx = gr_screen.center_offset_x;
	const int cy = gr_screen.center_offset_y;
	const int font_h = gr_get_font_height();
	if (Show_target_debug_info) {
		const int step = font_h + 1;
		// The top list has at most seven lines: mode, speed, four about the target and a blank
		// one. Starting seven steps higher makes a full block end at cy + 300; with a step of 10
		// it begins at cy + 230.
		int y = cy + 300 - 7 * step;
		for (const TQX_string& line : texts.top) {
			gr_string(cx + 5, y, line.c_str(), GR_RESIZE_NONE);
			y += step;
		}
		y = cy + 70;
		for (const TQX_string& line : texts.lower) {
			gr_string(cx + 5, y, line.c_str(), GR_RESIZE_NONE);
			y += step;
		}
	}
	if (Show_target_weapons) {
		int y = cy + 100;
		for (const TQX_string& line : texts.weapons) {
			gr_string(cx + 400, y, line.c_str(), GR_RESIZE_NONE);
			y += font_h;
		}
	}
}

// Writes distance and speed with their trend marks. The target is looked up again rather than
// passed in, because drawing the target may have cleared it. Config mode shows a distance of 100
// and a speed of 50, scaled like live values.
void HudGaugeTargetBox::showTargetData(float, bool config)
{
	const object* target = config ? nullptr : player_target();
	if (!config && (target == nullptr || target->type == OBJ_JUMP_NODE)) {
		return;
	}
	setGaugeColor(HUD_C_NONE, config);
	static const char* const trend_marks[] = {"+", "-", ""};
	// The trend is an index: 0 gives a plus, 1 a minus, and 2 or any other value no mark.
	const auto trend = [](int t) { return t >= 0 && t <= 2 ? trend_marks[t] : ""; };

	float dist = config ? 100.0f : Player_ai->current_target_distance;
	if (Hud_unit_multiplier > 0.0f) {
		dist *= Hud_unit_multiplier;
	}
	char buf[64];
	snprintf(buf, sizeof(buf), XSTR("d: %.0f%s", 350), dist,
	         config ? "m" : trend(Player_ai->current_target_dist_trend));
	hud_num_make_mono(buf, font_num);
	renderString(draw_x + scale_by(Dist_offsets[0], draw_scale), draw_y + scale_by(Dist_offsets[1], draw_scale), buf,
	             draw_scale, config);

	float speed = 50.0f;
	if (!config) {
		speed = target->phys_info.speed;
		// Tiny movements count as standing still, so the display does not flicker between values
		// near zero.
		if (speed < 0.1f) {
			speed = 0.0f;
		}
		// A docked ship may have no speed of its own while the group it is docked to moves, so the
		// speed of the docked group is asked for.
		if (speed == 0.0f && target->type == OBJ_SHIP) {
			speed = dock_calc_docked_fspeed(const_cast<object*>(target));
			if (speed < 0.1f) {
				speed = 0.0f;
			}
		}
	}
	if (Hud_speed_multiplier > 0.0f) {
		speed *= Hud_speed_multiplier;
	}
	// At 1 or less after scaling the trend mark is left out, even if the trend is known.
	const char* mark = config ? "m/s" : (speed > 1.0f ? trend(Player_ai->current_target_speed_trend) : "");
	snprintf(buf, sizeof(buf), XSTR("s: %.0f%s", 351), speed, mark);
	hud_num_make_mono(buf, font_num);
	renderString(draw_x + scale_by(Speed_offsets[0], draw_scale), draw_y + scale_by(Speed_offsets[1], draw_scale),
	             buf, draw_scale, config);
}

// Draws the moving scan lines while the player inspects cargo. The inspection time must be at
// least 1, so nothing appears before a scan has begun.
void HudGaugeTargetBox::maybeRenderCargoScan(const ship_info* target_sip, const ship_subsys* target_subsys)
{
	if (Player == nullptr || Player->cargo_inspect_time < 1 || target_sip == nullptr) {
		return;
	}
	float scan_time = static_cast<float>(target_sip->scan_time);
	// A subsystem with its own scan time replaces the ship's; a value of 0 means that it has none.
	if (target_subsys != nullptr && target_subsys->system_info != nullptr && target_subsys->system_info->scan_time > 0) {
		scan_time = static_cast<float>(target_subsys->system_info->scan_time);
	}
	const ship_info* psip = ship_class_of(Player_ship);
	if (psip != nullptr) {
		// The scanning ship's class speeds up or slows down the scan: a multiplier of 0.5 turns
		// 10000 into 5000, and an inspection time of 2500 is then halfway.
		scan_time *= psip->scanning_time_multiplier;
	}
	const float p = hud_cargo_scan_progress(Player->cargo_inspect_time, scan_time);

	setGaugeColor(HUD_C_BRIGHT);
	const int left = draw_x + Cargo_scan_start_offsets[0];
	const int right = left + Cargo_scan_w;
	const int top = draw_y + Cargo_scan_start_offsets[1];
	const int bottom = top + Cargo_scan_h;
	const float w = static_cast<float>(Cargo_scan_w);
	const float h = static_cast<float>(Cargo_scan_h);
	const float fl = static_cast<float>(left);
	const float fr = static_cast<float>(right);
	const float ft = static_cast<float>(top);
	const float fb = static_cast<float>(bottom);

	switch (Cargo_scan_type) {
	case CargoScanType::DEFAULT:
	case CargoScanType::DUAL_SCAN_LINES: {
		// One line moves down and one to the right with the progress. With left at 20, a width of
		// 100 and p at 0.25 the upright line stands at 45.
		const int hy = rounded(ft + p * h);
		renderLine(left, hy, right, hy);
		const int vx = rounded(fl + p * w);
		renderLine(vx, top - 3, vx, bottom - 1);
		if (Cargo_scan_type == CargoScanType::DUAL_SCAN_LINES) {
			const int hy2 = static_cast<int>(fb - p * h);
			renderLine(left, hy2, right, hy2);
			// The second pair runs the opposite way; in the same example with right at 120, this
			// line stands at 95. The pairs meet in the middle at half the scan time.
			const int vx2 = rounded(fr - p * w);
			renderLine(vx2, top - 3, vx2, bottom - 1);
		}
		break;
	}
	case CargoScanType::DISCO_SCAN_LINES: {
		// Four versions of the progress, so that groups of lines move at different speeds but
		// start and end together. At p = 0.5 they are about 0.40, 0.18, 0.60 and 0.82: the first
		// two lag behind and the last two run ahead.
		const float eased[4] = {std::pow(p, 4.0f / 3.0f), std::pow(p, 2.5f), 1.0f - std::pow(1.0f - p, 4.0f / 3.0f),
		                        1.0f - std::pow(1.0f - p, 2.5f)};
		for (const float t : eased) {
			// Each of the four lines is fixed at a corner while its other end travels along the
			// two opposite edges, one in each half. The line from the lower left reaches the upper
			// right corner at t = 0.5 and the middle of the top edge at 0.75. At 0.5 both branches
			// give the same corner, so there is no jump.
			const bool first = t < 0.5f;
			const float a = 2.0f * t;
			const float b = 2.0f * t - 1.0f;
			if (first) {
				renderLine(left, bottom, right, rounded(fb - a * h));
				renderLine(right, bottom, rounded(fr - a * w), top);
				renderLine(right, top, left, rounded(ft + a * h));
				renderLine(left, top, rounded(fl + a * w), bottom);
			} else {
				renderLine(left, bottom, rounded(fr - b * w), top);
				renderLine(right, bottom, left, rounded(ft + b * h));
				renderLine(right, top, rounded(fl + b * w), bottom);
				renderLine(left, top, right, rounded(fb - b * h));
			}
		}
		break;
	}
	}
}

// ---- Extra target data --------------------------------------------------------------------------

bool hud_extra_target_orders_shown(const ship* shipp)
{
	// Orders are shown for flyable ships that are on the player's team or whose IFF allows it.
	// Training missions hide them for all.
	if (shipp == nullptr || (The_mission.game_type & MISSION_TYPE_TRAINING)) {
		return false;
	}
	const ship_info* sip = ship_class_of(shipp);
	const bool team_ok = Player_ship != nullptr && shipp->team == Player_ship->team;
	bool iff_ok = false;
	if (shipp->team >= 0 && shipp->team < static_cast<int>(Iff_info.size())) {
		const int f = Iff_info[static_cast<size_t>(shipp->team)].flags;
		// The hidden flag outweighs the shown flag within the IFF, but it does not hide orders of
		// ships on the player's own team.
		iff_ok = (f & IFFF_ORDERS_SHOWN) && !(f & IFFF_ORDERS_HIDDEN);
	}
	return (team_ok || iff_ok) && sip != nullptr && sip->is_flyable();
}

// Writes the docking line and returns whether the target is docked. When out is usable it always
// ends up terminated, and empty if there is nothing to show.
bool hud_extra_target_dock_text(object* target, char* out, size_t out_size)
{
	if (out == nullptr || out_size == 0) {
		return false;
	}
	out[0] = '\0';
	if (target == nullptr || !object_is_docked(target)) {
		return false;
	}
	const int n = dock_count_direct_docked_objects(target);
	// A name is given only for a single docked ship. Several partners, or a single one that is not
	// a ship, are shown as a count.
	const ship* other = n == 1 ? target_ship(dock_get_first_docked_object(target)) : nullptr;
	if (other != nullptr) {
		char other_name[NAME_LENGTH * 2] = {};
		hud_stuff_ship_name(other_name, sizeof(other_name), other);
		snprintf(out, out_size, XSTR("Docked: %s", 339), other_name);
	} else {
		snprintf(out, out_size, XSTR("Docked: %d objects", 1623), n);
	}
	return true;
}

HudGaugeExtraTargetData::HudGaugeExtraTargetData()
	: HudGauge(24, 10, false, false, Targetbox_disabled_views, 255, 255, 255)
{
	// Negative until initBitmaps has loaded the bracket; pageIn and render skip it while it is.
	bracket.first_frame = -1;
	initDockFlashTimer();
}

// Same pattern as the monitor's setters: stores the pair and returns the gauge for chaining.
#define ETD_SETTER2(fn, field)                                                                                   \
	HudGaugeExtraTargetData* HudGaugeExtraTargetData::fn(int x, int y)                                           \
	{                                                                                                            \
		field[0] = x;                                                                                            \
		field[1] = y;                                                                                            \
		return this;                                                                                             \
	}
ETD_SETTER2(initBracketOffsets, bracket_offsets)
ETD_SETTER2(initDockOffsets, dock_offsets)
ETD_SETTER2(initTimeOffsets, time_offsets)
ETD_SETTER2(initOrderOffsets, order_offsets)
#undef ETD_SETTER2

HudGaugeExtraTargetData* HudGaugeExtraTargetData::initDockMaxWidth(int w)
{
	dock_max_w = w;
	return this;
}

HudGaugeExtraTargetData* HudGaugeExtraTargetData::initOrderMaxWidth(int w)
{
	order_max_w = w;
	return this;
}

void HudGaugeExtraTargetData::initBitmaps(const char* fname)
{
	bracket.first_frame = bm_load_animation(fname, &bracket.num_frames);
	if (bracket.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

// The first timer is the end of the flash and the second the next change between bright and dim.
// With both elapsed nothing flashes, and the next flash starts with the bright phase.
void HudGaugeExtraTargetData::initDockFlashTimer()
{
	flash_timer[0] = TIMESTAMP::immediate();
	flash_timer[1] = TIMESTAMP::immediate();
	flash_flags = false;
}

void HudGaugeExtraTargetData::initialize()
{
	initDockFlashTimer();
	HudGauge::initialize();
}

void HudGaugeExtraTargetData::pageIn()
{
	if (bracket.first_frame >= 0) {
		bm_page_in_aabitmap(bracket.first_frame, bracket.num_frames);
	}
}

void HudGaugeExtraTargetData::startFlashDock(int duration)
{
	flash_timer[0] = _timestamp(duration);
}

void HudGaugeExtraTargetData::endFlashDock()
{
	flash_timer[0] = _timestamp();
}

// Sets the colour for the docking line and returns whether it is in the bright phase. Once the
// first timer has elapsed, the normal colour stays.
bool HudGaugeExtraTargetData::maybeFlashDock(bool flash_fast)
{
	setGaugeColor();
	if (timestamp_elapsed(flash_timer[0])) {
		return false;
	}
	if (timestamp_elapsed(flash_timer[1])) {
		flash_timer[1] = _timestamp(flash_fast ? 100 : 200);
		flash_flags = !flash_flags;
	}
	setGaugeColor(flash_flags ? HUD_C_BRIGHT : HUD_C_DIM);
	return flash_flags;
}

// Draws orders, time to goal and docking of a targeted ship, then the bracket if any of them was
// shown. Config mode shows the "no orders" text and the bracket, and leaves out the time and
// docking lines.
void HudGaugeExtraTargetData::render(float, bool config)
{
	object* target = nullptr;
	ship* shipp = nullptr;
	if (!config) {
		target = player_target();
		if (!canRender() || target == nullptr || Target_static_playing || target->type != OBJ_SHIP) {
			return;
		}
		shipp = target_ship(target);
		if (shipp == nullptr) {
			return;
		}
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		int bw = 0;
		int bh = 0;
		if (bracket.first_frame >= 0) {
			bm_get_info(bracket.first_frame, &bw, &bh);
		}
		hud_config_set_mouse_coords(gauge_config_id, x, x + scale_by(order_max_w, scale), y,
		                            y + scale_by(bh, scale));
	}
	setGaugeColor(HUD_C_NONE, config);

	bool has_orders = false;
	bool shown = false;
	if (config || hud_extra_target_orders_shown(shipp)) {
		char text[256];
		// shipp is null in config mode, so the orders are not asked for there; the empty string
		// leads to the sample text.
		const std::string orders = config ? std::string() : ship_return_orders(shipp);
		if (orders.empty()) {
			strcpy(text, XSTR("no orders", 337));
		} else {
			strncpy(text, orders.c_str(), sizeof(text) - 1);
			text[sizeof(text) - 1] = '\0';
			// Shortens the orders to the configured width, scaled like the gauge, so they do not
			// run over what lies beside it.
			font::force_fit_string(text, sizeof(text) - 1, scale_by(order_max_w, scale), scale);
			has_orders = true;
		}
		renderString(x + scale_by(order_offsets[0], scale), y + scale_by(order_offsets[1], scale), text, scale,
		             config);
		shown = true;
	}

	// Only real orders have a goal to travel to; the "no orders" text leaves has_orders false.
	if (has_orders && !config) {
		char time_buf[32];
		if (ship_return_time_to_goal(time_buf, shipp) != nullptr) {
			char text[64];
			snprintf(text, sizeof(text), "%s%s", XSTR("time to: ", 338), time_buf);
			renderString(x + scale_by(time_offsets[0], scale), y + scale_by(time_offsets[1], scale), text, scale,
			             config);
		}
	}

	if (!config) {
		// A flash left from the previous target must not carry over to the new one. If the new
		// target is docked too, the flash starts afresh below.
		if (Player_ai != nullptr && Player_ai->last_target != Player_ai->target_objnum) {
			endFlashDock();
		}
		if (object_is_docked(target)) {
			// Renewed on every pass, so the line goes on blinking for as long as the target stays
			// docked and the 2000 do not run out.
			startFlashDock(2000);
			char text[256];
			hud_extra_target_dock_text(target, text, sizeof(text));
			font::force_fit_string(text, sizeof(text) - 1, scale_by(dock_max_w, scale), scale);
			maybeFlashDock(false);
			renderString(x + scale_by(dock_offsets[0], scale), y + scale_by(dock_offsets[1], scale), text, scale,
			             config);
			// Back to the normal colour, or the bracket drawn next would blink with the docking
			// text.
			setGaugeColor();
			shown = true;
		}
	}

	if ((shown || config) && bracket.first_frame >= 0) {
		renderBitmap(bracket.first_frame, x + scale_by(bracket_offsets[0], scale),
		             y + scale_by(bracket_offsets[1], scale), scale, config);
	}
}
