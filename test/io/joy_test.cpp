/*
 * Drives the joystick manager with virtual SDL controllers and checks what its device objects,
 * player slots, binding queries, options and JSON output report. To put a device in a slot at
 * start-up, a test attaches it, stores its GUID and then calls init, which matches slots with
 * devices. Values set on a device reach its Joystick object when the event pump runs, and the
 * fixture's setters pump by themselves. Down times come from the hand-driven clock, so tests
 * advance it between an input and a query. The device list starts empty in each test, so
 * devices[0] is the first one attached.
 */
#include "io/joy_fixture.h"

#include <stdexcept>

#include "options/OptionsManager.h"
#include "osapi/dialogs.h"

using namespace joy_test;
using io::joystick::Joystick;

namespace {

class Joysticks : public JoyTest {
  protected:
	// Attaches a stick, names it for the slot and starts the manager.
	Joystick* start_with_stick(int axes, int buttons, int hats, int cid = 0)
	{
		Device& d = attach_stick(axes, buttons, hats);
		// The GUID must be stored before init, which is when slots are matched with devices; cid 0
		// writes the key Joy0GUID.
		configure_slot(cid, guid_of(d));
		// EXPECT, because the ASSERT macros return no value and cannot be used in a function that
		// returns a pointer. A failed start falls through, so callers check the returned pointer
		// before using it.
		EXPECT_TRUE(io::joystick::init());
		pump();
		return io::joystick::getPlayerJoystick(static_cast<short>(cid));
	}
};

} // namespace

// Each half of an axis acts as a button with hysteresis: down at 16384, up at 12288, so jitter
// between the two adds no presses. The order of the rows matters, since 13000 is held only because
// 16384 came before it.
TEST_F(Joysticks, AxisHalvesPressAndReleaseAtTheirThresholds)
{
	Joystick* stick = start_with_stick(3, 4, 0);
	ASSERT_NE(stick, nullptr);
	Device& d = devices[0];

	// The counts are running totals, as the loop queries them without resetting. The negative half
	// reaches 2 because -12288 released it before -32768 pressed it again.
	const struct {
		Sint16 value;
		bool positive, negative;
		int positive_count, negative_count;
	} steps[] = {
	    {16383, false, false, 0, 0}, {16384, true, false, 1, 0},  {13000, true, false, 1, 0},
	    {12289, true, false, 1, 0},  {12288, false, false, 1, 0}, {-16384, false, true, 1, 1},
	    {-12289, false, true, 1, 1}, {-12288, false, false, 1, 1}, {-32768, false, true, 1, 2},
	};
	for (const auto& s : steps) {
		set_axis(d, 0, s.value);
		// The checks take a time above 0 as down, so a half pressed at the current clock value
		// would look released without this step.
		advance_ms(10);
		SCOPED_TRACE(s.value);
		EXPECT_EQ(stick->getAxis(0), s.value);
		EXPECT_EQ(stick->getAxisButtonDownTime(0, false) > 0.0f, s.positive);
		EXPECT_EQ(stick->getAxisButtonDownTime(0, true) > 0.0f, s.negative);
		EXPECT_EQ(stick->getAxisButtonDownCount(0, false, false), s.positive_count);
		EXPECT_EQ(stick->getAxisButtonDownCount(0, true, false), s.negative_count);
	}
	EXPECT_EQ(stick->getAxisButtonDownCount(0, true, true), 2);
	EXPECT_EQ(stick->getAxisButtonDownCount(0, true, false), 0);
	EXPECT_THROW(stick->getAxis(3), os::dialogs::AssertException);
	EXPECT_THROW(stick->getAxisButtonDownTime(-1, false), os::dialogs::AssertException);
}

