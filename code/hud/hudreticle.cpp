/*
 * Tracks the threats to a player's ship and draws the center reticle, the threat gauge and the
 * weapon linking gauge. hud_update_reticle turns ship queries into bits in a per-player record,
 * and the threat gauge reads back the local player's bits to choose warning frames. The flight
 * cursor is projected separately into a shared vertex, which the reticle then reads, so the
 * projection has to run before the draw that uses it. Each gauge loads its animations first, and
 * drawing skips an animation whose first frame is negative. On the configuration screen the gauges
 * draw sample states instead of reading the player's ship.
 */
#include "hud/hudreticle.h"

#include <algorithm>
#include <functional>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "controlconfig/controlsconfig.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "ship/ship.h"
#include "ship/ship_aim.h"
#include "ship/ship_sounds.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// Runs parallel to Players: the record at index i belongs to Players[i], which is why both have
// the same size.
player_threat Threats[MAX_PILOT_RECORDS];
player_threat Threat_spare; // a player record outside the table
// The timer and the frame form the lock-warning beat. There is one beat for the whole program,
// driven by the local player's bits and not by the record being updated.
int Threat_lock_timer = 0;
int Threat_lock_frame = 1;
vertex Player_flight_cursor_offset{};

// The reticle's view mask differs from the threat mask below only by the added VM_TOPDOWN.
constexpr int Reticle_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY | VM_TOPDOWN;
constexpr int Threat_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;
// The threat gauge and the weapon linking gauge both pass this id to their base class.
constexpr int Threat_gauge_config = 19;

// An id that is unset or has no usable game sound is skipped silently, so callers can pass
// optional ship sounds unchecked.
void play_sound(gamesnd_id id)
{
	if (id.isValid() && gamesnd_game_sound_valid(id)) {
		snd_play(gamesnd_get_game_sound(id));
	}
}

// A failed load only warns. The negative handle stays in first_frame, and that is what the page-in
// and render code tests before using the animation.
void load_ani(hud_frames* frames, const char* fname)
{
	frames->first_frame = bm_load_animation(fname, &frames->num_frames);
	if (frames->first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

// A warning cycles frame 0 (idle) and at least one warning frame; fewer frames cannot blink.
void load_warning_ani(hud_frames* frames, const char* fname)
{
	load_ani(frames, fname);
	// warning_frame needs at least one frame after the idle one. A shorter animation is released
	// and its record reset, so no handle to the freed bitmap is kept.
	if (frames->first_frame >= 0 && frames->num_frames < 2) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
		bm_release(frames->first_frame);
		*frames = hud_frames{};
	}
}

void page_in(const hud_frames& frames)
{
	if (frames.first_frame >= 0) {
		bm_page_in_aabitmap(frames.first_frame, frames.num_frames);
	}
}

// Position and scale of a gauge; on the configuration screen also its clickable rectangle, sized
// by the given frame.
void gauge_place(HudGauge* g, int sizing_frame, bool config, int* x, int* y, float* scale)
{
	*x = g->position[0];
	*y = g->position[1];
	*scale = 1.0f;
	if (!config) {
		return;
	}
	// Converts the position in place and yields the scale at which the rest of the gauge must be
	// drawn and its offsets multiplied.
	hud_config_convert_coord_sys(x, y, g->base_w, g->base_h, scale);
	int w = 0, h = 0;
	// Without a sizing frame both sizes stay zero, and the clickable rectangle collapses to a
	// point.
	if (sizing_frame >= 0) {
		bm_get_info(sizing_frame, &w, &h);
	}
	hud_config_set_mouse_coords(g->gauge_config_id, *x, *x + static_cast<int>(w * *scale), *y,
	                            *y + static_cast<int>(h * *scale));
}

// Reads the local player's bits and gives none when there is no player, so the spare record's bits
// never reach the gauges through here.
int threat_flags_of_local()
{
	return Player != nullptr ? player_threat_of(Player)->threat_flags : 0;
}

// Steps a warning's frame offset through 1 .. n-1 every step_ms while active.
int warning_frame(const hud_frames& ani, bool active, int step_ms, int* timer, int* frame)
{
	// The timer and stored frame are left alone while idle, so a returning warning carries on from
	// its last frame.
	if (!active) {
		return 0;
	}
	if (timestamp_elapsed(*timer)) {
		*timer = timestamp(step_ms);
		// With three frames the offset runs 1, 2, 1, 2. With two it wraps from 2 straight back to
		// 1, so the warning stays lit without blinking.
		++*frame;
		if (*frame >= ani.num_frames) {
			*frame = 1;
		}
	}
	// The stored frame is still 0 until the first step, so a fresh warning can show the idle frame
	// briefly. The clamp needs at least one frame in the animation.
	return std::clamp(*frame, 0, ani.num_frames - 1);
}

// Tells whether slot j is hit by shot q of the next volley, where n is the bank's next firepoint
// index. The modulo needs slots above zero, which the caller checks first.
bool slot_fires(FiringPattern pattern, int j, int q, int n, int slots, const TQX_vector<int>& list)
{
	const auto from_list = [&](int k) { return k >= 0 && k < static_cast<int>(list.size()) && list[k] == j; };
	switch (pattern) {
	case FiringPattern::CYCLE_FORWARD:
		// With 4 slots and n = 3, shots 0 and 1 use slots 3 and 0.
		return j == (n + q) % slots;
	case FiringPattern::CYCLE_REVERSE:
		// The remainder of a negative number is negative in C++, so slots is added and the modulo
		// taken again. With 4 slots and n = 1, shot 0 uses slot 0, and shot 1 gives -1, which
		// becomes slot 3.
		return j == (((n - q - 1) % slots) + slots) % slots;
	case FiringPattern::RANDOM_EXHAUSTIVE:
		// The exhaustive pattern walks through the shuffled list from n onward, while the other
		// random patterns read the list from its start. An index beyond the list matches no slot.
		return from_list((n + q) % slots);
	case FiringPattern::RANDOM_NONREPEATING:
	case FiringPattern::RANDOM_REPEATING:
		return from_list(q);
	default:
		return true;
	}
}

} // namespace

