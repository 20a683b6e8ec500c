// demo-01 flown by a player: every input is an event put into the windowing library's queue, keys
// for the main window and a virtual stick, as a person at the keyboard and the stick would give
// them. The pilot watches the game as a player watches the screen and reacts to what it sees.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "osapi/osapi.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "vantor2/vantor2.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

namespace fs = std::filesystem;

using namespace demo_test;

constexpr Sint16 Full_deflection = 32767;
// The stick's travel is full at this angle off the nose; less is a proportional turn.
constexpr float Full_turn_angle = 0.2f;
constexpr float Stick_dead_zone = 0.21f;
// Primaries fire only at a target within their reach whose hull covers the sight, or nearly.
constexpr float Fire_cone = 0.03f;
constexpr float Fire_range = 700.0f;
// A run that has not done everything by then has failed.
constexpr float Give_up_at = 25.0f;

// The distance from p to the nearest point of the segment a..b.
float segment_distance(const vec3d& p, const vec3d& a, const vec3d& b)
{
	vec3d ab, ap;
	vm_vec_sub(&ab, &b, &a);
	vm_vec_sub(&ap, &p, &a);
	const float len2 = vm_vec_dot(&ab, &ab);
	const float t = len2 > 0.0f ? std::clamp(vm_vec_dot(&ap, &ab) / len2, 0.0f, 1.0f) : 0.0f;
	vec3d nearest = a;
	vm_vec_scale_add2(&nearest, &ab, t);
	return vm_vec_dist(&nearest, &p);
}

float seconds(fix t)
{
	return static_cast<float>(t) / 65536.0f;
}

// What the pilot saw and did; read by the test once the run is over.
struct flight_record {
	bool throttle_full = false;
	float speed_at_turn_check = 0.0f;
	float turned_right = 0.0f;
	int hits = 0;
	int shots_fired = 0;
	bool external_view = false;
	bool back_in_cockpit = false;
	bool chase_view = false;
	bool chase_left = false;
	bool popup_seen_before_second_esc = false;
	bool popup_answered = false;
	float answered_at = 0.0f;
	float flew_on_until = 0.0f;
	std::string failed_at;
};

