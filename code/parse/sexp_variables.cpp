// Mission variables: the 250 slots, the variable list of mission files, reference tokens, the
// expansion of "$name" in texts and the variable operators.

#include "globalincs/string_case.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp.h"

// The type member is a set of bits: SEXP_VARIABLE_SET marks a slot in use, and the number or
// string bit says how to read text, which holds both kinds as characters.
sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];
// Filled from "block" entries in the variable list. The name lookups and the count below read only
// Sexp_variables, so they do not see these.
sexp_variable Block_variables[MAX_SEXP_VARIABLES];

namespace {

bool valid_index(int index)
{
	return index >= 0 && index < MAX_SEXP_VARIABLES;
}

// Reads a quoted field; a field too long for a 32-byte slot is cut with a warning rather than
// written past the slot.
void stuff_variable_field(char* out, const char* what)
{
	TQX_string field;
	get_string(field);
	if (field.size() >= TOKEN_LENGTH) {
		error_display(0, "Variable %s \"%s\" is longer than %d characters; it is cut.", what, field.c_str(),
		              TOKEN_LENGTH - 1);
		// Leaves one byte for the terminator: a field of 40 characters is cut to 31, and strcpy
		// then writes 32 bytes. The caller's buffer must hold TOKEN_LENGTH characters.
		field.resize(TOKEN_LENGTH - 1);
	}
	strcpy(out, field.c_str());
}

} // namespace

// Resets only the type, so old names and texts stay in the slots; readers must test the type
// before using them.
void init_sexp_vars()
{
	for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
		Sexp_variables[i].type = SEXP_VARIABLE_NOT_USED;
		Block_variables[i].type = SEXP_VARIABLE_NOT_USED;
	}
}

// Index -1 takes the first slot marked SEXP_VARIABLE_NOT_USED, and -1 is returned when there is
// none. An explicit index overwrites whatever the slot holds. Names are not checked for duplicates
// here; the list parser does that before calling.
int sexp_add_variable(const char* text, const char* name, int type, int index)
{
	if (index == -1) {
		for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
			if (Sexp_variables[i].type == SEXP_VARIABLE_NOT_USED) {
				index = i;
				break;
			}
		}
		if (index == -1) {
			return -1;
		}
	}
	Assertion((index >= 0) && (index < MAX_SEXP_VARIABLES), "(index >= 0) && (index < MAX_SEXP_VARIABLES)");
	if (!valid_index(index)) {
		return -1;
	}
	strcpy_s(Sexp_variables[index].text, text);
	strcpy_s(Sexp_variables[index].variable_name, name);
	Sexp_variables[index].type = type | SEXP_VARIABLE_SET;
	return index;
}

void add_block_variable(const char* text, const char* name, int type, int index)
{
	Assertion(index >= 0 && index < MAX_SEXP_VARIABLES, "index >= 0 && index < MAX_SEXP_VARIABLES");
	if (!valid_index(index)) {
		return;
	}
	strcpy_s(Block_variables[index].text, text);
	strcpy_s(Block_variables[index].variable_name, name);
	Block_variables[index].type = type | SEXP_VARIABLE_SET;
}

// Turns a slot into a usable variable with empty text, for the operators that write by index. All
// such slots get the same name, so a lookup of that name finds only the lowest one; they are meant
// to be reached by number.
void sexp_add_array_block_variable(int index, bool is_numeric)
{
	Assertion(index >= 0 && index < MAX_SEXP_VARIABLES, "index >= 0 && index < MAX_SEXP_VARIABLES");
	if (!valid_index(index)) {
		return;
	}
	Sexp_variables[index].text[0] = '\0';
	strcpy_s(Sexp_variables[index].variable_name, "variable array block");
	Sexp_variables[index].type = SEXP_VARIABLE_SET | (is_numeric ? SEXP_VARIABLE_NUMBER : SEXP_VARIABLE_STRING);
}

int sexp_variable_count()
{
	int count = 0;
	for (const auto& var : Sexp_variables) {
		if (var.type & SEXP_VARIABLE_SET) {
			++count;
		}
	}
	return count;
}