// Turns the pointer into a table index. A null pointer or one outside Players gets the shared
// spare record, so writes made through it land in one common place.
player_threat* player_threat_of(const player* pp)
{
	// std::less gives a total order even for pointers into unrelated objects, where the plain
	// operator promises no result.
	const std::less<const player*> before;
	if (pp == nullptr || before(pp, Players) || !before(pp, Players + MAX_PILOT_RECORDS)) {
		return &Threat_spare;
	}
	return &Threats[pp - Players];
}

const vertex& hud_flight_cursor_offset()
{
	return Player_flight_cursor_offset;
}

int hud_threat_lock_frame()
{
	return Threat_lock_frame;
}

// Clears the threat bits and restarts the timers of the current Player only; the other records
// keep their state. Player therefore has to be set before this call for its record to be reset.
void hud_init_reticle()
{
	Threat_lock_timer = timestamp(0);
	Threat_lock_frame = 1;
	if (Player != nullptr) {
		player_threat* t = player_threat_of(Player);
		t->threat_flags = 0;
		t->update_dumbfire_time = timestamp(0);
		t->update_lock_time = timestamp(0);
	}
}

// Refreshes the threat bits of pp, then drives the launch flash and the lock beat from the local
// player's bits. The two can differ, since pp need not be Player.
void hud_update_reticle(player* pp)
{
	// Multiplayer clients and observers leave here, before the bits, the flash and the beat are
	// touched.
	if (MULTIPLAYER_CLIENT || ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr &&
	                           (Net_player->flags & NETINFO_FLAG_OBSERVER))) {
		return;
	}
	if (pp == nullptr) {
		return;
	}
	player_threat* t = player_threat_of(pp);
	// Stays null when the player's object is not a ship. The threat queries are then skipped, and
	// bits set earlier still expire through their timers.
	ship* shipp = pp->objnum >= 0 && Objects[pp->objnum].type == OBJ_SHIP ? &Ships[Objects[pp->objnum].instance]
	                                                                      : nullptr;
	// Each sighting pushes the expiry out again, so the dumbfire bit outlasts the last sighting by
	// about a second and does not flicker between shots.
	if (shipp != nullptr && ship_dumbfire_threat(shipp)) {
		t->threat_flags |= THREAT_DUMBFIRE;
		t->update_dumbfire_time = timestamp(1000);
	}
	if (timestamp_elapsed(t->update_dumbfire_time)) {
		t->update_dumbfire_time = timestamp(1000);
		t->threat_flags &= ~THREAT_DUMBFIRE;
	}
	if (timestamp_elapsed(t->update_lock_time)) {
		// Both lock bits are cleared before the new query sets at most one of them, so an attempt
		// and a launch are never set together by this function. The query runs at most twice a
		// second.
		t->threat_flags &= ~(THREAT_ATTEMPT_LOCK | THREAT_LOCK);
		t->update_lock_time = timestamp(500);
		switch (shipp != nullptr ? ship_lock_threat(shipp) : 0) {
		case 1:
			t->threat_flags |= THREAT_ATTEMPT_LOCK;
			break;
		case 2:
			t->threat_flags |= THREAT_LOCK;
			break;
		default:
			break;
		}
	}

	const int local = threat_flags_of_local();
	if (local & THREAT_LOCK) {
		hud_start_text_flash(XSTR("Launch", 1507), 180, 90);
	}
	// The beat moves by timestamp and not by call, so calling this for several players does not
	// speed it up.
	if ((local & THREAT_ATTEMPT_LOCK) && timestamp_elapsed(Threat_lock_timer)) {
		Threat_lock_timer = timestamp(180);
		Threat_lock_frame = Threat_lock_frame == 1 ? 2 : 1;
		// The sound plays only on the change to frame 2, so it is heard once per two steps, about
		// every 360 ms.
		if (Threat_lock_frame == 2 && Player_obj != nullptr) {
			play_sound(ship_get_sound(Player_obj, GameSounds::THREAT_FLASH));
		}
	}
}

