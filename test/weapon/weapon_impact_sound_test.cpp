// The sounds of a hit on the player when the game's sound table is shorter than the built-in list.

#include <gtest/gtest.h>

#include "gamesnd/gamesnd.h"
#include "object/object.h"
#include "weapon/weapon.h"

TEST(WeaponImpactSound, HitOnThePlayerBeyondAShortSoundTableIsSilent)
{
	TQX_vector<game_snd> saved;
	saved.swap(Snds);
	object* const saved_player = Player_obj;
	object player_ship;
	player_ship.type = OBJ_SHIP;
	Player_obj = &player_ship;
	weapon_info laser;
	laser.subtype = WP_LASER;
	const vec3d hit = vmd_zero_vector;
	EXPECT_FALSE(gamesnd_game_sound_valid(gamesnd_of(GameSounds::PLAYER_HIT_LASER)));
	Weapon_impact_timer = TIMESTAMP::immediate();
	weapon_hit_do_sound(&player_ship, &laser, &hit, true, -1);
	laser.subtype = WP_MISSILE;
	Weapon_impact_timer = TIMESTAMP::immediate();
	weapon_hit_do_sound(&player_ship, &laser, &hit, true, -1);
	Player_obj = saved_player;
	Snds.swap(saved);
}
