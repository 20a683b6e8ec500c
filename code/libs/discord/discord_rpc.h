#pragma once

// The presence service's client calls. The service's library is not available on this platform:
// the calls go to a PresenceClient, by default one that never connects.

#include <cstdint>

struct DiscordUser {
	const char* userId;
	const char* username;
	const char* discriminator;
	const char* avatar;
};

struct DiscordRichPresence {
	const char* state;
	const char* details;
	int64_t startTimestamp;
	int64_t endTimestamp;
	const char* largeImageKey;
	const char* largeImageText;
	const char* smallImageKey;
	const char* smallImageText;
	const char* partyId;
	int partySize;
	int partyMax;
	const char* matchSecret;
	const char* joinSecret;
	const char* spectateSecret;
	int8_t instance;
};

struct DiscordEventHandlers {
	void (*ready)(const DiscordUser* request);
	void (*disconnected)(int errorCode, const char* message);
	void (*errored)(int errorCode, const char* message);
	void (*joinGame)(const char* joinSecret);
	void (*spectateGame)(const char* spectateSecret);
	void (*joinRequest)(const DiscordUser* request);
};

void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int autoRegister,
                        const char* optionalSteamId);
void Discord_Shutdown();
// Invokes the handlers of what happened since the last call.
void Discord_RunCallbacks();
void Discord_UpdatePresence(const DiscordRichPresence* presence);

namespace libs {
namespace discord {

class PresenceClient {
  public:
	virtual ~PresenceClient() = default;
	virtual void initialize(const char* applicationId, const DiscordEventHandlers& handlers) = 0;
	virtual void shutdown() = 0;
	virtual void runCallbacks() = 0;
	virtual void updatePresence(const DiscordRichPresence& presence) = 0;
};

// Null restores the default client, which does nothing and never reports ready.
void set_presence_client(PresenceClient* client);

} // namespace discord
} // namespace libs
