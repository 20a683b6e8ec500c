/*
 * Forwards the C-style presence calls to whichever PresenceClient is installed, and starts with
 * one that ignores everything.
 */
#include "libs/discord/discord_rpc.h"

namespace libs {
namespace discord {
namespace {

class UnavailableClient : public PresenceClient {
  public:
	void initialize(const char*, const DiscordEventHandlers&) override {}
	void shutdown() override {}
	void runCallbacks() override {}
	void updatePresence(const DiscordRichPresence&) override {}
};

UnavailableClient Default_client;
PresenceClient* Client = &Default_client;

} // namespace

// The client is not owned and has to outlive its use. Swapping neither shuts down the old one nor
// initialises the new one, so install it before Discord_Initialize.
void set_presence_client(PresenceClient* client)
{
	Client = client != nullptr ? client : &Default_client;
}

} // namespace discord
} // namespace libs

void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int, const char*)
{
	// Null handlers become a struct of null function pointers, so a client has to test each one
	// before calling it.
	libs::discord::Client->initialize(applicationId, handlers != nullptr ? *handlers : DiscordEventHandlers{});
}

void Discord_Shutdown()
{
	libs::discord::Client->shutdown();
}

void Discord_RunCallbacks()
{
	libs::discord::Client->runCallbacks();
}

void Discord_UpdatePresence(const DiscordRichPresence* presence)
{
	if (presence != nullptr) {
		libs::discord::Client->updatePresence(*presence);
	}
}
