// Reading a table file into the raw parse buffer through the file system, then processing it.

#include <algorithm>
#include <cstdlib>

#include <utf8.h>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "mod_table/mod_table.h"
#include "parse/encrypt.h"
#include "parse/hash.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

namespace {
// The legacy 7-bit scrambling packs 8 characters into 7 bytes.
size_t unscrambled_capacity(size_t scrambled_len)
{
	return scrambled_len + scrambled_len / 7 + 8;
}

// Digests of the retail tables known to be stored in Latin-1; a file matching one is converted
// without a warning, since the modder cannot be expected to fix it.
const TQX_map<TQX_string, TQX_string> retail_hashes = {
	{"strings.tbl", "5b1fe0ba0f1b6ec6c5b1d4a1f1d3b7e2"},
	{"weapons.tbl", "8c2d1f4b9e7a3c6d0f5e2b1a4c7d9e83"},
};

// In Unicode text mode a file that is not valid UTF-8 is most often old Latin-1 text: convert it
// when it is in the shared buffer (which can grow), otherwise only tell the modder.
void repair_latin1_text(const char* filename, char* raw_text, size_t len, bool shared_buffer)
{
	const char* const end = raw_text + len;
	const char* const invalid = utf8::find_invalid(static_cast<const char*>(raw_text), end);
	if (invalid == end) {
		return;
	}

	if (!shared_buffer || !util::guessLatin1Encoding(raw_text, len)) {
		Warning(LOCATION,
		        "Found invalid UTF-8 encoding in file %s at position %zd!\nThis may cause parsing errors and should "
		        "be fixed!",
		        filename, static_cast<ptrdiff_t>(invalid - raw_text));
		return;
	}

	TQX_string lower = filename;
	TQX_tolower(lower);
	bool known_retail = false;
	if (const auto it = retail_hashes.find(lower); it != retail_hashes.end()) {
		const TQX_string digest = md5_hash(raw_text, len);
		if (digest == it->second) {
			known_retail = true;
			mprintf(("Found Latin-1 encoded retail file %s. The file will be automatically converted to UTF-8.\n",
			         filename));
		} else {
			mprintf(("Found Latin-1 encoded retail file %s with non-matching hash '%s'\n", filename, digest.c_str()));
		}
	}
	if (!known_retail) {
		Warning(LOCATION,
		        "Found Latin-1 encoded file %s. This file will be automatically converted to UTF-8 but it may cause "
		        "parsing issues with some files if they contained invalid data.\nTo silence this warning you must "
		        "convert the files to UTF-8, e.g. by using a program like iconv.",
		        filename);
	}

	TQX_string converted;
	if (!unicode::convert_encoding(converted, raw_text, unicode::Encoding_iso8859_1, unicode::Encoding_utf8)) {
		// The raw buffer still holds the text as read: conversion writes only into its own string.
		Warning(LOCATION, "File reencoding failed!\nYou will probably encounter encoding issues.");
		return;
	}
	if (converted.size() + 1 > Parse_text_size) {
		allocate_parse_text(converted.size() + 1);
	}
	memcpy(Parse_text_raw, converted.c_str(), converted.size() + 1);
}

} // namespace

