/*
 * Keeps transcoded texture data on disk so that later loads can skip the transcode.
 * tex_cache_make_key() condenses the source and the transcode settings into a key,
 * tex_cache_try_load() looks for a file under it, and tex_cache_store() writes one. A file that
 * fails a check while loading is deleted, which clears the way for a new one. Successful loads
 * refresh the file's modification time, and tex_cache_prune() uses that time to drop the least
 * recently used files first. Files are removed, renamed and touched through std::filesystem, so
 * each such step is followed by cf_forget_lookups().
 */
#include "texcache/texcache.h"

#include <lz4.h>
#include <md5.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cfile/cfile_forget.h"
#include "cmdline/cmdline.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"

float tex_cache_size = 3.0f;

namespace {

// Shared by the calls that resolve, create, open and find cache files; the path from
// cache_folder() has to be the folder cfopen() writes to.
constexpr uint32_t CACHE_LOCATION_FLAGS = CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;
constexpr int TEX_CACHE_CHKSUM_WINDOW = 65536;
// The largest int: LZ4, cfread() and cfwrite() take their sizes as int.
constexpr uint MAX_PAYLOAD = 2147483647u;
constexpr int HEADER_WORDS = 10;

// Hashes the value low byte first whatever the machine's byte order: 0x01020304 goes in as 04 03
// 02 01.
void md5_u32(MD5_CTX* ctx, uint value)
{
	const ubyte bytes[4] = {static_cast<ubyte>(value), static_cast<ubyte>(value >> 8), static_cast<ubyte>(value >> 16),
	                        static_cast<ubyte>(value >> 24)};
	MD5Update(ctx, bytes, 4);
}

bool cache_folder(std::filesystem::path* folder)
{
	TQX_string path;
	if (!cf_create_default_path_string(path, CF_TYPE_CACHE, nullptr, CACHE_LOCATION_FLAGS)) {
		return false;
	}
	*folder = path;
	return true;
}

// The error_code overload keeps a failed removal from throwing; the failure is ignored.
void delete_cache_file(const std::string& name)
{
	std::filesystem::path folder;
	if (cache_folder(&folder)) {
		std::error_code ec;
		std::filesystem::remove(folder / name, ec);
		cf_forget_lookups();
	}
}

} // namespace

// The command line switch wins over any size. Loading and storing check this; making a key and
// pruning do not.
bool tex_cache_is_enabled()
{
	return tex_cache_size > 0.0f && !Cmdline_no_transcode_cache;
}

// tex_cache_prune() recognises files by this prefix and suffix, so change them together.
std::string tex_cache_filename(const tex_cache_key& key)
{
	return "tex-" + key + ".cache";
}

std::string tex_cache_temp_filename(const tex_cache_key& key)
{
	return "tex-" + key + ".cache.tmp";
}

// Needs an open source file and leaves its read position where it was. Changing any hashed input
// gives another key, so outdated files are simply not found any more.
tex_cache_key tex_cache_make_key(CFILE* dds, const char* source_name, int cache_type, uint src_fourcc,
                                 int dst_format, size_t tex_size)
{
	const char* name = source_name != nullptr ? source_name : "";
	int64 mtime = 0;
	bool located = false;
	if (name[0] != '\0') {
		const CFileLocation location = cf_find_file_location(name, cf_get_dir_type(dds));
		if (location.found) {
			mtime = static_cast<int64>(location.m_time);
			located = true;
		}
	}
	const int pos = cftell(dds);
	uint checksum = 0;
	// A located source has its modification time in the key, so a checksum over a limited window
	// is enough. Without a time the checksum must tell versions apart, and no window is set.
	cf_chksum_long(dds, &checksum, located ? TEX_CACHE_CHKSUM_WINDOW : -1);
	const uint length = static_cast<uint>(cfilelength(dds));
	cfseek(dds, pos, CF_SEEK_SET);

	MD5_CTX ctx;
	MD5Init(&ctx);
	// Goes into each digest without its terminating zero. Changing this text changes all keys and
	// so abandons the existing files.
	static const char salt[] = "tex-v1-etcpak-c779f41fd9eb";
	MD5Update(&ctx, reinterpret_cast<const ubyte*>(salt), sizeof(salt) - 1);
	md5_u32(&ctx, static_cast<uint>(cache_type));
	MD5Update(&ctx, reinterpret_cast<const ubyte*>(name), strlen(name));
	// The 64-bit time is hashed as two halves, low half first.
	md5_u32(&ctx, static_cast<uint>(static_cast<uint64>(mtime)));
	md5_u32(&ctx, static_cast<uint>(static_cast<uint64>(mtime) >> 32));
	md5_u32(&ctx, checksum);
	md5_u32(&ctx, length);
	md5_u32(&ctx, src_fourcc);
	md5_u32(&ctx, static_cast<uint>(dst_format));
	md5_u32(&ctx, static_cast<uint>(tex_size));
	ubyte digest[MD5_DIGEST_LENGTH];
	MD5Final(digest, &ctx);
	static const char hex[] = "0123456789abcdef";
	std::string key;
	// Sixteen digest bytes become 32 characters, high half first: 0xA7 adds "a7".
	for (const ubyte b : digest) {
		key += hex[b >> 4];
		key += hex[b & 15];
	}
	return key;
}

