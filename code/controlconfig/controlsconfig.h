#pragma once

// Control actions, their bindings to keys, mouse and joystick inputs, the presets of bindings,
// the names the tables and preset files spell them by, and the per-frame reading of the controls.

#include "globalincs/pstypes.h"
#include "io/timer.h"

#include <map>
#include <optional>

// ---- Actions -----------------------------------------------------------------------------------

enum IoActionId : int {
#include "controlconfig/controlsconfig_actions.inc"
	CCFG_MAX = 141,
};
#define JOY_AXIS_BEGIN JOY_HEADING_AXIS
#define JOY_AXIS_CENTER 32768

enum CID : sbyte {
	CID_NONE = -3,
	CID_KEYBOARD = -2,
	CID_MOUSE = -1,
	CID_JOY0 = 0,
	CID_JOY1 = 1,
	CID_JOY2 = 2,
	CID_JOY3 = 3,
	CID_JOY_MAX = 4,
};
// A controller id from a stored number, which must lie in -3..3.
CID cid_assign(short value);

#define CCF_BUTTON 0x01
#define CCF_BALL 0x02
#define CCF_HAT 0x04
#define CCF_AXIS 0x08
#define CCF_INVERTED 0x10
#define CCF_RELATIVE 0x20
#define CCF_AXIS_BTN 0x40

#define MOUSE_X_AXIS 0
#define MOUSE_Y_AXIS 1
#define MOUSE_NUM_AXES 3
#define JOY_NUM_HAT_POS 4
#define iHAT_UP 128
#define iHAT_RIGHT 129
#define iHAT_DOWN 130
#define iHAT_LEFT 131

enum CC_tab : sbyte {
	NO_TAB = -1,
	TARGET_TAB = 0,
	SHIP_TAB = 1,
	WEAPON_TAB = 2,
	COMPUTER_TAB = 3,
};

enum CC_type : int {
	CC_TYPE_TRIGGER = 0,
	CC_TYPE_CONTINUOUS = 1,
	CC_TYPE_AXIS_ABS = 2,
	CC_TYPE_AXIS_REL = 3,
	CC_TYPE_AXIS_BTN_NEG = 4,
	CC_TYPE_AXIS_BTN_POS = 5,
};

#define CONFLICT_GROUP_DEFAULT 1
#define CONFLICT_GROUP_PHOTO_MODE 2

// One binding of an action to a key, button, hat position or axis of one controller.
class CC_bind {
  public:
	CC_bind() = default;
	CC_bind(CID cid, short btn) : CC_bind(cid, btn, 0) {}
	CC_bind(CID cid, short btn, ubyte flags) : m_cid(cid), m_flags(flags), m_btn(btn) { validate(); }

	void take(CID cid, short btn, ubyte flags);
	void validate();
	void clear();
	bool empty() const { return m_cid == CID_NONE; }

	CID get_cid() const { return m_cid; }
	ubyte get_flags() const { return m_flags; }
	short get_btn() const { return m_btn; }

	bool operator==(const CC_bind& B) const { return m_cid == B.m_cid && m_flags == B.m_flags && m_btn == B.m_btn; }
	bool operator!=(const CC_bind& B) const { return !(*this == B); }
	bool invert_agnostic_equals(const CC_bind& B) const;

	void invert(bool inv);
	void invert_toggle();
	bool is_inverted() const { return (m_flags & CCF_INVERTED) != 0; }

	// Whether both bindings address the same input.
	bool conflicts_with(const CC_bind& B) const;

	// The display text, translated.
	TQX_string textify() const;

  private:
	CID m_cid = CID_NONE;
	ubyte m_flags = 0;
	short m_btn = -1;
};

// The two bindings of one action.
class CCB {
  public:
	CC_bind first;
	CC_bind second;

	bool empty() const { return first.empty() && second.empty(); }
	void clear();
	// Stores a binding: order 0 into first, 1 into second, -1 where it fits; at most one binding
	// a device unless same_device_ok lets two compatible ones share.
	void take(CC_bind A, int order, bool same_device_ok = false);
	short get_btn(CID cid) const;
	const CC_bind* find(const CC_bind& A) const;
	const CC_bind* find(CID cid) const;
	const CC_bind* find_flags(ubyte mask) const;
	void invert(bool inv);
	void invert_toggle();
	bool is_inverted() const { return first.is_inverted() && second.is_inverted(); }
	bool operator==(const CCB& B) const { return first == B.first && second == B.second; }
	bool operator!=(const CCB& B) const { return !(*this == B); }
	bool has_first_conflict(const CCB& other) const;
	bool has_second_conflict(const CCB& other) const;
};

// One control action.
class CCI : public CCB {
  public:
	CCI() = default;
	CCI(const CCI&) = default;
	CCI& operator=(const CCI&) = default;
	CCI& operator=(const CCB& B)
	{
		first = B.first;
		second = B.second;
		return *this;
	}

	bool is_axis() const { return type >= CC_TYPE_AXIS_ABS && type <= CC_TYPE_AXIS_BTN_POS; }

	sbyte tab = NO_TAB;
	int conflict_groups = CONFLICT_GROUP_DEFAULT;
	int indexXSTR = 0;
	TQX_string text;
	CC_type type = CC_TYPE_TRIGGER;
	TIMESTAMP digital_used = TIMESTAMP::invalid(); // the frame the action last fired
	int analog_value = 0;
	bool disabled = true;
	bool locked = false;
	bool scriptEnabledByDefault = false;
	bool continuous_ongoing = false;
};