// Changes only the type, which is enough for the lookups to pass over the slot and for
// sexp_add_variable to reuse it.
void sexp_variable_delete(int index)
{
	Assertion(valid_index(index) && (Sexp_variables[index].type & SEXP_VARIABLE_SET),
	          "Sexp_variables[index].type & SEXP_VARIABLE_SET");
	if (valid_index(index)) {
		Sexp_variables[index].type = SEXP_VARIABLE_NOT_USED;
	}
}

// Reads entries of index, name, value and type, followed by optional flags, up to the closing
// parenthesis. Syntax errors and unknown types throw; a bad index, a repeated name or too many
// variables only skip the entry. The result counts the variables stored in Sexp_variables, without
// block entries.
int stuff_sexp_variable_list()
{
	required_string("$Variables:");
	ignore_white_space();
	if (*Mp != '(') {
		error_display(1, "Reading sexp variable list.  Found [%c].  Expecting '('.\n", *Mp);
		throw parse::ParseException("Syntax error");
	}
	++Mp;

	int count = 0;
	ignore_white_space();
	while (*Mp != ')') {
		// Tested on every round, because a list without its closing parenthesis would otherwise
		// keep the loop reading at the end of the text.
		if (*Mp == '\0') {
			error_display(1, "Reading sexp variable list.  Found end of file.  Expecting ')'.\n");
			throw parse::ParseException("Syntax error");
		}
		int index = -1;
		char name[TOKEN_LENGTH];
		char value[TOKEN_LENGTH];
		char type_word[TOKEN_LENGTH];
		stuff_int(&index);
		ignore_gray_space();
		stuff_variable_field(name, "name");
		ignore_gray_space();
		stuff_variable_field(value, "value");
		ignore_gray_space();
		stuff_variable_field(type_word, "type");

		int type;
		if (!stricmp(type_word, "number")) {
			type = SEXP_VARIABLE_NUMBER;
		} else if (!stricmp(type_word, "string")) {
			type = SEXP_VARIABLE_STRING;
		} else if (!stricmp(type_word, "block")) {
			type = SEXP_VARIABLE_BLOCK;
		} else {
			error_display(1, "SEXP variable '%s' is an unknown type!", name);
			throw parse::ParseException("Unknown variable type");
		}

		ignore_white_space();
		// The flags are tried once each and in this order. If "eternal" came before
		// "network-variable", the latter would be read as a persistence word and reported as
		// unknown.
		if (optional_string("\"network-variable\"")) {
			type |= SEXP_VARIABLE_NETWORK;
			ignore_white_space();
		}
		if (optional_string("\"eternal\"")) {
			type |= SEXP_VARIABLE_SAVE_TO_PLAYER_FILE;
			ignore_white_space();
		}
		if (*Mp == '"') {
			char persistence[TOKEN_LENGTH];
			stuff_variable_field(persistence, "persistence");
			// Each persistence setting has two accepted spellings that lead to the same bit. An
			// unknown word leaves both bits clear, and the variable is still stored.
			if (!stricmp(persistence, "player-persistent") || !stricmp(persistence, "save-on-mission-close")) {
				type |= SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE;
			} else if (!stricmp(persistence, "campaign-persistent") ||
			           !stricmp(persistence, "save-on-mission-progress")) {
				type |= SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS;
			} else {
				Warning(LOCATION, "Error parsing sexp variables - unknown persistence type encountered.  You can continue from here without trouble.");
			}
		}

		// The index comes from the file: one outside the table would write past it.
		if (!valid_index(index)) {
			error_display(0, "Variable '%s' has the index %d, outside 0 to %d; it is skipped.", name, index,
			              MAX_SEXP_VARIABLES - 1);
		} else if (type & SEXP_VARIABLE_BLOCK) {
			// Handled before the name and count tests, so a block entry may share its name with an
			// ordinary variable and does not use up the limit.
			add_block_variable(value, name, type, index);
		} else if (get_index_sexp_variable_name(name) >= 0) {
			Warning(LOCATION, "Variable '%s' already exists!  Skipping duplicate.", name);
		} else if (count >= MAX_SEXP_VARIABLES) {
			error_display(0, "More than %d variables; '%s' is skipped.", MAX_SEXP_VARIABLES, name);
		} else {
			// The slot is the one named in the file rather than the first free one, because nodes
			// refer to variables by slot number.
			sexp_add_variable(value, name, type, index);
			++count;
		}
		ignore_white_space();
	}
	++Mp;
	return count;
}

