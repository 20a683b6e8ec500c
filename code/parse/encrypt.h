#pragma once

// Legacy scrambled table and mission texts. Files begin with a 32-bit little-endian signature;
// the newer format combines 22-byte blocks with a key table and a running block checksum.
// Scrambling is obfuscation only: nothing read this way is secret or authentic.

#include "globalincs/pstypes.h"

constexpr uint Encrypt_signature = 0xDEADBEEF;      // older format, 7-bit characters
constexpr uint Encrypt_signature_8bit = 0xCACACACA; // older format, 8-bit characters
constexpr uint Encrypt_new_signature = 0x5C331A55;  // newer format, keyed blocks

extern int Encrypt_inited;

void encrypt_init();

// Each test reads the first four bytes of a file.
int is_encrypted(const char* scrambled_text);
int is_old_encrypt(const char* scrambled_text);
const char* encrypt_type(const char* scrambled_text);

// Decode a whole file, signature included. text must hold 8/7 of the bytes after the signature
// (7-bit format) or as many bytes as follow it; unknown content is copied unchanged.
void unencrypt(const char* scrambled_text, int scrambled_len, char* text, int* text_len);
void unencrypt_new(const char* scrambled_text, int scrambled_len, char* text, int* text_len);

// The writers: scrambled_text must hold text_len + 4 bytes. The older format first turns every
// byte 0x92 of text into an apostrophe.
void encrypt(char* text, int text_len, char* scrambled_text, int* scrambled_len, int use_8bit, bool new_encrypt);
void encrypt_new(const char* text, int text_len, char* scrambled_text, int* scrambled_len);

ushort chksum_add_short(ushort seed, const char* buffer, int size);
