// The sun going supernova: a countdown whose stages the drawing, the view, the HUD and the mission
// language follow, ending the campaign or the player.

#include "starfield/supernova.h"

#include <algorithm>

#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "particle/particle.h"
#include "particle/ParticleVolume.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "starfield/starfield.h"

// Runs the supernova as a state machine over one countdown. supernova_start sets the end time and
// the first stage, and supernova_process, called repeatedly, refreshes the time left and moves on
// by at most one stage per call. The queries and supernova_get_eye read that shared state, so they
// are only as fresh as the last process call. With the time left, the stages are CLOSE at 15
// seconds, HIT at 5, TOOLTIME at 3, DEAD1 at 0 and DEAD2 one second later. supernova_level_init
// must run first, to clear the state and obtain the particle effect.
float sn_shudder = 0.45f;

namespace {

constexpr float SUPERNOVA_CLOSE_TIME = 15.0f;
constexpr float SUPERNOVA_HIT_TIME = 5.0f;
// Seconds the view takes to swing round after the hit; also the length of the HIT stage, which
// therefore ends with 5 - 2 = 3 seconds left.
constexpr float SUPERNOVA_CAMERA_MOVE_DURATION = 2.0f;
constexpr int SUPERNOVA_FADE_TO_WHITE_DURATION_MS = 1000;

SUPERNOVA_STAGE Supernova_status = SUPERNOVA_STAGE::NONE;
float Supernova_time_total = -1.0f;
float Supernova_time_left = -1.0f;
TIMESTAMP Supernova_timestamp = TIMESTAMP::invalid();
TIMESTAMP Supernova_fade_to_white_timestamp = TIMESTAMP::invalid();
TIMESTAMP Supernova_particle_timestamp = TIMESTAMP::immediate();
ParticleEffectHandle Supernova_particle_effect;
// The last orientation worked out during the HIT stage, held from TOOLTIME on.
matrix Supernova_camera_orient = vmd_identity_matrix;

// Used as the delay in milliseconds between two particle bursts, not as a count: a larger value
// means fewer particles.
int sn_particles = 100;
// How far towards the sun the camera's look target starts from the player.
float sn_distance = 300.0f;
// Sideways offset of the camera from the player.
float sn_cam_distance = 25.0f;

ParticleEffectHandle supernova_effect()
{
	// Registered once and then shared by later levels. Before the particle manager is initialized
	// the handle stays invalid, so a later call tries again.
	static ParticleEffectHandle handle;
	if (handle.isValid() || !particle::ParticleManager::initialized()) {
		return handle;
	}
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(2.0f, 5.0f);
	effect.m_duration = particle::ParticleEffect::Duration::ONETIME;
	effect.m_particlesPerSecond = ::util::UniformFloatRange(-1.0f);
	effect.m_direction = particle::ParticleEffect::ShapeDirection::ALIGNED;
	effect.m_vel_inherit = ::util::UniformFloatRange(1.0f);
	effect.m_vel_inherit_absolute = false;
	effect.m_velocityVolume = std::make_shared<particle::LegacyAACuboidVolume>(0.75f, 1.0f, true);
	effect.m_velocity_scaling = ::util::UniformFloatRange(25.0f, 50.0f);
	effect.m_particleChance = 1.0f;
	effect.m_affectedByDetail = true;
	effect.m_distanceCulled = 1.0f;
	effect.m_lifetime = ::util::UniformFloatRange(0.6f, 1.0f);
	effect.m_radius = ::util::UniformFloatRange(0.5f, 1.25f);
	effect.m_bitmap_list.push_back(particle::Anim_bitmap_id_fire);
	handle = particle::ParticleManager::get()->addEffect(std::move(effect));
	return handle;
}

void reset()
{
	// A time of -1 marks that no countdown is running. The particle timestamp is immediate, so the
	// first burst of the next supernova does not wait.
	Supernova_time_total = -1.0f;
	Supernova_time_left = -1.0f;
	Supernova_timestamp = TIMESTAMP::invalid();
	Supernova_fade_to_white_timestamp = TIMESTAMP::invalid();
	Supernova_particle_timestamp = TIMESTAMP::immediate();
	Supernova_status = SUPERNOVA_STAGE::NONE;
}

// The direction of the first sun, placed around the player.
vec3d sun_point(const object* player)
{
	// Without any sun, the supernova is taken to lie along the world's positive z axis.
	vec3d sun = vm_vec_new(0.0f, 0.0f, 1.0f);
	if (!Suns.empty()) {
		stars_get_sun_pos(0, &sun);
	}
	vm_vec_add2(&sun, &player->pos);
	return sun;
}

void supernova_do_particles()
{
	// Particles need a player in a valid ship, and the previous delay must have run out.
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
	    !timestamp_elapsed(Supernova_particle_timestamp)) {
		return;
	}
	Supernova_particle_timestamp = _timestamp(sn_particles);
	const ship_info* sip = ship_info_of(Player_obj);
	if (sip == nullptr || !Supernova_particle_effect.isValid()) {
		return;
	}
	const vec3d sun = sun_point(Player_obj);
	vec3d away;
	// Points from the sun through the player, so the debris is blown away from the sun.
	vm_vec_normalized_dir(&away, &Player_obj->pos, &sun);
	matrix orient;
	vm_vector_2_matrix_norm(&orient, &away, nullptr, nullptr);
	vec3d vel = away;
	vm_vec_scale(&vel, 30.0f);
	// The player's own velocity is added, so the particles stream past at 30 relative to the ship
	// however fast it flies.
	vm_vec_add2(&vel, &Player_obj->phys_info.vel);