// The whole name must match, including case. If several slots share a name, the lowest wins;
// unused slots are ignored even when their old name matches.
int get_index_sexp_variable_name(const char* text)
{
	for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
		if ((Sexp_variables[i].type & SEXP_VARIABLE_SET) && !strcmp(Sexp_variables[i].variable_name, text)) {
			return i;
		}
	}
	return -1;
}

int get_index_sexp_variable_name(const TQX_string& text)
{
	return get_index_sexp_variable_name(text.c_str());
}

// Matches a name at the start of text, whatever follows it. The search runs from the highest slot
// down, and slot order, not length, decides between names that both fit: with "ship" in slot 3 and
// "shipname" in slot 7, the text "shipname is" gives 7.
int get_index_sexp_variable_name_special(const char* text)
{
	for (int i = MAX_SEXP_VARIABLES - 1; i >= 0; --i) {
		if (Sexp_variables[i].type & SEXP_VARIABLE_SET) {
			const size_t len = strlen(Sexp_variables[i].variable_name);
			if (!strncmp(text, Sexp_variables[i].variable_name, len)) {
				return i;
			}
		}
	}
	return -1;
}

// The same search at an offset, so "$name" can be resolved inside a longer text by passing the
// position after the '$'. Text that ends before the name does cannot match.
int get_index_sexp_variable_name_special(const TQX_string& text, size_t pos)
{
	for (int i = MAX_SEXP_VARIABLES - 1; i >= 0; --i) {
		if (Sexp_variables[i].type & SEXP_VARIABLE_SET) {
			if (text.compare(pos, strlen(Sexp_variables[i].variable_name), Sexp_variables[i].variable_name) == 0) {
				return i;
			}
		}
	}
	return -1;
}

// Cuts the name out of a reference token: "@count[5]" gives "count", and "@count" gives the same.
// An opening bracket without a closing one is reported and refused. The output buffer must hold
// TOKEN_LENGTH characters and is written only on success.
bool get_unformatted_sexp_variable_name(char* unformatted, const char* text)
{
	if (text[0] != '@') {
		return false;
	}
	const char* start = text + 1;
	const char* bracket = strchr(start, '[');
	size_t len;
	if (bracket != nullptr) {
		if (strchr(bracket, ']') == nullptr) {
			error_display(0, "Malformed variable token: %s", text);
			return false;
		}
		len = static_cast<size_t>(bracket - start);
	} else {
		len = strlen(start);
	}
	if (len >= TOKEN_LENGTH - 1) {
		return false;
	}
	memcpy(unformatted, start, len);
	unformatted[len] = '\0';
	return true;
}

// The text need not end at length, so that part is copied and terminated before it is parsed. At
// most 65 characters are accepted, which leaves room for the terminator in the 66-byte token.
int check_string_for_sexp_variable(const char* text, int length)
{
	constexpr int Max_reference_length = 66;
	if (length <= 0 || text[0] != '@' || length >= Max_reference_length) {
		return -1;
	}
	char token[Max_reference_length];
	memcpy(token, text, static_cast<size_t>(length));
	token[length] = '\0';
	char name[TOKEN_LENGTH];
	if (!get_unformatted_sexp_variable_name(name, token)) {
		return -1;
	}
	return get_index_sexp_variable_name(name);
}

// Accepts both the token form and a bare variable name; text beginning with '@' is never tried as
// a bare name.
int check_sexp_node_text_for_sexp_variable(const char* text)
{
	if (text[0] == '@') {
		char name[TOKEN_LENGTH];
		if (!get_unformatted_sexp_variable_name(name, text)) {
			return -1;
		}
		return get_index_sexp_variable_name(name);
	}
	return get_index_sexp_variable_name(text);
}

