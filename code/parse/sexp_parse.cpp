// The formula parser: mission and campaign text at Mp into the node pool. Formula text comes from
// mission files that players download, so every malformed element is reported with file and line
// and turned into the locked false node; loading goes on.

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "fireball/fireballs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

namespace {

// TOKEN_LENGTH counts the terminating zero, so this is the longest text that a node or the token
// buffer in get_sexp can hold.
constexpr int Max_token = TOKEN_LENGTH - 1;
// Deeper nesting than any hand-made or editor-made formula; beyond it a damaged file would only
// exhaust the stack.
constexpr int Max_nesting = 256;
int Nesting = 0;
// The formula being read, and whether it ran into the file's next key before closing: each level
// then stops where it is, so that the file reads on from that key.
const char* Formula_start = nullptr;
bool Formula_unclosed = false;
// Formula_unclosed is cleared when get_sexp_main finishes, so the outcome is kept here for
// sexp_last_formula_unclosed to hand out until the next formula is read.
bool Last_formula_unclosed = false;

struct rename {
	const char* old_name;
	const char* new_name;
};
// Matched without regard to case against unquoted tokens that are not variables, before the
// operator lookup, so the rest of the parser sees the current name alone. A new name must fit the
// token buffer of TOKEN_LENGTH characters.
constexpr rename Renamed_operators[] = {
	{"set-ship-position", "set-object-position"},
	{"set-ship-facing", "set-object-facing"},
	{"set-ship-facing-object", "set-object-facing-object"},
	{"ai-chase-any-except", "ai-chase-any"},
	{"change-ship-model", "change-ship-class"},
	{"radar-set-max-range", "hud-set-max-targeting-range"},
	{"ship-subsys-vanished", "ship-subsys-vanish"},
	{"directive-is-variable", "directive-value"},
	{"variable-array-get", "get-variable-by-index"},
	{"variable-array-set", "set-variable-by-index"},
	{"distance-ship-subsystem", "distance-center-to-subsystem"},
	{"remove-weapons", "clear-weapons"},
	{"hud-set-retail-gauge-active", "hud-set-builtin-gauge-active"},
	{"perform-actions", "perform-actions-bool-first"},
	{"add-to-collision-group2", "add-to-collision-group-new"},
	{"remove-from-collision-group2", "remove-from-collision-group-new"},
};

// The source from p, cut for a report.
TQX_string context_text(const char* p)
{
	TQX_string text = p != nullptr ? p : "";
	// 506 characters plus the five of the mark make 511, so a cut text is shorter than the 512 at
	// which cutting starts.
	if (text.size() >= 512) {
		text.resize(506);
		text += "[...]";
	}
	return text;
}

bool is_token_end(char c)
{
	// A quote does not end an unquoted token: ab"c is read as one token of four characters.
	return c == '\0' || is_white_space(c) || c == '(' || c == ')';
}

// Length of the unquoted token at Mp; -1 when the text ends inside it.
int token_length()
{
	int len = 0;
	while (!is_token_end(Mp[len])) {
		++len;
	}
	return Mp[len] == '\0' ? -1 : len;
}

// A "$Key:" or "#Section" opening its line cannot be part of a formula: a parenthesis is missing.
bool at_file_key(const char* list_start)
{
	if (*Mp != '$' && *Mp != '#') {
		return false;
	}
	// Walks back over blanks to see whether a line break comes just before. The walk stops at the
	// list's opening parenthesis, so a $ or # later on a line, or right behind the parenthesis, is
	// still read as an ordinary token.
	const char* p = Mp;
	while (p > list_start && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\r')) {
		--p;
	}
	return p > list_start && p[-1] == '\n';
}

// Reports the whole formula from its outermost parenthesis up to the key, or from list_start when
// no formula start applies. Mp is moved to that start for the report and then put back on the key,
// where the file's reader has to go on.
int fail_unclosed(const char* list_start)
{
	const char* start = Formula_start != nullptr && Formula_start <= list_start ? Formula_start : list_start;
	char* const key = Mp;
	Mp = const_cast<char*>(start);
	error_display(0, "Missing closing parenthesis in this sexp:\n%s",
	              context_text(TQX_string(start, static_cast<size_t>(key - start)).c_str()).c_str());
	Mp = key;
	Formula_unclosed = true;
	return Locked_sexp_false;
}

// Gives up on the current list: skips to just past its closing parenthesis and yields the locked
// false node, so that the enclosing list can go on with its next element. Mp must be inside the
// list, with its opening parenthesis already consumed; within_quotes says that an opening quote
// has been consumed too.
int fail_list(const char* list_start, bool within_quotes)
{
	(void)list_start;
	skip_sexp(within_quotes);
	return Locked_sexp_false;
}

// The range test keeps -1, the value for no node, from ever counting as a locked node.
bool is_locked_node(int n)
{
	return n >= 0 && (n == Locked_sexp_true || n == Locked_sexp_false);
}

// The locked nodes are shared by the lists that contain them. Linking a following element to one
// directly would write to its rest field and so change it for the others; a list node of its own
// carries the link instead.
int wrap_in_list(int node)
{
	return alloc_sexp("", SEXP_LIST, SEXP_ATOM_LIST, node, -1);
}

// Counts from 1, the node right after the operator. A list that is too short gives a negative
// index, which do_preload_for_arguments and localize_sexp accept and ignore.
int nth_argument(int op_node, int n)
{
	int arg = Sexp_nodes[op_node].rest;
	for (int i = 1; i < n && arg >= 0; ++i) {
		arg = Sexp_nodes[arg].rest;
	}
	return arg;
}

// Runs the preloader over every argument from position n on.
void preload_from(void (*preloader)(const char*), int op_node, int n)
{
	for (int arg = nth_argument(op_node, n); arg >= 0; arg = Sexp_nodes[arg].rest) {
		do_preload_for_arguments(preloader, arg, -1);
	}
}

// The preloads of a finished list, by its operator.
void preload_for_operator(int start)
{
	// An empty list arrives here as -1, and a list whose head is not a known operator has nothing
	// to preload.
	if (start < 0 || Sexp_nodes[start].subtype != SEXP_ATOM_OPERATOR) {
		return;
	}
	switch (get_operator_const(start)) {
	case OP_CHANGE_SHIP_CLASS:
		do_preload_for_arguments(preload_change_ship_class, nth_argument(start, 1), -1);
		break;
	case OP_SHIP_CREATE:
		do_preload_for_arguments(preload_change_ship_class, nth_argument(start, 2), -1);
		break;
	case OP_PROP_CREATE:
		do_preload_for_arguments(preload_change_prop_class, nth_argument(start, 2), -1);
		break;
	case OP_WEAPON_CREATE:
		do_preload_for_arguments(preload_turret_change_weapon, nth_argument(start, 2), -1);
		break;
	case OP_TURRET_CHANGE_WEAPON:
		do_preload_for_arguments(preload_turret_change_weapon, nth_argument(start, 3), -1);
		break;
	case OP_BEAM_CREATE:
		do_preload_for_arguments(preload_turret_change_weapon, nth_argument(start, 1), -1);
		break;
	case OP_REPLACE_TEXTURE:
	case OP_REPLACE_SKYBOX_TEXTURE:
		do_preload_for_arguments(preload_texture, nth_argument(start, 2), -1);
		break;
	case OP_SET_SKYBOX_MODEL:
		do_preload_for_arguments(sexp_set_skybox_model_preload, nth_argument(start, 1), -1);
		break;
	case OP_CONFIG_ASTEROID_FIELD:
		// The class names are the open-ended tail of this operator's arguments, so everything from
		// position 17 on goes to the preloader.
		preload_from(preload_asteroid_class, start, 17);
		break;
	case OP_CONFIG_DEBRIS_FIELD:
		preload_from(preload_debris_class, start, 10);
		break;
	case OP_ADD_BACKGROUND_BITMAP:
	case OP_ADD_BACKGROUND_BITMAP_NEW:
		do_preload_for_arguments(stars_preload_background_bitmap, nth_argument(start, 1), -1);
		break;
	case OP_ADD_SUN_BITMAP:
	case OP_ADD_SUN_BITMAP_NEW:
		do_preload_for_arguments(stars_preload_sun_bitmap, nth_argument(start, 1), -1);
		break;
	case OP_CHANGE_BACKGROUND:
		do_preload_for_arguments(stars_preload_background, nth_argument(start, 1), -1);
		break;
	case OP_SPECIAL_WARPOUT_NAME:
		Orvath_warp_ani_used = true;
		break;
	case OP_WARP_EFFECT: {
		const int arg = nth_argument(start, 11);
		// A nested list or a placeholder gets its value only when the mission runs, so either is
		// treated as a yes. A plain value counts when it reads as a number other than zero.
		if (arg >= 0 && (Sexp_nodes[arg].subtype == SEXP_ATOM_LIST || (Sexp_nodes[arg].flags & SEXP_NODE_ARG_PLACEHOLDER) ||
		                 atoi(CTEXT(arg)) != 0)) {
			Orvath_warp_ani_used = true;
		}
		break;
	}
	case OP_MISSION_SET_SUBSPACE:
		The_mission.flags.set(Mission::Mission_Flags::Preload_subspace);
		break;
	case OP_MISSION_SET_NEBULA:
		Nebula_sexp_used = true;
		break;
	case OP_TECH_ADD_INTEL_XSTR:
	case OP_TECH_REMOVE_INTEL_XSTR:
		// The arguments come in pairs of text and id, so each step moves on by two nodes. With
		// four arguments, 1 is localized with 2 and 3 with 4; a last text without an id ends the
		// loop.
		for (int text = nth_argument(start, 1); text >= 0 && Sexp_nodes[text].rest >= 0;
		     text = Sexp_nodes[Sexp_nodes[text].rest].rest) {
			localize_sexp(text, Sexp_nodes[text].rest);
		}
		break;
	case OP_MODIFY_VARIABLE_XSTR:
		localize_sexp(nth_argument(start, 2), nth_argument(start, 3));
		break;
	default:
		break;
	}
}

} // namespace