// out_data must have room for expected_size bytes. On true it holds the complete, checksummed
// payload; on false it may be partly overwritten, so the caller must not use it.
bool tex_cache_try_load(const tex_cache_key& key, int expected_width, int expected_height, int expected_mips,
                        int expected_format, size_t expected_size, ubyte* out_data)
{
	if (!tex_cache_is_enabled()) {
		return false;
	}
	const std::string name = tex_cache_filename(key);
	CFILE* fp = cfopen(name.c_str(), "rb", CF_TYPE_CACHE, false, CACHE_LOCATION_FLAGS);
	if (fp == nullptr) {
		return false;
	}
	uint words[HEADER_WORDS] = {};
	const bool header_read = cfread(words, 4, HEADER_WORDS, fp) == HEADER_WORDS;
	const uint magic = words[0], version = words[1], flags = words[2], format = words[3], width = words[4],
	           height = words[5], mips = words[6], payload_size = words[7], stored_size = words[8], crc = words[9];
	// What remains after the header has to equal stored_size exactly, which catches cut-off files
	// and files with extra bytes.
	const int left = cfilelength(fp) - cftell(fp);
	// These checks come before the allocation and the unpacking: the payload must have the size
	// the caller made room for, and unknown flag bits are refused because their data could not be
	// interpreted.
	const bool good = header_read && magic == TEX_CACHE_MAGIC && version == TEX_CACHE_VERSION &&
	                  (flags & ~TEX_CACHE_FLAG_LZ4) == 0 && format == static_cast<uint>(expected_format) &&
	                  width == static_cast<uint>(expected_width) && height == static_cast<uint>(expected_height) &&
	                  mips == static_cast<uint>(expected_mips) && payload_size == expected_size && payload_size != 0 &&
	                  payload_size <= MAX_PAYLOAD && stored_size != 0 && stored_size <= payload_size &&
	                  left >= 0 && stored_size == static_cast<uint>(left);
	if (!good) {
		cfclose(fp);
		delete_cache_file(name);
		return false;
	}
	std::vector<char> stored(stored_size);
	const bool read_ok = cfread(stored.data(), 1, static_cast<int>(stored_size), fp) == static_cast<int>(stored_size);
	const bool close_ok = cfclose(fp) == 0;
	if (!read_ok || !close_ok) {
		delete_cache_file(name);
		return false;
	}
	bool ok = false;
	if (flags & TEX_CACHE_FLAG_LZ4) {
		// LZ4 returns the number of bytes it produced or a negative error, so anything but the
		// full payload size counts as damage.
		ok = LZ4_decompress_safe(stored.data(), reinterpret_cast<char*>(out_data), static_cast<int>(stored_size),
		                         static_cast<int>(payload_size)) == static_cast<int>(payload_size);
	} else if (stored_size == payload_size) {
		memcpy(out_data, stored.data(), payload_size);
		ok = true;
	}
	// The checksum covers the unpacked payload, so it checks the stored bytes and the
	// decompression together.
	if (!ok || cf_add_chksum_long(0, out_data, payload_size) != crc) {
		delete_cache_file(name);
		return false;
	}
	const CFileLocation location = cf_find_file_location(name.c_str(), CF_TYPE_CACHE, CACHE_LOCATION_FLAGS);
	// Only a loose file on disk can be touched. The new time marks it as recently used for
	// tex_cache_prune(); if setting it fails, the load still counts.
	if (location.found && location.offset == 0 && location.data_ptr == nullptr) {
		std::error_code ec;
		std::filesystem::last_write_time(location.full_name, std::filesystem::file_time_type::clock::now(), ec);
		cf_forget_lookups();
	}
	return true;
}

