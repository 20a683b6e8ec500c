#pragma once

// The "movie_player" script type: a movie player owned by the script value that holds it.

#include <memory>

namespace cutscene {
class Player;
}

namespace scripting {
namespace api {

class movie_player_h {
  public:
	movie_player_h();
	explicit movie_player_h(std::unique_ptr<cutscene::Player>&& player);
	movie_player_h(movie_player_h&& other) noexcept;
	movie_player_h& operator=(movie_player_h&& other) noexcept;
	movie_player_h(const movie_player_h&) = delete;
	movie_player_h& operator=(const movie_player_h&) = delete;
	~movie_player_h();

	cutscene::Player* player() const { return _player.get(); }
	bool isValid() const { return _player != nullptr; }

  private:
	std::unique_ptr<cutscene::Player> _player;
};

} // namespace api
} // namespace scripting
