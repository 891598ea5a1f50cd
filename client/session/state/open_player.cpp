/*
 * Opens a player window on a list of source ids by taking a registry slot, initialising the
 * window, then loading its tracks.
 */
#include "client/session/state/open_player.h"

#include <string>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

void OpenPlayerForSources(AppMod& app, const std::vector<std::int16_t>& sources) {
    // Element 0 is filler, so a size of 1 holds no source.
    if (sources.size() < 2) return;
    const std::int16_t p = app.players().CreatePlayer();
    if (p == -1) return;  // no free Player slot
    const ByteString name =
        textToBytes(Translation::GetText(17)) + " " + ByteString(std::to_string(p));
    {
        auto scope = app.players().PlayerHandler();
        PlayerWindow* player = app.players().Player(p);
        player->InitPlayer(p, name, app.login().ServerAddress(), app.login().ServerPort(), false);
        // The path list has only its element 0, so no file is loaded.
        player->LoadTracks(sources, std::vector<ByteString>(1));
    }
    app.monitors().UncheckAllMonitors();
}

}  // namespace ostrel