// Combines the cursor angles with the eye orientation, takes a point 10000 units along the
// resulting forward direction and projects it. The rotation must come first, because the
// projection works on the view-space point it leaves in the same vertex.
void hud_reticle_set_flight_cursor_offset()
{
	matrix cursor, view;
	vm_angles_2_matrix(&cursor, &Player_flight_cursor);
	vm_matrix_x_matrix(&view, &Eye_matrix, &cursor);
	vec3d point;
	vm_vec_scale_add(&point, &Eye_position, &view.vec.fvec, 10000.0f);
	g3_rotate_vertex(&Player_flight_cursor_offset, &point);
	g3_project_vertex(&Player_flight_cursor_offset);
}

// ---- Center reticle ------------------------------------------------------------------------------

HudGaugeReticle::HudGaugeReticle() : HudGauge(31, 9, true, false, Reticle_views, 255, 255, 255) {}

// Has to run before setAutoaimFrame and setFlightCursorFrame, which check their argument against
// the frame count loaded here.
void HudGaugeReticle::initBitmaps(const char* fname)
{
	load_ani(&crosshair, fname);
}

void HudGaugeReticle::initFirepointDisplay(bool display, float scale_x, float scale_y, int size)
{
	firepoint_display = display;
	firepoint_scale_x = scale_x;
	firepoint_scale_y = scale_y;
	firepoint_size = size;
}

HudGaugeReticle* HudGaugeReticle::setAutoaimFrame(int n)
{
	// An offset outside the animation falls back to 0, so a lock shows the same frame as no lock.
	// With 3 frames, 0 to 2 are accepted.
	autoaim_frame_offset = n >= 0 && n <= crosshair.num_frames - 1 ? n : 0;
	return this;
}

HudGaugeReticle* HudGaugeReticle::setFlightCursorFrame(int n)
{
	// Here the fallback is -1, which makes render draw a circle instead of a bitmap.
	flight_cursor_frame_offset = n >= 0 && n <= crosshair.num_frames - 1 ? n : -1;
	return this;
}

void HudGaugeReticle::pageIn()
{
	page_in(crosshair);
}

