// The classic options menu headless: masks without hotspots so only keys and direct slider
// positions drive it, a recording of the interface sounds, and a temporary user folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <thread>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "menuui/optionsmenu.h"
#include "menuui/optionsmenumulti.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multi_voice.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "osapi/ossecret.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "scripting/hook_test_actions.h"
#include "sound/sound.h"
#include "test_util.h"
#include "ui/ui.h"
#include "ui/ui_fixture.h"

namespace {

// Drives the options menu frame by frame and compares what sliders, buttons and keys change in the
// live settings, the stored configuration and the pilot, on Accept as against Cancel. The
// constructor writes the images, remembers the settings and puts its own pilot in Player; the
// destructor restores those. A test sets the globals first, calls options_menu_init, runs frames
// through frame or key, and ends with options_menu_close. A derived fixture adds a network game
// for the voice page. The tests of the address reader and of the shader progress text call their
// functions without opening a menu.
class OptionsMenuTest : public ::testing::Test {
  protected:
	OptionsMenuTest()
	{
		const auto blank = imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1);
		for (const char* m : {"OptionsMain-M", "OptionsDetail-M", "OptionsMultiGen-M", "OptionsMultiVox-M"}) {
			images.write(std::string("data/interface/") + m + ".png", blank);
		}
		const auto pop = imgtest::png(imgtest::image::solid(443, 163, 0x203040ff));
		images.write("data/interface/Pop2.png", pop);
		images.write("data/interface/Pop3.png", pop);
		for (int i = 0; i < 3; ++i) {
			images.write("data/interface/slider000" + std::to_string(i) + ".png",
			             imgtest::png(imgtest::image::solid(15, 20, 0x203040ff)));
		}
		images.rescan();
		popup_set_headless_frame_budget(20);
		// The order is sound, music, voice, gamma, and the destructor reads it back by index 0 to
		// 3, so a change here has to be made there too.
		saved_ = {Master_sound_volume, Master_event_music_volume, Master_voice_volume, Gr_gamma};
		saved_deadzone_ = Joy_dead_zone_size;
		saved_detail_ = Detail;
		saved_player_ = Player;
		pilot_ = player();
		strcpy(pilot_.callsign, "Tester");
		Player = &pilot_;
		Using_in_game_options = false;
		Escape_key_behavior_in_options = EscapeKeyBehaviorInOptions::DEFAULT;
	}
	~OptionsMenuTest() override
	{
		popup_set_headless_frame_budget(-1);
		snd_set_effects_volume(saved_[0]);
		event_music_set_volume(saved_[1]);
		snd_set_voice_volume(saved_[2]);
		gr_set_gamma(saved_[3]);
		Joy_dead_zone_size = saved_deadzone_;
		Detail = saved_detail_;
		Player = saved_player_;
		Multi_tracker_login[0] = Multi_tracker_passwd[0] = Multi_tracker_squad_name[0] = '\0';
		// The detail tab test installs a function that captures a local variable by reference.
		// That variable is gone once the test body ends, so the function must not stay installed.
		gr_screen.gf_recompile_all_shaders = nullptr;
	}

	// One frame of the menu; the last event it posted, or -1.
	int frame()
	{
		input.advance(20);
		options_menu_do_frame(0.02f);
		int last = -1;
		// The queue is emptied so that an event of this frame can't be taken for the result of the
		// next. If a frame posts several, only the last is returned.
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}
	int key(int k)
	{
		uitest::ScopedUiInput::type(k);
		return frame();
	}

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	player pilot_;

  private:
	std::array<float, 4> saved_{};
	int saved_deadzone_ = 0;
	detail_levels saved_detail_;
	player* saved_player_ = nullptr;
};