// Works on a best-effort basis and reports nothing: after a failure the texture is just not
// cached. Data is written under the temporary name and renamed when complete, so a half-written
// file does not appear under the final name.
void tex_cache_store(const tex_cache_key& key, int width, int height, int mips, int format, const ubyte* payload,
                     size_t payload_size)
{
	if (!tex_cache_is_enabled() || payload == nullptr || payload_size == 0 || payload_size > MAX_PAYLOAD) {
		return;
	}
	const uint crc = cf_add_chksum_long(0, payload, payload_size);
	// LZ4_compressBound() gives 0 for input above LZ4's own limit, which is a little below
	// MAX_PAYLOAD. The buffer is then one byte, compression returns 0 and the payload is stored
	// uncompressed.
	const int bound = std::max(1, LZ4_compressBound(static_cast<int>(payload_size)));
	std::vector<char> compressed(static_cast<size_t>(bound));
	const int packed = LZ4_compress_fast(reinterpret_cast<const char*>(payload), compressed.data(),
	                                     static_cast<int>(payload_size), bound, 1);
	// Compression must save at least one byte: 1000 bytes packed to 999 are stored as LZ4, packed
	// to 1000 they are stored raw. This keeps stored_size within payload_size, as loading demands.
	const bool use_lz4 = packed > 0 && static_cast<size_t>(packed) < payload_size;
	const char* stored = use_lz4 ? compressed.data() : reinterpret_cast<const char*>(payload);
	const uint stored_size = use_lz4 ? static_cast<uint>(packed) : static_cast<uint>(payload_size);

	const std::string temp = tex_cache_temp_filename(key);
	cf_create_directory(CF_TYPE_CACHE, CACHE_LOCATION_FLAGS);
	CFILE* fp = cfopen(temp.c_str(), "wb", CF_TYPE_CACHE, false, CACHE_LOCATION_FLAGS);
	if (fp == nullptr) {
		return;
	}
	// The word order must match the one tex_cache_try_load() unpacks; a change of layout needs a
	// new TEX_CACHE_VERSION.
	const uint words[HEADER_WORDS] = {TEX_CACHE_MAGIC, TEX_CACHE_VERSION, use_lz4 ? TEX_CACHE_FLAG_LZ4 : 0u,
	                                  static_cast<uint>(format), static_cast<uint>(width), static_cast<uint>(height),
	                                  static_cast<uint>(mips), static_cast<uint>(payload_size), stored_size, crc};
	bool ok = true;
	for (const uint word : words) {
		if (cfwrite_uint(word, fp) != 1) {
			ok = false;
			break;
		}
	}
	ok = ok && cfwrite(stored, 1, static_cast<int>(stored_size), fp) == static_cast<int>(stored_size);
	// cfclose() stands first so that it runs even after a failed write; a failed close also spoils
	// the file.
	ok = cfclose(fp) == 0 && ok;
	std::filesystem::path folder;
	if (!cache_folder(&folder)) {
		return;
	}
	std::error_code ec;
	if (ok) {
		// The rename replaces an existing file of that name. If it fails, control falls through to
		// removing the temporary file.
		std::filesystem::rename(folder / temp, folder / tex_cache_filename(key), ec);
		cf_forget_lookups();
		if (!ec) {
			return;
		}
	}
	std::filesystem::remove(folder / temp, ec);
	cf_forget_lookups();
}