// Updates the autoaim lock, then draws the fixed symbol, the moving one and the firepoint markers,
// in that order. Without a crosshair animation none of this happens, and no clickable area is set
// on the configuration screen.
void HudGaugeReticle::render(float, bool config)
{
	if (crosshair.first_frame < 0) {
		return;
	}
	int x, y;
	float scale;
	gauge_place(this, crosshair.first_frame, config, &x, &y, &scale);

	// Null on the configuration screen or without a player ship, which turns off the autoaim check
	// and the swapped cursor roles below.
	const ship_info* sip = !config && Player_ship != nullptr ? &Ship_info[Player_ship->ship_info_index] : nullptr;
	// The field-of-view test is skipped when a lock would have neither a frame nor a sound to show
	// for it.
	if (sip != nullptr && (autoaim_frame_offset > 0 || sip->autoaim_lock_snd.isValid() ||
	                       sip->autoaim_lost_snd.isValid())) {
		const int target = Player_ship->ai_index >= 0 ? Ai_info[Player_ship->ai_index].target_objnum : -1;
		// Losing the target altogether drops the lock silently. The lost sound is kept for a
		// target that leaves the autoaim field of view.
		if (target < 0) {
			has_autoaim_lock = false;
		} else if (!in_autoaim_fov(Player_ship, Player_ship->weapons.current_primary_bank, &Objects[target])) {
			// The old lock state is tested before it is overwritten, so each sound plays only on
			// the change and not on every draw.
			if (has_autoaim_lock) {
				play_sound(sip->autoaim_lost_snd);
			}
			has_autoaim_lock = false;
		} else {
			if (!has_autoaim_lock) {
				play_sound(sip->autoaim_lock_snd);
			}
			has_autoaim_lock = true;
		}
	}

	const int shooting = crosshair.first_frame + (has_autoaim_lock ? autoaim_frame_offset : 0);
	const int flight = flight_cursor_frame_offset >= 0 ? crosshair.first_frame + flight_cursor_frame_offset : -1;
	// For ships that aim at the flight cursor the two symbols trade places: the shooting crosshair
	// moves with the cursor and the flight symbol stays fixed. The bright color follows the
	// shooting crosshair.
	const bool swapped = sip != nullptr && sip->aims_at_flight_cursor;
	const int fixed_frame = swapped ? flight : shooting;
	const int mobile_frame = swapped ? shooting : flight;
	const int circle_d = static_cast<int>(base_h * 0.03f);

	setGaugeColor(!swapped ? HUD_C_BRIGHT : HUD_C_NORMAL, config);
	if (fixed_frame < 0) {
		renderCircle(static_cast<int>(base_w * 0.5f), static_cast<int>(base_h * 0.5f), circle_d, false, config);
	} else {
		if (HUD_shadows) {
			// The shadow passes draw in black, so the gauge color is saved and put back before the
			// real symbol is drawn.
			const color saved = gr_screen.current_color;
			gr_set_color_fast(&Color_black);
			renderBitmap(fixed_frame, x + 1, y + 1, scale, config);
			renderBitmap(fixed_frame, x + 1, y + 1, scale, config);
			gr_set_color_fast(&saved);
		}
		renderBitmap(fixed_frame, x, y, scale, config);
	}

	if (!config && (Player_flight_mode == FlightMode::FlightCursor || swapped)) {
		setGaugeColor(swapped ? HUD_C_BRIGHT : HUD_C_NORMAL, config);
		// Rounds the projected point to a whole pixel before unsize converts it, so the symbol
		// does not jitter by fractions.
		float cx = static_cast<float>(static_cast<int>(Player_flight_cursor_offset.screen.x + 0.5f));
		float cy = static_cast<float>(static_cast<int>(Player_flight_cursor_offset.screen.y + 0.5f));
		unsize(&cx, &cy);
		if (mobile_frame < 0) {
			renderCircle(static_cast<int>(cx), static_cast<int>(cy), circle_d, false, config);
		} else {
			// The cursor's distance from the middle of the base resolution is added to the gauge
			// position. With base_w = 1024 and cx = 600 the bitmap moves 88 to the right of x.
			renderBitmap(mobile_frame, static_cast<int>(cx - base_w * 0.5f) + x,
			             static_cast<int>(cy - base_h * 0.5f) + y, scale, config);
		}
	}

	if (!config && firepoint_display) {
		// getFirepointStatus only appends, so the list must be emptied first. When it returns
		// early, no markers are drawn.
		fp.clear();
		getFirepointStatus();
		int w = 0, h = 0;
		bm_get_info(crosshair.first_frame, &w, &h);
		for (const firepoint& f : fp) {
			setGaugeColor(f.active == 2 ? HUD_C_BRIGHT : f.active == 1 ? HUD_C_NORMAL : HUD_C_DIM, config);
			renderCircle(static_cast<int>(x + w / 2 + f.xy.x * firepoint_scale_x),
			             static_cast<int>(y + h / 2 + f.xy.y * firepoint_scale_y), firepoint_size, f.active > 0,
			             config);
		}
	}
}