TEST_F(OptionsMenuTest, SlidersOpenAtTheLiveValuesAndCancelRestoresThem)
{
	snd_set_effects_volume(0.5f);
	event_music_set_volume(1.0f);
	snd_set_voice_volume(0.0f);
	Joy_dead_zone_size = 12;
	options_menu_init();
	// Volume positions run from 0 to 9, so 0.5 * 9 = 4.5 becomes 5 and 1.0 becomes 9. The dead
	// zone moves in steps of 5, which puts 12 at position 2, whose own value would be 10.
	EXPECT_EQ(options_menu_slider(0).pos, 5) << "4.5 goes up";
	EXPECT_EQ(options_menu_slider(1).pos, 9);
	EXPECT_EQ(options_menu_slider(2).pos, 0);
	EXPECT_EQ(options_menu_slider(5).pos, 2);
	// A frame with no slider moved must not write positions back, or merely opening the menu would
	// take the dead zone from 12 to 2 * 5 = 10.
	EXPECT_EQ(frame(), -1);
	EXPECT_EQ(Joy_dead_zone_size, 12) << "a value between two steps stays until the slider moves";

	options_menu_slider(0).pos = 9;
	options_menu_slider(5).pos = 4;
	EXPECT_EQ(frame(), -1);
	EXPECT_FLOAT_EQ(Master_sound_volume, 1.0f);
	EXPECT_EQ(Joy_dead_zone_size, 20);
	EXPECT_EQ(input.count(InterfaceSounds::USER_SELECT), 2);

	EXPECT_EQ(key(KEY_ESC), GS_EVENT_PREVIOUS_STATE);
	EXPECT_FLOAT_EQ(Master_sound_volume, 0.5f);
	EXPECT_EQ(Joy_dead_zone_size, 12) << "Cancel restores the dead zone of the opening";
	options_menu_close();
}

TEST_F(OptionsMenuTest, BrightnessStepsAreStoredWithTwoDecimalsAndStopAtTheEnds)
{
	// The start is closer to the top than one step of 0.05: 4.97 + 0.05 = 5.02 is held at 5.0 and
	// gives the fail sound although the value did move. The step down then gives 5.00 - 0.05 =
	// 4.95.
	gr_set_gamma(4.97f);
	options_menu_init();
	frame();
	key(KEY_PERIOD);
	EXPECT_NEAR(Gr_gamma, 5.0f, 1e-4f);
	EXPECT_STREQ(os_config_read_string(nullptr, "GammaD3D", ""), "5.00") << "clamped to 5.0";
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);
	key(KEY_COMMA);
	EXPECT_STREQ(os_config_read_string(nullptr, "GammaD3D", ""), "4.95");
	options_accept();
	EXPECT_NEAR(Gr_gamma, 4.95f, 1e-4f) << "accepted";
	options_menu_close();
}

