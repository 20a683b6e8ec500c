/*
 * Decides how a text file's bytes are to be read. The byte-order mark at the start picks the
 * encoding and its length; the file check uses both to accept or refuse a file and to report where
 * its text starts and how much is left. Separately, a statistical test over neighbouring bytes
 * judges whether a buffer looks like Latin-1.
 */
#include "utils/unicode.h"

namespace util {

namespace {

bool starts_with(const char* content, size_t size, const unsigned char* mark, size_t mark_len)
{
	// Testing the size first keeps memcmp from reading past a head shorter than the mark.
	return size >= mark_len && memcmp(content, mark, mark_len) == 0;
}

} // namespace

Encoding guess_encoding(const char* content, size_t size, bool assume_utf8)
{
	static const unsigned char utf8_bom[] = {0xEF, 0xBB, 0xBF};
	static const unsigned char utf32be_bom[] = {0x00, 0x00, 0xFE, 0xFF};
	static const unsigned char utf32le_bom[] = {0xFF, 0xFE, 0x00, 0x00};
	static const unsigned char utf16be_bom[] = {0xFE, 0xFF};
	static const unsigned char utf16le_bom[] = {0xFF, 0xFE};

	// UTF-32 LE must be tried before UTF-16 LE: its mark begins with the UTF-16 one.
	if (starts_with(content, size, utf8_bom, sizeof(utf8_bom))) {
		return Encoding::UTF8;
	}
	if (starts_with(content, size, utf32be_bom, sizeof(utf32be_bom))) {
		return Encoding::UTF32BE;
	}
	if (starts_with(content, size, utf32le_bom, sizeof(utf32le_bom))) {
		return Encoding::UTF32LE;
	}
	if (starts_with(content, size, utf16be_bom, sizeof(utf16be_bom))) {
		return Encoding::UTF16BE;
	}
	if (starts_with(content, size, utf16le_bom, sizeof(utf16le_bom))) {
		return Encoding::UTF16LE;
	}
	// Without a mark the bytes are not examined further: the caller's assumption alone decides.
	return assume_utf8 ? Encoding::UTF8 : Encoding::ASCII;
}

size_t bom_length(const char* content, size_t size)
{
	// Passing false matters: with true, unmarked text would also come back as UTF8 and lose its
	// first three bytes.
	switch (guess_encoding(content, size, false)) {
	case Encoding::UTF8:
		return 3;
	case Encoding::UTF16LE:
	case Encoding::UTF16BE:
		return 2;
	case Encoding::UTF32LE:
	case Encoding::UTF32BE:
		return 4;
	case Encoding::ASCII:
	default:
		return 0;
	}
}

int check_encoding_and_skip_bom_bytes(const char* head, size_t head_len, int file_length, const char* filename,
                                      int* start_offset, bool is_lenient)
{
	if (start_offset != nullptr) {
		*start_offset = 0;
	}
	if (head_len > 10) {
		head_len = 10;
	}

	const Encoding guess = guess_encoding(head, head_len, Unicode_text_mode);
	// In Unicode mode unmarked text passes, because the guess then defaults to UTF8. Outside it, a
	// UTF-8 mark is accepted only when lenient.
	const bool readable = Unicode_text_mode ? guess == Encoding::UTF8
	                                        : guess == Encoding::ASCII || (guess == Encoding::UTF8 && is_lenient);
	if (!readable) {
		const char* problem =
		    (Unicode_text_mode || is_lenient)
		        ? "is in an Unicode/UTF format that cannot be read by Vantor Open. Please convert it to UTF-8"
		        : "is in Unicode/UTF format and cannot be read by Vantor Open without turning on Unicode mode. Please "
		          "convert it to ASCII/ANSI";
		// Both paths return -1, so callers must test for it before using the result as a length.
		if (is_lenient) {
			ReleaseWarning(LOCATION, "%s %s. Default settings will be used.\n", filename, problem);
			return -1;
		}
		Error(LOCATION, "%s %s\n", filename, problem);
		return -1;
	}

	const int mark = static_cast<int>(bom_length(head, head_len));
	if (mark > 0) {
		// A 100-byte file with a UTF-8 mark returns 97 and sets the offset to 3.
		file_length -= mark;
		if (start_offset != nullptr) {
			*start_offset = mark;
		}
	}
	return file_length;
}

// clang-format off
const ubyte Latin1_CharToClass[256] = {
	// 00-3F
	1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,
	1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,
	// 40-7F
	1,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,1,1,1,1,1,
	1,3,3,3,3,3,3,3, 3,3,3,3,3,3,3,3, 3,3,3,3,3,3,3,3, 3,3,3,1,1,1,1,1,
	// 80-BF
	1,0,1,7,1,1,1,1, 1,1,5,1,5,0,5,0, 0,1,1,1,1,1,1,1, 1,1,7,1,7,0,7,5,
	1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,
	// C0-FF
	4,4,4,4,4,4,5,5, 4,4,4,4,4,4,4,4, 5,5,4,4,4,4,4,1, 4,4,4,4,4,5,5,5,
	6,6,6,6,6,6,7,7, 6,6,6,6,6,6,6,6, 7,7,6,6,6,6,6,1, 6,6,6,6,6,7,7,7,
};

// The row is the previous byte's class, the column the current one's; a 0 rejects the whole buffer
// at once.
const ubyte Latin1ClassModel[64] = {
	0,0,0,0,0,0,0,0,
	0,3,3,3,3,3,3,3,
	0,3,3,3,3,3,3,3,
	0,3,3,3,1,1,3,3,
	0,3,3,3,1,2,1,2,
	0,3,3,3,3,3,3,3,
	0,3,1,3,1,1,1,3,
	0,3,1,3,1,1,3,3,
};
// clang-format on

bool guessLatin1Encoding(const char* aBuf, size_t aLen)
{
	unsigned int counts[4] = {0, 0, 0, 0};
	ubyte prev_class = 1;
	for (size_t i = 0; i < aLen; ++i) {
		const ubyte char_class = Latin1_CharToClass[static_cast<unsigned char>(aBuf[i])];
		const ubyte category = Latin1ClassModel[prev_class * 8 + char_class];
		if (category == 0) {
			return false;
		}
		++counts[category];
		prev_class = char_class;
	}

	const unsigned int total = counts[0] + counts[1] + counts[2] + counts[3];
	float confidence = 0.0f;
	if (total > 0) {
		// One category 1 pair cancels twenty of category 3, while category 2 only enlarges the
		// total. Of 100 pairs, 98 and 2 give 0.98 - 0.4 = 0.58 and pass; 97 and 3 give 0.37 and
		// fail. An empty buffer keeps 0 and fails.
		confidence = static_cast<float>(counts[3]) / static_cast<float>(total) -
		             20.0f * static_cast<float>(counts[1]) / static_cast<float>(total);
		if (confidence < 0.0f) {
			confidence = 0.0f;
		}
	}
	return confidence > 0.5f;
}

} // namespace util