// Appends one marker per gun slot of each armed primary bank, with its position relative to the
// eye and a state from -1 to 2. It appends nothing without a player ship, a model, an eyepoint or
// guns.
void HudGaugeReticle::getFirepointStatus()
{
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0) {
		return;
	}
	ship* shipp = &Ships[Player_obj->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const polymodel* pm = model_get(sip->model_num);
	if (pm == nullptr) {
		return;
	}
	if (pm->n_view_positions <= 0) {
		mprintf(("Model %s does not have a defined eyepoint. Firepoint display could not be generated\n",
		         pm->filename));
		return;
	}
	if (pm->n_guns <= 0) {
		return;
	}
	// The clamp relies on the check above that the model has at least one eyepoint.
	const int vp = std::clamp(shipp->current_viewpoint, 0, pm->n_view_positions - 1);
	const vec3d eye_pnt = pm->view_positions[vp].pnt;
	vec3d eye_pos;
	matrix eye_local;
	object_get_eye(&eye_pos, &eye_local, Player_obj, false, true, true);

	ship_weapon* swp = &shipp->weapons;
	const int cur = swp->current_primary_bank;
	bool cycled = false;
	// For 250 ms after either bank-cycling key was used, all banks count as ready, so timers still
	// running at the switch do not light markers as if the guns had fired.
	for (int id : {CYCLE_NEXT_PRIMARY, CYCLE_PREV_PRIMARY}) {
		if (id >= static_cast<int>(Control_config.size())) {
			continue;
		}
		const TIMESTAMP used = Control_config[id].digital_used;
		if (used.isValid() && timestamp_since(used) <= 250) {
			cycled = true;
		}
	}
	for (int i = 0; i < pm->n_guns && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int widx = swp->primary_bank_weapons[i];
		if (widx < 0) {
			continue;
		}
		const bool ready = cycled || (timestamp_elapsed(swp->next_primary_fire_stamp[i]) &&
		                              timestamp_elapsed(swp->primary_animation_done_time[i]));
		// A bank still waiting on its fire or animation timer gets 2, a ready bank that is
		// selected or linked gets 1, and other ready banks get 0.
		const int bank_state = ready ? ((i == cur || shipp->flags[Ship::Ship_Flags::Primary_linked]) ? 1 : 0) : 2;
		const w_bank& bank = pm->gun_banks[i];
		const int slots = bank.num_slots;
		if (slots <= 0) {
			continue;
		}
		FiringPattern pattern = Weapon_info[widx].firing_pattern;
		int points = slots;
		// With dynamic linking the pattern and the number of points come from the current bank and
		// apply to each bank in the loop. A pattern index outside the allowed list means the
		// standard pattern.
		if (sip->flags[Ship::Info_Flags::Dyn_primary_linking] && cur >= 0 && cur < MAX_SHIP_PRIMARY_BANKS) {
			const auto& allowed = sip->dyn_firing_patterns_allowed[cur];
			const int k = swp->dynamic_firing_pattern[cur];
			pattern = k >= 0 && k < static_cast<int>(allowed.size()) ? allowed[k] : FiringPattern::STANDARD;
			points = std::min(slots, swp->primary_bank_slot_count[cur]);
		} else if (pattern != FiringPattern::STANDARD) {
			// Capped at the slot count, since a weapon may have more shots than the bank has
			// slots.
			points = std::min(slots, Weapon_info[widx].shots);
		}
		const int n = swp->primary_firepoint_next_to_fire_index[i];
		const TQX_vector<int>& list = swp->primary_firepoint_indices[i];
		for (int j = 0; j < slots; ++j) {
			// A slot starts one below its bank's state and rises to it if one of the next shots
			// uses it. In a bank at 2, firing slots get 2 and the others 1; in a selected ready
			// bank they get 1 and 0. The loop condition stops after one match, so a repeated slot
			// is not raised twice.
			int state = bank_state - 1;
			for (int q = 0; q < points && state < bank_state; ++q) {
				if (slot_fires(pattern, j, q, n, slots, list)) {
					++state;
				}
			}
			vec3d rotated;
			vm_vec_rotate(&rotated, &bank.pnt[j], &eye_local);
			firepoint f;
			f.xy.x = rotated.xyz.x - eye_pnt.xyz.x;
			// Screen y grows downward, so the difference is reversed: a rotated point 2 units
			// above the eye gives -2.
			f.xy.y = eye_pnt.xyz.y - rotated.xyz.y;
			f.active = state;
			fp.push_back(f);
		}
	}
}

