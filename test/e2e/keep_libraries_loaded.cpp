// Under the leak checker the test program never unloads a shared library: blocks a library keeps
// after it is unloaded are reported from an unknown module, which no suppression can name. Kept
// loaded, they are reported against the library, and scripts/lsan.supp tells ours from theirs.

#if defined(__SANITIZE_ADDRESS__)

extern "C" int dlclose(void*)
{
	return 0;
}

#endif
