/*
 * Seals texts with libsodium's secretbox and opens them again. Both directions get the key from
 * load_key, which reads the key file or creates it on first need. A sealed text is the prefix
 * followed by the base64 form of nonce, authentication tag and ciphertext. Opening checks prefix,
 * base64 and length before it asks for the key, and sets the caller's string only once the tag has
 * verified.
 */
#include "osapi/ossecret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "osapi/osapi.h"

namespace {

const char* const Key_file = "secret.key";
const char* const Sealed_prefix = "sealed1:";

// The key is made once and kept beside the configuration, readable by the owner only.
bool load_key(unsigned char key[crypto_secretbox_KEYBYTES])
{
	if (sodium_init() < 0) {
		return false;
	}
	const TQX_string path = os_get_config_path(Key_file);
	int fd = ::open(path.c_str(), O_RDONLY);
	if (fd >= 0) {
		const ssize_t got = ::read(fd, key, crypto_secretbox_KEYBYTES);
		::close(fd);
		if (got == static_cast<ssize_t>(crypto_secretbox_KEYBYTES)) {
			return true;
		}
	}
	randombytes_buf(key, crypto_secretbox_KEYBYTES);
	// The key is written under a temporary name and then renamed, so the final name is not given
	// to a partly written key.
	const TQX_string temp = path + ".tmp";
	fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (fd < 0) {
		return false;
	}
	const bool written = ::write(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
	::fchmod(fd, 0600);
	::close(fd);
	if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
		::unlink(temp.c_str());
		return false;
	}
	return true;
}

} // namespace

bool os_secret_is_sealed(const char* text)
{
	return text != nullptr && std::strncmp(text, Sealed_prefix, std::strlen(Sealed_prefix)) == 0;
}

TQX_string os_secret_seal(const TQX_string& plain)
{
	unsigned char key[crypto_secretbox_KEYBYTES];
	if (!load_key(key)) {
		return "";
	}
	// Layout is a 24-byte nonce, a 16-byte tag, then ciphertext as long as the clear text. An
	// empty text therefore still gives 40 bytes.
	std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
	// A fresh nonce per call makes equal texts seal differently. It is not secret, and opening
	// needs it, so it travels in front.
	randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
	crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
	                      plain.size(), box.data(), key);
	sodium_memzero(key, sizeof(key));
	// The computed length includes the terminating zero, which lets the result be appended as a C
	// string below.
	std::vector<char> text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL));
	sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
	return TQX_string(Sealed_prefix) + text.data();
}

bool os_secret_open(const TQX_string& sealed, TQX_string& plain)
{
	if (!os_secret_is_sealed(sealed.c_str())) {
		return false;
	}
	const char* b64 = sealed.c_str() + std::strlen(Sealed_prefix);
	// Base64 decodes to fewer bytes than it has characters, so the text length is room enough.
	std::vector<unsigned char> box(std::strlen(b64));
	size_t box_len = 0;
	if (sodium_init() < 0 ||
	    sodium_base642bin(box.data(), box.size(), b64, std::strlen(b64), nullptr, &box_len, nullptr,
	                      sodium_base64_VARIANT_ORIGINAL) != 0 ||
	    box_len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
		return false;
	}
	unsigned char key[crypto_secretbox_KEYBYTES];
	if (!load_key(key)) {
		return false;
	}
	// The extra byte keeps the buffer non-empty for an empty clear text; it is taken off again in
	// the assign below.
	std::vector<unsigned char> out(box_len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES + 1);
	const int bad = crypto_secretbox_open_easy(out.data(), box.data() + crypto_secretbox_NONCEBYTES,
	                                           box_len - crypto_secretbox_NONCEBYTES, box.data(), key);
	sodium_memzero(key, sizeof(key));
	if (bad != 0) {
		return false;
	}
	plain.assign(reinterpret_cast<const char*>(out.data()), out.size() - 1);
	sodium_memzero(out.data(), out.size());
	return true;
}
