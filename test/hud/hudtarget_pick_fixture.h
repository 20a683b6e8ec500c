#pragma once

// The player in a fighter at the origin looking down +z, with the targeting memories emptied,
// over the live ships of ShipInstanceTest; a silent sound table and two IFF colours stand in
// for the tables.

#include "ship/ship_instance_fixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"

class TargetPickTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_mode_ = Game_mode;
		Game_mode = GM_NORMAL;
		saved_player_ = Player;
		Player = &pilot_;
		saved_player_num_ = Player_num;
		Player_num = 0;
		Player_obj = create(0, "Player");
		Player_ship = &ship_of_obj(Player_obj);
		Player_ai = &Ai_info[Player_ship->ai_index];
		Eye_position = Player_obj->pos;
		saved_sounds_.swap(Snds);
		Snds.assign(200, game_snd());
		saved_colors_ = Iff_colors;
		saved_selection_ = IFF_COLOR_SELECTION;
		saved_message_ = IFF_COLOR_MESSAGE;
		Iff_colors.assign(2, {});
		IFF_COLOR_SELECTION = 0;
		IFF_COLOR_MESSAGE = 1;
		hud_init_msg_window();
		HUD_msg_buffer.clear();
		hud_keyed_targets_clear();
		hud_reticle_list_init();
		hud_target_last_transmit_level_init();
		least_calls::record(&notes);
	}
	void TearDown() override
	{
		hud_target_clear_display_list();
		least_calls::record(nullptr);
		Iff_colors = saved_colors_;
		IFF_COLOR_SELECTION = saved_selection_;
		IFF_COLOR_MESSAGE = saved_message_;
		Snds.swap(saved_sounds_);
		Player_ai = nullptr;
		Player_num = saved_player_num_;
		Player = saved_player_;
		Game_mode = saved_mode_;
		ShipInstanceTest::TearDown();
	}

	// A ship in the used-object list, where the targeting searches look.
	object* placed(int cls, const char* name, const vec3d& pos)
	{
		object* objp = create(cls, name, pos);
		obj_merge_created_list();
		return objp;
	}

	static int target() { return Player_ai->target_objnum; }
	static std::string target_name()
	{
		const int t = target();
		return t >= 0 && Objects[t].type == OBJ_SHIP ? Ships[Objects[t].instance].ship_name : "-";
	}

	static int messages_containing(const std::string& text)
	{
		int n = 0;
		for (const auto& m : HUD_msg_buffer) {
			n += m.text.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	// Whether the call played the targeting failure sound. The sound layer runs over the null
	// device with a short tone in the failure slot.
	template <typename F>
	static bool plays_fail_sound(F&& call)
	{
		const sound_test::ScopedSoundFiles files({{"fail.wav", sound_test::tone()}});
		game_snd& gs = Snds[static_cast<size_t>(GameSounds::TARGET_FAIL)];
		gs = game_snd();
		gs.name = "fail.wav";
		gs.sound_entries.emplace_back();
		strcpy_s(gs.sound_entries[0].filename, "fail.wav");
		gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
		call();
		const bool played = snd_num_playing() > 0;
		snd_stop_all();
		gs = game_snd();
		return played;
	}

	// The (object number, flags) of the target display list's entries.
	static std::vector<std::pair<int, int>> bracketed()
	{
		std::vector<std::pair<int, int>> out;
		for (const target_display_info& e : target_display_list) {
			out.emplace_back(e.objp != nullptr ? OBJ_INDEX(e.objp) : -1, e.flags);
		}
		return out;
	}

	std::vector<std::string> notes;

  private:
	player pilot_;
	player* saved_player_ = nullptr;
	int saved_player_num_ = 0;
	int saved_mode_ = 0;
	TQX_vector<game_snd> saved_sounds_;
	TQX_vector<std::pair<color, color>> saved_colors_;
	int saved_selection_ = -1;
	int saved_message_ = -1;
};
