// XSTR lookups of the engine's own texts, delayed lookups, and the XSTR("text", id) construct of data.

#include "localization/localize.h"
#include "parse/parselo.h"

// Resolves text by numeric id in two separate ways: XSTR looks engine strings up in
// Xstr_table_map, while the lcl_ext_localize family parses an XSTR construct out of data and looks
// its id up in the Lcl_ext_str maps. In both, the text written beside the id is the fallback when
// the table has no entry. Both string forms of the second way go through localize_sub, which hands
// back pointers rather than copies, and finish with the dollar-token substitution. XSTR requests
// made before the tables are loaded can be queued and are filled in by a later call without an
// order.
bool* Lcl_unexpected_tstring_check = nullptr;

namespace {
// Indexes already logged as missing. XSTR can run for the same index many times, and the set
// limits the log to one line per index.
TQX_unordered_set<int>& warned_xstr_indexes()
{
	static TQX_unordered_set<int> warned;
	return warned;
}

bool is_ws(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the construct's pieces lie in the input; all offsets into it.
struct construct_parse {
	bool attempted = false;
	bool well_formed = false;
	size_t text_start = 0;
	size_t text_len = 0;
	size_t digits_start = 0;
	size_t digits_len = 0;
	bool negative = false;
};

// Walks the input once and stops at the first piece that does not fit, leaving well_formed false.
// For XSTR("Hi", 12) it gives text_start 6, text_len 2, digits_start 11 and digits_len 2.
construct_parse scan_construct(const char* in)
{
	construct_parse r;
	if (strnicmp(in, "XSTR", 4) != 0) {
		return r;
	}
	const char* p = in + 4;
	while (is_ws(*p)) {
		++p;
	}
	if (*p != '(') {
		return r;
	}
	// Set only once the parenthesis is seen, so plain text that merely begins with XSTR is not
	// reported as malformed.
	r.attempted = true;
	++p;
	while (is_ws(*p)) {
		++p;
	}
	if (*p != '"') {
		return r;
	}
	++p;
	// The text ends at the very next quote and no escape is recognised; a quote inside it has to
	// be written as $quote.
	const char* close = strchr(p, '"');
	if (close == nullptr) {
		return r;
	}
	r.text_start = static_cast<size_t>(p - in);
	r.text_len = static_cast<size_t>(close - p);
	p = close + 1;
	while (is_ws(*p)) {
		++p;
	}
	if (*p != ',') {
		return r;
	}
	++p;
	while (is_ws(*p)) {
		++p;
	}
	if (*p == '-') {
		r.negative = true;
		++p;
	}
	const char* digits = p;
	while (*p >= '0' && *p <= '9') {
		++p;
	}
	if (p == digits) {
		return r;
	}
	r.digits_start = static_cast<size_t>(digits - in);
	r.digits_len = static_cast<size_t>(p - digits);
	while (is_ws(*p)) {
		++p;
	}
	if (*p != ')') {
		return r;
	}
	// Whatever follows the closing parenthesis is not looked at.
	r.well_formed = true;
	return r;
}

const char* table_lookup(int id, bool use_default_translation)
{
	// For language 0 the main map already holds the default texts, so the separate default map is
	// needed only for other languages.
	const bool explicit_default = use_default_translation && lcl_get_current_lang_index() != 0;
	const auto& map = explicit_default ? Lcl_ext_str_explicit_default : Lcl_ext_str;
	const auto it = map.find(id);
	if (it == map.end()) {
		mprintf(("Could not find entry %d in the external string table!\n", id));
		// Null tells localize_sub to keep the text given in the construct.
		return nullptr;
	}
	return it->second;
}

// The shared steps of both forms: returns whether the construct was valid and where the result
// text lies (a pointer into the input or into a table).
bool localize_sub(const char* in, int* id, bool use_default_translation, bool buffer_form, const char*& result,
                  size_t& result_len, const char*& inner, size_t& inner_len)
{
	result = in;
	result_len = strlen(in);
	inner = in;
	inner_len = 0;
	// The id tells the outcome: -2 for no usable construct, -1 for a construct whose text or
	// number is too long, otherwise the number as written.
	int found_id = -2;
	bool valid = false;

	const construct_parse c = scan_construct(in);
	if (c.well_formed) {
		found_id = -1;
		// The buffer form copies the inner text into a caller's array of LCL_TEXT_BUFFER_SIZE
		// bytes, so at most 4095 characters plus the terminator fit. The string form has no such
		// limit.
		if (buffer_form && c.text_len >= LCL_TEXT_BUFFER_SIZE) {
			error_display(0, "String cannot fit within XSTR buffer!\n\n%s\n", in + c.text_start);
		} else if (c.digits_len > 7) {
			// Seven digits give at most 9999999, which keeps the accumulation below from
			// overflowing an int.
			inner = in + c.text_start;
			inner_len = c.text_len;
			error_display(0, "Number cannot fit within XSTR buffer!\n\n%s\n", in + c.digits_start);
		} else {
			inner = in + c.text_start;
			inner_len = c.text_len;
			int value = 0;
			for (size_t i = 0; i < c.digits_len; ++i) {
				value = value * 10 + (in[c.digits_start + i] - '0');
			}
			found_id = c.negative ? -value : value;
			valid = true;
			result = inner;
			result_len = inner_len;

			const bool special_lang =
			    Lcl_current_lang == LCL_UNTRANSLATED || Lcl_current_lang == LCL_RETAIL_HYBRID;
			// A negative id is valid but never looked up, so its own text is used. The two special
			// language modes also keep that text unless the default translation is asked for.
			if (Xstr_tables_parsed && found_id >= 0 && (use_default_translation || !special_lang)) {
				if (const char* text = table_lookup(found_id, use_default_translation)) {
					result = text;
					result_len = strlen(text);
				}
			}
		}
	}

	if (id != nullptr) {
		*id = found_id;
	}
	if (found_id == -2 && c.attempted) {
		error_display(2, "Malformed XSTR detected:\n\n%s\n", in);
	}
	return valid;
}
} // namespace

const char* XSTR(const char* str, int index, bool force_lookup)
{
	if (!Xstr_inited) {
		Int3();
		return str;
	}
	nprintf(("XSTR", "Localizing String: %i, \"%s\"\n", index, str));
	// Untranslated mode returns the caller's own text; force_lookup goes past this to the table.
	if (Lcl_current_lang == LCL_UNTRANSLATED && !force_lookup) {
		return str;
	}
	if (index < 0) {
		return str;
	}
	const auto it = Xstr_table_map.find(index);
	if (it != Xstr_table_map.end()) {
		// The returned pointer belongs to the table and dies with lcl_xstr_close.
		return it->second.str;
	}
	if (warned_xstr_indexes().insert(index).second) {
		mprintf(("No XSTR entry in strings.tbl for index %d\n", index));
	}
	return str;
}

int lcl_get_xstr_offset(int index, int res)
{
	const auto it = Xstr_table_map.find(index);
	if (it == Xstr_table_map.end()) {
		return 0;
	}
	return res == 0 ? it->second.offset_x : it->second.offset_x_hi;
}

void lcl_delayed_xstr_internal(std::optional<xstr_delayed_order> order)
{
	// Created on first use and never deleted, so orders can arrive during static initialisation,
	// before this file's own globals are set up.
	static TQX_vector<xstr_delayed_order>* pending = new TQX_vector<xstr_delayed_order>();
	if (order) {
		if (Xstr_inited) {
			order->toFill = XSTR(order->name, order->xstr);
		} else {
			// The order holds a reference and a bare pointer, so both the string to fill and the
			// name must live until the queue is resolved.
			pending->push_back(*order);
		}
		return;
	}
	Assertion(Xstr_inited, "Tried to resolve delayed XSTR before XSTR init!");
	for (auto& o : *pending) {
		o.toFill = XSTR(o.name, o.xstr);
	}
	pending->clear();
}

void lcl_delayed_xstr(TQX_string& str, const char* name, int xstr)
{
	lcl_delayed_xstr_internal(xstr_delayed_order{str, name, xstr});
}

bool lcl_ext_localize_sub(const char* in, char* text_str, char* out, size_t max_len, int* id,
                          bool use_default_translation)
{
	Assert(in != nullptr && out != nullptr);
	const char *result, *inner;
	size_t result_len, inner_len;
	const bool valid = localize_sub(in, id, use_default_translation, true, result, result_len, inner, inner_len);
	// Copied before out is written, because inner may point into a buffer that out overwrites.
	if (text_str != nullptr) {
		memcpy(text_str, inner, inner_len);
		text_str[inner_len] = '\0';
	}
	// The result may lie inside the input when in and out are one buffer.
	const size_t n = std::min(result_len, max_len);
	memmove(out, result, n);
	out[n] = '\0';
	// The overflow error is held back while the tstring check is on; the text is cut either way.
	if (result_len > max_len && Lcl_unexpected_tstring_check == nullptr) {
		error_display(0, "Token too long: [%s].  Length = %zu.  Max is %zu.\n", out, result_len, max_len);
	}
	return valid;
}

bool lcl_ext_localize_sub(const TQX_string& in, TQX_string& text_str, TQX_string& out, int* id,
                          bool use_default_translation)
{
	const char *result, *inner;
	size_t result_len, inner_len;
	const bool valid =
	    localize_sub(in.c_str(), id, use_default_translation, false, result, result_len, inner, inner_len);
	text_str.assign(inner, inner_len);
	out.assign(result, result_len);
	return valid;
}

void lcl_ext_localize(const char* in, char* out, size_t max_len, int* id)
{
	char text_str[LCL_TEXT_BUFFER_SIZE] = {};
	if (Lcl_unexpected_tstring_check != nullptr) {
		const bool valid = lcl_ext_localize_sub(in, text_str, out, max_len, id, true);
		// The limit of 32 matches lcl_xstr_init, which keeps only default texts shorter than that
		// for the comparison.
		if (valid && strlen(text_str) < 32 && strcmp(out, text_str) != 0) {
			*Lcl_unexpected_tstring_check = true;
		}
		// The first pass fetched the default text for comparison, so another language needs a
		// second pass for the text to show.
		if (lcl_get_current_lang_index() != 0) {
			lcl_ext_localize_sub(in, text_str, out, max_len, id, false);
		}
	} else {
		lcl_ext_localize_sub(in, text_str, out, max_len, id, false);
	}
	lcl_replace_stuff(out, max_len);
}

void lcl_ext_localize(const TQX_string& in, TQX_string& out, int* id)
{
	TQX_string text_str;
	if (Lcl_unexpected_tstring_check != nullptr) {
		const bool valid = lcl_ext_localize_sub(in, text_str, out, id, true);
		if (valid && text_str.size() < 32 && out != text_str) {
			*Lcl_unexpected_tstring_check = true;
		}
		if (lcl_get_current_lang_index() != 0) {
			lcl_ext_localize_sub(in, text_str, out, id, false);
		}
	} else {
		lcl_ext_localize_sub(in, text_str, out, id, false);
	}
	lcl_replace_stuff(out);
}
