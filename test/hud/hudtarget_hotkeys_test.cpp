// Target hotkey sets (the shared pool, set keys cycling the visible ships, pruning, selection
// brackets) and the ring of the last ten message senders with its bracket.

#include "hud/hudtarget_pick_fixture.h"

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/recording_backend.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "mission/missionmessage.h"
#include "osapi/outwnd.h"

#include <functional>

namespace {

using Ship::Ship_Flags;

class HotkeySetTest : public TargetPickTest {
  protected:
	void SetUp() override
	{
		TargetPickTest::SetUp();
		saved_extra_ = Extra_target_info;
		saved_message_ship_ = Message_shipnum;
		saved_screen_ = gr_screen;
	}
	void TearDown() override
	{
		gr_screen = saved_screen_;
		Extra_target_info = saved_extra_;
		Message_shipnum = saved_message_ship_;
		TargetPickTest::TearDown();
	}

	// Ships named and placed ahead of the player, one per name.
	std::vector<object*> ships(std::initializer_list<const char*> names)
	{
		std::vector<object*> out;
		float z = 100.0f;
		for (const char* n : names) {
			out.push_back(placed(0, n, vm_vec_new(0.0f, 0.0f, z)));
			z += 50.0f;
		}
		return out;
	}
	static void fill_set(int k, const std::vector<object*>& members)
	{
		for (object* o : members) {
			hud_target_hotkey_add_remove(k, o, HOTKEY_USER_ADDED);
		}
	}
	static int set_size(int k)
	{
		const htarget_list* head = &Player->keyed_targets[k];
		int n = 0;
		for (const htarget_list* e = head->next; e != head; e = e->next) {
			++n;
		}
		return n;
	}
	// A hostile stealth ship is below the sensors' threshold without AWACS cover.
	static void hide(object* objp)
	{
		ship_of_obj(objp).team = 1;
		ship_of_obj(objp).flags.set(Ship_Flags::Stealth);
	}
	// A screen for the 3D frame seen from the player's eye; the drawing goes to a recording
	// backend set up after it.
	static void stub_screen()
	{
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
	}
	// What the call wrote to the debug log, with the categories of the hotkey lines switched on
	// whatever earlier tests left.
	static std::string logged(const std::function<void()>& call)
	{
		return sound_test::logged_text([&] {
			for (const char* category : {"network", "Network", "Warning"}) {
				outwnd_print(category, "");
				outwnd_set_filter_enabled(category, true);
			}
			outwnd_clear_log_history();
			call();
		});
	}
	static void say(const object* sender) { hud_target_last_transmit_add(sender->instance); }

	screen saved_screen_;
	bool saved_extra_ = false;
	int saved_message_ship_ = -1;
};

TEST_F(HotkeySetTest, SetKeyCyclesTheVisibleShipsOfTheSet)
{
	const auto abg = ships({"Alpha", "Beta", "Gamma"});
	object* hidden = placed(0, "Hidden", vm_vec_new(0.0f, 0.0f, 500.0f));
	hide(hidden);
	std::vector<object*> members = abg;
	members.insert(members.begin() + 1, hidden);
	fill_set(0, members);
	placed(0, "Outsider", vm_vec_new(0.0f, 0.0f, 600.0f));

	struct Case {
		const char* target;
		bool active;
		const char* then;
	};
	const Case cases[] = {
	    {"-", false, "Alpha"},        // no target: the first visible ship
	    {"Outsider", true, "Alpha"},  // a target outside the set counts as none
	    {"Beta", true, "Gamma"},      // the next visible ship
	    {"Gamma", true, "Alpha"},     // wraps round
	    {"Alpha", true, "Beta"},      // passes over the ship the sensors miss
	    {"Beta", false, "Beta"},      // an inactive set that holds the target is only activated
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.target) + (c.active ? " active" : " inactive"));
		const int objnum = ship_name_lookup(c.target);
		set_target_objnum(Player_ai, objnum >= 0 ? Ships[objnum].objnum : -1);
		Player->current_hotkey_set = c.active ? 0 : -1;
		hud_target_hotkey_select(0);
		EXPECT_EQ(target_name(), c.then);
		EXPECT_EQ(Player->current_hotkey_set, 0);
	}
	// The activated set goes on from the target at the next press.
	hud_target_hotkey_select(0);
	EXPECT_EQ(target_name(), "Gamma");
}

