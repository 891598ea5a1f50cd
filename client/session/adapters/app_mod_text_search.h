#pragma once

// The text search dialog (client/playback/search/text_search_dialog.h) as
// the client state holds it: behind TextSearchWindow, over the client
// state's filter list and player registry.

#include <memory>

#include "client/session/state/client_windows.h"

class QWidget;

namespace ostrel {

class AppMod;
class TextSearchDialog;

// `mainWindow` and `mainServices` may be null (the dialog alone in tests).
std::unique_ptr<TextSearchWindow> MakeTextSearchWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowServices* mainServices);
// The dialog of a window MakeTextSearchWindow made; null for any other.
TextSearchDialog* TextSearchDialogOf(TextSearchWindow& window);

}  // namespace ostrel
