// Parse state and the line processing that turns a file's raw text into the text the cursor walks.

#include "parse/parselo.h"

#include <cstdio>
#include <cstdlib>

#include "mod_table/mod_table.h"
#include "parse/string_utils.h"

// Owns the two shared text buffers and turns a file's raw text into what the cursor reads.
// process_raw_file_text takes the raw text piece by piece from parse_get_line, has strip_comments
// clean each piece in place and appends the result to the processed buffer. The quote and comment
// flags carry over from piece to piece, so a string or block comment may span lines. The shared
// buffers must be allocated before they are processed, and reset_parse then sets Mp to the start.
// pause_parse and unpause_parse keep a stack of cursor positions, which must be empty when
// stop_parse frees the buffers.
char* Parse_text = nullptr;
char* Parse_text_raw = nullptr;
size_t Parse_text_size = 0;
char* Mp = nullptr;
char Current_filename[MAX_PATH_LEN];
int Warning_count = 0;
int Error_count = 0;
TQX_vector<parse::Bookmark> Bookmarks;

namespace {
// The engine version that ";;VNO x.y.z;;" tags are compared with.
constexpr int Engine_major = 26;
constexpr int Engine_minor = 2;
constexpr int Engine_build = 4;

bool Exit_hook_registered = false;
} // namespace

// Makes both buffers at least size + 1 bytes long, the extra byte leaving room for a terminator.
// Buffers that are already big enough are zeroed and kept, so they grow but do not shrink until
// stop_parse. Either way the old contents are lost.
void allocate_parse_text(size_t size)
{
	Assert(size > 0);
	parse_forget_line_scan();
	size += 1;
	if (size <= Parse_text_size) {
		memset(Parse_text, 0, Parse_text_size);
		memset(Parse_text_raw, 0, Parse_text_size);
		return;
	}
	vm_free(Parse_text);
	vm_free(Parse_text_raw);
	Parse_text = vm_malloc(size, memory::quiet_alloc);
	Parse_text_raw = vm_malloc(size, memory::quiet_alloc);
	if (Parse_text == nullptr || Parse_text_raw == nullptr) {
		vm_free(Parse_text);
		vm_free(Parse_text_raw);
		Parse_text = Parse_text_raw = nullptr;
		Parse_text_size = 0;
		Error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
		return;
	}
	memset(Parse_text, 0, size);
	memset(Parse_text_raw, 0, size);
	Parse_text_size = size;
	// The exit hook is registered once, however often the buffers grow. It clears the bookmarks
	// first because stop_parse asserts that none are left.
	if (!Exit_hook_registered) {
		Exit_hook_registered = true;
		std::atexit([] {
			Bookmarks.clear();
			stop_parse();
		});
	}
}

void stop_parse()
{
	Assert(Bookmarks.empty());
	vm_free(Parse_text);
	vm_free(Parse_text_raw);
	Parse_text = nullptr;
	Parse_text_raw = nullptr;
	Parse_text_size = 0;
	Mp = nullptr;
	Current_filename[0] = '\0';
	parse_forget_line_scan();
}

void reset_parse(char* text)
{
	Mp = (text != nullptr) ? text : Parse_text;
	Warning_count = 0;
	Error_count = 0;
}

// Saves the cursor, counts and file name so another text can be parsed in between. The text itself
// is not saved, so the buffer Mp points into must stay unchanged until unpause_parse.
void pause_parse()
{
	parse::Bookmark mark;
	mark.filename = Current_filename;
	mark.Mp = Mp;
	mark.Warning_count = Warning_count;
	mark.Error_count = Error_count;
	Bookmarks.push_back(std::move(mark));
}

void unpause_parse()
{
	Assert(!Bookmarks.empty());
	if (Bookmarks.empty()) {
		return;
	}
	// mark refers to the element inside the vector, so pop_back has to wait until its fields have
	// been copied out.
	const parse::Bookmark& mark = Bookmarks.back();
	Mp = mark.Mp;
	Warning_count = mark.Warning_count;
	Error_count = mark.Error_count;
	strcpy_s(Current_filename, mark.filename.c_str());
	Bookmarks.pop_back();
}