TEST_F(HotkeySetTest, SetKeyNeverLeavesThePlayerWithoutATarget)
{
	const auto ab = ships({"Alpha", "Beta"});
	hud_target_hotkey_add_remove(1, ab[0], HOTKEY_USER_ADDED);
	for (int i = 0; i < 3; ++i) {
		hud_target_hotkey_select(1);
		EXPECT_EQ(target_name(), "Alpha") << "press " << i;
	}

	// The target hidden from the sensors, the only visible ship before it: the cycle wraps to it.
	hud_target_hotkey_add_remove(1, ab[1], HOTKEY_USER_ADDED);
	hide(ab[1]);
	set_target_objnum(Player_ai, OBJ_INDEX(ab[1]));
	hud_target_hotkey_select(1);
	EXPECT_EQ(target_name(), "Alpha");

	// No visible ship at all: nothing happens.
	hide(ab[0]);
	set_target_objnum(Player_ai, -1);
	Player->current_hotkey_set = -1;
	hud_target_hotkey_select(1);
	EXPECT_EQ(target(), -1);
	EXPECT_EQ(Player->current_hotkey_set, -1);
}

TEST_F(HotkeySetTest, ShiftWithASetKeyAddsTheTargetAndSaysSo)
{
	object* alpha = ships({"Alpha"})[0];
	process_player_ship_keys(KEY_SHIFTED | KEY_F6);
	EXPECT_EQ(messages_containing("No target to add/remove from set"), 1);
	set_target_objnum(Player_ai, OBJ_INDEX(alpha));
	process_player_ship_keys(KEY_SHIFTED | KEY_F6);
	EXPECT_EQ(set_size(1), 1);
	EXPECT_EQ(messages_containing("Alpha added to set 1. (F6)"), 1);
	// The plain key then picks from the set.
	set_target_objnum(Player_ai, -1);
	process_player_ship_keys(KEY_F6);
	EXPECT_EQ(target_name(), "Alpha");
	EXPECT_EQ(Player->current_hotkey_set, 1);
}

TEST_F(HotkeySetTest, AFullPoolDropsTheExtraEntries)
{
	// 19 ships in all eight sets ask for 152 entries of the 150.
	std::vector<object*> many;
	for (int i = 0; i < 19; ++i) {
		char name[16];
		snprintf(name, sizeof(name), "S%02d", i);
		many.push_back(placed(0, name, vm_vec_new(0.0f, 0.0f, 100.0f + static_cast<float>(i))));
	}
	const std::string log = logged([&] {
		for (int k = 0; k < MAX_KEYED_TARGETS; ++k) {
			fill_set(k, many);
		}
	});
	EXPECT_EQ(set_size(0), 19);
	EXPECT_EQ(set_size(7), 17);
	EXPECT_NE(log.find("Hotkey: Adding S00\n"), std::string::npos);
	EXPECT_NE(log.find("Hotkey: no free entry for S18; not added to set 7\n"), std::string::npos);

	// A removal frees an entry for the next add.
	hud_target_hotkey_add_remove(0, many[0], HOTKEY_USER_ADDED);
	hud_target_hotkey_add_remove(7, many[18], HOTKEY_USER_ADDED);
	EXPECT_EQ(set_size(7), 18);

	const std::string bogus = logged([&] { hud_target_hotkey_add_remove(8, many[0], 1); });
	EXPECT_NE(bogus.find("Bogus hotkey 8 sent to hud_target_hotkey_add_remove\n"), std::string::npos);
}

TEST_F(HotkeySetTest, DestroyedShipsArePrunedAndAnEmptiedActiveSetIsDropped)
{
	const auto ab = ships({"Alpha", "Beta"});
	fill_set(2, {ab[0]});
	fill_set(3, ab);
	Player->current_hotkey_set = 2;
	ab[0]->flags.set(Object::Object_Flags::Should_be_dead);
	const std::string log = logged([] { hud_prune_hotkeys(); });
	EXPECT_NE(log.find("Hotkey: Pruning Alpha\n"), std::string::npos);
	EXPECT_EQ(set_size(2), 0);
	EXPECT_EQ(set_size(3), 1);
	EXPECT_EQ(Player->current_hotkey_set, 2) << "kept until the brackets are drawn";
	hud_show_selection_set();
	EXPECT_EQ(Player->current_hotkey_set, -1);
}

TEST_F(HotkeySetTest, SelectionBracketsMarkTheVisibleShipsOfTheActiveSet)
{
	stub_screen();
	graphicstest::RecordingBackend backend;
	g3_start_frame(1);
	g3_set_view_matrix(&Eye_position, &vmd_identity_matrix, 0.75f);

	const auto abc = ships({"Ahead", "Target", "Hidden"});
	object* left = placed(0, "Left", vm_vec_new(-500.0f, 0.0f, 100.0f));
	hide(abc[2]);
	fill_set(4, {abc[0], abc[1], abc[2], left});
	set_target_objnum(Player_ai, OBJ_INDEX(abc[1]));
	Player->current_hotkey_set = 4;

	using entries = std::vector<std::pair<int, int>>;
	for (const bool extra : {false, true}) {
		SCOPED_TRACE(extra ? "extra target info" : "plain");
		Extra_target_info = extra;
		notes.clear();
		hud_target_clear_display_list();
		hud_show_selection_set();
		const int other = extra ? 5 : 0;
		// The ship off to the left is also marked at the edge of the view.
		EXPECT_EQ(bracketed(), (entries{{OBJ_INDEX(abc[0]), other},
		                                {OBJ_INDEX(abc[1]), 0},
		                                {OBJ_INDEX(left), other},
		                                {OBJ_INDEX(left), 0}}));
		EXPECT_EQ(HUD_drew_selection_bracket_on_target, 1);
	}

	set_target_objnum(Player_ai, -1);
	hud_show_selection_set();
	EXPECT_EQ(HUD_drew_selection_bracket_on_target, 0);
	g3_end_frame();
}