TEST_F(Joysticks, ButtonsCountPressesAndTimeFromWhenTheyWentDown)
{
	Device& d = attach_stick(2, 4, 0);
	// Held before the device is opened: down from the opening on, with no press counted.
	SDL_JoystickSetVirtualButton(d.handle, 2, 1);
	// Updates the library's state without running the event pump, so the button is already down
	// when init opens the device.
	SDL_JoystickUpdate();
	configure_slot(0, guid_of(d));
	ASSERT_TRUE(io::joystick::init());
	Joystick* stick = io::joystick::getPlayerJoystick(0);
	ASSERT_NE(stick, nullptr);
	EXPECT_TRUE(stick->isButtonDown(2));
	EXPECT_EQ(stick->getButtonDownCount(2, false), 0);
	advance_ms(1500);
	EXPECT_FLOAT_EQ(stick->getButtonDownTime(2), 1.5f);

	set_button(d, 0, true);
	advance_ms(250);
	EXPECT_FLOAT_EQ(stick->getButtonDownTime(0), 0.25f);
	// With the 250 ms hold this makes two presses between queries. Both are counted, although the
	// second begins and ends at the same clock value, while the down time falls back to 0 on
	// release.
	set_button(d, 0, false);
	set_button(d, 0, true);
	set_button(d, 0, false);
	EXPECT_FALSE(stick->isButtonDown(0));
	EXPECT_EQ(stick->getButtonDownTime(0), 0.0f);
	EXPECT_EQ(stick->getButtonDownCount(0, true), 2);
	EXPECT_EQ(stick->getButtonDownCount(0, false), 0);
	EXPECT_THROW(stick->isButtonDown(4), os::dialogs::AssertException);
}

// One hat is tracked in two views. The four-way view treats a diagonal as two directions held
// together, the eight-way view as a position of its own, so moving from up to right-up continues
// up in the first and ends it in the second.
TEST_F(Joysticks, HatKeepsFourWayAndEightWayStateApart)
{
	Joystick* stick = start_with_stick(2, 2, 1);
	ASSERT_NE(stick, nullptr);
	Device& d = devices[0];
	using namespace io::joystick;

	set_hat(d, 0, SDL_HAT_UP);
	EXPECT_EQ(stick->getHatPosition(0), HAT_UP);
	advance_ms(100);
	set_hat(d, 0, SDL_HAT_RIGHTUP);
	advance_ms(100);
	EXPECT_EQ(stick->getHatPosition(0), HAT_RIGHTUP);
	// Up keeps running on the four-way view; right starts; the eight-way view changes state.
	EXPECT_FLOAT_EQ(stick->getHatDownTime(0, HAT_UP, false), 0.2f);
	EXPECT_FLOAT_EQ(stick->getHatDownTime(0, HAT_RIGHT, false), 0.1f);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_UP, false, false), 1);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_RIGHT, false, false), 1);
	// Up ended in the eight-way view after the first 100 ms, so its time is 0 while its press
	// still counts; right-up has run for the second 100 ms.
	EXPECT_EQ(stick->getHatDownTime(0, HAT_UP, true), 0.0f);
	EXPECT_FLOAT_EQ(stick->getHatDownTime(0, HAT_RIGHTUP, true), 0.1f);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_UP, true, false), 1);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_RIGHTUP, true, false), 1);

	set_hat(d, 0, SDL_HAT_CENTERED);
	EXPECT_EQ(stick->getHatPosition(0), HAT_CENTERED);
	for (int pos = 0; pos < 8; ++pos) {
		EXPECT_EQ(stick->getHatDownTime(0, static_cast<HatPosition>(pos), true), 0.0f) << pos;
		if (pos < 4) {
			EXPECT_EQ(stick->getHatDownTime(0, static_cast<HatPosition>(pos), false), 0.0f) << pos;
		}
	}
	EXPECT_EQ(stick->getHatDownCount(0, HAT_UP, false, true), 1);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_UP, false, false), 0);
	EXPECT_EQ(stick->getHatDownTime(0, HAT_CENTERED, false), 0.0f);
	EXPECT_EQ(stick->getHatDownCount(0, HAT_CENTERED, true, false), 0);

	// SDL's hat value is a bit mask: up 1, right 2, down 4, left 8. Neighbouring bits form a
	// diagonal, such as 1 + 2 = 3 for right-up. Opposite directions together, as in 5 or 15, must
	// come out as centred.
	const struct {
		int bits;
		HatPosition pos;
	} conversions[] = {{1, HAT_UP},        {2, HAT_RIGHT},   {3, HAT_RIGHTUP},     {4, HAT_DOWN},
	                   {6, HAT_RIGHTDOWN}, {8, HAT_LEFT},    {9, HAT_LEFTUP},      {12, HAT_LEFTDOWN},
	                   {0, HAT_CENTERED},  {5, HAT_CENTERED}, {15, HAT_CENTERED}};
	for (const auto& c : conversions) {
		EXPECT_EQ(convertSDLHat(c.bits), c.pos) << c.bits;
	}
}