// File names in formulas come from downloaded missions: only bare names resolved through the game
// folders may reach the loaders, never a path.
bool sexp_is_bare_file_name(const char* name)
{
	// Two dots in a row are refused anywhere in the name, so a..b fails as well as a real parent
	// folder. An empty name is refused too.
	if (*name == '\0' || strstr(name, "..") != nullptr) {
		return false;
	}
	for (const char* c = name; *c != '\0'; ++c) {
		if (*c == '/' || *c == '\\' || *c == ':') {
			return false;
		}
	}
	return true;
}


// Hands the preloader the text of one argument. A placeholder has no text of its own yet: if the
// node of an argument handler is given, each value listed after that node is preloaded instead,
// and with -1 the placeholder is passed over.
void do_preload_for_arguments(void (*preloader)(const char*), int arg_node, int arg_handler_node)
{
	if (arg_node < 0) {
		return;
	}
	if (!(Sexp_nodes[arg_node].flags & SEXP_NODE_ARG_PLACEHOLDER)) {
		// A copy: the preloader may load files that allocate nodes.
		const TQX_string name = CTEXT(arg_node);
		preloader(name.c_str());
		return;
	}
	if (arg_handler_node >= 0) {
		for (int arg = Sexp_nodes[arg_handler_node].rest; arg >= 0; arg = Sexp_nodes[arg].rest) {
			const TQX_string name = CTEXT(arg);
			preloader(name.c_str());
		}
	}
}

