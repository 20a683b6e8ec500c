// Operators that run Lua text from a mission: the expression forms give the script's value, the
// statement forms run for their effect, and "multi-eval" reaches the machines of named players.
// Text a client receives from the host runs only in the restricted environment of the script state.

#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

namespace {

void warn_failed(const char* script)
{
	Warning(LOCATION, "sexp-script-eval failed to evaluate string \"%s\"; check your syntax", script);
}

// A multiplayer client holds the host's mission, not necessarily one of its own.
bool run_statements(const char* script)
{
	return MULTIPLAYER_CLIENT ? Script_system.EvalStringRestricted(script, script)
	                          : Script_system.EvalString(script, script);
}

TQX_string joined_arguments(int node)
{
	TQX_string text;
	for (; node >= 0; node = CDR_or_none(node)) {
		text += CTEXT(node);
	}
	return text;
}

} // namespace

int sexp_script_eval(int node, int return_type, bool concat_args)
{
	switch (return_type) {
	case OPR_NUMBER: {
		const TQX_string script = joined_arguments(node);
		int value = -1;
		if (!Script_system.EvalStringWithReturn(script.c_str(), "|i", &value)) {
			warn_failed(script.c_str());
		}
		return value;
	}
	case OPR_BOOL: {
		const TQX_string script = joined_arguments(node);
		bool value = false;
		if (!Script_system.EvalStringWithReturn(script.c_str(), "|b", &value)) {
			warn_failed(script.c_str());
		}
		return value ? 1 : 0;
	}
	case OPR_NULL:
		if (concat_args) {
			const TQX_string script = joined_arguments(node);
			if (!run_statements(script.c_str())) {
				warn_failed(script.c_str());
			}
		} else {
			for (; node >= 0; node = CDR_or_none(node)) {
				if (!run_statements(CTEXT(node))) {
					warn_failed(CTEXT(node));
				}
			}
		}
		return SEXP_TRUE;
	case OPR_STRING: {
		const TQX_string script = CTEXT(node);
		const char* result = nullptr;
		const bool ok = Script_system.EvalStringWithReturn(script.c_str(), "|s", &result);
		if (!ok) {
			warn_failed(script.c_str());
		}
		const int var_node = CDR_or_none(node);
		if (ok && var_node >= 0) {
			const int index = sexp_get_variable_index(var_node);
			if (index < 0) {
				Warning(LOCATION, "script-eval: Variable %s does not exist!", CTEXT(var_node));
			} else if (!(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
				Warning(LOCATION, "script-eval: Variable %s must be a string variable!",
				        Sexp_variables[index].variable_name);
			} else if (result != nullptr) {
				sexp_modify_variable(result, index, true);
			}
		}
		return SEXP_TRUE;
	}
	default:
		Error(LOCATION, "Bad type passed to sexp_script_eval - get a coder");
		return SEXP_CANT_EVAL;
	}
}

void sexp_script_eval_multi(int node)
{
	char script[TOKEN_LENGTH];
	strcpy_s(script, CTEXT(node));
	node = CDR_or_none(node);
	bool run_on_server = is_sexp_true(node);
	node = CDR_or_none(node);

	sexp_network_packet& packet = Current_sexp_network_packet;
	packet.start_callback();
	packet.send_string(script);
	if (node < 0) {
		packet.send_bool(true);
		run_on_server = true;
	} else {
		packet.send_bool(false);
		for (; node >= 0; node = CDR_or_none(node)) {
			const player* p = get_player_from_ship_node(node, true);
			if (p == nullptr) {
				continue;
			}
			if (p == Player) {
				run_on_server = true;
			} else {
				packet.send_string(CTEXT(node));
			}
		}
	}
	packet.end_callback();

	if (run_on_server && !Script_system.EvalString(script, script)) {
		warn_failed(script);
	}
}

void multi_sexp_script_eval_multi()
{
	sexp_network_packet& packet = Current_sexp_network_packet;
	char script[TOKEN_LENGTH] = {};
	bool sent_to_all = false;
	if (!packet.get_string(script, sizeof(script)) || !packet.get_bool(sent_to_all)) {
		Warning(LOCATION, "Received an incomplete multi-eval from the host; ignoring it.");
		packet.discard_remaining_callback_data();
		return;
	}
	bool run = sent_to_all;
	char name[NAME_LENGTH];
	while (!run && packet.get_string(name, sizeof(name))) {
		const ship_registry_entry* entry = ship_registry_get(name);
		run = entry != nullptr && entry->has_objp() && entry->objp() == Player_obj;
	}
	// The text came over the network: it never gets the file, process or loader libraries.
	if (run && !Script_system.EvalStringRestricted(script, script)) {
		warn_failed(script);
	}
}

namespace {

int op_script_eval_num(int n, int, int)
{
	return sexp_script_eval(n, OPR_NUMBER, false);
}
int op_script_eval_bool(int n, int, int)
{
	return sexp_script_eval(n, OPR_BOOL, false);
}
int op_script_eval(int n, int, int)
{
	return sexp_script_eval(n, OPR_NULL, false);
}
int op_script_eval_block(int n, int, int)
{
	return sexp_script_eval(n, OPR_NULL, true);
}
int op_script_eval_string(int n, int, int)
{
	return sexp_script_eval(n, OPR_STRING, false);
}
int op_multi_eval(int n, int, int)
{
	sexp_script_eval_multi(n);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SCRIPT_EVAL_NUM, op_script_eval_num}, {OP_SCRIPT_EVAL_BOOL, op_script_eval_bool},
	{OP_SCRIPT_EVAL, op_script_eval},         {OP_SCRIPT_EVAL_BLOCK, op_script_eval_block},
	{OP_SCRIPT_EVAL_STRING, op_script_eval_string}, {OP_MULTI_EVAL, op_multi_eval},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