TEST_F(OptionsMenuTest, DetailTabRecompilesShadersOnALightingChangeAndLatchesCustom)
{
	unsigned long reported_total = 0;
	// Takes the place of the renderer's rebuild: it compiles nothing and reports the zero-based
	// indexes 0 to 3 of 4, so the text left in the menu must read 4/4.
	gr_screen.gf_recompile_all_shaders = [&](const std::function<void(size_t, size_t)>& progress) {
		for (size_t i = 0; i < 4; ++i) {
			progress(i, 4);
		}
		reported_total = 4;
	};
	detail_level_set(DefaultDetailPreset::Low);
	options_menu_init();
	frame();
	key(KEY_LEFT);
	ASSERT_EQ(options_menu_current_tab(), 2) << "Left from the first tab wraps to the detail tab";
	EXPECT_EQ(options_detail_slider(7).pos, Detail.lighting);

	options_detail_slider(7).pos = Detail.lighting + 1;
	frame();
	EXPECT_EQ(reported_total, 4u);
	EXPECT_STREQ(options_detail_recompile_state(), "Recompiling shader 4/4");
	frame();
	EXPECT_EQ(Detail.setting, DefaultDetailPreset::Custom);
	// One step back returns lighting to its value under Low, so the values fit that preset again,
	// yet the setting must not go back to Low by itself.
	options_detail_slider(7).pos = Detail.lighting - 1;
	frame();
	frame();
	EXPECT_EQ(Detail.setting, DefaultDetailPreset::Custom) << "Custom stays even when the values match a preset";

	// Lighting already has its Low value here, so what sets this copy apart after Cancel is the
	// setting: Custom in the copy, Low in Detail.
	const detail_levels changed = Detail;
	EXPECT_EQ(key(KEY_ESC), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(Detail.setting, DefaultDetailPreset::Low) << "Cancel restores the values of the tab's first entry";
	EXPECT_FALSE(Detail == changed);
	options_menu_close();
}

TEST_F(OptionsMenuTest, WithInGameOptionsChangesArePendingUntilAcceptAndF3LeadsOn)
{
	Using_in_game_options = true;
	auto* manager = options::OptionsManager::instance();
	Joy_dead_zone_size = 10;
	options_menu_init();
	frame();
	// Position 3 stands for a dead zone of 15. With in-game options on, it waits in the manager as
	// an edit, and Cancel drops it, so the live value is still 10 at the end.
	options_menu_slider(5).pos = 3;
	frame();
	EXPECT_TRUE(manager->hasPendingEdit("Input.JoystickDeadZone"));
	key(KEY_PERIOD);
	EXPECT_TRUE(manager->hasPendingEdit("Graphics.Gamma"));
	EXPECT_EQ(key(KEY_ESC), GS_EVENT_PREVIOUS_STATE);
	EXPECT_FALSE(manager->hasPendingEdit("Input.JoystickDeadZone")) << "Cancel discards them";
	EXPECT_FALSE(manager->hasPendingEdit("Graphics.Gamma"));
	EXPECT_EQ(Joy_dead_zone_size, 10);
	options_menu_close();

	options_menu_init();
	frame();
	EXPECT_EQ(key(KEY_F3), GS_EVENT_INGAME_OPTIONS);
	options_menu_close();
	Using_in_game_options = false;
	options_menu_init();
	frame();
	EXPECT_EQ(key(KEY_F3), -1) << "without in-game options F3 does nothing";
	options_menu_close();
	// The manager is one shared instance, so an edit left pending would reach the next test.
	manager->discardChanges();
}

TEST_F(OptionsMenuTest, ATabWithoutItsMaskIsRefusedAndEscWhileTypingEndsOnlyTheInput)
{
	// The fixture wrote this mask, so the folder is scanned again after the removal. Left from tab
	// 0 would wrap to tab 2; without the mask the tab stays 0 and the fail sound plays.
	images.remove("data/interface/OptionsDetail-M.png");
	images.rescan();
	options_menu_init();
	frame();
	key(KEY_LEFT);
	EXPECT_EQ(options_menu_current_tab(), 0);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);

	key(KEY_RIGHT);
	ASSERT_EQ(options_menu_current_tab(), 1);
	// Button 4 starts the typing of an address. The first Esc is used up by that input, and only
	// the second reaches the menu and cancels it.
	options_multi_protocol_button(4);
	ASSERT_EQ(Om_input_mode, 1);
	EXPECT_EQ(key(KEY_ESC), -1) << "the menu stays open";
	EXPECT_EQ(Om_input_mode, 0);
	EXPECT_TRUE(options_multi_ip_list().empty()) << "nothing added";
	EXPECT_EQ(key(KEY_ESC), GS_EVENT_PREVIOUS_STATE);
	options_menu_close();
}

TEST(OptionsMenuRecompile, ProgressNamesTheShaderAndCompletesOnTheLast)
{
	// The callback takes a zero-based index and shows it plus one. Leaving out index 1 makes no
	// difference, because the text comes from the arguments and not from a count of calls.
	shader_recompile_callback(0, 3);
	EXPECT_STREQ(options_detail_recompile_state(), "Recompiling shader 1/3");
	shader_recompile_callback(2, 3);
	EXPECT_STREQ(options_detail_recompile_state(), "Recompiling shader 3/3");
}