// Loads the model only while the class has none, so naming a class in several formulas costs one
// load. An unknown class is passed over without a report.
void preload_change_ship_class(const char* name)
{
	const int index = ship_info_lookup(name);
	if (index < 0) {
		return;
	}
	ship_info& sip = Ship_info[index];
	if (sip.model_num < 0) {
		sip.model_num = model_load(sip.qmf_file, &sip);
	}
}

void preload_change_prop_class(const char* name)
{
	// Prop classes name no model file until the prop tables land; only the lookup stands.
	(void)prop_info_lookup(name);
}

void preload_turret_change_weapon(const char* name)
{
	// Marking the class used for page-in lands with the weapon tables; the lookup stands.
	(void)weapon_info_lookup(name);
}

// The name has to be one of the valid subtypes before anything is loaded. It may exist for several
// asteroid types, so its index is looked up again for each type.
void preload_asteroid_class(const char* name)
{
	bool valid = false;
	for (const auto& subtype : get_list_valid_asteroid_subtypes()) {
		if (!stricmp(subtype.c_str(), name)) {
			valid = true;
			break;
		}
	}
	if (!valid) {
		return;
	}
	for (int type = 0; type < NUM_ASTEROID_POFS; ++type) {
		asteroid_load(type, get_asteroid_subtype_index_by_name(name, type));
	}
}

// Unlike the asteroid preload, the name itself selects the type here, and its subtype 0 is loaded.
void preload_debris_class(const char* name)
{
	const int index = get_asteroid_index(name);
	if (index >= 0) {
		asteroid_load(index, 0);
	}
}

