// Text operators: numbers to text and back, joining and cutting text into string variables, and
// "debug", which shows a text as a warning. Lengths count code points in Unicode text mode.

#include <cstdlib>

#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "utils/unicode.h"

namespace {

// Turns numbers into text and back, measures, joins and cuts text, and stores the results in
// string variables. The writing operators return at once on a network client; elsewhere they
// resolve the variable through destination, build the text and hand it to sexp_modify_variable.
// Positions and lengths in a formula count characters, whereas Max_text counts bytes, so
// byte_offset translates between the two. Max_text leaves one byte of TOKEN_LENGTH for the
// terminating null.
constexpr size_t Max_text = TOKEN_LENGTH - 1;

size_t text_length(const TQX_string& s)
{
	return unicode::num_codepoints(s.begin(), s.end());
}

// Byte offset of the character at position pos (the end when pos reaches past it).
size_t byte_offset(const TQX_string& s, size_t pos)
{
	auto it = s.begin();
	unicode::advance(it, pos, s.end());
	return static_cast<size_t>(it - s.begin());
}

// The string variable an operator writes to, or -1 after the operator's warning.
int destination(int node, const char* op_name, bool must_be_wording = false)
{
	// A negative node is accepted, so a missing argument ends in the same warning as an unknown
	// variable.
	const int index = node >= 0 ? sexp_get_variable_index(node) : -1;
	if (index < 0) {
		Warning(LOCATION, "%s: Variable %s does not exist!", op_name, node >= 0 ? Sexp_nodes[node].text : "");
		return -1;
	}
	// must_be_wording changes just the text of the warning; a variable that is not a string is
	// refused either way.
	if (!(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
		if (must_be_wording) {
			Warning(LOCATION, "%s: Variable %s must be a string variable!", op_name, Sexp_variables[index].variable_name);
		} else {
			Warning(LOCATION, "%s: Cannot assign a string to a non-string variable %s!", op_name,
			        Sexp_variables[index].variable_name);
		}
		return -1;
	}
	return index;
}

// Writes are the server's; a client learns them from its replay.
bool is_client()
{
	return MULTIPLAYER_CLIENT;
}

// Cuts text at the variable's room; an incomplete character left at the end goes too.
void cut_to_room(TQX_string& text)
{
	if (text.size() <= Max_text) {
		return;
	}
	// The limit is in bytes, so this cut can fall inside a multi-byte character. The steps below
	// repair that in Unicode mode.
	text.resize(Max_text);
	if (Unicode_text_mode) {
		size_t end = text.size();
		size_t lead = end;
		// UTF-8 continuation bytes carry 10 as their top two bits, which the mask isolates.
		// Walking back over them stops right after the lead byte of the last character.
		while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
			--lead;
		}
		if (lead > 0) {
			const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
			// The lead byte tells how long its character should be. If the text ends in 0xE2 0x82,
			// the lead needs 3 bytes but 2 are there, so both are removed; a plain ASCII ending
			// needs 1 and stays.
			const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
			if (end - (lead - 1) < need) {
				text.resize(lead - 1);
			}
		}
	}
}

// Collects the digits of a text and converts them, stepping over other characters: "1,234" gives
// 1234 and "x-5" gives -5. A sign counts only before the first collected character, and a point
// ends the scan, so "12.9" gives 12. Text without digits gives 0.
int op_string_to_int(int node, int, int)
{
	const char* text = CTEXT(node);
	char collected[TOKEN_LENGTH] = {};
	size_t n = 0;
	for (const char* p = text; *p != '\0' && n < Max_text; ++p) {
		if ((*p == '+' || *p == '-') && n == 0) {
			collected[n++] = *p;
		} else if (*p >= '0' && *p <= '9') {
			collected[n++] = *p;
		} else if (*p == '.') {
			break;
		}
	}
	// strtoll saturates on overflow, and its type is wider than int, so a long run of digits such
	// as 99999999999 ends at INT_MAX instead of wrapping.
	const long long v = strtoll(collected, nullptr, 10);
	return static_cast<int>(std::clamp<long long>(v, INT_MIN + 100, INT_MAX));
}

int op_string_get_length(int node, int, int)
{
	return static_cast<int>(text_length(CTEXT(node)));
}

// An unavailable number does not cancel the write: the variable then receives the text "NaN".
int op_int_to_string(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int value = eval_num(node, nan, forever);
	const int index = destination(CDR_or_none(node), "int-to-string");
	if (index < 0) {
		return SEXP_TRUE;
	}
	const TQX_string text = nan || forever ? TQX_string("NaN") : std::to_string(value);
	sexp_modify_variable(text.c_str(), index, true);
	return SEXP_TRUE;
}

// Common last step of both joining operators. The warning comes before the cut so that it shows
// the full text and its size.
void write_joined(TQX_string joined, int index, const char* op_name)
{
	if (joined.size() > Max_text) {
		Warning(LOCATION, "%s: Concatenated string '%s' has %zu characters, but the maximum is %d.  The string will be truncated.",
		        op_name, joined.c_str(), joined.size(), static_cast<int>(Max_text));
		joined.resize(Max_text);
	}
	sexp_modify_variable(joined.c_str(), index, true);
}

int op_string_concatenate(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	TQX_string joined = CTEXT(node);
	node = CDR_or_none(node);
	joined += CTEXT(node);
	const int index = destination(CDR_or_none(node), "string-concatenate");
	if (index >= 0) {
		write_joined(joined, index, "string-concatenate");
	}
	return SEXP_TRUE;
}

// The variable comes first here, unlike in the two-text form, because the number of texts after it
// is open. They are joined in argument order.
int op_string_concatenate_block(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	const int index = destination(node, "string-concatenate-block");
	if (index < 0) {
		return SEXP_TRUE;
	}
	TQX_string joined;
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		joined += CTEXT(n);
	}
	write_joined(joined, index, "string-concatenate-block");
	return SEXP_TRUE;
}

