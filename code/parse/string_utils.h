#pragma once

// Small text operations shared by the parser and the rest of the engine. Case-insensitive forms
// use ASCII case folding; every function works in place on the caller's text.

#include <cstdarg>
#include <cstddef>

#include "globalincs/pstypes.h"

// Searching and comparing
const char* stristr(const char* str, const char* substr);
char* stristr(char* str, const char* substr);
int subsystem_stricmp(const char* str1, const char* str2);
int strextcmp(const char* s1, const char* s2);
bool can_construe_as_integer(const char* text);

// Formatting into a TQX_string
void vsprintf(TQX_string& dest, const char* format, va_list ap, size_t write_offset = 0);
[[gnu::format(printf, 2, 3)]] void sprintf(TQX_string& dest, const char* format, ...);
[[gnu::format(printf, 2, 3)]] void sprintf_concat(TQX_string& dest, const char* format, ...);

// Names with '#': the first counting '#' and what follows are hidden on screen; with
// ignore_doubled_hash a "##" stands for a shown '#'.
const char* get_pointer_to_first_hash_symbol(const char* src, bool ignore_doubled_hash = false);
char* get_pointer_to_first_hash_symbol(char* src, bool ignore_doubled_hash = false);
int get_index_of_first_hash_symbol(const TQX_string& src, bool ignore_doubled_hash = false);
bool end_string_at_first_hash_symbol(char* src, bool ignore_doubled_hash = false);
bool end_string_at_first_hash_symbol(TQX_string& src, bool ignore_doubled_hash = false);
void consolidate_double_characters(char* src, char ch);
void consolidate_double_characters(TQX_string& src, char ch);

// Editing
char* three_dot_truncate(char* buffer, const char* source, size_t buffer_size);
ptrdiff_t replace_one(char* str, const char* oldstr, const char* newstr, size_t max_len, ptrdiff_t range = 0);
int replace_all(char* str, const char* oldstr, const char* newstr, size_t max_len, ptrdiff_t range = 0);
ptrdiff_t replace_one(TQX_string& context, const TQX_string& from, const TQX_string& to);
ptrdiff_t replace_one(TQX_string& context, const char* from, const char* to);
int replace_all(TQX_string& context, const TQX_string& from, const TQX_string& to);
int replace_all(TQX_string& context, const char* from, const char* to);
bool drop_extension(char* str);
bool drop_extension(TQX_string& str);
void backspace(char* src);
void compact_multitext_string(char* str);
void compact_multitext_string(TQX_string& str);

// Numbers
void format_integer_with_commas(char* buf, int integer, bool use_comma_with_four_digits);
bool get_number_before_separator(int& number, int& number_chars, const char* text, char separator);
bool get_number_before_separator(int& number, int& number_chars, const TQX_string& text,
                                 TQX_string::size_type text_pos, char separator);

// Western European characters of table text into the codes of the legacy bitmap fonts
int maybe_convert_foreign_character(int ch);
size_t maybe_convert_foreign_characters(const char* in, char* out, bool add_null);
TQX_string maybe_convert_foreign_characters(const TQX_string& text);
size_t get_converted_string_length(const char* text);
size_t get_converted_string_length(const TQX_string& text);
