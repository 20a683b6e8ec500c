#pragma once

// Case handling for names: table entries are looked up without regard to case, and every case
// conversion goes through one engine-wide locale so lookups agree with each other.

#include <cstddef>
#include <locale>
#include <string>
#include <type_traits>

using TQX_string = std::string;

// The user's preferred locale, or the classic one when the environment names one the library lacks.
std::locale make_tqx_default_locale();

extern const std::locale TQX_default_locale;

template <typename charT>
	requires std::is_integral_v<charT>
charT TQX_tolower(charT c)
{
	// The facet lookup is the costly part of a locale conversion; the locale never changes.
	static const auto& facet = std::use_facet<std::ctype<charT>>(TQX_default_locale);
	return facet.tolower(c);
}

template <typename charT>
	requires std::is_integral_v<charT>
charT TQX_toupper(charT c)
{
	static const auto& facet = std::use_facet<std::ctype<charT>>(TQX_default_locale);
	return facet.toupper(c);
}

void TQX_tolower(TQX_string& s);
void TQX_tolower(char* s);
void TQX_toupper(TQX_string& s);
void TQX_toupper(char* s);

// Upper-cases the first ASCII letter of each run of letters and lower-cases the rest.
void TQX_totitle(TQX_string& s);
void TQX_totitle(char* s);

bool TQX_truncate(TQX_string& s, size_t len);

// Strips spaces, tabs, CR and LF from both ends; true when the string changed or was all blanks.
bool TQX_trim(TQX_string& s);

bool lcase_equal(const TQX_string& a, const TQX_string& b);
bool lcase_lessthan(const TQX_string& a, const TQX_string& b);

struct TQX_string_lcase_hash {
	size_t operator()(const TQX_string& s) const;
};

struct TQX_string_lcase_equal_to {
	bool operator()(const TQX_string& a, const TQX_string& b) const { return lcase_equal(a, b); }
};

struct TQX_string_lcase_less_than {
	bool operator()(const TQX_string& a, const TQX_string& b) const { return lcase_lessthan(a, b); }
};