// Writes the slot number as decimal digits, the form that sexp_get_variable_index reads back with
// atoi. The caller's buffer must be large enough for them.
void get_sexp_text_for_variable(char* text, int index)
{
	Assertion((index >= 0) && (index < MAX_SEXP_VARIABLES), "sexp_var_index out of range!");
	sprintf(text, "%d", index);
}

int sexp_get_variable_index(int node)
{
	if (node < 0 || node >= static_cast<int>(Sexp_nodes.size())) {
		return -1;
	}
	sexp_node& n = Sexp_nodes[node];
	// A cached slot is returned without looking at the node's text or the slot's type again, so
	// code that makes a node refer to another variable must also reset the cache.
	if (n.cached_variable_index >= 0) {
		return n.cached_variable_index;
	}
	if (!(n.type & SEXP_FLAG_VARIABLE)) {
		return -1;
	}
	const int index = atoi(n.text);
	Assertion((index >= 0) && (index < MAX_SEXP_VARIABLES), "(sexp_variables_index >= 0) && (sexp_variables_index < MAX_SEXP_VARIABLES)");
	// Failures are not cached, so a node whose slot is still unset is examined again on the next
	// call.
	if (!valid_index(index) || !(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
		return -1;
	}
	n.cached_variable_index = index;
	return index;
}

// Works on a string copy and writes back only if something was replaced. The limit max_len does
// not count the terminator, so the buffer needs max_len + 1 bytes.
bool sexp_replace_variable_names_with_values(char* text, int max_len)
{
	Assertion(text != nullptr, "text != nullptr");
	Assertion(max_len >= 0, "max_len >= 0");
	if (text == nullptr || max_len < 0) {
		return false;
	}
	// Each expansion continues after the inserted value: a value naming its own variable (or a
	// cycle of them) would otherwise be rescanned for ever.
	bool replaced = false;
	TQX_string s = text;
	size_t pos = 0;
	while ((pos = s.find('$', pos)) != TQX_string::npos) {
		const int var = get_index_sexp_variable_name_special(s, pos + 1);
		if (var < 0) {
			// A '$' that no variable name follows stays in the text, and the search moves past it;
			// without this step the same '$' would be found again.
			++pos;
			continue;
		}
		// The extra 1 is the '$', which is replaced together with the name.
		const size_t name_len = strlen(Sexp_variables[var].variable_name) + 1;
		const TQX_string value = Sexp_variables[var].text;
		// The length is worked out before the change: "Hi $name!" has 9 characters, and with the
		// value "Bo" it becomes 9 - 5 + 2 = 6. If the result is too long the loop ends, but
		// replacements made before it are kept and written back.
		if (s.size() - name_len + value.size() > static_cast<size_t>(max_len)) {
			Warning(LOCATION, "Expanding $%s would make the text longer than %d characters; it is left as it is.",
			        Sexp_variables[var].variable_name, max_len);
			break;
		}
		s.replace(pos, name_len, value);
		pos += value.size();
		replaced = true;
	}
	if (replaced) {
		strcpy(text, s.c_str());
	}
	return replaced;
}

// The same expansion without a length limit, done directly in the string because it can grow.
bool sexp_replace_variable_names_with_values(TQX_string& text)
{
	bool replaced = false;
	size_t pos = 0;
	while ((pos = text.find('$', pos)) != TQX_string::npos) {
		const int var = get_index_sexp_variable_name_special(text, pos + 1);
		if (var < 0) {
			++pos;
			continue;
		}
		const size_t name_len = strlen(Sexp_variables[var].variable_name) + 1;
		const TQX_string value = Sexp_variables[var].text;
		text.replace(pos, name_len, value);
		pos += value.size();
		replaced = true;
	}
	return replaced;
}

// ---- Operators ----------------------------------------------------------------------------------

int sexp_modify_variable(int n)
{
	// A multiplayer client reports success without changing anything; the set and copy operators
	// below stop for clients in the same way.
	if (MULTIPLAYER_CLIENT) {
		return SEXP_TRUE;
	}
	const int var = sexp_get_variable_index(n);
	if (var < 0) {
		Warning(LOCATION, "modify-variable: Variable %s does not exist!", n >= 0 ? Sexp_nodes[n].text : "");
		return SEXP_TRUE;
	}
	const int value_node = CDR_or_none(n);
	char new_text[TOKEN_LENGTH * 2];
	// The variable's own type decides how the argument is read: numbers are evaluated and stored
	// as decimal text, strings are taken as text.
	if (Sexp_variables[var].type & SEXP_VARIABLE_NUMBER) {
		sprintf(new_text, "%d", eval_sexp(value_node));
	} else if (Sexp_variables[var].type & SEXP_VARIABLE_STRING) {
		strcpy_s(new_text, CTEXT(value_node));
	} else {
		Warning(LOCATION, "modify-variable: Variable %s has an unknown type!", Sexp_variables[var].variable_name);
		return SEXP_TRUE;
	}
	sexp_modify_variable(new_text, var, true);
	return SEXP_TRUE;
}

namespace {

// Evaluates a variable index argument; false when it is not a number or out of range.
bool eval_variable_index(int node, const char* op_name, int& index)
{
	bool is_nan, is_nan_forever;
	index = eval_num(node, is_nan, is_nan_forever);
	// A NaN is turned down silently, while an index outside the table is reported under the
	// operator's name. In both cases index has already been written, so callers must go by the
	// result.
	if (is_nan || is_nan_forever) {
		return false;
	}
	if (!valid_index(index)) {
		Warning(LOCATION, "%s: sexp variable index %d out of range!  min is 0; max is %d", op_name, index,
		        MAX_SEXP_VARIABLES - 1);
		return false;
	}
	return true;
}

// Only writes to the log; the caller carries on with the slot as it stands.
void log_source_slot(int index)
{
	if (Sexp_variables[index].type & SEXP_VARIABLE_NOT_USED) {
		mprintf(("warning: retrieving a value from a sexp variable which is not in use!\n"));
	} else if (!(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
		mprintf(("warning: retrieving a value from a sexp variable which is not set!\n"));
	}
}

// Looks at the source's bits only, so a source that is neither number nor string is accepted for
// any destination. Other bits, such as persistence, are not compared.
bool same_kind(int source, int destination)
{
	const int src = Sexp_variables[source].type, dst = Sexp_variables[destination].type;
	if ((src & SEXP_VARIABLE_NUMBER) && !(dst & SEXP_VARIABLE_NUMBER)) {
		return false;
	}
	if ((src & SEXP_VARIABLE_STRING) && !(dst & SEXP_VARIABLE_STRING)) {
		return false;
	}
	return true;
}

// Predicts the kind of a value without evaluating it: a nested operator is judged by its return
// type, a plain atom by its subtype. A missing node counts as not numeric, which makes a new slot
// a string.
bool node_is_numeric(int node)
{
	if (node < 0) {
		return false;
	}
	const sexp_node& n = Sexp_nodes[node];
	if (n.first >= 0 && n.subtype == SEXP_ATOM_LIST) {
		// The row number from get_operator_index can be passed on directly, as
		// query_operator_return_type treats values below FIRST_OP as indices.
		const int r = query_operator_return_type(get_operator_index(n.first) < 0 ? 0 : get_operator_index(n.first));
		return r == OPR_NUMBER || r == OPR_POSITIVE;
	}
	return n.subtype == SEXP_ATOM_NUMBER;
}

} // namespace

int sexp_get_variable_by_index(int n)
{
	bool is_nan, is_nan_forever;
	const int index = eval_num(n, is_nan, is_nan_forever);
	if (is_nan) {
		return SEXP_NAN;
	}
	if (is_nan_forever) {
		return SEXP_NAN_FOREVER;
	}
	if (!valid_index(index)) {
		Warning(LOCATION, "get-variable-by-index: sexp variable index %d out of range!  min is 0; max is %d", index,
		        MAX_SEXP_VARIABLES - 1);
		return 0;
	}
	log_source_slot(index);
	// The result of an operator is an integer, so a string variable cannot be returned even if its
	// text consists of digits.
	if (Sexp_variables[index].type & SEXP_VARIABLE_STRING) {
		mprintf(("warning: variable %d is a string but it is not possible to return a string value through a sexp!\n",
		         index));
		return SEXP_NAN_FOREVER;
	}
	return atoi(Sexp_variables[index].text);
}

void sexp_set_variable_by_index(int n)
{
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	int index;
	if (!eval_variable_index(n, "set-variable-by-index", index)) {
		return;
	}
	const int value_node = CDR_or_none(n);
	// An unset slot is created on the spot with the kind of the new value. This must come before
	// the type tests below, which need a number or string bit; a slot already in use keeps its
	// kind.
	if (!(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
		sexp_add_array_block_variable(index, node_is_numeric(value_node));
	}
	char new_text[TOKEN_LENGTH * 2];
	if (Sexp_variables[index].type & SEXP_VARIABLE_NUMBER) {
		bool is_nan, is_nan_forever;
		const int value = eval_num(value_node, is_nan, is_nan_forever);
		// An unusable value is stored as the text "NaN" instead of leaving the old value in place.
		if (is_nan || is_nan_forever) {
			strcpy_s(new_text, "NaN");
		} else {
			sprintf(new_text, "%d", value);
		}
	} else if (Sexp_variables[index].type & SEXP_VARIABLE_STRING) {
		strcpy_s(new_text, CTEXT(value_node));
	} else {
		Error(LOCATION, "Invalid variable type.\n");
		return;
	}
	sexp_modify_variable(new_text, index, true);
}

void sexp_copy_variable_from_index(int n)
{
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	int source;
	if (!eval_variable_index(n, "copy-variable-from-index", source)) {
		return;
	}
	log_source_slot(source);
	const int dest_node = CDR_or_none(n);
	// The destination is a variable reference, not an index, and must already exist; unlike the
	// copy between indexes, nothing is created here.
	const int dest = sexp_get_variable_index(dest_node);
	if (dest < 0) {
		Warning(LOCATION, "copy-variable-from-index: Variable %s does not exist!", dest_node >= 0 ? Sexp_nodes[dest_node].text : "");
		return;
	}
	if (!same_kind(source, dest)) {
		Warning(LOCATION, "copy-variable-from-index: cannot copy variables of different types!  source = '%s', destination = '%s'",
		        Sexp_variables[source].variable_name, Sexp_variables[dest].variable_name);
		return;
	}
	// The text is copied out first because source and destination may be the same slot, and
	// sexp_modify_variable would then be given the buffer it is changing.
	char text[TOKEN_LENGTH];
	strcpy_s(text, Sexp_variables[source].text);
	sexp_modify_variable(text, dest, true);
}

void sexp_copy_variable_between_indexes(int n)
{
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	int source, dest;
	if (!eval_variable_index(n, "copy-variable-between-indexes", source) ||
	    !eval_variable_index(CDR_or_none(n), "copy-variable-between-indexes", dest)) {
		return;
	}
	log_source_slot(source);
	// An unset destination takes the kind of the source, so the comparison that follows can fail
	// only for a destination that was already in use.
	if (!(Sexp_variables[dest].type & SEXP_VARIABLE_SET)) {
		sexp_add_array_block_variable(dest, (Sexp_variables[source].type & SEXP_VARIABLE_NUMBER) != 0);
	}
	if (!same_kind(source, dest)) {
		Warning(LOCATION, "copy-variable-between-indexes: cannot copy variables of different types!  source = '%s', destination = '%s'",
		        Sexp_variables[source].variable_name, Sexp_variables[dest].variable_name);
		return;
	}
	char text[TOKEN_LENGTH];
	strcpy_s(text, Sexp_variables[source].text);
	sexp_modify_variable(text, dest, true);
}
