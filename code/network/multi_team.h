#pragma once

// Team games.

// The server's teams after a player left: captains and team counts.
void multi_team_handle_drop();
