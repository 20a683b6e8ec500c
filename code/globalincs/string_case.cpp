/*
 * Converts and compares strings character by character through TQX_default_locale, so equality,
 * ordering and hashing agree on which names match. The in-place conversions share their loops
 * between TQX_string and C strings, and the C-string forms do nothing on null.
 */
#include "globalincs/string_case.h"

#include <functional>
#include <span>
#include <stdexcept>

std::locale make_tqx_default_locale()
{
	// This runs during static initialisation, where an escaping exception would end the program.
	try {
		return std::locale("");
	} catch (const std::runtime_error&) {
		return std::locale::classic();
	}
}

// Constructed ahead of ordinary statics: other modules' static tables hash names case-insensitively.
__attribute__((init_priority(101))) const std::locale TQX_default_locale = make_tqx_default_locale();

namespace {

template <typename Convert>
void convert_each(TQX_string& s, Convert convert)
{
	for (auto& c : s) {
		c = convert(c);
	}
}

template <typename Convert>
void convert_each(char* s, Convert convert)
{
	if (s == nullptr) {
		return;
	}
	for (; *s != '\0'; ++s) {
		*s = convert(*s);
	}
}

bool is_ascii_letter(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <typename Range>
void title_case(Range&& chars)
{
	// Any non-letter starts a new run, digits and apostrophes included: "alpha 2b" becomes "Alpha
	// 2B" and "don't" becomes "Don'T".
	bool previous_was_letter = false;
	for (auto& c : chars) {
		const bool letter = is_ascii_letter(c);
		if (letter) {
			c = previous_was_letter ? TQX_tolower(c) : TQX_toupper(c);
		}
		previous_was_letter = letter;
	}
}

bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void TQX_tolower(TQX_string& s)
{
	convert_each(s, [](char c) { return TQX_tolower(c); });
}

void TQX_tolower(char* s)
{
	convert_each(s, [](char c) { return TQX_tolower(c); });
}

void TQX_toupper(TQX_string& s)
{
	convert_each(s, [](char c) { return TQX_toupper(c); });
}

void TQX_toupper(char* s)
{
	convert_each(s, [](char c) { return TQX_toupper(c); });
}

void TQX_totitle(TQX_string& s)
{
	title_case(s);
}

void TQX_totitle(char* s)
{
	if (s == nullptr) {
		return;
	}
	title_case(std::span<char>(s, std::char_traits<char>::length(s)));
}

bool TQX_truncate(TQX_string& s, size_t len)
{
	if (s.size() <= len) {
		return false;
	}
	s.resize(len);
	return true;
}

bool TQX_trim(TQX_string& s)
{
	size_t first = 0;
	while (first < s.size() && is_blank(s[first])) {
		++first;
	}
	if (first == s.size()) {
		s.clear();
		return true;
	}
	// The character at first is not blank, so this scan stops there at the latest and last cannot
	// wrap below 0. For "  ab " first is 2 and last is 3, keeping two characters.
	size_t last = s.size() - 1;
	while (is_blank(s[last])) {
		--last;
	}
	if (first == 0 && last == s.size() - 1) {
		return false;
	}
	s = s.substr(first, last - first + 1);
	return true;
}

bool lcase_equal(const TQX_string& a, const TQX_string& b)
{
	// Conversion is one character for one, so different lengths can never match.
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (TQX_tolower(a[i]) != TQX_tolower(b[i])) {
			return false;
		}
	}
	return true;
}

bool lcase_lessthan(const TQX_string& a, const TQX_string& b)
{
	// A proper prefix sorts first, and equal strings give false both ways, as ordered containers
	// require.
	for (size_t i = 0;; ++i) {
		if (i == a.size()) {
			return i < b.size();
		}
		if (i == b.size()) {
			return false;
		}
		// Compared as signed bytes, so characters from 128 up sort before ASCII.
		const auto left = static_cast<signed char>(TQX_tolower(a[i]));
		const auto right = static_cast<signed char>(TQX_tolower(b[i]));
		if (left != right) {
			return left < right;
		}
	}
}

size_t TQX_string_lcase_hash::operator()(const TQX_string& s) const
{
	// Hashing a lowered copy gives strings that lcase_equal accepts the same hash, which hashed
	// containers depend on.
	TQX_string lowered = s;
	TQX_tolower(lowered);
	return std::hash<TQX_string>{}(lowered);
}