TEST_F(Joysticks, EventsNamingAMissingBallAreRejected)
{
	// Virtual devices have no trackballs, so only the guard of the ball path can run here.
	Joystick* stick = start_with_stick(2, 2, 0);
	ASSERT_NE(stick, nullptr);
	EXPECT_EQ(stick->numBalls(), 0);
	// The event is handed straight to the object, and ball 0 is already out of range on a device
	// with no balls.
	SDL_Event e;
	SDL_zero(e);
	e.type = SDL_JOYBALLMOTION;
	e.jball.which = stick->getID();
	e.jball.ball = 0;
	EXPECT_THROW(stick->handleJoyEvent(e), os::dialogs::AssertException);
}

// A gamepad gets a layout of its own, not the one the device declares: the virtual pad has no
// hats, yet the object offers one, fed by the d-pad. Buttons 26 and 27 stand for the triggers on
// axes 4 and 5.
TEST_F(Joysticks, GamepadHasTheFixedLayoutTriggersAndDpadHat)
{
	Device& d = attach_gamepad(false);
	configure_slot(0, guid_of(d));
	ASSERT_TRUE(io::joystick::init());
	Joystick* pad = io::joystick::getPlayerJoystick(0);
	ASSERT_NE(pad, nullptr);
	ASSERT_TRUE(pad->isGamepad());
	EXPECT_EQ(pad->numAxes(), 6);
	EXPECT_EQ(pad->numButtons(), 28);
	EXPECT_EQ(pad->numHats(), 1);

	using io::joystick::HAT_UP;
	// Trigger values widen from 0..32767 to the full range; the trigger button goes down at half
	// travel and up again below a quarter.
	const struct {
		// Widening doubles the raw value and subtracts 32768, so 12288 gives 24576 - 32768 =
		// -8192. The top end must still reach 32767, where that sum gives 32766. The flags
		// positive and negative are the axis halves, judged on the widened value.
		Sint16 value, widened;
		bool button, positive, negative;
	} steps[] = {
	    {0, -32768, false, false, true},     {16384, 0, true, false, false},     {32767, 32767, true, true, false},
	    {12288, -8192, false, false, false}, {4096, -24576, false, false, true}, {8193, -16382, false, false, true},
	};
	// The last row depends on the one before it: 8193 widens to -16382, just short of the -16384
	// that presses the negative half, but 4096 has already pressed it and it holds until -12288.
	for (const auto& s : steps) {
		push_gamepad_axis(d, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.value);
		advance_ms(5);
		SCOPED_TRACE(s.value);
		EXPECT_EQ(pad->getAxis(5), s.widened);
		EXPECT_EQ(pad->isButtonDown(27), s.button);
		EXPECT_EQ(pad->getAxisButtonDownTime(5, false) > 0.0f, s.positive);
		EXPECT_EQ(pad->getAxisButtonDownTime(5, true) > 0.0f, s.negative);
	}
	EXPECT_EQ(pad->getButtonDownCount(27, false), 1);
	EXPECT_FALSE(pad->isButtonDown(26));

	// The d-pad counts on the hat, never on buttons 11 to 14.
	push_gamepad_button(d, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
	EXPECT_EQ(pad->getHatPosition(0), HAT_UP);
	EXPECT_EQ(pad->getHatDownCount(0, HAT_UP, false, false), 1);
	EXPECT_EQ(pad->getHatDownCount(0, HAT_UP, true, false), 1);
	EXPECT_FALSE(pad->isButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP));
	EXPECT_EQ(pad->getButtonDownCount(SDL_CONTROLLER_BUTTON_DPAD_UP, false), 0);
	push_gamepad_button(d, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
	EXPECT_EQ(pad->getHatPosition(0), io::joystick::HAT_CENTERED);
	EXPECT_EQ(pad->getHatDownTime(0, HAT_UP, false), 0.0f);

	push_gamepad_button(d, SDL_CONTROLLER_BUTTON_A, true);
	EXPECT_TRUE(pad->isButtonDown(0));

	EXPECT_EQ(joy_get_button_axis(0, 26), 4);
	EXPECT_EQ(joy_get_button_axis(0, 27), 5);
	EXPECT_EQ(joy_get_button_axis(0, 0), -1);
	EXPECT_TRUE(joy_axis_is_trigger(0, 4));
	EXPECT_TRUE(joy_axis_is_trigger(0, 5));
	EXPECT_FALSE(joy_axis_is_trigger(0, 1));
	EXPECT_FALSE(joy_axis_is_trigger(1, 4));
}

// Bindings give hat directions button numbers from 128 on, with 128 for down and 129 for up. A
// binding that names a missing control, an empty slot or another kind of device reads as not
// pressed instead of failing.
TEST_F(Joysticks, BindingQueriesReadButtonsHatsAndAxisHalves)
{
	Device& hatless = attach_stick(3, 4, 0, "Hatless", 0x1002);
	Device& with_hat = attach_stick(3, 4, 1, "With Hat", 0x1003);
	configure_slot(0, guid_of(hatless));
	configure_slot(1, guid_of(with_hat, true)); // stored GUIDs match without regard to case
	ASSERT_TRUE(io::joystick::init());
	ASSERT_EQ(io::joystick::getPlayerJoystickCount(), 2);
	EXPECT_TRUE(joy_present(1));
	EXPECT_FALSE(joy_present(2));
	EXPECT_FALSE(joy_present(7));

	set_hat(with_hat, 0, SDL_HAT_UP);
	set_hat(hatless, 0, SDL_HAT_UP); // no hat: ignored by the library
	set_button(with_hat, 3, true);
	advance_ms(40);

	const CC_bind hat_up(CID_JOY1, 129);
	const CC_bind hat_down(CID_JOY1, 128);
	EXPECT_FLOAT_EQ(joy_down_time(hat_up), 0.04f);
	EXPECT_TRUE(joy_down(hat_up));
	EXPECT_EQ(joy_down_count(hat_up, 1), 1);
	EXPECT_EQ(joy_down_count(hat_up, 0), 0);
	EXPECT_FALSE(joy_down(hat_down));
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY0, 129)), 0.0f);
	EXPECT_EQ(joy_down_count(CC_bind(CID_JOY0, 129), 0), 0);

	EXPECT_FLOAT_EQ(joy_down_time(CC_bind(CID_JOY1, 3)), 0.04f);
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY1, 4)), 0.0f);   // no such button
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY1, 132)), 0.0f); // beyond the hat
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY1, -1)), 0.0f);
	EXPECT_EQ(joy_down_time(CC_bind(CID_KEYBOARD, 3)), 0.0f);
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY2, 3)), 0.0f);

	// Inverted axis binding: the negative half of axis 1.
	const CC_bind inverted(CID_JOY1, 1, CCF_AXIS_BTN | CCF_INVERTED);
	// The negative half uses the same thresholds with the sign turned: down at -16384, up at
	// -12288. It is pressed at -16384 and again at -32768, hence the count of 2 after the loop.
	const struct {
		Sint16 value;
		bool down;
	} steps[] = {{-16383, false}, {-16384, true}, {-13000, true}, {-12288, false}, {-32768, true}, {0, false}};
	for (const auto& s : steps) {
		set_axis(with_hat, 1, s.value);
		advance_ms(1);
		EXPECT_EQ(joy_down(inverted), s.down) << s.value;
	}
	EXPECT_EQ(joy_down_count(inverted, 0), 2);
	EXPECT_EQ(joy_down_time(CC_bind(CID_JOY1, 5, CCF_AXIS_BTN)), 0.0f); // no such axis

	// A plain joystick has no trigger axes.
	for (short btn = 0; btn < 32; ++btn) {
		EXPECT_EQ(joy_get_button_axis(1, btn), -1);
	}
}

