/*
 * Holds the built-in table of game actions with their default bindings, and the rules by which
 * bindings are stored, compared and replaced. control_config_common_init_bindings() feeds the rows
 * through CCI_builder into Control_config, then copies the result into a preset named "default". A
 * CCB is a pair of CC_bind slots; CCB::take() validates a new binding and evicts what may not
 * stand beside it. Conflict tests run from the pair down to CC_bind::conflicts_with(), which
 * compares device, code and flags. Control_config and the preset bindings are both indexed by
 * action id, so the two must keep the same order.
 */
#include "controlconfig/controlsconfig.h"

#include "io/joy.h"
#include "options/Option.h"
#include "options/OptionBuilder.h"

// Indexed by IoActionId, and CCFG_MAX entries long once the builder has run.
TQX_vector<CCI> Control_config;
TQX_vector<CC_preset> Control_config_presets;

// Starts at the same 10 that the option below declares as its default, so change both together.
// The option writes here through bind_to, within 0 to 45.
int Joy_dead_zone_size = 10;
int Joy_sensitivity = 9;

namespace {

const auto Joy_dead_zone_option =
	options::OptionBuilder<int>("Input.JoystickDeadZone", options::LocalizedText{"Deadzone", 1377},
	                            options::LocalizedText{"The deadzone used for all joysticks", 1744})
		.category({"Input", 1827})
		.level(options::ExpertLevel::Beginner)
		.range(0, 45)
		.default_val(10)
		.importance(1)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.bind_to(&Joy_dead_zone_size)
		.finish();

const auto Joy_sensitivity_option =
	options::OptionBuilder<int>("Input.JoystickSensitivity", options::LocalizedText{"Sensitivity", 1745},
	                            options::LocalizedText{"The sensitivity used for all joysticks", 1746})
		.category({"Input", 1827})
		.level(options::ExpertLevel::Beginner)
		.range(0, 9)
		.default_val(9)
		.importance(2)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.bind_to(&Joy_sensitivity)
		.finish();

// Plain buttons and keys: none of these flags.
constexpr ubyte Not_a_button = CCF_AXIS_BTN | CCF_RELATIVE | CCF_AXIS | CCF_HAT | CCF_BALL;

// Declared early because compare_btn() needs it. The definition further down sits in a second
// unnamed namespace, which is the same namespace within one source file.
bool is_gamepad_slot(CID cid);

// On a gamepad the trigger codes from 26 up name axis halves; both bindings compare as such.
bool compare_btn(CID cid, short a, ubyte& flags_a, short b, ubyte& flags_b)
{
	// Applies to joystick slots whose device is a gamepad at the moment of the call. The flags are
	// references, so the caller must pass copies it is ready to see changed.
	if (cid >= CID_JOY0 && cid < CID_JOY_MAX && is_gamepad_slot(cid)) {
		// Code 26 becomes axis 4 and 27 becomes axis 5, since 22 is subtracted. CCF_AXIS_BTN then
		// marks the code as an axis half; without it a translated 26 would pass for plain button
		// 4.
		if (a >= 26) {
			a = static_cast<short>(a - 22);
			flags_a |= CCF_AXIS_BTN;
		}
		// Both sides are translated independently, so trigger code 26 equals another 26 as well as
		// a stored axis half with code 4.
		if (b >= 26) {
			b = static_cast<short>(b - 22);
			flags_b |= CCF_AXIS_BTN;
		}
	}
	// Equal codes alone do not mean a conflict: axis 4 and button 4 also match here, and the
	// caller has to tell them apart by their flags.
	return a == b;
}

// Decides whether two bindings on one device may both stay on an axis action. Two different
// buttons may. A whole axis or a ball beside another binding may not, and neither may the same
// button twice, because it conflicts with itself.
bool can_share_axis_control(const CC_bind& kept, const CC_bind& added)
{
	if ((kept.get_flags() | added.get_flags()) & (CCF_BALL | CCF_AXIS)) {
		return false;
	}
	return !kept.conflicts_with(added);
}

// One default row, passed field by field to CCI_builder. It holds plain values, so the bindings
// themselves are made when the table is built.
struct action_row {
	IoActionId id;
	// Key code with its modifier bits for button actions, or a joystick axis number when type is
	// an axis type; -1 leaves the slot empty.
	short primary;
	// Joystick button for button actions, mouse axis for axis actions; -1 leaves the slot empty.
	short secondary;
	sbyte tab;
	int indexXSTR;
	const char* text;
	CC_type type;
	bool disabled;
	// Bit mask: two actions can conflict when their masks share a bit. Groups 1 and 2 may reuse a
	// key, as SHIELD_XFER_TOP and PHOTO_MODE_FILTER_PREV do with 0x00C8, while 3 competes with
	// both.
	int conflict_groups;
};

// Rows must stand in IoActionId order, because cc_default_action_text() uses the id as the row
// number. The builder goes by the id field instead, so a misplaced row would still bind correctly
// yet show another action's text.
const action_row Default_actions[] = {
	{TARGET_NEXT, 0x0014, -1, TARGET_TAB, 1, "Target Next Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV, 0x1014, -1, TARGET_TAB, 1, "Target Previous Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_CLOSEST_HOSTILE, 0x0023, 2, TARGET_TAB, 1, "Target Next Closest Hostile Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_CLOSEST_HOSTILE, 0x1023, -1, TARGET_TAB, 1, "Target Previous Closest Hostile Ship", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_AUTO_TARGETING, 0x2023, -1, TARGET_TAB, 1, "Toggle Auto Targeting", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_CLOSEST_FRIENDLY, 0x0021, -1, TARGET_TAB, 1, "Target Next Closest Friendly Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_CLOSEST_FRIENDLY, 0x1021, -1, TARGET_TAB, 1, "Target Previous Closest Friendly Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_SHIP_IN_RETICLE, 0x0015, 4, TARGET_TAB, 1, "Target Ship in Reticle", CC_TYPE_TRIGGER, false, 1},
	{TARGET_CLOSEST_SHIP_ATTACKING_TARGET, 0x0022, -1, TARGET_TAB, 1, "Target Target's Nearest Attacker", CC_TYPE_TRIGGER, false, 1},
	{TARGET_LAST_TRANMISSION_SENDER, 0x2015, -1, TARGET_TAB, 1, "Target Last Ship to Send Transmission", CC_TYPE_TRIGGER, false, 1},
	{STOP_TARGETING_SHIP, 0x2014, -1, TARGET_TAB, 1, "Turn Off Targeting", CC_TYPE_TRIGGER, false, 1},
	{TARGET_SUBOBJECT_IN_RETICLE, 0x002F, -1, TARGET_TAB, 1, "Target Subsystem in Reticle", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_SUBOBJECT, 0x001F, -1, TARGET_TAB, 1, "Target Next Subsystem", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_SUBOBJECT, 0x101F, -1, TARGET_TAB, 1, "Target Previous Subsystem", CC_TYPE_TRIGGER, false, 1},
	{STOP_TARGETING_SUBSYSTEM, 0x201F, -1, TARGET_TAB, 1, "Turn Off Targeting of Subsystems", CC_TYPE_TRIGGER, false, 1},
	{MATCH_TARGET_SPEED, 0x0032, -1, COMPUTER_TAB, 1, "Match Target Speed", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_AUTO_MATCH_TARGET_SPEED, 0x2032, -1, COMPUTER_TAB, 1, "Toggle Auto Speed Matching", CC_TYPE_TRIGGER, false, 1},
	{FIRE_PRIMARY, 0x001D, 0, WEAPON_TAB, 1, "Fire Primary Weapon", CC_TYPE_CONTINUOUS, false, 1},
	{FIRE_SECONDARY, 0x0039, 1, WEAPON_TAB, 1, "Fire Secondary Weapon", CC_TYPE_CONTINUOUS, false, 1},
	{CYCLE_NEXT_PRIMARY, 0x0034, -1, WEAPON_TAB, 1, "Cycle Primary Weapon Forward", CC_TYPE_TRIGGER, false, 1},
	{CYCLE_PREV_PRIMARY, 0x0033, -1, WEAPON_TAB, 1, "Cycle Primary Weapon Backward", CC_TYPE_TRIGGER, false, 1},
	{CYCLE_SECONDARY, 0x0035, -1, WEAPON_TAB, 1, "Cycle Secondary Weapon Forward", CC_TYPE_TRIGGER, false, 1},
	{CYCLE_NUM_MISSLES, 0x1035, -1, WEAPON_TAB, 1, "Cycle Secondary Weapon Firing Rate", CC_TYPE_TRIGGER, false, 1},
	{LAUNCH_COUNTERMEASURE, 0x002D, 3, WEAPON_TAB, 1, "Launch Countermeasure", CC_TYPE_TRIGGER, false, 1},
	{FORWARD_THRUST, 0x001E, -1, SHIP_TAB, 1, "Forward Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{REVERSE_THRUST, 0x002C, -1, SHIP_TAB, 1, "Reverse Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{BANK_LEFT, 0x0047, -1, SHIP_TAB, 1, "Bank Left", CC_TYPE_CONTINUOUS, false, 3},
	{BANK_RIGHT, 0x0049, -1, SHIP_TAB, 1, "Bank Right", CC_TYPE_CONTINUOUS, false, 3},
	{PITCH_FORWARD, 0x0048, -1, SHIP_TAB, 1, "Pitch Forward", CC_TYPE_CONTINUOUS, false, 3},
	{PITCH_BACK, 0x0050, -1, SHIP_TAB, 1, "Pitch Backward", CC_TYPE_CONTINUOUS, false, 3},
	{YAW_LEFT, 0x004B, -1, SHIP_TAB, 1, "Yaw Left", CC_TYPE_CONTINUOUS, false, 3},
	{YAW_RIGHT, 0x004D, -1, SHIP_TAB, 1, "Yaw Right", CC_TYPE_CONTINUOUS, false, 3},
	{ZERO_THROTTLE, 0x000E, -1, SHIP_TAB, 1, "Set Throttle to Zero", CC_TYPE_TRIGGER, false, 1},
	{MAX_THROTTLE, 0x002B, -1, SHIP_TAB, 1, "Set Throttle to Max", CC_TYPE_TRIGGER, false, 1},
	{ONE_THIRD_THROTTLE, 0x001A, -1, SHIP_TAB, 1, "Set Throttle to One-Third", CC_TYPE_TRIGGER, false, 1},
	{TWO_THIRDS_THROTTLE, 0x001B, -1, SHIP_TAB, 1, "Set Throttle to Two-Thirds", CC_TYPE_TRIGGER, false, 1},
	{PLUS_5_PERCENT_THROTTLE, 0x000D, -1, SHIP_TAB, 1, "Increase Throttle 5 Percent", CC_TYPE_TRIGGER, false, 1},
	{MINUS_5_PERCENT_THROTTLE, 0x000C, -1, SHIP_TAB, 1, "Decrease Throttle 5 Percent", CC_TYPE_TRIGGER, false, 1},
	{ATTACK_MESSAGE, 0x101E, -1, COMPUTER_TAB, 1, "(Squadmate) Attack My Target", CC_TYPE_TRIGGER, false, 1},
	{DISARM_MESSAGE, 0x102C, -1, COMPUTER_TAB, 1, "(Squadmate) Disarm My Target", CC_TYPE_TRIGGER, false, 1},
	{DISABLE_MESSAGE, 0x1020, -1, COMPUTER_TAB, 1, "(Squadmate) Disable My Target", CC_TYPE_TRIGGER, false, 1},
	{ATTACK_SUBSYSTEM_MESSAGE, 0x102F, -1, COMPUTER_TAB, 1, "(Squadmate) Attack My Subsystem", CC_TYPE_TRIGGER, false, 1},
	{CAPTURE_MESSAGE, 0x102D, -1, COMPUTER_TAB, 1, "(Squadmate) Capture My Target", CC_TYPE_TRIGGER, false, 1},
	{ENGAGE_MESSAGE, 0x1012, -1, COMPUTER_TAB, 1, "(Squadmate) Engage Enemy", CC_TYPE_TRIGGER, false, 1},
	{FORM_MESSAGE, 0x1011, -1, COMPUTER_TAB, 1, "(Squadmate) Form on My Wing", CC_TYPE_TRIGGER, false, 1},
	{IGNORE_MESSAGE, 0x1017, -1, COMPUTER_TAB, 1, "(Squadmate) Ignore My Target", CC_TYPE_TRIGGER, false, 1},
	{PROTECT_MESSAGE, 0x1019, -1, COMPUTER_TAB, 1, "(Squadmate) Protect My Target", CC_TYPE_TRIGGER, false, 1},
	{COVER_MESSAGE, 0x102E, -1, COMPUTER_TAB, 1, "(Squadmate) Cover Me", CC_TYPE_TRIGGER, false, 1},
	{WARP_MESSAGE, 0x1024, -1, COMPUTER_TAB, 1, "(Squadmate) Return to Base", CC_TYPE_TRIGGER, false, 1},
	{REARM_MESSAGE, 0x1013, -1, COMPUTER_TAB, 1, "(Squadmate) Rearm Me", CC_TYPE_TRIGGER, false, 1},
	{TARGET_CLOSEST_SHIP_ATTACKING_SELF, 0x0013, 6, TARGET_TAB, 1, "Target Closest Attacking Ship", CC_TYPE_TRIGGER, false, 1},
	{VIEW_CHASE, 0x0037, -1, COMPUTER_TAB, 1, "Chase View", CC_TYPE_TRIGGER, false, 1},
	{VIEW_EXTERNAL, 0x0053, -1, COMPUTER_TAB, 1, "External View", CC_TYPE_TRIGGER, false, 1},
	{VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK, 0x009C, -1, COMPUTER_TAB, 1, "Toggle External Camera Lock", CC_TYPE_TRIGGER, false, 1},
	{VIEW_SLEW, 0x0052, -1, COMPUTER_TAB, 1, "Free-Look View", CC_TYPE_CONTINUOUS, false, 1},
	{VIEW_OTHER_SHIP, 0x00B5, -1, COMPUTER_TAB, 1, "Current Target View", CC_TYPE_TRIGGER, false, 1},
	{VIEW_DIST_INCREASE, 0x004E, -1, COMPUTER_TAB, 1, "Increase View Distance", CC_TYPE_CONTINUOUS, false, 1},
	{VIEW_DIST_DECREASE, 0x004A, -1, COMPUTER_TAB, 1, "Decrease View Distance", CC_TYPE_CONTINUOUS, false, 1},
	{VIEW_CENTER, 0x004C, -1, COMPUTER_TAB, 1, "Center View", CC_TYPE_CONTINUOUS, false, 1},
	{PADLOCK_UP, -1, 128, COMPUTER_TAB, 1, "View Up", CC_TYPE_CONTINUOUS, false, 1},
	{PADLOCK_DOWN, -1, 130, COMPUTER_TAB, 1, "View Rear", CC_TYPE_CONTINUOUS, false, 1},
	{PADLOCK_LEFT, -1, 131, COMPUTER_TAB, 1, "View Left", CC_TYPE_CONTINUOUS, false, 1},
	{PADLOCK_RIGHT, -1, 129, COMPUTER_TAB, 1, "View Right", CC_TYPE_CONTINUOUS, false, 1},
	{RADAR_RANGE_CYCLE, 0x0028, -1, COMPUTER_TAB, 1, "Cycle Radar Range", CC_TYPE_TRIGGER, false, 1},
	{SQUADMSG_MENU, 0x002E, -1, COMPUTER_TAB, 1, "Communications Menu", CC_TYPE_TRIGGER, false, 1},
	{SHOW_GOALS, -1, -1, NO_TAB, 1, "Show Objectives", CC_TYPE_TRIGGER, true, 1},
	{END_MISSION, 0x2024, -1, COMPUTER_TAB, 1, "Enter Subspace (End Mission)", CC_TYPE_TRIGGER, false, 1},
	{TARGET_TARGETS_TARGET, 0x0024, -1, TARGET_TAB, 1, "Target Target's Target", CC_TYPE_TRIGGER, false, 1},
	{AFTERBURNER, 0x000F, 5, SHIP_TAB, 1, "Afterburner", CC_TYPE_CONTINUOUS, false, 3},
	{INCREASE_WEAPON, 0x00D2, -1, COMPUTER_TAB, 1, "Weapon Energy Increase", CC_TYPE_TRIGGER, false, 1},
	{DECREASE_WEAPON, 0x00D3, -1, COMPUTER_TAB, 1, "Weapon Energy Decrease", CC_TYPE_TRIGGER, false, 1},
	{INCREASE_SHIELD, 0x00C7, -1, COMPUTER_TAB, 1, "Shield Energy Increase", CC_TYPE_TRIGGER, false, 1},
	{DECREASE_SHIELD, 0x00CF, -1, COMPUTER_TAB, 1, "Shield Energy Decrease", CC_TYPE_TRIGGER, false, 1},
	{INCREASE_ENGINE, 0x00C9, -1, COMPUTER_TAB, 1, "Engine Energy Increase", CC_TYPE_TRIGGER, false, 1},
	{DECREASE_ENGINE, 0x00D1, -1, COMPUTER_TAB, 1, "Engine Energy Decrease", CC_TYPE_TRIGGER, false, 1},
	{ETS_EQUALIZE, 0x2020, -1, COMPUTER_TAB, 1, "Equalize Energy Settings", CC_TYPE_TRIGGER, false, 1},
	{SHIELD_EQUALIZE, 0x0010, 7, COMPUTER_TAB, 1, "Equalize Shields", CC_TYPE_TRIGGER, false, 1},
	{SHIELD_XFER_TOP, 0x00C8, -1, COMPUTER_TAB, 1, "Augment Shield Forward", CC_TYPE_TRIGGER, false, 1},
	{SHIELD_XFER_BOTTOM, 0x00D0, -1, COMPUTER_TAB, 1, "Augment Shield Rear", CC_TYPE_TRIGGER, false, 1},
	{SHIELD_XFER_LEFT, 0x00CB, -1, COMPUTER_TAB, 1, "Augment Shield Left", CC_TYPE_TRIGGER, false, 1},
	{SHIELD_XFER_RIGHT, 0x00CD, -1, COMPUTER_TAB, 1, "Augment Shield Right", CC_TYPE_TRIGGER, false, 1},
	{XFER_SHIELD, 0x0046, -1, COMPUTER_TAB, 1, "Transfer Energy Laser->Shield", CC_TYPE_TRIGGER, false, 1},
	{XFER_LASER, 0x1046, -1, COMPUTER_TAB, 1, "Transfer Energy Shield->Laser", CC_TYPE_TRIGGER, false, 1},
	{GLIDE_WHEN_PRESSED, -1, -1, SHIP_TAB, 1774, "Glide When Pressed", CC_TYPE_CONTINUOUS, false, 1},
	{BANK_WHEN_PRESSED, -1, -1, SHIP_TAB, 1, "Bank When Pressed", CC_TYPE_CONTINUOUS, false, 1},
	{SHOW_NAVMAP, -1, -1, NO_TAB, 1, "Show Nav Map", CC_TYPE_TRIGGER, true, 1},
	{ADD_REMOVE_ESCORT, 0x2012, -1, COMPUTER_TAB, 1, "Add or Remove Escort", CC_TYPE_TRIGGER, false, 1},
	{ESCORT_CLEAR, 0x3012, -1, COMPUTER_TAB, 1, "Clear Escort List", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_ESCORT_SHIP, 0x0012, -1, TARGET_TAB, 1, "Target Next Escort Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_CLOSEST_REPAIR_SHIP, 0x2013, -1, TARGET_TAB, 1, "Target Closest Repair Ship", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_UNINSPECTED_CARGO, 0x0016, -1, TARGET_TAB, 1, "Target Next Uninspected Cargo", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_UNINSPECTED_CARGO, 0x1016, -1, TARGET_TAB, 1, "Target Previous Uninspected Cargo", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEWEST_SHIP, 0x0031, -1, TARGET_TAB, 1, "Target Newest Ship in Area", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_LIVE_TURRET, 0x0025, -1, TARGET_TAB, 1, "Target Next Live Turret", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_LIVE_TURRET, 0x1025, -1, TARGET_TAB, 1, "Target Previous Live Turret", CC_TYPE_TRIGGER, false, 1},
	{TARGET_NEXT_BOMB, 0x0030, -1, TARGET_TAB, 1, "Target Next Hostile Bomb or Bomber", CC_TYPE_TRIGGER, false, 1},
	{TARGET_PREV_BOMB, 0x1030, -1, TARGET_TAB, 1, "Target Previous Hostile Bomb or Bomber", CC_TYPE_TRIGGER, false, 1},
	{MULTI_MESSAGE_ALL, 0x0002, -1, COMPUTER_TAB, 1, "(Multiplayer) Message All", CC_TYPE_TRIGGER, false, 1},
	{MULTI_MESSAGE_FRIENDLY, 0x0003, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Friendly", CC_TYPE_TRIGGER, false, 1},
	{MULTI_MESSAGE_HOSTILE, 0x0004, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Hostile", CC_TYPE_TRIGGER, false, 1},
	{MULTI_MESSAGE_TARGET, 0x0005, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Target", CC_TYPE_TRIGGER, false, 1},
	{MULTI_OBSERVER_ZOOM_TO, 0x202D, -1, COMPUTER_TAB, 1, "(Multiplayer) Observer Zoom to Target", CC_TYPE_TRIGGER, false, 1},
	{TIME_SPEED_UP, 0x1034, -1, COMPUTER_TAB, 1, "Time Compression Increase", CC_TYPE_TRIGGER, false, 1},
	{TIME_SLOW_DOWN, 0x1033, -1, COMPUTER_TAB, 1, "Time Compression Decrease", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_HUD_CONTRAST, 0x0026, -1, COMPUTER_TAB, 1, "Toggle High HUD Contrast", CC_TYPE_TRIGGER, false, 1},
	{MULTI_TOGGLE_NETINFO, 0x1031, -1, COMPUTER_TAB, 1, "(Multiplayer) Toggle Network Info", CC_TYPE_TRIGGER, false, 1},
	{MULTI_SELF_DESTRUCT, 0x10CF, -1, COMPUTER_TAB, 1, "(Multiplayer) Self Destruct", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_HUD, 0x1018, -1, COMPUTER_TAB, 1, "Toggle HUD", CC_TYPE_TRIGGER, false, 1},
	{RIGHT_SLIDE_THRUST, 0x1004, -1, SHIP_TAB, 1, "Right Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{LEFT_SLIDE_THRUST, 0x1002, -1, SHIP_TAB, 1, "Left Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{UP_SLIDE_THRUST, 0x104E, -1, SHIP_TAB, 1, "Up Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{DOWN_SLIDE_THRUST, 0x109C, -1, SHIP_TAB, 1, "Down Thrust", CC_TYPE_CONTINUOUS, false, 3},
	{HUD_TARGETBOX_TOGGLE_WIREFRAME, 0x3010, -1, COMPUTER_TAB, 1, "Toggle HUD Wireframe Target View", CC_TYPE_TRIGGER, false, 1},
	{VIEW_TOPDOWN, -1, -1, COMPUTER_TAB, 1777, "Top-Down View", CC_TYPE_TRIGGER, false, 1},
	{VIEW_TRACK_TARGET, -1, -1, COMPUTER_TAB, 1778, "Target Padlock View", CC_TYPE_TRIGGER, false, 1},
	{AUTO_PILOT_TOGGLE, 0x201E, -1, COMPUTER_TAB, 1779, "Toggle Auto Pilot", CC_TYPE_TRIGGER, false, 1},
	{NAV_CYCLE, 0x2031, -1, COMPUTER_TAB, 1780, "Cycle Nav Points", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_GLIDING, 0x2022, -1, SHIP_TAB, 1775, "Toggle Gliding", CC_TYPE_TRIGGER, false, 1},
	{CYCLE_PRIMARY_WEAPON_SEQUENCE, 0x0018, -1, WEAPON_TAB, 1776, "Cycle Primary Weapon Firing Rate", CC_TYPE_TRIGGER, false, 1},
	{CUSTOM_CONTROL_1, 0x3002, -1, COMPUTER_TAB, 1784, "Custom Control 1", CC_TYPE_TRIGGER, true, 1},
	{CUSTOM_CONTROL_2, 0x3003, -1, COMPUTER_TAB, 1785, "Custom Control 2", CC_TYPE_TRIGGER, true, 1},
	{CUSTOM_CONTROL_3, 0x3004, -1, COMPUTER_TAB, 1786, "Custom Control 3", CC_TYPE_TRIGGER, true, 1},
	{CUSTOM_CONTROL_4, 0x3005, -1, COMPUTER_TAB, 1787, "Custom Control 4", CC_TYPE_TRIGGER, true, 1},
	{CUSTOM_CONTROL_5, 0x3006, -1, COMPUTER_TAB, 1788, "Custom Control 5", CC_TYPE_TRIGGER, true, 1},
	{JOY_HEADING_AXIS, 0, 0, SHIP_TAB, 1016, "Turn (Yaw) Axis", CC_TYPE_AXIS_REL, false, 1},
	{JOY_PITCH_AXIS, 1, 1, SHIP_TAB, 1017, "Pitch Axis", CC_TYPE_AXIS_REL, false, 1},
	{JOY_BANK_AXIS, 3, -1, SHIP_TAB, 1018, "Bank Axis", CC_TYPE_AXIS_REL, false, 1},
	{JOY_ABS_THROTTLE_AXIS, -1, -1, SHIP_TAB, 1019, "Absolute Throttle Axis", CC_TYPE_AXIS_ABS, false, 1},
	{JOY_REL_THROTTLE_AXIS, -1, -1, SHIP_TAB, 1020, "Relative Throttle Axis", CC_TYPE_AXIS_REL, false, 1},
	{COMMS_MENU_MOVE_UP, -1, -1, COMPUTER_TAB, 1883, "Communication Menu Move Up", CC_TYPE_TRIGGER, false, 1},
	{COMMS_MENU_MOVE_DOWN, -1, -1, COMPUTER_TAB, 1884, "Communication Menu Move Down", CC_TYPE_TRIGGER, false, 1},
	{COMMS_MENU_SELECT, -1, -1, COMPUTER_TAB, 1885, "Communication Menu Select", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_HUD_SHADOWS, 0x2026, -1, COMPUTER_TAB, 1781, "Toggle HUD Drop Shadows", CC_TYPE_TRIGGER, false, 1},
	{CYCLE_PRIMARY_WEAPON_PATTERN, 0x2018, -1, WEAPON_TAB, 1859, "Cycle Primary Weapon Firing Pattern", CC_TYPE_TRIGGER, false, 1},
	{TOGGLE_PHOTO_MODE, 0x2002, -1, COMPUTER_TAB, 1908, "Toggle Photo Mode", CC_TYPE_TRIGGER, false, 3},
	{PHOTO_MODE_FILTER_PREV, 0x00C8, -1, COMPUTER_TAB, 1909, "Photo Mode Previous Parameter", CC_TYPE_TRIGGER, false, 2},
	{PHOTO_MODE_FILTER_NEXT, 0x00D0, -1, COMPUTER_TAB, 1910, "Photo Mode Next Parameter", CC_TYPE_TRIGGER, false, 2},
	{PHOTO_MODE_FILTER_RESET, 0x2003, -1, COMPUTER_TAB, 1911, "Photo Mode Reset Parameters", CC_TYPE_TRIGGER, false, 2},
	{PHOTO_MODE_PARAM_DECREASE, 0x00CB, -1, COMPUTER_TAB, 1912, "Photo Mode Decrease Selected Parameter", CC_TYPE_TRIGGER, false, 2},
	{PHOTO_MODE_PARAM_INCREASE, 0x00CD, -1, COMPUTER_TAB, 1913, "Photo Mode Increase Selected Parameter", CC_TYPE_TRIGGER, false, 2},
	{VR_RECENTER, -1, -1, COMPUTER_TAB, 1942, "Recenter VR View", CC_TYPE_TRIGGER, false, 1},
};
// Catches a missing or surplus row at compile time, but not two rows that are swapped.
static_assert(sizeof(Default_actions) / sizeof(Default_actions[0]) == CCFG_MAX);

} // namespace


namespace {
// A slot without a device counts as no gamepad, so its trigger codes are then compared
// untranslated: code 26 and axis half 4 conflict while the pad is present and do not without it.
bool is_gamepad_slot(CID cid)
{
	const io::joystick::Joystick* device = io::joystick::getPlayerJoystick(cid);
	return device != nullptr && device->isGamepad();
}
} // namespace

CID cid_assign(short value)
{
	Assertion((value >= CID_NONE) && (value < CID_JOY_MAX), "(B >= CID_NONE) && (B < CID_JOY_MAX)");
	// Repeats the asserted range, so that a build without assertions yields CID_NONE and not an
	// invalid enum value. CID_NONE itself is accepted; CID_JOY_MAX is one past the last valid
	// value.
	if (value < CID_NONE || value >= CID_JOY_MAX) {
		return CID_NONE;
	}
	return static_cast<CID>(value);
}

// Overwrites the three fields and then normalises them, so a caller may pass a code of -1 and get
// a proper empty binding.
void CC_bind::take(CID cid, short btn, ubyte flags)
{
	m_cid = cid;
	m_btn = btn;
	m_flags = flags;
	validate();
}

// Restores the invariant that device and code are either both set or both empty, and drops flags
// the device cannot have. For example CID_JOY0 with code -1 and CCF_AXIS becomes CID_NONE, -1 and
// no flags, which is how a -1 in a default row turns into an empty slot. Flags of a joystick
// binding pass through unchanged.
void CC_bind::validate()
{
	if (m_cid == CID_NONE) {
		m_flags = 0;
		m_btn = -1;
	} else if (m_btn == -1) {
		m_cid = CID_NONE;
		m_flags = 0;
	} else if (m_cid == CID_KEYBOARD) {
		m_flags &= CCF_INVERTED;
	} else if (m_cid == CID_MOUSE) {
		// Axis, relative and inversion marks survive for the mouse; for a key just the inversion
		// mark does.
		m_flags &= static_cast<ubyte>(~(CCF_BALL | CCF_HAT | CCF_AXIS_BTN));
	}
}

void CC_bind::clear()
{
	// The other flags stay until the next validation, so an inverted axis stays marked inverted.
	m_cid = CID_NONE;
	m_btn = -1;
	m_flags &= static_cast<ubyte>(~CCF_AXIS);
}

// Masks the inversion bit out on both sides, for callers that treat a flipped axis as the same
// binding.
bool CC_bind::invert_agnostic_equals(const CC_bind& B) const
{
	return m_btn == B.m_btn && m_cid == B.m_cid && (m_flags & ~CCF_INVERTED) == (B.m_flags & ~CCF_INVERTED);
}

void CC_bind::invert(bool inv)
{
	if (inv) {
		m_flags |= CCF_INVERTED;
	} else {
		m_flags &= static_cast<ubyte>(~CCF_INVERTED);
	}
}

void CC_bind::invert_toggle()
{
	m_flags ^= CCF_INVERTED;
}

// True when one physical input would drive both bindings. The device is compared first, then the
// code after trigger translation, then the kind of input told by the flags. Two validated empty
// bindings compare as conflicting, since they share CID_NONE, -1 and no flags, so callers must
// rule out empty slots first.
bool CC_bind::conflicts_with(const CC_bind& B) const
{
	if (m_cid != B.m_cid) {
		return false;
	}
	// These are copies because compare_btn() may add CCF_AXIS_BTN, and the stored flags are needed
	// unchanged below.
	ubyte a = m_flags;
	ubyte b = B.m_flags;
	if (!compare_btn(m_cid, m_btn, a, B.m_btn, b)) {
		return false;
	}
	// A whole axis and one of its halves meet here as well, so axis 2 conflicts with a button made
	// from axis 2.
	const ubyte axis = CCF_AXIS | CCF_AXIS_BTN;
	if ((a & axis) && (b & axis)) {
		// The two halves of one axis are two inputs.
		if ((m_flags & CCF_AXIS_BTN) && (B.m_flags & CCF_AXIS_BTN) &&
		    ((m_flags ^ B.m_flags) & CCF_INVERTED)) {
			// The test reads the stored flags, so it takes two bindings saved as axis halves with
			// opposite inversion. A trigger code becomes a half in the copies alone and therefore
			// conflicts with both halves of its axis.
			return false;
		}
		return true;
	}
	if (((a & CCF_HAT) && (b & CCF_HAT)) || ((a & CCF_BALL) && (b & CCF_BALL))) {
		return true;
	}
	// Different kinds of input with the same number are different inputs: button 2 and axis 2 do
	// not conflict. CCF_INVERTED is outside the mask, so an inverted button still equals a plain
	// one.
	return !(a & Not_a_button) && !(b & Not_a_button);
}

void CCB::clear()
{
	first.clear();
	second.clear();
}

// Puts A into the pair and keeps the pair consistent. Order 0 or 1 names the slot, and -1 lets the
// device decide. Naming a slot normally leaves one binding per device, so the other slot is
// cleared when it is on A's device; same_device_ok relaxes this for two buttons on an axis action.
void CCB::take(CC_bind A, int order, bool same_device_ok)
{
	// A is a private copy. Validating it first means the device tests below see CID_NONE for an
	// unusable binding.
	A.validate();
	switch (order) {
	case 0:
		first = A;
		// Example: first is a key and second a joystick button. Taking a new joystick button at
		// order 0 replaces the key and also clears second, which leaves a single joystick binding.
		if (second.get_cid() == A.get_cid() && !(same_device_ok && can_share_axis_control(second, A))) {
			second.clear();
		}
		break;
	case 1:
		second = A;
		if (first.get_cid() == A.get_cid() && !(same_device_ok && can_share_axis_control(first, A))) {
			first.clear();
		}
		break;
	// Preference runs from the slot already on A's device, to an empty first slot, to an empty
	// second. With both slots held by other devices nothing changes, and control_config_bind()
	// detects that as a refusal.
	case -1:
		if (first.get_cid() == A.get_cid()) {
			first = A;
			// Both slots may be on one device, so replacing first could duplicate second; a second
			// that now conflicts is dropped.
			if (second.conflicts_with(A)) {
				second.clear();
			}
		} else if (second.get_cid() == A.get_cid()) {
			second = A;
		} else if (first.empty()) {
			first = A;
		} else if (second.empty()) {
			second = A;
		}
		break;
	default:
		break;
	}
}

// The first slot wins when both are on the device. An empty binding also has code -1, so a result
// of -1 means there is no usable binding.
short CCB::get_btn(CID cid) const
{
	if (first.get_cid() == cid) {
		return first.get_btn();
	}
	if (second.get_cid() == cid) {
		return second.get_btn();
	}
	return -1;
}

// The returned pointer aims into this pair, so a later take() or clear() changes what it shows.
const CC_bind* CCB::find(const CC_bind& A) const
{
	if (first == A) {
		return &first;
	}
	if (second == A) {
		return &second;
	}
	return nullptr;
}

const CC_bind* CCB::find(CID cid) const
{
	if (first.get_cid() == cid) {
		return &first;
	}
	if (second.get_cid() == cid) {
		return &second;
	}
	return nullptr;
}

// A slot must carry the whole mask, not just part of it. A mask of 0 therefore returns the first
// slot, even an empty one.
const CC_bind* CCB::find_flags(ubyte mask) const
{
	if ((first.get_flags() & mask) == mask) {
		return &first;
	}
	if ((second.get_flags() & mask) == mask) {
		return &second;
	}
	return nullptr;
}

void CCB::invert(bool inv)
{
	first.invert(inv);
	second.invert(inv);
}

void CCB::invert_toggle()
{
	first.invert_toggle();
	second.invert_toggle();
}

// Tests this pair's first slot against both slots of the other, so direction matters:
// a.has_first_conflict(b) tells that a's first slot is hit. The empty check is required because
// two empty bindings count as conflicting.
bool CCB::has_first_conflict(const CCB& other) const
{
	return !first.empty() && (first.conflicts_with(other.first) || first.conflicts_with(other.second));
}

bool CCB::has_second_conflict(const CCB& other) const
{
	return !second.empty() && (second.conflicts_with(other.first) || second.conflicts_with(other.second));
}

// Asks whether this preset covers the other's bindings, entry by entry. Extra entries here are
// ignored: a preset of 10 that starts with the other's 8 is a duplicate of it, but not the
// reverse. Against a preset without bindings the answer is true.
bool CC_preset::is_duplicate_of(const CC_preset& other) const
{
	for (size_t i = 0; i < other.bindings.size(); ++i) {
		if (i >= bindings.size() || bindings[i] != other.bindings[i]) {
			return false;
		}
	}
	return true;
}

// Resets the table to CCFG_MAX default entries up front, so operator() can index it by action id
// in whatever order rows come. The builder keeps a reference, so the table must outlive it.
CCI_builder::CCI_builder(TQX_vector<CCI>& table) : m_table(table)
{
	m_table.assign(CCFG_MAX, CCI());
}

CCI_builder& CCI_builder::operator()(IoActionId action_id, short primary, short secondary, sbyte tab, int indexXSTR,
                                     const char* text, CC_type type, bool disabled, int conflict_groups)
{
	Assertion(action_id < CCFG_MAX, "action_id < CCFG_MAX");
	if (action_id < 0 || action_id >= CCFG_MAX) {
		return *this;
	}
	CCI& item = m_table[action_id];
	// Relies on the axis types being consecutive in CC_type. JOY_BANK_AXIS with 3 and -1 gets
	// joystick axis 3 and an empty second slot.
	if (type >= CC_TYPE_AXIS_ABS && type <= CC_TYPE_AXIS_BTN_POS) {
		item.take(CC_bind(CID_JOY0, primary, CCF_AXIS), 0);
		item.take(CC_bind(CID_MOUSE, secondary, CCF_AXIS), 1);
	} else {
		// The two slots name different devices, so the second take() leaves the first in place.
		// PADLOCK_UP with -1 and 128 ends with an empty first slot and joystick code 128 in the
		// second.
		item.take(CC_bind(CID_KEYBOARD, primary), 0);
		item.take(CC_bind(CID_JOY0, secondary), 1);
	}
	item.text = text;
	item.indexXSTR = indexXSTR;
	item.tab = tab;
	item.type = type;
	// NO_TAB overrides the row's own flag. A row with a tab and disabled set, such as
	// CUSTOM_CONTROL_1, leaves the entry's flag as it was, so passing true does not by itself
	// switch an action off.
	if (tab == NO_TAB) {
		mprintf(("Control item defined without a valid tab. Disabling: %s\n", item.text.c_str()));
		item.disabled = true;
	} else if (!disabled) {
		item.disabled = false;
	}
	item.conflict_groups = conflict_groups;
	return *this;
}

// Looks up the built-in text by row number. An unknown id gives an empty string, so the result is
// not null for a bad id.
const char* cc_default_action_text(int id)
{
	return id >= 0 && id < CCFG_MAX ? Default_actions[id].text : "";
}

// Rebuilds both tables from scratch, so bindings and presets held before the call are lost. The
// action table has to be complete before the preset copies it.
void control_config_common_init_bindings()
{
	Control_config.clear();
	CCI_builder builder(Control_config);
	builder.start();
	for (const auto& row : Default_actions) {
		builder(row.id, row.primary, row.secondary, row.tab, row.indexXSTR, row.text, row.type, row.disabled,
		        row.conflict_groups);
	}
	builder.end();

	Control_config_presets.clear();
	// The hardcode type makes the name count as built in, so a player's preset cannot take it.
	CC_preset preset("default", Preset_t::hardcode);
	for (const auto& item : Control_config) {
		// Pushed in table order, which makes the position in bindings the action id.
		preset.bindings.push_back(item);
	}
	Control_config_presets.push_back(std::move(preset));
}