// Copies one line, or as much of it as fits, into lineout and returns the number of input bytes
// used. CR, LF and CRLF all come out as a single '\n'. lineout needs max_line_len + 1 bytes. With
// a positive max_line_len, 0 is returned only when no input is left, which is what ends the
// caller's loop.
int parse_get_line(char* lineout, int max_line_len, const char* textin, int input_len, int line_num,
                   LineEndingType& file_line_ending_type, bool& warned_for_this_file)
{
	int consumed = 0;
	int out_len = 0;
	while (consumed < input_len) {
		const unsigned char ch = static_cast<unsigned char>(textin[consumed]);
		// A zero or 0xFF byte is used up and ends the piece without a line feed.
		if (ch == 0 || ch == 0xFF) {
			++consumed;
			lineout[out_len] = '\0';
			return consumed;
		}

		LineEndingType ending = LineEndingType::UNKNOWN;
		int ending_len = 0;
		if (ch == '\n') {
			ending = (consumed > 0 && textin[consumed - 1] == '\r') ? LineEndingType::CRLF : LineEndingType::LF;
			ending_len = 1;
		} else if (ch == '\r') {
			if (consumed + 1 < input_len && textin[consumed + 1] == '\n') {
				ending = LineEndingType::CRLF;
				ending_len = 2;
			} else {
				ending = LineEndingType::CR;
				ending_len = 1;
			}
		}

		if (ending == LineEndingType::UNKNOWN) {
			if (out_len >= max_line_len) {
				lineout[out_len] = '\0';
				return consumed;
			}
			lineout[out_len++] = static_cast<char>(ch);
			++consumed;
			continue;
		}

		if (file_line_ending_type == LineEndingType::UNKNOWN) {
			file_line_ending_type = ending;
		} else if (file_line_ending_type != ending && !warned_for_this_file) {
			warned_for_this_file = true;
			Warning(LOCATION,
			        "In %s, an inconsistent line ending was detected on line %d.  Please check the file for line "
			        "ending errors.",
			        Current_filename, line_num);
		}
		// With no room for the line feed, the ending stays unread and the next call returns it
		// alone. With a limit of 4095, a line of 4095 characters gives one piece of 4095 and then
		// a piece holding just '\n'.
		if (out_len >= max_line_len) {
			lineout[out_len] = '\0';
			return consumed;
		}
		consumed += ending_len;
		lineout[out_len++] = '\n';
		lineout[out_len] = '\0';
		return consumed;
	}
	lineout[out_len] = '\0';
	return consumed;
}

// Tries the longest form first, because a shorter format also succeeds on a longer number: "%i"
// alone would read 26 from 26.2.4 and return 1. The values are zeroed between tries, since a
// failed try may have stored some of them.
int scan_vno_version_string(const char* text, int* major, int* minor, int* build, int* revis)
{
	*major = *minor = *build = *revis = 0;
	if (sscanf(text, ";;VNO %i.%i.%i.%i;;", major, minor, build, revis) == 4) {
		return 4;
	}
	*major = *minor = *build = *revis = 0;
	if (sscanf(text, ";;VNO %i.%i.%i;;", major, minor, build) == 3) {
		return 3;
	}
	*major = *minor = *build = 0;
	if (sscanf(text, ";;VNO %i.%i;;", major, minor) == 2) {
		return 2;
	}
	*major = *minor = 0;
	if (sscanf(text, ";;VNO %i;;", major) == 1) {
		return 1;
	}
	*major = 0;
	return 0;
}

// Returns true for a readable version tag at line_start. The two outputs are written only in that
// case.
bool matches_version_specific_tag(const char* line_start, bool& compatible_version, int& tag_len)
{
	if (strnicmp(line_start, ";;VNO ", 6) != 0) {
		return false;
	}

	// The closing ";;" must be on this line; a tag without it is no tag, so the line stays a comment.
	const char* p = line_start + 6;
	while (*p != '\0' && *p != '\n' && *p != '\r' && *p != ';') {
		++p;
	}
	if (*p != ';' || p[1] != ';') {
		return false;
	}
	const int len = static_cast<int>(p + 2 - line_start);

	// Scan a bounded copy so the number reader cannot run past the tag.
	char tag[PARSE_TEXT_LINE_LENGTH];
	const size_t copy_len = std::min(static_cast<size_t>(len), sizeof(tag) - 1);
	memcpy(tag, line_start, copy_len);
	tag[copy_len] = '\0';

	int major, minor, build, revis;
	const int num = scan_vno_version_string(tag, &major, &minor, &build, &revis);
	if (num == 0) {
		return false;
	}

	// Parts missing from the tag are not compared, and the revision is ignored. Against engine
	// 26.2.4, the tags 25.9, 26 and 26.2.4 are compatible, while 26.2.5, 26.3 and 27 are not.
	compatible_version = true;
	if (major > Engine_major) {
		compatible_version = false;
	} else if (major == Engine_major && num >= 2) {
		if (minor > Engine_minor) {
			compatible_version = false;
		} else if (minor == Engine_minor && num >= 3 && build > Engine_build) {
			compatible_version = false;
		}
	}
	tag_len = len;
	return true;
}