// Removes leftover temporary files, then shrinks the cache to its limit. It must not run alongside
// a store, whose temporary file it would delete.
void tex_cache_prune()
{
	std::filesystem::path folder;
	if (!cache_folder(&folder)) {
		return;
	}
	std::error_code ec;
	if (!std::filesystem::is_directory(folder, ec)) {
		return;
	}
	size_t removed = 0;
	unsigned long removed_bytes = 0;
	struct entry {
		std::filesystem::path path;
		std::filesystem::file_time_type mtime;
		uintmax_t size;
	};
	std::vector<entry> entries;
	uintmax_t total = 0;
	for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
		const std::string name = item.path().filename().string();
		if (name.rfind("tex-", 0) != 0 || !item.is_regular_file(ec)) {
			continue;
		}
		const uintmax_t size = item.file_size(ec);
		if (name.size() > 10 && name.compare(name.size() - 10, 10, ".cache.tmp") == 0) {
			if (std::filesystem::remove(item.path(), ec)) {
				++removed;
				removed_bytes += static_cast<unsigned long>(size);
			}
		} else if (name.size() > 6 && name.compare(name.size() - 6, 6, ".cache") == 0) {
			entries.push_back({item.path(), item.last_write_time(ec), size});
			total += size;
		}
	}
	// The top setting means unlimited, so only temporary files are removed then.
	if (tex_cache_size < TEX_CACHE_OPTION_MAX_SIZE) {
		const auto max_bytes = static_cast<uintmax_t>(static_cast<double>(std::max(0.0f, tex_cache_size)) * 1e9);
		if (max_bytes == 0 || total > max_bytes) {
			// Pruning goes down to four fifths of the limit: at 3 GB a folder of 3.2 GB loses its
			// oldest files until 2.4 GB or less remain.
			const uintmax_t target = (max_bytes / 5) * 4;
			std::sort(entries.begin(), entries.end(),
			          [](const entry& a, const entry& b) { return a.mtime < b.mtime; });
			for (const auto& e : entries) {
				// A limit of 0 never stops early, so empty files go too.
				if (max_bytes != 0 && total <= target) {
					break;
				}
				// The total drops only when a removal succeeds; a file that cannot be deleted is
				// made up for by the next oldest.
				if (std::filesystem::remove(e.path, ec)) {
					total -= e.size;
					++removed;
					removed_bytes += static_cast<unsigned long>(e.size);
				}
			}
		}
	}
	if (removed > 0) {
		cf_forget_lookups();
		mprintf(("Texture cache: pruned %zu files (%lu bytes)\n", removed, removed_bytes));
	}
}

const auto CacheSizeLimit =
	options::OptionBuilder<float>("Graphics.TexCacheSize", TQX_string("Texture Transcode Cache"),
                                  TQX_string("Texture transcode cache size. Mostly relevant for mobile GPUs lacking S3TC / "
                                             "BC7 support."))
		.category(std::make_pair("Graphics", 1825))
		.level(options::ExpertLevel::Advanced)
		.range(TEX_CACHE_OPTION_MIN_SIZE, TEX_CACHE_OPTION_MAX_SIZE)
		.default_func([] { return tex_cache_size; })
		.importance(0)
		.display([](const float& value) {
			if (Cmdline_no_transcode_cache || value <= 0.0f) {
				return TQX_string("Disabled");
			}
			if (value >= TEX_CACHE_OPTION_MAX_SIZE) {
				return TQX_string("Unlimited");
			}
			char text[32];
			snprintf(text, sizeof(text), "%.1f GB", static_cast<double>(value));
			return TQX_string(text);
		})
		.change_listener([](const float& value, bool) {
			tex_cache_size = std::clamp(value, TEX_CACHE_OPTION_MIN_SIZE, TEX_CACHE_OPTION_MAX_SIZE);
			return true;
		})
		.finish();

// Overrides the option with the current size rather than 0; the switching off itself happens in
// tex_cache_is_enabled().
void tex_cache_disable_option()
{
	char value[32];
	snprintf(value, sizeof(value), "%f", static_cast<double>(tex_cache_size));
	options::OptionsManager::instance()->setOverride("Graphics.TexCacheSize", value, "-no_transcode_cache",
	                                                 options::OverrideSource::CommandLine);
}