	// Each burst makes up to 20 sources at random points of the ship's model; the points are in
	// model space and need the ship's orientation and position to reach the world.
	for (int i = 0; i < 10; ++i) {
		for (int k = 0; k < 2; ++k) {
			const vec3d local = submodel_get_random_point(sip->model_num, 0);
			vec3d world;
			vm_vec_unrotate(&world, &local, &Player_obj->orient);
			vm_vec_add2(&world, &Player_obj->pos);
			particle::ParticleSource* source = particle::ParticleManager::get()->createSource(Supernova_particle_effect);
			if (source == nullptr) {
				continue;
			}
			source->setHost(std::make_unique<EffectHostVector>(world, orient, vel));
			source->finishCreation();
		}
	}
}

// A sound table without the supernova sounds leaves the countdown silent.
void play_warning(GameSounds which)
{
	const gamesnd_id id = gamesnd_of(which);
	if (gamesnd_game_sound_valid(id)) {
		snd_play(gamesnd_get_game_sound(id), 0.0f, 1.0f, 0);
	}
}

template <typename T>
void console_value(const char* name, T* value)
{
	// Asking for the status prints the value and leaves it alone. Otherwise a number is read and
	// negative input is raised to 0.
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		if constexpr (std::is_same_v<T, int>) {
			dc_printf("%s = %i\n", name, *value);
		} else {
			dc_printf("%s = %f\n", name, *value);
		}
		return;
	}
	if constexpr (std::is_same_v<T, int>) {
		dc_stuff_int(value);
		*value = std::max(*value, 0);
		dc_printf("%s set to %i\n", name, *value);
	} else {
		dc_stuff_float(value);
		*value = std::max(*value, 0.0f);
		dc_printf("%s set to %f\n", name, *value);
	}
}

} // namespace

DCF(sn_part, "Sets number of supernova particles (default is 100)")
{
	console_value("sn_particles", &sn_particles);
}

DCF(sn_shud, "Sets camera shudder rate for being in supernova shockwave (default is 0.45)")
{
	console_value("sn_shudder", &sn_shudder);
}

DCF(sn_dist, "Sets supernova shockwave distance (default is 300.0f)")
{
	console_value("sn_distance", &sn_distance);
}

DCF(sn_cam_dist, "Sets supernova camera distance (default is 25.0f)")
{
	console_value("sn_cam_distance", &sn_cam_distance);
}

void supernova_level_init()
{
	reset();
	Supernova_particle_effect = supernova_effect();
}