class pilot {
  public:
	explicit pilot(SDL_Joystick* stick) : stick_(stick) {}

	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		if (popup_active()) {
			answer_popup();
			return executor::CallbackResult::Reschedule;
		}
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Player_obj == nullptr ||
		    Player_ship == nullptr) {
			return executor::CallbackResult::Reschedule;
		}
		const float now = seconds(Missiontime);
		if (now >= Give_up_at) {
			record.failed_at = step_name();
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			return executor::CallbackResult::Done;
		}
		fly(now);
		return step_ == step::done ? executor::CallbackResult::Done : executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	flight_record record;

  private:
	enum class step { start, turning, hunting, external, cockpit, chase, leave_chase, ask, flying_on, done };

	const char* step_name() const
	{
		static const char* names[] = {"start", "turning", "hunting", "external", "cockpit",
		                              "chase", "leave chase", "ask", "flying on", "done"};
		return names[static_cast<int>(step_)];
	}

	void stick(Sint16 x, Sint16 y)
	{
		SDL_JoystickSetVirtualAxis(stick_, 0, x);
		SDL_JoystickSetVirtualAxis(stick_, 1, y);
	}

	// The stick past its dead zone (a fifth of its travel each way at the default setting), then
	// in proportion to the angle.
	static Sint16 deflection(float angle)
	{
		const float share = std::clamp(angle / Full_turn_angle, -1.0f, 1.0f);
		if (std::fabs(share) < 0.02f) {
			return 0;
		}
		const float past_dead_zone = std::copysign(Stick_dead_zone + (1.0f - Stick_dead_zone) * std::fabs(share), share);
		return static_cast<Sint16>(std::clamp(past_dead_zone, -1.0f, 1.0f) * Full_deflection);
	}

	void trigger(bool down)
	{
		if (down != firing_) {
			push_key(SDL_SCANCODE_LCTRL, down);
			firing_ = down;
			record.shots_fired += down ? 1 : 0;
		}
	}

	// Bolts of the player's ship that ended before their time close to a ship of another team:
	// hits, shields or hull, as a player sees them strike. The ships' damage records count the
	// hull alone, and the first hits of a fight fall on the shields.
	int bolts_ended_on_enemies()
	{
		int hits = 0;
		for (auto it = bolts_.begin(); it != bolts_.end();) {
			const object& o = Objects[it->objnum];
			if (o.signature == it->signature && o.type == OBJ_WEAPON) {
				it->pos = o.pos;
				it->vel = o.phys_info.vel;
				it->lifeleft = Weapons[o.instance].lifeleft;
				++it;
				continue;
			}
			if (it->lifeleft > 2.0f * flFrametime) {
				// Where the bolt went in the frame it ended: from its last place along its velocity.
				vec3d end = it->pos;
				vm_vec_scale_add2(&end, &it->vel, 1.5f * flFrametime);
				for (object* s = GET_FIRST(&obj_used_list); s != END_OF_LIST(&obj_used_list); s = GET_NEXT(s)) {
					if (s->type != OBJ_SHIP || Ships[s->instance].team == Player_ship->team) {
						continue;
					}
					if (segment_distance(s->pos, it->pos, end) < s->radius + 5.0f) {
						++hits;
						break;
					}
				}
			}
			it = bolts_.erase(it);
		}
		for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
			if (o->type != OBJ_WEAPON || o->parent != OBJ_INDEX(Player_obj)) {
				continue;
			}
			const int objnum = OBJ_INDEX(o);
			const bool known = std::any_of(bolts_.begin(), bolts_.end(), [&](const bolt& b) {
				return b.objnum == objnum && b.signature == o->signature;
			});
			if (!known) {
				bolts_.push_back({objnum, o->signature, o->pos, o->phys_info.vel, Weapons[o->instance].lifeleft});
			}
		}
		return hits;
	}

	// Turns toward the nearest ship of another team, leading it by the bolt's flight time, and
	// holds the trigger while it sits in the sight.
	void hunt()
	{
		const object* best = nullptr;
		float best_dist = 0.0f;
		for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
			if (o->type != OBJ_SHIP || o->flags[Object::Object_Flags::Should_be_dead]) {
				continue;
			}
			const ship& s = Ships[o->instance];
			if (s.team == Player_ship->team || s.flags[Ship::Ship_Flags::Dying]) {
				continue;
			}
			const float d = vm_vec_dist(&o->pos, &Player_obj->pos);
			if (best == nullptr || d < best_dist) {
				best = o;
				best_dist = d;
			}
		}
		if (best == nullptr) {
			stick(0, 0);
			trigger(false);
			return;
		}
		const int bank = std::max(0, Player_ship->weapons.current_primary_bank);
		const int wclass = Player_ship->weapons.primary_bank_weapons[bank];
		const float bolt_speed = wclass >= 0 ? std::max(1.0f, Weapon_info[static_cast<size_t>(wclass)].max_speed) : 1.0f;
		vec3d aim = best->pos;
		vm_vec_scale_add2(&aim, &best->phys_info.vel, best_dist / bolt_speed);
		vec3d to, local;
		vm_vec_sub(&to, &aim, &Player_obj->pos);
		vm_vec_rotate(&local, &to, &Player_obj->orient);
		const float yaw = std::atan2(local.xyz.x, local.xyz.z);
		const float pitch = std::atan2(local.xyz.y, std::hypot(local.xyz.x, local.xyz.z));
		// Pulling the stick back raises the nose.
		stick(deflection(yaw), deflection(pitch));
		const float off_nose = std::hypot(yaw, pitch);
		const float hull_angle = std::atan2(best->radius, std::max(best_dist, 1.0f));
		trigger(local.xyz.z > 0.0f && off_nose < Fire_cone + hull_angle && best_dist < Fire_range);
	}

	// "&No" by its letter, pressed again should a press go unread.
	void answer_popup()
	{
		if (step_ == step::ask && popup_frames_++ % 10 == 0) {
			tap(SDL_SCANCODE_N);
			record.popup_answered = true;
		}
	}

	void fly(float now)
	{
		switch (step_) {
		case step::start:
			if (now < 0.3f) {
				return;
			}
			start_rvec_ = Player_obj->orient.vec.rvec;
			tap(SDL_SCANCODE_BACKSLASH);
			stick(Full_deflection, 0);
			step_at_ = now;
			step_ = step::turning;
			return;
		case step::turning:
			if (now < step_at_ + 0.4f) {
				return;
			}
			record.throttle_full = Player->ci.forward_cruise_percent == 100.0f;
			record.speed_at_turn_check = Player_obj->phys_info.fspeed;
			record.turned_right = vm_vec_dot(&Player_obj->orient.vec.fvec, &start_rvec_);
			step_ = step::hunting;
			return;
		case step::hunting:
			hunt();
			record.hits += bolts_ended_on_enemies();
			if (record.hits > 0) {
				trigger(false);
				stick(0, 0);
				tap(SDL_SCANCODE_KP_PERIOD);
				step_ = step::external;
			}
			return;
		case step::external:
			record.external_view = (Viewer_mode & VM_EXTERNAL) != 0;
			tap(SDL_SCANCODE_ESCAPE);
			step_ = step::cockpit;
			return;
		case step::cockpit:
			record.back_in_cockpit = (Viewer_mode & (VM_EXTERNAL | VM_CHASE)) == 0;
			tap(SDL_SCANCODE_KP_MULTIPLY);
			step_ = step::chase;
			return;
		case step::chase:
			record.chase_view = (Viewer_mode & VM_CHASE) != 0;
			tap(SDL_SCANCODE_ESCAPE);
			step_ = step::leave_chase;
			return;
		case step::leave_chase:
			record.chase_left = (Viewer_mode & VM_CHASE) == 0;
			record.popup_seen_before_second_esc = record.popup_answered;
			tap(SDL_SCANCODE_ESCAPE);
			step_ = step::ask;
			return;
		case step::ask:
			if (record.popup_answered) {
				record.answered_at = now;
				step_ = step::flying_on;
			}
			return;
		case step::flying_on:
			record.flew_on_until = now;
			if (now >= record.answered_at + 1.0f) {
				gameseq_post_event(GS_EVENT_QUIT_GAME);
				step_ = step::done;
			}
			return;
		case step::done:
			return;
		}
	}

	SDL_Joystick* stick_;
	step step_ = step::start;
	float step_at_ = 0.0f;
	vec3d start_rvec_ = vmd_zero_vector;
	bool firing_ = false;
	int popup_frames_ = 0;
	struct bolt {
		int objnum;
		int signature;
		vec3d pos;
		vec3d vel;
		float lifeleft;
	};
	std::vector<bolt> bolts_;
};