// Raw values are shifted by 32768, so -32768 reads as 0, 1000 as 33768 and a centred axis as
// 32768. Entries beyond the stick's three axes get the centre value, as does the whole array when
// there is no device and the call returns false.
TEST_F(Joysticks, RawAxesAreOffsetAndPaddedToTheAskedCount)
{
	int axes[8];
	EXPECT_FALSE(joystick_read_raw_axis(0, 8, axes));
	EXPECT_EQ(std::count(axes, axes + 8, 32768), 8);

	Joystick* stick = start_with_stick(3, 2, 0);
	ASSERT_NE(stick, nullptr);
	set_axis(devices[0], 0, -32768);
	set_axis(devices[0], 2, 1000);
	EXPECT_TRUE(joystick_read_raw_axis(0, 8, axes));
	const int expected[8] = {0, 32768, 33768, 32768, 32768, 32768, 32768, 32768};
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(axes[i], expected[i]) << i;
	}
	EXPECT_FALSE(joystick_read_raw_axis(1, 2, axes));
	int many[9];
	EXPECT_THROW(joystick_read_raw_axis(0, 9, many), os::dialogs::AssertException);
}

// A slot is filled only if its stored GUID singles out one attached device, since a shared GUID
// cannot tell which twin was meant. Devices without a slot stay in the full list, so three are
// counted while no player has one.
TEST_F(Joysticks, SlotsComeFromStoredGuids)
{
	// Two identical controllers share a GUID; while both are attached neither matches.
	Device& first = attach_stick(2, 2, 0, "Twin");
	attach_stick(2, 2, 0, "Twin");
	Device& other = attach_stick(2, 2, 0, "Unassigned", 0x1005);
	ASSERT_EQ(guid_of(first), guid_of(devices[1]));
	configure_slot(0, guid_of(first));
	configure_slot(2, "");
	ASSERT_TRUE(io::joystick::init());
	EXPECT_EQ(io::joystick::getJoystickCount(), 3u);
	EXPECT_EQ(io::joystick::getPlayerJoystickCount(), 0);
	(void)other;
	io::joystick::shutdown();

	// The older key serves slot 0 when its own is empty.
	os_config_write_string(nullptr, "Joy0GUID", "");
	os_config_write_string(nullptr, "CurrentJoystickGUID", guid_of(other).c_str());
	ASSERT_TRUE(io::joystick::init());
	ASSERT_NE(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0)->getName(), "Unassigned");
	// Slots run from 0 to 3, and asking for one outside that range gives null. An index into the
	// device list is asserted instead; with three devices, 3 is one past the end.
	EXPECT_EQ(io::joystick::getPlayerJoystick(-1), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(4), nullptr);
	EXPECT_THROW(io::joystick::getJoystick(3), os::dialogs::AssertException);
}