// Gives n different addresses, one to a line with CR LF ends. The last number runs from 1 to 250,
// then the third goes up: i = 249 ends in 0.250 and i = 250 in 1.1. The third number stays within
// 255 for n up to 64000.
std::string numbered_addresses(int n)
{
	std::string text;
	for (int i = 0; i < n; ++i) {
		text += "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + "\r\n";
	}
	return text;
}

TEST_F(OptionsMenuTest, TheAddressListKeepsAHundredAndHostNamesSurviveOffline)
{
	// The name and 119 addresses make 120 lines, of which 99 are taken, so the last index is 98.
	// That leaves room for one entry added by hand, the hundredth; the next one is refused with
	// the notice.
	images.write_text("data/tcp.cfg", "game.invalid:7808\n" + numbered_addresses(119));
	images.rescan();
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	ASSERT_EQ(options_menu_current_tab(), 1);
	ASSERT_EQ(options_multi_ip_list().size(), 99u);
	EXPECT_EQ(options_multi_ip_list()[0], "game.invalid:7808") << "checked for its form, not resolved";
	EXPECT_EQ(options_multi_ip_top(), 98);
	EXPECT_EQ(options_multi_ip_selected(), 98);

	options_multi_add_ip("192.168.1.1");
	EXPECT_EQ(options_multi_ip_list().size(), 100u);
	EXPECT_EQ(options_multi_ip_top(), 99);
	options_multi_add_ip("192.168.1.2");
	EXPECT_EQ(options_multi_ip_list().size(), 100u);
	EXPECT_STREQ(options_multi_notice(), "Max # of IP addresses reached!");

	options_accept();
	options_menu_close();
	const std::string saved = test::TempConfigFolder::read(images.path("data/tcp.cfg"));
	// The search may match only at position 0, so this checks how the file begins: the order is
	// kept, and the CR LF ends it was read with are written as plain line feeds.
	EXPECT_EQ(saved.rfind("game.invalid:7808\n10.0.0.1\n", 0), 0u) << saved.substr(0, 40);
	EXPECT_NE(saved.find("192.168.1.1\n"), std::string::npos);
}

TEST_F(OptionsMenuTest, RemovingAddressesMovesTheSelectionDown)
{
	images.write_text("data/tcp.cfg", "10.0.0.1\n10.0.0.2\n10.0.0.3\n");
	images.rescan();
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	// The list opens on its last entry, index 2 of three, and button 5 removes the selected one.
	// Once the list is empty, both the selection and the top row are -1.
	ASSERT_EQ(options_multi_ip_top(), 2);
	options_multi_protocol_button(3);
	EXPECT_EQ(options_multi_ip_top(), 2) << "down is refused with fewer than six";
	options_multi_protocol_button(5);
	EXPECT_EQ(options_multi_ip_selected(), 1);
	EXPECT_EQ(options_multi_ip_list().back(), "10.0.0.2");
	options_multi_protocol_button(5);
	options_multi_protocol_button(5);
	EXPECT_TRUE(options_multi_ip_list().empty());
	EXPECT_EQ(options_multi_ip_selected(), -1);
	EXPECT_EQ(options_multi_ip_top(), -1);
	key(KEY_ESC);
	options_menu_close();
}