void preload_texture(const char* name)
{
	if (!stricmp(name, "invisible")) {
		return;
	}
	if (!sexp_is_bare_file_name(name)) {
		Warning(LOCATION, "Could not preload texture %s", name);
		return;
	}
	// The name does not tell an animation from a still image, so the animation is tried first and
	// the still image second. The warning comes only when both fail.
	int handle = bm_load_animation(name);
	if (handle < 0) {
		handle = bm_load(name);
	}
	if (handle < 0) {
		Warning(LOCATION, "Could not preload texture %s", name);
	}
}

void sexp_set_skybox_model_preload(const char* name)
{
	// "default" names the mission's own skybox, which the mission loader pages in itself.
	if (*name == '\0' || !stricmp(name, "none") || !stricmp(name, "default")) {
		return;
	}
	if (!sexp_is_bare_file_name(name)) {
		Warning(LOCATION, "Skybox model %s is not a file name of the game folders; it is not loaded.", name);
		return;
	}
	model_load(name, nullptr, ErrorType::WARNING);
}

// Builds an XSTR entry from the text node and the number in the id node, has it localized and
// writes the result over the text node. Text Hello with id 12 becomes XSTR("Hello", 12). Does
// nothing when either node is missing.
void localize_sexp(int text_node, int id_node)
{
	if (text_node < 0 || id_node < 0) {
		return;
	}
	const int id = atoi(Sexp_nodes[id_node].text);
	Assertion(id < 10000000, "id < 10000000");
	char xstr[TOKEN_LENGTH * 2 + 32];
	snprintf(xstr, sizeof(xstr), "XSTR(\"%s\", %d)", Sexp_nodes[text_node].text, id);
	TQX_string out;
	lcl_ext_localize(TQX_string(xstr), out);
	// A translation may be longer than the original. It is cut to what a node can hold before the
	// copy, leaving room for the terminating zero.
	if (out.size() >= TOKEN_LENGTH) {
		out.resize(TOKEN_LENGTH - 1);
	}
	strcpy_s(Sexp_nodes[text_node].text, out.c_str());
}

// Starts at depth 1 because the list's own parenthesis is already behind Mp, and ignores
// parentheses inside quotes. From a (b) ")" ) c the depth goes 2, 1, skips the quoted one, then
// reaches 0, and Mp stops right before " c". When the text ends first, Mp stays on the terminating
// zero.
void skip_sexp(bool within_quotes)
{
	int depth = 1;
	bool in_quotes = within_quotes;
	for (; *Mp != '\0'; ++Mp) {
		if (*Mp == '"') {
			in_quotes = !in_quotes;
		} else if (!in_quotes) {
			if (*Mp == '(') {
				++depth;
			} else if (*Mp == ')' && --depth == 0) {
				++Mp;
				return;
			}
		}
	}
}

// The node's subtype follows the declared type of the variable and not the way it was written. The
// index must be a valid one; get_sexp calls this only after the lookup has found a variable.
int alloc_sexp_variable_node(int index, bool quoted)
{
	char text[TOKEN_LENGTH];
	get_sexp_text_for_variable(text, index);
	const bool is_number = (Sexp_variables[index].type & SEXP_VARIABLE_NUMBER) != 0;
	const int node =
	    alloc_sexp(text, SEXP_ATOM | SEXP_FLAG_VARIABLE, is_number ? SEXP_ATOM_NUMBER : SEXP_ATOM_STRING, -1, -1);
	// Quotes belong to string variables. A number variable in quotes, or a string variable without
	// them, is still accepted but flagged.
	if (quoted == is_number) {
		Sexp_nodes[node].flags |= SEXP_NODE_VAR_TYPE_MISMATCH;
	}
	return node;
}

bool sexp_last_formula_unclosed()
{
	return Last_formula_unclosed;
}

// Reads one whole formula at Mp and returns its first node. The result is -1 when there is no
// opening parenthesis, when the list is empty, or when its head is not a known operator. In the
// first case Mp has moved past white space only.
int get_sexp_main()
{
	Last_formula_unclosed = false;
	ignore_white_space();
	if (*Mp != '(') {
		error_display(0, "Expected to find an open parenthesis in the following sexp:\n%s", context_text(Mp).c_str());
		return -1;
	}
	Formula_start = Mp;
	Formula_unclosed = false;
	++Mp;
	const int start = get_sexp();
	// Has to be copied before the reset below, which leaves the shared state clean for the next
	// formula.
	Last_formula_unclosed = Formula_unclosed;
	Formula_start = nullptr;
	Formula_unclosed = false;
	if (start >= 0 && get_operator_index(start) < 0) {
		error_display(0, "Can't find operator %s in operator list!\n", Sexp_nodes[start].text);
		return -1;
	}
	return start;
}