// ---- Threat indicator ----------------------------------------------------------------------------

HudGaugeThreatIndicator::HudGaugeThreatIndicator()
	: HudGauge(33, Threat_gauge_config, true, false, Threat_views, 255, 255, 255)
{
}

// Offsets are in unscaled gauge units; the render code multiplies them by the current scale.
HudGaugeThreatIndicator* HudGaugeThreatIndicator::initLaserWarnOffsets(int x, int y)
{
	Laser_warn_offsets[0] = x;
	Laser_warn_offsets[1] = y;
	return this;
}

HudGaugeThreatIndicator* HudGaugeThreatIndicator::initLockWarnOffsets(int x, int y)
{
	Lock_warn_offsets[0] = x;
	Lock_warn_offsets[1] = y;
	return this;
}

// The arc may have any length, while the two warnings are dropped if they have fewer than two
// frames.
void HudGaugeThreatIndicator::initBitmaps(const char* fname_arc, const char* fname_laser, const char* fname_lock)
{
	load_ani(&threat_arc, fname_arc);
	load_warning_ani(&laser_warn, fname_laser);
	load_warning_ani(&lock_warn, fname_lock);
}

// Restarts both warning cycles, so the first step of each lands on frame 1.
void HudGaugeThreatIndicator::initialize()
{
	laser_warn_timer = timestamp(1);
	lock_warn_timer = timestamp(1);
	laser_warn_frame = 0;
	lock_warn_frame = 0;
	HudGauge::initialize();
}

void HudGaugeThreatIndicator::pageIn()
{
	page_in(threat_arc);
	page_in(laser_warn);
	page_in(lock_warn);
}

void HudGaugeThreatIndicator::render(float, bool config)
{
	// Stores position and scale in members because the two warning renderers below read them, so
	// they must be called after this line. The arc's second frame is the one sized and drawn.
	gauge_place(this, threat_arc.first_frame >= 0 ? threat_arc.first_frame + 1 : -1, config, &x_, &y_, &scale_);
	setGaugeColor(HUD_C_NONE, config);
	if (threat_arc.first_frame >= 0) {
		renderBitmap(threat_arc.first_frame + 1, x_, y_, scale_, config);
	}
	renderLaserThreat(config);
	renderLockThreat(config);
}

void HudGaugeThreatIndicator::renderLaserThreat(bool config)
{
	if (laser_warn.first_frame < 0) {
		return;
	}
	// The configuration screen counts as inactive and shows the idle frame.
	const bool active = !config && (threat_flags_of_local() & THREAT_DUMBFIRE);
	const int frame = warning_frame(laser_warn, active, 180, &laser_warn_timer, &laser_warn_frame);
	renderBitmap(laser_warn.first_frame + frame, x_ + static_cast<int>(Laser_warn_offsets[0] * scale_),
	             y_ + static_cast<int>(Laser_warn_offsets[1] * scale_), scale_, config);
}

void HudGaugeThreatIndicator::renderLockThreat(bool config)
{
	if (lock_warn.first_frame < 0) {
		return;
	}
	const int flags = config ? 0 : threat_flags_of_local();
	const bool active = (flags & (THREAT_ATTEMPT_LOCK | THREAT_LOCK)) != 0;
	// A missile in flight steps the warning twice as fast as a lock attempt.
	const int step = (flags & THREAT_LOCK) ? 90 : 180;
	const int frame = warning_frame(lock_warn, active, step, &lock_warn_timer, &lock_warn_frame);
	renderBitmap(lock_warn.first_frame + frame, x_ + static_cast<int>(Lock_warn_offsets[0] * scale_),
	             y_ + static_cast<int>(Lock_warn_offsets[1] * scale_), scale_, config);
}

// ---- Weapon linking ------------------------------------------------------------------------------

HudGaugeWeaponLinking::HudGaugeWeaponLinking()
	: HudGauge(37, Threat_gauge_config, true, false, Threat_views, 255, 255, 255)
{
}