TEST_F(OptionsMenuTest, TrackerLoginAndPasswordAreStoredSealed)
{
	// The login has 40 characters, which accepting must not shorten. The password contains %s,
	// which would come out changed if the text were ever used as a printf format.
	strcpy(Multi_tracker_login, "a-forty-character-login-kept-whole-12345");
	strcpy(Multi_tracker_passwd, "hunter2%s");
	strcpy(Multi_tracker_squad_name, "Blue");
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	options_accept();
	options_menu_close();

	EXPECT_STREQ(Multi_tracker_login, "a-forty-character-login-kept-whole-12345") << "an untouched box keeps it whole";
	const char* login = os_config_read_string("KVN", "Login", nullptr);
	const char* password = os_config_read_string("KVN", "Password", nullptr);
	ASSERT_NE(login, nullptr);
	ASSERT_NE(password, nullptr);
	EXPECT_TRUE(os_secret_is_sealed(login));
	EXPECT_EQ(std::string(password).find("hunter2"), std::string::npos);
	TQX_string opened;
	ASSERT_TRUE(os_secret_open(password, opened));
	EXPECT_EQ(opened, "hunter2%s");
	EXPECT_STREQ(os_config_read_string("KVN", "SquadName", nullptr), "Blue");
	struct stat info {};
	// Masking with 0777 drops the file type bits. What remains must be 0600: the owner may read
	// and write, and nobody else has access.
	ASSERT_EQ(::stat(images.path("secret.key").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);

	// An altered or foreign text does not open.
	TQX_string altered = password;
	// An A becomes B and anything else becomes A, so the character changes in either case; a fixed
	// letter could leave the text as it was.
	altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
	EXPECT_FALSE(os_secret_open(altered, opened));
	EXPECT_FALSE(os_secret_open("hunter2", opened));
}

// The rows show the rules of the form check: a host label may contain a hyphen but not start or
// end with one, no label may be empty, five numbers are no address, port 0 and ports above 65535
// are refused, and an IPv6 address with a port is written in brackets.
TEST(OptionsMultiAddresses, FormsAcceptedAndRefused)
{
	const struct {
		const char* text;
		bool valid;
	} cases[] = {
	    {"10.1.2.3", true},        {"10.1.2.3:7808", true}, {"::1", true},           {"[::1]:7808", true},
	    {"host-a.example", true},  {"localhost", true},  {"-bad.example", false}, {"bad-.example", false},
	    {"a..b", false},           {"1.2.3.4.5", false},    {"host:0", false},       {"host:70000", false},
	    {"host name", false},      {"", false},             {"h%s", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(options_multi_ip_form_is_valid(c.text), c.valid) << c.text;
	}
	// Long lines are read in pieces of 59; empty pieces and bad ones are skipped.
	const std::string long_line = std::string(59, 'a') + "b.example\n\n10.0.0.1";
	// The 59 letters and the name after them form one line, split only by the length limit. The
	// empty line gives no entry, and the last line is read although no line end follows it.
	const auto list = options_multi_parse_ip_text(long_line.data(), long_line.size(), 99, "tcp.cfg");
	EXPECT_EQ(list, (TQX_vector<TQX_string>{std::string(59, 'a'), "b.example", "10.0.0.1"}));
}

TEST(OptionsMultiAddresses, FuzzedAddressFilesNeverBreakTheReader)
{
	const std::string seed = "10.0.0.1\r\nhost.example:7808\n[::1]:99\n" + std::string(70, 'x') + "\n";
	// The fixed seed repeats the same edits on each run, so a failing round can be reproduced.
	std::mt19937 rng(73);
	for (int round = 0; round < 2000; ++round) {
		std::string text = seed;
		const int edits = 1 + static_cast<int>(rng() % 8);
		for (int e = 0; e < edits; ++e) {
			// The position may be one past the end, which is valid for an insertion; erasing and
			// overwriting are skipped there.
			const size_t at = rng() % (text.size() + 1);
			switch (rng() % 3) {
			case 0:
				text.insert(at, 1, static_cast<char>(rng() % 256));
				break;
			case 1:
				if (at < text.size()) {
					text.erase(at, 1);
				}
				break;
			default:
				if (at < text.size()) {
					text[at] = static_cast<char>(rng() % 256);
				}
				break;
			}
		}
		const auto list = options_multi_parse_ip_text(text.data(), text.size(), 99, "tcp.cfg");
		for (const auto& ip : list) {
			ASSERT_LE(ip.size(), 59u);
			ASSERT_TRUE(options_multi_ip_form_is_valid(ip.c_str())) << ip;
		}
	}
}

TEST_F(OptionsMenuTest, VoiceChunksFromAnotherThreadAreCollectedSafely)
{
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	options_multi_protocol_button(8);
	// Without a recorder the test is refused with its notice.
	options_multi_vox_button(0);
	EXPECT_EQ(options_multi_vox_test_status(), -1);
	EXPECT_NE(std::string(options_multi_notice()).find("DirectSoundCapture could not be initialized"), std::string::npos);

	std::thread recorder([] {
		// The samples are unsigned around a middle of 128, so they alternate between 88 and 168.
		// 1206 bytes over 300 columns give four whole bytes to a column, two of each value, and
		// the average is 0.
		unsigned char chunk[1206];
		for (int i = 0; i < 1206; ++i) {
			chunk[i] = static_cast<unsigned char>(128 + (i % 2 ? 40 : -40));
		}
		for (int sizes : {0, 100, 300, 1205, 1206}) {
			options_multi_set_voice_data(chunk, sizes, 1.0);
		}
		options_multi_set_voice_data(nullptr, 10, 1.0);
	});
	// These frames run while the other thread delivers its chunks. The join comes before the
	// columns are read, so that no chunk can arrive during the checks.
	for (int i = 0; i < 5; ++i) {
		frame();
	}
	recorder.join();
	int columns[300];
	options_multi_vox_live_columns(columns);
	EXPECT_EQ(columns[0], 0) << "pairs of +40 and -40 average out";

	unsigned char small[10];
	// 200 - 128 = 72. Ten bytes reach only columns 0 to 9, so column 299 reads 0.
	std::memset(small, 200, sizeof(small));
	options_multi_set_voice_data(small, 10, 1.0);
	options_multi_vox_live_columns(columns);
	EXPECT_EQ(columns[0], 72) << "a chunk under 300 bytes gives each column one byte";
	EXPECT_EQ(columns[299], 0);
	key(KEY_ESC);
	options_menu_close();
}

TEST_F(OptionsMenuTest, GeneralSettingsAreWrittenBackOnlyOnAccept)
{
	pilot_.m_local_options = multi_local_options();
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	options_multi_general_button(3);
	options_multi_general_button(9);
	options_multi_general_button(6);
	// The second press finds the choice already made, so it gives the fail sound instead of
	// switching it off.
	options_multi_general_button(6);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1) << "a button that changes nothing";
	options_multi_protocol_button(6);
	EXPECT_EQ(pilot_.m_local_options.flags, 0) << "nothing before Accept";
	options_accept();
	EXPECT_EQ(pilot_.m_local_options.obj_update_level, 3);
	EXPECT_EQ(pilot_.m_local_options.flags, MLO_FLAG_FLUSH_CACHE | MLO_FLAG_XFER_MULTIDATA | MLO_FLAG_LOCAL_BROADCAST);
	options_menu_close();
}

// Quitting from options opened over a campaign mission's debriefing keeps the mission's outcome,
// as accepting the debriefing would: the campaign moves on before the game quits.
TEST_F(OptionsMenuTest, ExitGameOverACampaignDebriefingAcceptsItFirst)
{
	const int saved_mode = Game_mode;
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	Campaign = campaign();
	strcpy_s(Campaign.name, "Test");
	Campaign.num_missions = 2;
	Campaign.missions.resize(2);
	Campaign.missions[0].name = "m0.vt2";
	Campaign.missions[1].name = "m1.vt2";
	Campaign.current_mission = 0;
	Campaign.next_mission = 1;
	// The debriefing is the base state and options is pushed over it, so that the exit button
	// finds a debriefing underneath to accept.
	test::ScopedStateMachine::run([] {
		gameseq_set_state(GS_STATE_DEBRIEF);
		gameseq_push_state(GS_STATE_OPTIONS_MENU);
	});
	options_menu_init();
	frame();
	// The player answers the "Exit Game?" popup with its Yes key (a popup flushes the keys queued
	// before it opens, so the key comes in its first frame).
	hook_test::LuaActions lua;
	bool answered = false;
	lua.action(*scripting::hooks::OnDialogFrame, [&answered] {
		if (!answered) {
			uitest::ScopedUiInput::type(KEY_Y);
			answered = true;
		}
	});
	options_menu_press_button(3);
	EXPECT_EQ(Campaign.current_mission, 1) << "the debriefing was accepted";
	bool quit = false;
	// The whole queue is searched, because accepting the debriefing may post events of its own and
	// the quit event need not be the last.
	for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
		quit = quit || e == GS_EVENT_QUIT_GAME;
	}
	EXPECT_TRUE(quit);
	options_menu_close();
	Campaign = campaign();
	Game_mode = saved_mode;
}