// A flight stick of eight axes, 32 buttons and a hat, as the library offers one without hardware.
struct virtual_stick {
	virtual_stick()
	{
		SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
		if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
			return;
		}
		index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 8, 32, 1);
		if (index < 0) {
			return;
		}
		handle = SDL_JoystickOpen(index);
		if (handle != nullptr) {
			char text[33];
			SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handle), text, sizeof(text));
			guid = text;
			std::transform(guid.begin(), guid.end(), guid.begin(), [](unsigned char c) { return std::toupper(c); });
		}
	}
	~virtual_stick()
	{
		// The engine's shutdown may have closed the library under the device.
		if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
			if (handle != nullptr) {
				SDL_JoystickClose(handle);
			}
			if (index >= 0) {
				SDL_JoystickDetachVirtual(index);
			}
			SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
		}
	}

	int index = -1;
	SDL_Joystick* handle = nullptr;
	std::string guid;
};

TEST(DemoPlayTest, DemoOneFlownFromTheKeyboardAndAStick)
{
	virtual_stick device;
	ASSERT_NE(device.handle, nullptr) << SDL_GetError();
	ASSERT_FALSE(device.guid.empty());

	// As shipped the mission hands the player's ship to the AI; this copy leaves it to the pilot.
	DemoRun demo([&device](const fs::path& folder) {
		replace_in(folder / "data" / "missions" / "demo-01.vt2", "+Flags: 524288", "+Flags: 0");
		const fs::path settings = folder / "data" / "retail_vt2_settings.ini";
		test::TempConfigFolder::write(settings.string(), test::TempConfigFolder::read(settings.string()) +
		                                                     "[Input]\nJoystick={\"guid\":\"" + device.guid + "\",\"id\":-1}\n");
	});
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;

	const auto flier = std::make_shared<pilot>(device.handle);
	executor::OnFrameExecutor->post([flier] { return flier->flip(); });
	const run_result r = demo.play({"-start_mission", "demo-01"});
	flier->alive = false;
	const flight_record& f = flier->record;

	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit);
	EXPECT_TRUE(f.failed_at.empty()) << "the pilot gave up while " << f.failed_at;
	EXPECT_TRUE(f.throttle_full) << "the backslash key sets full throttle";
	EXPECT_GT(f.speed_at_turn_check, 10.0f);
	EXPECT_GT(f.turned_right, 0.2f) << "the stick held right turns the nose right";
	EXPECT_GT(f.shots_fired, 0);
	EXPECT_GT(f.hits, 0) << "Left Ctrl's bolts hit an enemy";
	EXPECT_TRUE(f.external_view);
	EXPECT_TRUE(f.back_in_cockpit) << "the first Esc returns to the cockpit";
	EXPECT_TRUE(f.chase_view);
	EXPECT_TRUE(f.chase_left);
	EXPECT_FALSE(f.popup_seen_before_second_esc) << "Esc in an outside view asks nothing";
	EXPECT_TRUE(f.popup_answered);
	EXPECT_EQ(DemoRun::count(r, "Popup: Do you really want to end the mission?"), 1);
	EXPECT_GE(f.flew_on_until, f.answered_at + 1.0f) << "the mission goes on after \"No\"";
	EXPECT_FALSE(DemoRun::has(r, "Got event GS_EVENT_END_GAME"));
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