void supernova_start(int seconds)
{
	// The minimum of 5 matches the hit time, so a countdown cannot start past the hit. It also
	// keeps the total above 0, which supernova_pct_complete divides by.
	if (seconds < 5 || (Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	Supernova_time_total = Supernova_time_left = static_cast<float>(seconds);
	Supernova_timestamp = _timestamp(seconds * 1000);
	Supernova_status = SUPERNOVA_STAGE::STARTED;
}

void supernova_stop()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	// After the hit the call does nothing: the camera, the particles and the ending are already
	// under way.
	if (Supernova_status == SUPERNOVA_STAGE::STARTED || Supernova_status == SUPERNOVA_STAGE::CLOSE) {
		reset();
	}
}

void supernova_process()
{
	if (Supernova_status != SUPERNOVA_STAGE::NONE) {
		// Refreshed before the switch, because the stage changes below compare against it. A
		// countdown of 5 seconds still passes through CLOSE: the first call leaves STARTED and the
		// next one reaches HIT.
		Supernova_time_left = static_cast<float>(timestamp_until(Supernova_timestamp)) / 1000.0f;
	}
	switch (Supernova_status) {
	case SUPERNOVA_STAGE::NONE:
	case SUPERNOVA_STAGE::DEAD2:
		break;
	case SUPERNOVA_STAGE::STARTED:
		if (Supernova_time_left <= SUPERNOVA_CLOSE_TIME) {
			play_warning(GameSounds::SUPERNOVA_1);
			Supernova_status = SUPERNOVA_STAGE::CLOSE;
		}
		break;
	case SUPERNOVA_STAGE::CLOSE:
		if (Supernova_time_left <= SUPERNOVA_HIT_TIME) {
			play_warning(GameSounds::SUPERNOVA_2);
			Supernova_status = SUPERNOVA_STAGE::HIT;
			// Clears the existing particles; the supernova's own start with the next call, when
			// the HIT case runs.
			particle::kill_all();
		}
		break;
	case SUPERNOVA_STAGE::HIT:
		supernova_do_particles();
		if (Supernova_time_left <= SUPERNOVA_HIT_TIME - SUPERNOVA_CAMERA_MOVE_DURATION) {
			Supernova_status = SUPERNOVA_STAGE::TOOLTIME;
		}
		break;
	case SUPERNOVA_STAGE::TOOLTIME:
		supernova_do_particles();
		// The main countdown has run out; a separate one-second timestamp now covers the fade to
		// white.
		if (timestamp_elapsed(Supernova_timestamp)) {
			Supernova_fade_to_white_timestamp = _timestamp(SUPERNOVA_FADE_TO_WHITE_DURATION_MS);
			Supernova_status = SUPERNOVA_STAGE::DEAD1;
		}
		break;
	case SUPERNOVA_STAGE::DEAD1:
		supernova_do_particles();
		if (timestamp_elapsed(Supernova_fade_to_white_timestamp)) {
			// The campaign ends here only if it was marked to end this way and is being played; in
			// other cases the player gets the death popup.
			if (Campaign_ending_via_supernova && (Game_mode & GM_CAMPAIGN_MODE)) {
				gameseq_post_event(GS_EVENT_END_CAMPAIGN);
			} else {
				popupdead_start();
			}
			// DEAD2 does nothing further, so the event or popup is issued once. The supernova
			// still counts as active until the level init resets it.
			Supernova_status = SUPERNOVA_STAGE::DEAD2;
		}
		break;
	}
}

bool supernova_active()
{
	return Supernova_status != SUPERNOVA_STAGE::NONE;
}

int supernova_stage()
{
	return static_cast<int>(Supernova_status);
}

float supernova_pct_complete()
{
	if (!supernova_active()) {
		return -1.0f;
	}
	// With 30 seconds in total and 12 left this gives 18 / 30 = 0.6.
	return (Supernova_time_total - Supernova_time_left) / Supernova_time_total;
}

float supernova_sunspot_pct()
{
	// Not clamped: with 10 seconds left it gives -1, so callers should look at the stage first.
	return 1.0f - Supernova_time_left / SUPERNOVA_HIT_TIME;
}

float supernova_hud_time_left()
{
	// The HUD can count down to the hit instead of the end: 12 seconds left then shows as 7, and
	// the display rests at 0 after the hit.
	const float left = Supernova_hits_at_zero ? Supernova_time_left - SUPERNOVA_HIT_TIME : Supernova_time_left;
	return std::max(left, 0.0f);
}

bool supernova_camera_cut()
{
	// Relies on the order of the stages in the enum: HIT and everything after it.
	return Supernova_status > SUPERNOVA_STAGE::CLOSE;
}

void supernova_get_eye(vec3d* eye_pos, matrix* eye_orient)
{
	if (Player_obj == nullptr) {
		*eye_pos = vmd_zero_vector;
		*eye_orient = vmd_identity_matrix;
		return;
	}
	const vec3d& player = Player_obj->pos;
	const vec3d sun = sun_point(Player_obj);
	vec3d toward;
	vm_vec_normalized_dir(&toward, &sun, &player);
	matrix w;
	vm_vector_2_matrix_norm(&w, &toward, nullptr, nullptr);

	vec3d cam = player;
	// The camera stands beside and above the player, relative to the line towards the sun, so the
	// position is the same for all stages.
	vm_vec_scale_add2(&cam, &w.vec.rvec, sn_cam_distance);
	vm_vec_scale_add2(&cam, &w.vec.uvec, 30.0f);
	*eye_pos = cam;

	// From TOOLTIME on the view no longer turns, since the swing below has finished; going on
	// would push the look target past the player.
	if (Supernova_status >= SUPERNOVA_STAGE::TOOLTIME) {
		*eye_orient = Supernova_camera_orient;
		return;
	}
	vec3d target = player;
	vm_vec_scale_add2(&target, &toward, sn_distance);
	vec3d view;
	vm_vec_normalized_dir(&view, &player, &target);
	const float pct = (SUPERNOVA_HIT_TIME - Supernova_time_left) / SUPERNOVA_CAMERA_MOVE_DURATION;
	// The look target slides from the sunward point back to the player. With 4 seconds left, pct
	// is (5 - 4) / 2 = 0.5 and the target is halfway, 150 from the player at the default distance.
	vm_vec_scale_add2(&target, &view, sn_distance * pct);
	vec3d look;
	vm_vec_normalized_dir(&look, &target, &cam);
	vm_vector_2_matrix_norm(&Supernova_camera_orient, &look, nullptr, nullptr);
	*eye_orient = Supernova_camera_orient;
}
