// Formulas given as a line of text, evaluated once, and the debug-console commands that run
// formulas and script code typed at the console. The commands are registered with the local
// console only; nothing reaches them from the network.

#include "debugconsole/console.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "scripting/scripting.h"

// Turns a line of text into a formula, evaluates it once and frees its nodes, and offers this and
// script evaluation as console commands. run_sexp expands the quote shorthand into a buffer,
// points the global parse position Mp at it while get_sexp_main builds the nodes, and returns
// SEXP_UNINITIALIZED if the text is refused or yields no formula. The sexp commands pass it the
// rest of the typed line, while the script commands pass theirs to Script_system. Each command
// tests for a help request before it reads that line.
int run_sexp(const char* sexpression, bool run_eval_num, bool* is_nan_or_nan_forever)
{
	if (sexpression == nullptr) {
		return SEXP_UNINITIALIZED;
	}
	// Script code hands its own texts here: an over-long one is refused, not fatal.
	const size_t length = strlen(sexpression);
	if (length >= RUN_SEXP_MAX_LENGTH) {
		Warning(LOCATION, "The sexp text is %zu characters long; at most %d are allowed. It is not run.", length,
		        RUN_SEXP_MAX_LENGTH - 1);
		return SEXP_UNINITIALIZED;
	}

	// "!" stands for a quotation mark and "!!" for "!", so formulas can be typed without quotes.
	TQX_string buffer;
	// The expansion writes at most one character for each one read, so this size is enough.
	buffer.reserve(length + 1);
	for (size_t i = 0; i < length; ++i) {
		if (sexpression[i] == '!') {
			// On the last character this reads the terminating zero, so it stays in bounds. Pairs
			// are taken from the left: "!!!" becomes "!" followed by a quotation mark.
			if (sexpression[i + 1] == '!') {
				buffer += '!';
				++i;
			} else {
				buffer += '"';
			}
		} else {
			buffer += sexpression[i];
		}
	}

	// Mp must not be left pointing into buffer, which dies with this call, so it is put back both
	// after a normal parse and when the parser throws.
	char* const saved_mp = Mp;
	Mp = buffer.data();
	int result = SEXP_UNINITIALIZED;
	int root = -1;
	try {
		root = get_sexp_main();
	} catch (...) {
		Mp = saved_mp;
		throw;
	}
	Mp = saved_mp;

	// A negative root leaves the result uninitialized and the caller's NaN flag unwritten; that
	// flag is also left alone when eval_sexp is used.
	if (root >= 0) {
		if (run_eval_num) {
			int num_root = root;
			if (Sexp_nodes[root].subtype == SEXP_ATOM_OPERATOR) {
				// As a sub-formula the operator is evaluated, not read as a number literal.
				num_root = alloc_sexp("", SEXP_LIST, SEXP_ATOM_LIST, root, -1);
			}
			bool is_nan = false, is_nan_forever = false;
			result = eval_num(num_root, is_nan, is_nan_forever);
			if (is_nan_or_nan_forever != nullptr) {
				*is_nan_or_nan_forever = is_nan || is_nan_forever;
			}
			// Exactly one of the two frees may run: freeing the list node already releases the
			// formula, and freeing root again would hit released nodes.
			if (num_root != root) {
				free_sexp(num_root); // the list node and, below it, the whole formula
			} else {
				free_sexp2(root);
			}
		} else {
			result = eval_sexp(root);
			free_sexp2(root);
		}
	}
	return result;
}

namespace {

bool wants_help()
{
	// This has to come before rest_of_line, or the word help would be taken as code to run.
	return dc_optional_string_either("help", "--help");
}

TQX_string rest_of_line()
{
	TQX_string text;
	dc_stuff_string(text);
	return text;
}

// The format must name the same type as T, as "|i" does for int. The result passed in doubles as
// the default: it is what gets printed if the evaluation stores nothing.
template <typename T, typename Convert>
void script_eval_with_return(const char* usage, const char* format, T result, Convert convert)
{
	if (wants_help()) {
		dc_printf("%s", usage);
		return;
	}
	const TQX_string code = rest_of_line();
	const bool success = Script_system.EvalStringWithReturn(code.c_str(), format, &result);
	dc_printf("Script %s.  Result = %s\n", success ? "successful" : "unsuccessful", convert(result).c_str());
}

} // namespace

DCF(sexpc, "Runs the given sexp command, wrapped as an action of a when-true condition")
{
	if (wants_help()) {
		dc_printf("Usage: sexpc <sexpression>\n. Runs the given sexp as '( when ( true ) ( sexpression ) )' .\n");
		return;
	}
	// The user types the operator without outer parentheses: "foo 1" becomes "( when ( true ) (
	// foo 1 ) )". The added text counts towards the length limit of run_sexp.
	const TQX_string sexp = "( when ( true ) ( " + rest_of_line() + " ) )";
	const int value = run_sexp(sexp.c_str());
	dc_printf("SEXP '%s' run; sexp_val = %d\n", sexp.c_str(), value);
}

DCF(sexp, "Runs the given sexp")
{
	if (wants_help()) {
		dc_printf("Usage: sexp <sexpression>\n. Runs the given sexp.\n");
		return;
	}
	const TQX_string sexp = rest_of_line();
	dc_printf("Result = %d\n", run_sexp(sexp.c_str()));
}

DCF(script, "Runs the given script, without regard to its return value")
{
	if (wants_help()) {
		dc_printf("Usage: script <script code>\n. Runs the given script.\n");
		return;
	}
	const TQX_string code = rest_of_line();
	dc_printf("Script %s\n", Script_system.EvalString(code.c_str()) ? "successful" : "unsuccessful");
}

DCF(script_eval_bool, "Evaluates the given script, returning a boolean result")
{
	script_eval_with_return("Usage: script_eval_bool <script code>\n. Runs the given script, returning a boolean "
	                        "result.\n",
	                        "|b", false, [](bool b) { return TQX_string(b ? "true" : "false"); });
}

DCF(script_eval_int, "Evaluates the given script, returning an integer result")
{
	script_eval_with_return("Usage: script_eval_int <script code>\n. Runs the given script, returning an integer "
	                        "result.\n",
	                        "|i", 0, [](int i) { return std::to_string(i); });
}

DCF(script_eval_float, "Evaluates the given script, returning a float result")
{
	script_eval_with_return("Usage: script_eval_float <script code>\n. Runs the given script, returning a float "
	                        "result.\n",
	                        "|f", 0.0f, [](float f) {
		                        // The longest finite float needs a sign, 39 digits, a point and 6
		                        // decimals, 47 characters in all, so 64 leaves room.
		                        char text[64];
		                        snprintf(text, sizeof(text), "%f", static_cast<double>(f));
		                        return TQX_string(text);
	                        });
}

DCF(script_eval_string, "Evaluates the given script, returning a string result")
{
	// The result starts as null, which the conversion must turn into an empty text because a
	// string cannot be built from a null pointer.
	script_eval_with_return("Usage: script_eval_string <script code>\n. Runs the given script, returning a string "
	                        "result.\n",
	                        "|s", static_cast<const char*>(nullptr),
	                        [](const char* s) { return "'" + TQX_string(s != nullptr ? s : "") + "'"; });
}
