/*
 * Replaces tokens between paired $ or # marks in a message: $ tokens go through translate_key, #
 * tokens through the training waypoint lookup. Text without a translation is copied through
 * unchanged.
 */
#include "controlconfig/controlsconfig.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"

#include <cstring>

namespace {

constexpr size_t Max_token_length = 40;

// The one "#" token: the training waypoint, counted from 1.
const char* translate_message_token(const TQX_string& token, TQX_string& out)
{
	if (!stricmp(token.c_str(), "wp")) {
		out = std::to_string(Training_context_goal_waypoint + 1);
		return out.c_str();
	}
	return nullptr;
}

const char* translate(char delim, const TQX_string& token, TQX_string& out)
{
	if (delim == '#') {
		return translate_message_token(token, out);
	}
	// The caller passes at most 39 characters, so the token and its terminator fit.
	char buf[Max_token_length];
	strcpy_s(buf, token.c_str());
	return translate_key(buf);
}

} // namespace

TQX_string message_translate_tokens(const char* text)
{
	TQX_string out;
	if (text == nullptr) {
		return out;
	}
	const char* p = text;
	while (const char* d = strpbrk(p, "$#")) {
		const char delim = *d;
		// The opening mark is copied along and taken off again only once a translation exists, so
		// skipped tokens keep it.
		out.append(p, static_cast<size_t>(d - p) + 1);
		p = d + 1;
		const char* close = strchr(p, delim);
		if (close == nullptr || close == p) {
			break;
		}
		const TQX_string token(p, static_cast<size_t>(close - p));
		if (token.size() >= Max_token_length) {
			continue;
		}
		// Owns the characters that translated may point to, so it must outlive the append.
		TQX_string scratch;
		const char* translated = translate(delim, token, scratch);
		if (translated == nullptr) {
			// Left as it stands; the closing mark may open the next token.
			continue;
		}
		out.pop_back();
		out += translated;
		p = close + 1;
	}
	out += p;
	return out;
}

void message_translate_tokens(TQX_string& text)
{
	text = message_translate_tokens(text.c_str());
}
