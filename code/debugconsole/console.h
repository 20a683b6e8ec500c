/*
 * Connects console commands with the text typed for them. A DCF block defines a handler and a
 * static debug_command, whose constructor enters it in the sorted dc_commands table. dc_do_command
 * passes the line to dc_parse_init, finds the command by its first word and calls the handler,
 * which reads its arguments from left to right through one shared cursor. A failed read throws
 * errParse or a class derived from it, and dc_do_command prints the message. dc_parse_init must
 * therefore run before anything reads through the cursor.
 */
#pragma once

// The developer console: a command registry filled by static records, a scroll-back buffer,
// a command runner and the parser handlers use to read their arguments.

#include <cstdarg>

#include "globalincs/pstypes.h"

#define DC_MAX_COMMANDS 300

// Holds plain pointers and is itself pointed to by dc_commands, so the object and its strings need
// static lifetime, as DCF gives them.
class debug_command {
  public:
	const char* name;
	const char* help;
	void (*func)();

	debug_command();
	debug_command(const char* name, const char* help, void (*func)());
};

// DCF(help, "...") declares dcf_help, registers dcmd_help under the name "help", and ends with the
// function header, so the braces that follow become the handler's body. The early declaration lets
// the record take the function's address.
#define DCF(function_name, help_text)                                                                              \
	void dcf_##function_name();                                                                                    \
	debug_command dcmd_##function_name(#function_name, help_text, dcf_##function_name);                            \
	void dcf_##function_name()

extern debug_command* dc_commands[DC_MAX_COMMANDS];
extern int dc_commands_size;

extern bool Dc_debug_on;
extern TQX_deque<TQX_string> dc_buffer;
extern uint DCOLS, DROWS, DBCOLS, DBROWS;
// First column and first buffer line shown.
extern uint dc_scroll_x, dc_scroll_y;
extern uint lastline;

void debug_console(void (*func)() = nullptr);
void dc_init();
[[gnu::format(printf, 1, 2)]] void dc_printf(const char* format, ...);
void dc_putc(char c);
void dc_do_command(TQX_string* cmd_str);
bool dc_pause_output();
void dc_draw(bool show_prompt);

// Boolean command form: "help"/"--help" prints usage, "status"/"?" prints the value, otherwise an
// optional boolean sets it or, when none is given, inverts it.
void dc_boolean_command(const char* command_name, const char* value_name, bool* value);
void dc_boolean_command(const char* command_name, const char* value_name, int* value);

// ---------------------------------------------------------------------------------------------
// Parser

enum dc_token {
	// Values index token_str, so a new type needs a name there and must come before DCT_MAX_ITEMS.
	DCT_NONE = 0,
	DCT_STRING,
	DCT_FLOAT,
	DCT_INT,
	DCT_UINT,
	DCT_BYTE,
	DCT_UBYTE,
	DCT_BOOL,
	DCT_MAX_ITEMS
};

extern const char* token_str[DCT_MAX_ITEMS];

// Copies the found text, so it outlives the local token it was thrown with.
class errParse {
  public:
	TQX_string found_token;
	dc_token expected_type;
	errParse(const char* found_str, dc_token expected_dct) : found_token(found_str), expected_type(expected_dct) {}
};

// Carries the accepted keywords; catch it ahead of errParse.
class errParseString : public errParse {
  public:
	TQX_vector<TQX_string> expected_tokens;
	errParseString(const char* found_str, const char* str)
	    : errParse(found_str, DCT_STRING), expected_tokens{TQX_string(str)}
	{
	}
	errParseString(const char* found_str, const char* str1, const char* str2)
	    : errParse(found_str, DCT_STRING), expected_tokens{TQX_string(str1), TQX_string(str2)}
	{
	}
	errParseString(const char* found_str, const TQX_vector<TQX_string>& strings)
	    : errParse(found_str, DCT_STRING), expected_tokens(strings)
	{
	}
};

class errParseOverflow : public errParse {
  public:
	size_t len;
	errParseOverflow(const char* found_str, size_t found_str_len) : errParse(found_str, DCT_STRING), len(found_str_len)
	{
	}
};

void dc_parse_init(const TQX_string& str);
void dc_ignore_gray_space();
void dc_ignore_white_space();
void dc_get_token(TQX_string& out_str);
void dc_get_token_no_advance(TQX_string& out_str);

// These three read from ch and leave the cursor alone.
double dc_parse_double(const char* ch, dc_token type);
long long dc_parse_long(const char* ch, dc_token type);
unsigned long long dc_parse_ulong(const char* ch, dc_token type);

void dc_stuff_int(int* i);
void dc_stuff_uint(unsigned int* i);
void dc_stuff_ubyte(ubyte* i);
void dc_stuff_float(float* f);
void dc_stuff_boolean(bool* b);
void dc_stuff_boolean(int* i);
// The maybe forms return false when nothing is left, but still throw on a malformed argument.
bool dc_maybe_stuff_int(int* i);
bool dc_maybe_stuff_uint(unsigned int* i);
bool dc_maybe_stuff_ubyte(ubyte* i);
bool dc_maybe_stuff_float(float* f);
bool dc_maybe_stuff_boolean(bool* b);
bool dc_maybe_stuff_boolean(int* i);

void dc_stuff_string(char* out_str, size_t maxlen);
void dc_stuff_string(TQX_string& out_str);
void dc_stuff_string_white(char* out_str, size_t maxlen);
void dc_stuff_string_white(TQX_string& out_str);
bool dc_maybe_stuff_string(char* out_str, size_t maxlen);
bool dc_maybe_stuff_string(TQX_string& out_str);
bool dc_maybe_stuff_string_white(char* out_str, size_t maxlen);
bool dc_maybe_stuff_string_white(TQX_string& out_str);

void dc_required_string(const char* pstr);
// Returns 0 or 1, the position of the keyword found.
int dc_required_string_either(const char* str1, const char* str2);
uint dc_required_string_any(uint n, ...);
bool dc_optional_string(const char* pstr);
bool dc_optional_string_either(const char* str1, const char* str2);