// Reads the elements of one list and chains them through their rest links; Mp must be right behind
// the opening parenthesis. From ( op "Alpha 1" 5 ) comes an operator node, then a string node,
// then a number node, and the first is returned. An empty list gives -1, a malformed one the
// locked false node. Nested lists are read by a recursive call.
int get_sexp()
{
	Assertion(*(Mp - 1) == '(', "*(Mp-1) == '('");
	const char* list_start = Mp - 1;
	int start = -1, last = -1;
	bool prune_extra_args = false;
	char token[TOKEN_LENGTH];

	while (true) {
		ignore_white_space();
		if (*Mp == ')') {
			break;
		}
		// Nothing is left to skip at the end of the text, so this returns directly and each
		// enclosing list then meets the same end.
		if (*Mp == '\0') {
			error_display(0, "Unexpected end of sexp!\n%s", context_text(list_start).c_str());
			return Locked_sexp_false;
		}

		int node = -1;
		if (*Mp == '(') {
			// Tested while Mp is still on the inner parenthesis, so that skip_sexp counts it and
			// stops at the end of this list, not of the inner one.
			if (Nesting >= Max_nesting) {
				error_display(0, "Formula nested deeper than %d levels:\n%s", Max_nesting, context_text(list_start).c_str());
				return fail_list(list_start, false);
			}
			++Mp;
			struct nesting_guard {
				nesting_guard() { ++Nesting; }
				~nesting_guard() { --Nesting; }
			} guard;
			const int nested = get_sexp();
			// Mp rests on the file's next key. Going on here would take that key for an element of
			// this list, so each level returns at once without moving Mp.
			if (Formula_unclosed) {
				return Locked_sexp_false;
			}
			node = alloc_sexp("", SEXP_LIST, SEXP_ATOM_LIST, nested, -1);
		} else if (*Mp == '"') {
			// There is no escape character: the next quote ends the string, wherever it stands.
			const char* close = strchr(Mp + 1, '"');
			if (close == nullptr) {
				error_display(0, "Unexpected end of quoted string embedded in sexp!\n%s", context_text(list_start).c_str());
				// Steps over the opening quote to match the within_quotes argument. As no other
				// quote follows, the skip runs to the end of the text.
				++Mp;
				return fail_list(list_start, true);
			}
			const int len = static_cast<int>(close - (Mp + 1));
			const int var = check_string_for_sexp_variable(Mp + 1, len);
			if (var >= 0) {
				node = alloc_sexp_variable_node(var, true);
			} else {
				TQX_string text(Mp + 1, static_cast<size_t>(len));
				// An overlong quoted string is reported and cut, and the list goes on. An overlong
				// unquoted token gives up the whole list instead, since a cut name would no longer
				// mean the same thing.
				if (len > Max_token) {
					error_display(0, "Token is too long. Needs to be %d characters or shorter:\n%s", Max_token, text.c_str());
					text.resize(Max_token);
				}
				node = alloc_sexp(text.c_str(), SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
			}
			Mp = const_cast<char*>(close) + 1;
		} else if (*Mp == '&') {
			const int len = token_length();
			if (len < 0) {
				error_display(0, "Unexpected end of sexp!\n%s", context_text(list_start).c_str());
				return Locked_sexp_false;
			}
			TQX_string tok(Mp, static_cast<size_t>(len));
			if (len > Max_token) {
				error_display(0, "Token is too long. Needs to be %d characters or shorter:\n%s", Max_token, tok.c_str());
				return fail_list(list_start, false);
			}
			// Moved past the token before its checks, so that a failure below skips from behind
			// it.
			Mp += len;
			// Two forms share the first character: &&name stands for the container itself, while
			// &name& stands for data in it and must be followed by a modifier list in parentheses.
			if (tok.size() > 1 && tok[1] == '&') {
				const TQX_string name = tok.substr(2);
				if (get_sexp_container(name.c_str()) == nullptr) {
					error_display(0, "Attempt to use unknown container '%s'", tok.c_str());
					return fail_list(list_start, false);
				}
				node = alloc_sexp(name.c_str(), SEXP_ATOM, SEXP_ATOM_CONTAINER_NAME, -1, -1);
			} else {
				if (tok.size() < 2 || tok.back() != '&') {
					error_display(0, "Malformed container data token: %s", tok.c_str());
					return fail_list(list_start, false);
				}
				const TQX_string name = tok.substr(1, tok.size() - 2);
				if (get_sexp_container(name.c_str()) == nullptr) {
					error_display(0, "Attempt to use data from unknown container '%s'", name.c_str());
					return fail_list(list_start, false);
				}
				ignore_gray_space();
				// Without its modifier list the token would swallow the next character; it is a
				// malformed element like the others.
				if (*Mp != '(') {
					error_display(0, "Malformed container data token: %s", tok.c_str());
					return fail_list(list_start, false);
				}
				++Mp;
				const int modifiers = get_sexp();
				if (Formula_unclosed) {
					return Locked_sexp_false;
				}
				node = alloc_sexp(name.c_str(), SEXP_ATOM, SEXP_ATOM_CONTAINER_DATA, modifiers, -1);
			}
		} else if (at_file_key(list_start)) {
			return fail_unclosed(list_start);
		} else {
			const int len = token_length();
			if (len < 0) {
				error_display(0, "Unexpected end of sexp!\n%s", context_text(list_start).c_str());
				return Locked_sexp_false;
			}
			const int var = check_string_for_sexp_variable(Mp, len);
			if (var >= 0) {
				node = alloc_sexp_variable_node(var, false);
			} else {
				if (len > Max_token) {
					error_display(0, "Token is too long. Needs to be %d characters or shorter:\n%s", Max_token,
					              TQX_string(Mp, static_cast<size_t>(len)).c_str());
					return fail_list(list_start, false);
				}
				memcpy(token, Mp, static_cast<size_t>(len));
				token[len] = '\0';
				for (const auto& r : Renamed_operators) {
					if (!stricmp(token, r.old_name)) {
						// The old operator could list exceptions that the new one does not take.
						// They can be removed only when the list is complete, so the need is noted
						// here.
						if (!strcmp(r.old_name, "ai-chase-any-except")) {
							prune_extra_args = true;
						}
						strcpy_s(token, r.new_name);
						break;
					}
				}
				// A token that is no known operator becomes a number node, even when it is a
				// misspelt name. At the head of a formula, get_sexp_main reports it.
				const bool is_operator = get_operator_index(token) >= 0;
				node = alloc_sexp(token, SEXP_ATOM, is_operator ? SEXP_ATOM_OPERATOR : SEXP_ATOM_NUMBER, -1, -1);
			}
			Mp += len;
		}

		if (start == -1) {
			start = last = node;
			continue;
		}
		const char* repair = nullptr;
		// A list holding nothing but true or false keeps the locked node as its head. The wrapping
		// waits until a second element has to be linked behind it.
		if (start == last && is_locked_node(start)) {
			start = last = wrap_in_list(start);
			repair = "Found true or false operator at the start of a list, likely in a handwritten SEXP.";
		}
		// The next element would be linked through this node, so a locked one is wrapped here as
		// well.
		if (is_locked_node(node)) {
			node = wrap_in_list(node);
			repair = "Found true or false operator in non-operator position, likely in a handwritten SEXP.";
		}
		Sexp_nodes[last].rest = node;
		last = node;
		if (repair != nullptr) {
			Warning(LOCATION, "%s\n\nCurrently parsed SEXP, with fixed operator:\n%s\n", repair,
			        context_text(list_start).c_str());
		}
	}
	++Mp;

	// The operator is tested again because the old name may have stood elsewhere in the list than
	// at its head. Only the first argument is kept: ( ai-chase-any-except 89 "Alpha 1" ) ends up
	// as ai-chase-any with 89.
	if (start >= 0 && prune_extra_args && get_operator_const(start) == OP_AI_CHASE_ANY) {
		const int first_arg = Sexp_nodes[start].rest;
		if (first_arg >= 0 && Sexp_nodes[first_arg].rest >= 0) {
			free_sexp2(Sexp_nodes[first_arg].rest, first_arg);
		}
	}
	// Runs when the arguments are linked, since the preloads find them by position. Nested lists
	// come through here before the list that holds them; a list given up as malformed returns
	// earlier and preloads nothing.
	preload_for_operator(start);
	return start;
}
