// The "more games" buttons of the main menu and the exit popup.
#pragma once

namespace popup {

// Shows the cross-promotion scene when its view is ready; otherwise asks the
// host to show the maker's other games (message 117).
void OpenMoreGames();

}  // namespace popup