enum class Preset_t { hardcode = 0, tbl = 1, pst = 2 };

// A named set of bindings, one CCB an action.
class CC_preset {
  public:
	CC_preset() = default;
	CC_preset(TQX_string name_, Preset_t type_) : name(std::move(name_)), type(type_) {}
	CC_preset(const CC_preset&) = default;
	// Keeps the target's type.
	CC_preset& operator=(const CC_preset& other)
	{
		bindings = other.bindings;
		name = other.name;
		return *this;
	}
	Preset_t get_type() const { return type; }
	bool is_duplicate_of(const CC_preset& other) const;

	TQX_vector<CCB> bindings;
	TQX_string name;

  private:
	Preset_t type = Preset_t::hardcode;
};

struct conflict {
	int first = -1;
	int second = -1;
};

// The bindings in force, indexed by IoActionId.
extern TQX_vector<CCI> Control_config;
// Element 0 is the built-in default preset.
extern TQX_vector<CC_preset> Control_config_presets;

// Defines the action items one call at a time.
class CCI_builder {
  public:
	explicit CCI_builder(TQX_vector<CCI>& table);
	CCI_builder& start() { return *this; }
	void end() {}
	CCI_builder& operator()(IoActionId action_id, short primary, short secondary, sbyte tab, int indexXSTR,
	                        const char* text, CC_type type, bool disabled = false,
	                        int conflict_groups = CONFLICT_GROUP_DEFAULT);

  private:
	TQX_vector<CCI>& m_table;
};

// Rebuilds the action table with its default bindings and resets the presets to the default one.
void control_config_common_init_bindings();

// Joystick options, read by the axis scaling.
extern int Joy_dead_zone_size;
extern int Joy_sensitivity;

void control_config_common_init();
void control_config_common_close();

// When set, the control presets are written out as a table.
extern bool Generate_controlconfig_table;

// ---- Names ---------------------------------------------------------------------------------------

int ActionToVal(const char* str);
CID CIDToVal(const char* str);
sbyte CCTabToVal(const char* str);
CC_type CCTypeToVal(const char* str);
ubyte CCFToVal(const char* str);
short InputToVal(CID cid, const char* str);
short KeyboardToVal(const char* str);
short MouseToVal(const char* str);
short JoyToVal(const char* str);

TQX_string ValToAction(IoActionId id);
TQX_string ValToAction(int id);
TQX_string ValToCID(CID id);
TQX_string ValToCCTab(sbyte tab);
TQX_string ValToCCType(CC_type type);
TQX_string ValToCCF(ubyte flags);
TQX_string ValToInput(const CC_bind& bind);
TQX_string ValToKeyboard(const CC_bind& bind);
TQX_string ValToMouse(const CC_bind& bind);
TQX_string ValToJoy(const CC_bind& bind);

// Display texts; each returns a buffer of its own that the next call overwrites.
const char* textify_scancode(int code);
const char* textify_scancode_universal(int code);
const char* textify_button(int btn);

// The action bound to a named key ("Alt" and "Shift" prefixes allowed): in the bindings in force
// when find_override is set, else in the default preset; -1 when none.
int translate_key_to_index(const char* key, bool find_override);
// The player's bindings of the action whose default key is the named one, as display text; null
// when no action has that default.
const char* translate_key(char* key);
extern int Failed_key_index;
// The action whose text or older text is the given one; CCFG_MAX when none.
int find_control_by_text(const TQX_string& text);

#define NUM_AXIS_TEXT 8
#define NUM_MOUSE_TEXT 9
extern char* Axis_text[NUM_AXIS_TEXT];
extern char* Mouse_button_text[NUM_MOUSE_TEXT];

// ---- Reading controls ------------------------------------------------------------------------------

// How many further presses of each action the controls ignore (negative: until changed).
extern int Ignored_keys[CCFG_MAX];
extern int Control_check_count;
extern bool Show_controls_info;

int check_control(int id, int key = -1);
int check_control_used(int id, int key = -1);
void control_used(int id);
float check_control_timef(int id);
void control_get_axes_readings(int* axis_v, float frame_time);
int joy_get_unscaled_reading(int raw);
bool button_bind_held(const CC_bind& bind);
void maybe_invert(bool inv, CC_type type, int& val);
void scale_invert(const CC_bind& bind, int action, CC_type type, float frame_time, int (&axis_in)[5][8],
                  int* axis_out, bool buttons_live);

// Script hooks on single actions.
namespace luacpp {
class LuaFunction;
}
bool control_run_lua(IoActionId id, int val);
void control_register_hook(IoActionId id, const luacpp::LuaFunction& fn, bool is_override, bool enabledByDefault);
void control_enable_hook(IoActionId id, bool enable);
void control_reset_hook();
void control_reset_lua_cache();
// Forgets every script hook on actions, when the scripting state goes.
void control_clear_hooks();

// Shows the checked-controls count while switched on.
void control_check_indicate();
// Forgets which controls were used, at level start.
void control_config_clear_used_status();
void control_config_clear();

// The control configuration screen; api_access: for the scripted interface instead of the screen.
void control_config_init(bool api_access);
void control_config_do_frame(float frametime);
void control_config_close(bool api_access);
