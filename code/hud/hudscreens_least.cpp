// HUD calls of the shell until the HUD lands: each is noted and does nothing else.

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudmessage.h"
#include "utils/call_trace.h"

void hud_subspace_notify_abort() { call_trace::note("hud_subspace_notify_abort"); }
void set_current_hud() { call_trace::note("set_current_hud"); }
void hud_scrollback_init() { call_trace::note("hud_scrollback_init"); }
void hud_scrollback_do_frame(float) { call_trace::note("hud_scrollback_do_frame"); }
void hud_scrollback_close() { call_trace::note("hud_scrollback_close"); }
void hud_config_init(bool, int, int, int, int) { call_trace::note("hud_config_init"); }
void hud_config_do_frame(float) { call_trace::note("hud_config_do_frame"); }
void hud_config_close(bool) { call_trace::note("hud_config_close"); }
void hud_config_as_player() { call_trace::note("hud_config_as_player"); }