// Seven other players of a network game, in slots 1 to 7; the local player is slot 0.
class OptionsVoiceGameTest : public OptionsMenuTest {
  protected:
	// Player stays the base fixture's pilot while slot 0 gets players_[0], so options saved on
	// Accept are found in pilot_. In the voice preferences a set bit means that the slot is heard:
	// ~(1 << 3) starts the test with slot 3 muted.
	OptionsVoiceGameTest()
	{
		saved_mode_ = Game_mode;
		saved_net_ = Net_player;
		for (int i = 0; i < 8; ++i) {
			Net_players[i].init();
			Net_players[i].flags = NETINFO_FLAG_CONNECTED;
			players_[i] = player();
			snprintf(players_[i].callsign, sizeof(players_[i].callsign), "Pilot%d", i);
			Net_players[i].m_player = &players_[i];
		}
		Net_player = &Net_players[0];
		Game_mode = GM_MULTIPLAYER;
		Multi_voice_local_prefs = ~(1 << 3);
	}
	// Runs before players_ is destroyed, so the global slots give up their pointers into it in
	// time. The value with all bits set mutes nobody.
	~OptionsVoiceGameTest() override
	{
		for (auto& np : Net_players) {
			np.init();
			np.m_player = nullptr;
		}
		Net_player = saved_net_;
		Game_mode = saved_mode_;
		Multi_voice_local_prefs = static_cast<int>(0xffffffffu);
	}
	player players_[8];