// Cuts a piece by character position: from "Hello", start 1 and length 3 give "ell". eval_nums
// moves node past both numbers, so that it then points at the variable.
int op_string_get_substring(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	const TQX_string parent = CTEXT(node);
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int start = 0, length = 0;
	eval_nums(node, nan, forever, start, length);
	// The variable is resolved before the numbers are judged, because an unavailable number still
	// leads to a write below.
	const int index = destination(node, "string-get-substring");
	if (index < 0) {
		return SEXP_TRUE;
	}
	if (nan || forever) {
		sexp_modify_variable("", index, true);
		return SEXP_TRUE;
	}
	const int total = static_cast<int>(text_length(parent));
	// A start equal to the length is refused too, so an empty parent fails even for start 0. The
	// variable then keeps its old value.
	if (start >= total) {
		Warning(LOCATION, "( string-get-substring %s %d %d ) failed: starting position is larger than the string length!",
		        parent.c_str(), start, length);
		return SEXP_TRUE;
	}
	// Negative positions stay inside the parent.
	start = std::max(start, 0);
	// A request that is too long is shortened to what is left: start 1 and length 10 in "Hello"
	// become length 4 and give "ello". A negative length becomes 0.
	length = std::clamp(length, 0, total - start);
	// substr counts bytes, so both ends are translated first; using character positions directly
	// would cut in the wrong place after a multi-byte character.
	const size_t from = byte_offset(parent, static_cast<size_t>(start));
	const size_t to = byte_offset(parent, static_cast<size_t>(start + length));
	TQX_string cut = parent.substr(from, to - from);
	cut_to_room(cut);
	sexp_modify_variable(cut.c_str(), index, true);
	return SEXP_TRUE;
}

// Replaces a stretch of characters with another text: "Hello" with start 1, length 3 and "ipp"
// becomes "Hippo". A length of 0 inserts without removing. Unlike in string-get-substring, an
// unavailable number leaves the variable untouched.
int op_string_set_substring(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	const TQX_string parent = CTEXT(node);
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int start = 0, length = 0;
	eval_nums(node, nan, forever, start, length);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const TQX_string replacement = node >= 0 ? CTEXT(node) : "";
	const int index = destination(CDR_or_none(node), "string-set-substring");
	if (index < 0) {
		return SEXP_TRUE;
	}
	const int total = static_cast<int>(text_length(parent));
	if (start >= total) {
		Warning(LOCATION,
		        "( string-set-substring %s %d %d %s ) failed: starting position is larger than the string length!",
		        parent.c_str(), start, length, replacement.c_str());
		return SEXP_TRUE;
	}
	start = std::max(start, 0);
	length = std::max(length, 0);
	const size_t from = byte_offset(parent, static_cast<size_t>(start));
	const size_t to = start + length >= total ? parent.size() : byte_offset(parent, static_cast<size_t>(start + length));
	TQX_string result = parent.substr(0, from) + replacement + parent.substr(to);
	// The replacement can be longer than the stretch it removes, so the result may outgrow the
	// variable even when the parent fitted.
	if (result.size() > Max_text) {
		Warning(LOCATION, "string-set-substring: Concatenated string is too long and will be truncated.");
		cut_to_room(result);
	}
	sexp_modify_variable(result.c_str(), index, true);
	return SEXP_TRUE;
}

// Copies the text held in the node itself, without going through CTEXT as the other operators here
// do.
int op_modify_variable_xstr(int node, int, int)
{
	if (is_client()) {
		return SEXP_TRUE;
	}
	const int index = destination(node, "modify-variable-xstr", true);
	const int text_node = CDR_or_none(node);
	if (index < 0 || text_node < 0) {
		return SEXP_TRUE;
	}
	sexp_modify_variable(Sexp_nodes[text_node].text, index, true);
	return SEXP_TRUE;
}

// If the text equals a message name, ignoring case, the body of the first such message is shown
// instead. Variables and container references are filled in afterwards, so they work in both
// sources.
int op_debug(int node, int, int)
{
	const int text_node = CDR_or_none(node);
	Assertion(text_node >= 0, "No message defined in debug SEXP");
	if (text_node < 0) {
		return SEXP_TRUE;
	}
	TQX_string text = CTEXT(text_node);
	for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
		if (!stricmp(Messages[static_cast<size_t>(i)].name, text.c_str())) {
			text = Messages[static_cast<size_t>(i)].message;
			break;
		}
	}
	sexp_replace_variable_names_with_values(text);
	sexp_container_replace_refs_with_values(text);
	// The text is passed through "%s" so that a percent sign in it is not taken for a format.
	Warning(LOCATION, "%s", text.c_str());
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_STRING_TO_INT, op_string_to_int},
	{OP_STRING_GET_LENGTH, op_string_get_length},
	{OP_INT_TO_STRING, op_int_to_string},
	{OP_STRING_CONCATENATE, op_string_concatenate},
	{OP_STRING_CONCATENATE_BLOCK, op_string_concatenate_block},
	{OP_STRING_GET_SUBSTRING, op_string_get_substring},
	{OP_STRING_SET_SUBSTRING, op_string_set_substring},
	{OP_MODIFY_VARIABLE_XSTR, op_modify_variable_xstr},
	{OP_DEBUG, op_debug},
};

// Registers the rows during static initialisation.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