// Works in place: writep does not overtake readp, so no unread character is overwritten. The flags
// belong to the caller and must be passed on unchanged from one piece to the next.
void strip_comments(char* line, bool& in_quote, bool& in_multiline_comment_a, bool& in_multiline_comment_b)
{
	char* writep = line;
	char* readp = line;
	bool dropped = false;

	while (*readp != '\0' && *readp != '\r' && *readp != '\n') {
		if (!in_quote) {
			if (!in_multiline_comment_b && readp[0] == '/' && readp[1] == '*') {
				in_multiline_comment_a = true;
			} else if (!in_multiline_comment_a && readp[0] == '!' && readp[1] == '*') {
				in_multiline_comment_b = true;
			} else if (in_multiline_comment_a && readp[0] == '*' && readp[1] == '/') {
				in_multiline_comment_a = false;
				readp += 2;
				dropped = true;
				continue;
			} else if (in_multiline_comment_b && readp[0] == '*' && readp[1] == '!') {
				in_multiline_comment_b = false;
				readp += 2;
				dropped = true;
				continue;
			} else {
				bool compatible = false;
				int tag_len = 0;
				if (matches_version_specific_tag(readp, compatible, tag_len)) {
					dropped = true;
					// A compatible tag is cut out and the text after it is kept. An incompatible
					// one drops the rest of the line.
					if (compatible) {
						readp += tag_len;
						continue;
					}
					break;
				}
				if (*readp == COMMENT_CHAR) {
					dropped = true;
					break;
				}
			}
		}

		if (*readp == '"') {
			in_quote = !in_quote;
		}
		if (in_multiline_comment_a || in_multiline_comment_b) {
			dropped = true;
		} else {
			*writep++ = *readp;
		}
		++readp;
	}

	// A piece that ends without a line feed is part of a longer line, so none is added and the
	// next piece joins on to it. A line that was wholly comment still leaves a '\n', which keeps
	// later line numbers right.
	if (!dropped && *readp == '\0') {
		*writep = '\0';
		return;
	}
	*writep++ = '\n';
	*writep = '\0';
}

void process_raw_file_text(char* processed_text, char* raw_text)
{
	if (processed_text == nullptr) {
		processed_text = Parse_text;
	}
	if (raw_text == nullptr) {
		raw_text = Parse_text_raw;
	}
	Assert(processed_text != nullptr && raw_text != nullptr);

	// Outside Unicode text mode each sharp s becomes two letters, so the processed text can outgrow
	// the raw text; the shared buffers grow first, keeping the raw text.
	if (!Unicode_text_mode && processed_text == Parse_text) {
		// Counts the terminator, and allocate_parse_text adds one byte more: a converted length of
		// 100 gives needed 101 and buffers of 102. The saved copy is required because allocating
		// wipes or frees the raw buffer too. A processed buffer supplied by the caller is not
		// grown and must already be large enough.
		const size_t needed = get_converted_string_length(raw_text) + 1;
		if (needed + 1 > Parse_text_size) {
			const bool shared_raw = raw_text == Parse_text_raw;
			const TQX_string saved = raw_text;
			allocate_parse_text(needed);
			processed_text = Parse_text;
			if (shared_raw) {
				raw_text = Parse_text_raw;
				memcpy(raw_text, saved.c_str(), saved.size() + 1);
			}
		}
	}

	const char* mp_raw = raw_text;
	char* mp = processed_text;
	int raw_len = static_cast<int>(strlen(raw_text));
	int line_num = 1;
	LineEndingType ending = LineEndingType::UNKNOWN;
	bool warned = false;
	bool in_quote = false, in_comment_a = false, in_comment_b = false;

	// Two extra bytes: strip_comments may add a line feed to a full piece.
	char outbuf[PARSE_TEXT_LINE_LENGTH + 2];
	int num_chars_read;
	while ((num_chars_read = parse_get_line(outbuf, PARSE_TEXT_LINE_LENGTH - 1, mp_raw, raw_len, line_num, ending,
	                                        warned)) != 0) {
		mp_raw += num_chars_read;
		raw_len -= num_chars_read;
		++line_num;

		strip_comments(outbuf, in_quote, in_comment_a, in_comment_b);

		if (Unicode_text_mode) {
			const size_t len = strlen(outbuf);
			memcpy(mp, outbuf, len);
			mp += len;
		} else {
			mp += maybe_convert_foreign_characters(outbuf, mp, false);
		}
	}
	*mp = '\0';
	parse_forget_line_scan();
}

void debug_show_mission_text()
{
	// The null test lets this be called when no text is loaded.
	for (const char* p = Parse_text; p != nullptr && *p != '\0'; ++p) {
		std::putchar(*p);
	}
}