  private:
	int saved_mode_ = 0;
	net_player* saved_net_ = nullptr;
};

TEST_F(OptionsVoiceGameTest, PlayersAreListedMutedAndScrolledAndTheTestIsRefusedInAGame)
{
	options_menu_init();
	frame();
	key(KEY_RIGHT);
	options_multi_protocol_button(8);
	// Being in a network game is noticed before the missing recorder, which would give the other
	// notice.
	options_multi_vox_button(0);
	EXPECT_STREQ(options_multi_notice(), "Cannot test mic while in a multiplayer game!");
	EXPECT_EQ(options_multi_vox_test_status(), -1);

	// Seven players scroll once; the second press is refused.
	options_multi_vox_button(4);
	options_multi_vox_button(4);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);
	options_multi_vox_button(3);
	options_multi_vox_button(3);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 2);

	// The first listed player is selected: muting it clears its slot's bit; slot 3 stays muted.
	options_multi_vox_button(5);
	options_multi_vox_button(2);
	options_accept();
	// The local player in slot 0 is not listed, so the first row is slot 1. Bits 1 and 3 are worth
	// 2 and 8, which makes the result ~10.
	EXPECT_EQ(Multi_voice_local_prefs, ~((1 << 1) | (1 << 3)));
	EXPECT_TRUE(pilot_.m_local_options.flags & MLO_FLAG_NO_VOICE);
	options_menu_close();
}

} // namespace