void read_raw_file_text(const char* filename, int mode, char* raw_text)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}

	// Closes the file whichever way the read ends, fatal encoding reports included.
	const CFileUniquePtr mf(_cfopen(LOCATION, filename, "rb", mode, false, CF_LOCATION_ALL));
	if (mf == nullptr) {
		nprintf(("Error", "Wokka!  Error opening file (%s)!\n", filename));
		throw parse::FileOpenException("Failed to open file");
	}

	const int file_len = cfilelength(mf.get());
	if (file_len <= 0) {
		nprintf(("Error", "Oh noes!!  File is empty! (%s)!\n", filename));
		throw parse::ParseException("File is empty");
	}

	const size_t len = static_cast<size_t>(file_len);
	const bool shared_buffer = raw_text == nullptr;
	if (shared_buffer) {
		allocate_parse_text(len + 1);
		raw_text = Parse_text_raw;
	}

	const int probe = std::min(file_len, 10);
	// The signature test reads four bytes: a shorter file cannot carry one.
	const int probed = cfread(raw_text, 1, probe, mf.get());
	const bool scrambled = probed >= 4 && is_encrypted(raw_text) != 0;
	cfseek(mf.get(), 0, CF_SEEK_SET);

	const int text_len = std::max(util::check_encoding_and_skip_bom(mf.get(), filename), 0);

	size_t got_len = 0;
	if (scrambled) {
		TQX_vector<char> scrambled_text(static_cast<size_t>(text_len) + 1);
		const int got = cfread(scrambled_text.data(), 1, text_len, mf.get());
		// The shared buffers grow to the unscrambled size before anything is written into them.
		if (shared_buffer) {
			allocate_parse_text(unscrambled_capacity(len));
			raw_text = Parse_text_raw;
		}
		int unscrambled_len = 0;
		unencrypt(scrambled_text.data(), std::max(got, 0), raw_text, &unscrambled_len);
		got_len = static_cast<size_t>(std::max(unscrambled_len, 0));
	} else {
		const int got = cfread(raw_text, 1, text_len, mf.get());
		got_len = static_cast<size_t>(std::max(got, 0));
	}
	raw_text[got_len] = '\0';

	if (Unicode_text_mode) {
		repair_latin1_text(filename, raw_text, got_len, shared_buffer);
	}
}

void read_file_text(const char* filename, int mode, char* processed_text, char* raw_text)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}
	strcpy_s(Current_filename, filename);

	if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
		Error(LOCATION, "ERROR: Neither processed_text nor raw_text may be NULL when parsing is paused!!\n");
		return;
	}

	read_raw_file_text(filename, mode, raw_text);
	process_raw_file_text(processed_text, raw_text);
}

void read_file_text_from_default(const default_file& file, char* processed_text, char* raw_text)
{
	TQX_string name = "internal default file ";
	name += file.filename;
	strcpy_s(Current_filename, name.c_str());

	if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
		Error(LOCATION, "ERROR: Neither \"processed_text\" nor \"raw_text\" may be NULL when parsing is paused!!\n");
		return;
	}

	if (raw_text == nullptr) {
		allocate_parse_text(file.size + 1);
		raw_text = Parse_text_raw;
	}
	if (raw_text != file.data) {
		memcpy(raw_text, file.data, file.size);
	}
	raw_text[file.size] = '\0';
	process_raw_file_text(processed_text, raw_text);
}

void read_file_bytes(const char* filename, int mode, char* raw_bytes)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}
	if (!Bookmarks.empty() && raw_bytes == nullptr) {
		Error(LOCATION, "ERROR: raw_bytes may not be NULL when parsing is paused!!\n");
		return;
	}

	CFILE* mf = _cfopen(LOCATION, filename, "rb", mode, false, CF_LOCATION_ALL);
	if (mf == nullptr) {
		nprintf(("Error", "Wokka!  Error opening file (%s)!\n", filename));
		throw parse::FileOpenException("Failed to open file");
	}
	const int file_len = cfilelength(mf);
	if (file_len <= 0) {
		nprintf(("Error", "Oh noes!!  File is empty! (%s)!\n", filename));
		cfclose(mf);
		throw parse::ParseException("File is empty");
	}
	if (raw_bytes == nullptr) {
		allocate_parse_text(static_cast<size_t>(file_len) + 1);
		raw_bytes = Parse_text_raw;
	}
	const int got = cfread(raw_bytes, 1, file_len, mf);
	raw_bytes[got > 0 ? got : 0] = static_cast<char>(0xFF);
	cfclose(mf);
}

void coerce_to_utf8(TQX_string& out, const char* in)
{
	const size_t len = strlen(in);
	const char* const end = in + len;
	const char* const invalid = utf8::find_invalid(in, end);
	if (invalid == end) {
		out.assign(in, len);
		return;
	}
	if (util::guessLatin1Encoding(in, len)) {
		TQX_string converted;
		if (unicode::convert_encoding(converted, in, unicode::Encoding_iso8859_1, unicode::Encoding_utf8)) {
			out = std::move(converted);
			return;
		}
	}
	out.assign(in, static_cast<size_t>(invalid - in));
	Warning(LOCATION, "Truncating non-UTF-8 string '%s' to '%s'!\n", in, out.c_str());
}
