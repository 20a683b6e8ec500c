#pragma once

// Player control bindings, as far as the input modules read them. Least version until the
// controls subsystem lands.

#include "globalincs/pstypes.h"
#include "io/timer.h"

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

#define CCF_AXIS 0x40
#define CCF_INVERTED 0x10

// One binding of a control to a key, button or axis of one controller.
class CC_bind {
  public:
	CC_bind() = default;
	CC_bind(CID cid, short btn, ubyte flags = 0) : m_cid(cid), m_flags(flags), m_btn(btn) {}

	CID get_cid() const { return m_cid; }
	ubyte get_flags() const { return m_flags; }
	short get_btn() const { return m_btn; }
	bool is_inverted() const { return (m_flags & CCF_INVERTED) != 0; }

  private:
	CID m_cid = CID_NONE;
	ubyte m_flags = 0;
	short m_btn = -1;
};

// The untranslated name of a key code for scripts, with "Alt-" and "Shift-" prefixes; "None" for
// a negative code. The text lives in a buffer that the next call overwrites.
const char* textify_scancode_universal(int code);

void control_config_common_init();
void control_config_common_close();

// When set, the control presets are written out as a table.
extern bool Generate_controlconfig_table;
// Forgets which controls were used, at level start.
void control_config_clear_used_status();
// Shows the control-use indicator while a control has just been used.
void control_check_indicate();
// The control configuration screen; api_access: for the scripted interface instead of the screen.
void control_config_init(bool api_access);
void control_config_do_frame(float frametime);
void control_config_close(bool api_access);

// Resets the scripted control hooks to their defaults. Least version until player controls land.
void control_reset_hook();

// The current binding of the control whose default key is the named one ("Alt-", "Shift-"
// prefixes allowed), "None" when unbound; null when no control has that default. Least version
// until the control configuration lands: no control is known.
const char* translate_key(char* key);

// ---- Control actions as the mission language reads them ---------------------------------------

#define CCFG_MAX 141

// One control action: its keyboard binding and when it last fired. Least version until the
// control configuration lands: the bindings in force stand in for the default preset.
struct CCI {
	CC_bind first;                             // keyboard binding
	bool disabled = false;                     // an action the game does not offer
	TIMESTAMP digital_used = TIMESTAMP::invalid(); // last time the action fired; invalid when not since a reset
};
extern TQX_vector<CCI> Control_config;
// How many further presses of each action the controls ignore (negative: until changed).
extern int Ignored_keys[CCFG_MAX];

// The action whose keyboard binding is the named key ("Alt" and "Shift" prefixes allowed), in the
// bindings in force when find_override is set, else in the default preset; -1 when none.
int translate_key_to_index(const char* key, bool find_override);