// An unplugged device keeps its Joystick object, so the pointer held here stays usable. When a
// device with the same GUID returns, that object takes over the new instance id and goes back into
// its slot.
TEST_F(Joysticks, HotPlugRevivesTheSameObjectAndRefillsItsSlot)
{
	Device& pad = attach_gamepad(true);
	const std::string guid = guid_of(pad);
	configure_slot(0, guid);
	ASSERT_TRUE(io::joystick::init());
	pump();
	Joystick* const object = io::joystick::getPlayerJoystick(0);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(Joy_ff_enabled);
	EXPECT_TRUE(Using_rumble);

	// The manager learns of the removal in pump, not in detach. The list still counts 1 because
	// the object stays in it, marked as not attached, and force feedback goes off with the only
	// device that offered it.
	detach(pad);
	pump();
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_FALSE(Joy_ff_enabled);
	EXPECT_EQ(io::joystick::getJoystickCount(), 1u);
	EXPECT_FALSE(object->isAttached());

	// A device nobody configured is listed but gets no slot.
	attach_stick(2, 2, 0, "Newcomer", 0x1009);
	pump();
	EXPECT_EQ(io::joystick::getJoystickCount(), 2u);
	EXPECT_EQ(io::joystick::getPlayerJoystickCount(), 0);

	Device& again = attach_gamepad(true);
	pump();
	EXPECT_EQ(io::joystick::getJoystickCount(), 2u);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), object);
	EXPECT_TRUE(object->isAttached());
	EXPECT_EQ(object->getID(), again.id);
	EXPECT_EQ(object->numButtons(), 28);
	EXPECT_TRUE(Joy_ff_enabled);

	// Its events now reach the revived object.
	push_gamepad_button(again, SDL_CONTROLLER_BUTTON_B, true);
	EXPECT_TRUE(object->isButtonDown(1));
}

