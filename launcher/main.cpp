// Stands in for the platform activity: hands the process arguments to the engine's start function.
extern "C" int SDL_main(int argc, char* argv[]);

int main(int argc, char* argv[])
{
	return SDL_main(argc, argv);
}