TEST_F(HotkeySetTest, MessageSenderBracketFollowsTheSendersVisibility)
{
	stub_screen();
	graphicstest::RecordingBackend backend;
	g3_start_frame(1);
	g3_set_view_matrix(&Eye_position, &vmd_identity_matrix, 0.75f);

	object* ahead = placed(0, "Ahead", vm_vec_new(0.0f, 0.0f, 300.0f));
	object* behind = placed(0, "Behind", vm_vec_new(0.0f, 0.0f, -300.0f));
	using entries = std::vector<std::pair<int, int>>;
	struct Case {
		object* sender;
		const char* what;
		entries want;
	};
	const Case cases[] = {
	    {ahead, "in view", {{OBJ_INDEX(ahead), 0}}},
	    {behind, "behind: the edge marker with distance", {{OBJ_INDEX(behind), 1}}},
	    {Player_obj, "the player's own message", {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		notes.clear();
		hud_target_clear_display_list();
		Message_shipnum = c.sender->instance;
		hud_show_message_sender();
		EXPECT_EQ(bracketed(), c.want);
		EXPECT_EQ(Message_shipnum, c.sender->instance);
	}

	// A hostile stealth sender stays unmarked; a dead one ends the marking.
	hide(ahead);
	notes.clear();
	hud_target_clear_display_list();
	Message_shipnum = ahead->instance;
	hud_show_message_sender();
	EXPECT_TRUE(bracketed().empty());
	ahead->flags.set(Object::Object_Flags::Should_be_dead);
	hud_show_message_sender();
	EXPECT_EQ(Message_shipnum, -1);
	g3_end_frame();
}

TEST_F(HotkeySetTest, LastTransmitterKeyWalksBackThroughTheSenders)
{
	const auto abg = ships({"Alpha", "Beta", "Gamma"});
	for (object* o : abg) {
		say(o);
	}
	say(Player_obj);
	std::vector<std::string> picks;
	for (int i = 0; i < 4; ++i) {
		hud_target_last_transmit();
		picks.push_back(target_name());
		advance(1000);
	}
	EXPECT_EQ(picks, (std::vector<std::string>{"Gamma", "Beta", "Alpha", "Gamma"})) << "the player is not recorded";

	// After a pause the walk starts again at the newest.
	hud_target_last_transmit();
	EXPECT_EQ(target_name(), "Beta");
	advance(1600);
	hud_target_last_transmit();
	EXPECT_EQ(target_name(), "Gamma");

	// A sender that has died since is passed over.
	abg[1]->flags.set(Object::Object_Flags::Should_be_dead);
	obj_delete(OBJ_INDEX(abg[1]));
	hud_target_last_transmit();
	EXPECT_EQ(target_name(), "Alpha");
}

TEST_F(HotkeySetTest, TheEleventhSenderOverwritesTheFirst)
{
	std::vector<object*> senders;
	for (int i = 0; i < 11; ++i) {
		char name[16];
		snprintf(name, sizeof(name), "S%02d", i);
		senders.push_back(placed(0, name, vm_vec_new(0.0f, 0.0f, 100.0f + static_cast<float>(i))));
		say(senders.back());
	}
	std::vector<std::string> picks;
	for (int i = 0; i < 11; ++i) {
		hud_target_last_transmit();
		picks.push_back(target_name());
	}
	const std::vector<std::string> want = {"S10", "S09", "S08", "S07", "S06", "S05",
	                                       "S04", "S03", "S02", "S01", "S10"};
	EXPECT_EQ(picks, want);
}

TEST_F(HotkeySetTest, NoUsableSenderFailsUnlessTheTargetWasTheOnlyOne)
{
	EXPECT_TRUE(plays_fail_sound([] { hud_target_last_transmit(); })) << "an empty ring";

	object* alpha = ships({"Alpha"})[0];
	say(alpha);
	set_target_objnum(Player_ai, OBJ_INDEX(alpha));
	EXPECT_FALSE(plays_fail_sound([] { hud_target_last_transmit(); }));
	EXPECT_EQ(target_name(), "Alpha");
}

} // namespace