TEST_F(Joysticks, SlotOptionsStoreTheGuidAndFindTheDevice)
{
	Device& d = attach_stick(2, 2, 0, "Optioned", 0x1007);
	attach_stick(2, 2, 0, "Other", 0x1008);
	// Called with true, init is expected to return false and still list the devices, which the
	// option callbacks below need.
	ASSERT_TRUE(io::joystick::init(true) == false);
	ASSERT_EQ(io::joystick::getJoystickCount(), 2u);
	Joystick* device = io::joystick::getJoystick(0);

	const char* const keys[] = {"Input.Joystick", "Input.Joystick1", "Input.Joystick2", "Input.Joystick3"};
	for (const char* key : keys) {
		const auto* base = options::OptionsManager::instance()->getOptionByKey(key);
		ASSERT_NE(base, nullptr) << key;
		EXPECT_EQ(base->getCategory(), "Input");
		EXPECT_EQ(base->getExpertLevel(), options::ExpertLevel::Beginner);
		EXPECT_TRUE(base->getFlags()[options::OptionFlags::ForceMultiValueSelection]);
	}
	const auto* option = dynamic_cast<const options::Option<Joystick*>*>(
	    options::OptionsManager::instance()->getOptionByKey("Input.Joystick"));
	ASSERT_NE(option, nullptr);
	EXPECT_EQ(option->getTitle(), "Joystick 0");
	EXPECT_EQ(option->getImportance(), 100);

	const auto values = option->getValueEnumerator()();
	ASSERT_EQ(values.size(), 3u);
	EXPECT_EQ(values[0], nullptr);
	EXPECT_EQ(values[1], device);
	EXPECT_EQ(option->getDisplayFunc()(nullptr), "None");
	EXPECT_EQ(option->getDisplayFunc()(device), "Optioned");

	// The serializer hands over a reference that the test must release. The id is written as -1;
	// the GUID is what finds the device again.
	json_t* stored = option->getSerializer()(device);
	EXPECT_STREQ(json_string_value(json_object_get(stored, "guid")), guid_of(d).c_str());
	EXPECT_EQ(json_integer_value(json_object_get(stored, "id")), -1);
	EXPECT_EQ(option->getDeserializer()(stored), device);
	json_decref(stored);
	json_t* null_value = option->getSerializer()(nullptr);
	EXPECT_TRUE(json_is_null(null_value));
	EXPECT_EQ(option->getDeserializer()(null_value), nullptr);
	json_decref(null_value);

	// Both fields must be present, but the GUID alone decides: id 5 still finds the device, while
	// a value without an id does not. An unknown or missing GUID, or a value that is no object,
	// gives null.
	const struct {
		const char* text;
		bool found;
	} stored_texts[] = {
	    {"{\"guid\": \"%s\"}", false},
	    {"{\"guid\": \"%s\", \"id\": 5}", true},
	    {"{\"guid\": \"0000\", \"id\": -1}", false},
	    {"{\"id\": -1}", false},
	    {"[1, 2]", false},
	};
	for (const auto& s : stored_texts) {
		char text[256];
		std::snprintf(text, sizeof(text), s.text, guid_of(d).c_str());
		json_error_t error;
		json_t* value = json_loads(text, JSON_DECODE_ANY, &error);
		ASSERT_NE(value, nullptr) << text;
		EXPECT_EQ(option->getDeserializer()(value), s.found ? device : nullptr) << text;
		json_decref(value);
	}
	io::joystick::shutdown();

	// With in-game options the option values fill the slots.
	Using_in_game_options = true;
	const std::string json = std::string("{\"guid\": \"") + guid_of(d) + "\", \"id\": -1}";
	// Section Input and name Joystick2 together form the option key Input.Joystick2, which fills
	// slot 2.
	os_config_write_string("Input", "Joystick2", json.c_str(), true);
	configure_slot(0, guid_of(d)); // not consulted with in-game options
	ASSERT_TRUE(io::joystick::init());
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), nullptr);
	ASSERT_NE(io::joystick::getPlayerJoystick(2), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2)->getName(), "Optioned");

	// Changing the option moves the device.
	json_t* changed = json_loads(json.c_str(), 0, nullptr);
	option->valueChanged(changed);
	json_decref(changed);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), io::joystick::getPlayerJoystick(2));
}