// Defines a chainable setter for row i of the offsets. The row must equal the animation's index in
// weapon_linking_modes, because render uses one index for both.
#define LINK_OFFSETS(fn, i)                                                                                       \
	HudGaugeWeaponLinking* HudGaugeWeaponLinking::fn(int x, int y)                                                \
	{                                                                                                             \
		Weapon_link_offsets[i][0] = x;                                                                            \
		Weapon_link_offsets[i][1] = y;                                                                            \
		return this;                                                                                              \
	}
LINK_OFFSETS(init1PrimaryOffsets, 0)
LINK_OFFSETS(init2PrimaryOffsets, 1)
LINK_OFFSETS(init1SecondaryOffsets, 2)
LINK_OFFSETS(init2SecondaryOffsets, 3)
LINK_OFFSETS(init3SecondaryOffsets, 4)
#undef LINK_OFFSETS

void HudGaugeWeaponLinking::initBitmaps(const char* fname_arc, const char* fname_primary_link_1,
                                        const char* fname_primary_link_2, const char* fname_secondary_link_1,
                                        const char* fname_secondary_link_2, const char* fname_secondary_link_3)
{
	load_ani(&arc, fname_arc);
	// The order is fixed: entries 0 and 1 are for one and two primary banks, entries 2 to 4 for
	// one to three secondary banks.
	const char* names[5] = {fname_primary_link_1, fname_primary_link_2, fname_secondary_link_1,
	                        fname_secondary_link_2, fname_secondary_link_3};
	for (int i = 0; i < 5; ++i) {
		load_ani(&weapon_linking_modes[i], names[i]);
	}
}

void HudGaugeWeaponLinking::pageIn()
{
	page_in(arc);
	for (const hud_frames& f : weapon_linking_modes) {
		page_in(f);
	}
}

void HudGaugeWeaponLinking::render(float, bool config)
{
	int x, y;
	float scale;
	gauge_place(this, arc.first_frame, config, &x, &y, &scale);
	setGaugeColor(HUD_C_NONE, config);
	if (arc.first_frame >= 0) {
		renderBitmap(arc.first_frame + 1, x, y, scale, config);
	}
	const ship* shipp = config ? nullptr : Player_ship;
	// The arc is already drawn by now, so without a ship the gauge shows the empty arc.
	if (!config && shipp == nullptr) {
		return;
	}
	const auto draw = [&](int which, int frame) {
		const hud_frames& f = weapon_linking_modes[which];
		if (f.first_frame >= 0) {
			renderBitmap(f.first_frame + frame, x + static_cast<int>(Weapon_link_offsets[which][0] * scale),
			             y + static_cast<int>(Weapon_link_offsets[which][1] * scale), scale, config);
		}
	};

	// The configuration screen shows two linked primaries as its sample.
	const int primaries = config ? 2 : shipp->weapons.num_primary_banks;
	const bool selected = config || shipp->weapons.current_primary_bank != -1;
	switch (primaries) {
	case 0:
		break;
	case 1:
		draw(0, selected ? 1 : 0);
		break;
	case 2:
		if (!selected) {
			// The two-bank animation uses frame 0 for no selection, 1 and 2 for the selected bank,
			// and 3 for both linked.
			draw(1, 0);
		} else if (config || shipp->flags[Ship::Ship_Flags::Primary_linked]) {
			draw(1, 3);
		} else {
			draw(1, shipp->weapons.current_primary_bank == 1 ? 2 : 1);
		}
		break;
	default:
		return;
	}

	int secondaries = 3;
	bool has_secondaries = false;
	if (!config) {
		secondaries = shipp->weapons.num_secondary_banks;
		has_secondaries = secondaries > 0;
		// A ship carrying no secondaries still shows the layout of its class, in frame 0.
		if (!has_secondaries) {
			secondaries = Ship_info[shipp->ship_info_index].num_secondary_banks;
		}
	}
	if (secondaries >= 1 && secondaries <= 3) {
		// Secondary animations start at index 2, hence the + 1. With two banks and bank 1
		// selected, this draws entry 3, frame 2; a current bank of -1 gives frame 0.
		draw(secondaries + 1, has_secondaries ? shipp->weapons.current_secondary_bank + 1 : 0);
	}
}