// Neither JSON function needs a running manager: the test never calls init itself.
TEST_F(Joysticks, DescribesDevicesAsJson)
{
	attach_stick(3, 5, 1, "Json Stick", 0x100A);
	json_t* array = io::joystick::getJsonArray();
	ASSERT_TRUE(json_is_array(array));
	ASSERT_EQ(json_array_size(array), 1u);
	json_t* entry = json_array_get(array, 0);
	EXPECT_STREQ(json_string_value(json_object_get(entry, "name")), "Json Stick");
	EXPECT_STREQ(json_string_value(json_object_get(entry, "guid")), guid_of(devices[0]).c_str());
	EXPECT_EQ(json_integer_value(json_object_get(entry, "id")), devices[0].id);
	EXPECT_EQ(json_integer_value(json_object_get(entry, "device")), -1);
	EXPECT_EQ(json_integer_value(json_object_get(entry, "num_axes")), 3);
	EXPECT_EQ(json_integer_value(json_object_get(entry, "num_balls")), 0);
	EXPECT_EQ(json_integer_value(json_object_get(entry, "num_buttons")), 5);
	EXPECT_EQ(json_integer_value(json_object_get(entry, "num_hats")), 1);
	EXPECT_TRUE(json_is_false(json_object_get(entry, "is_haptic")));
	json_decref(array);
	EXPECT_EQ(io::joystick::getJoystickCount(), 0u); // shut down again

	// The captured output is parsed as a whole, so stray text on stdout would fail the test. The
	// search for the key then pins the four-space indentation, which parsing cannot show.
	testing::internal::CaptureStdout();
	io::joystick::printJoyJSON();
	const std::string out = testing::internal::GetCapturedStdout();
	json_error_t error;
	json_t* root = json_loads(out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << out;
	EXPECT_EQ(json_array_size(json_object_get(root, "joysticks")), 1u);
	EXPECT_NE(out.find("\n    \"joysticks\""), std::string::npos) << out;
	json_decref(root);
}

// FAIL reports a constructor that returns normally. An exception of an unrelated type passes the
// handler and fails the test as well.
TEST_F(Joysticks, OpeningAMissingDeviceThrows)
{
	try {
		Joystick missing(987654);
		FAIL() << "opened a missing device";
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "Failed to open joystick with id 987654, get a coder!");
	}
}

TEST_F(Joysticks, NoDeviceIsNoError)
{
	EXPECT_TRUE(io::joystick::init());
	EXPECT_EQ(io::joystick::getJoystickCount(), 0u);
	EXPECT_EQ(io::joystick::getPlayerJoystickCount(), 0);
	EXPECT_FALSE(joy_down(CC_bind(CID_JOY0, 0)));
	EXPECT_FALSE(Joy_ff_enabled);
	// There is no result to check; the call only has to return with no device to play on.
	joy_ff_play_dir_effect(1.0f, 1.0f);
}
