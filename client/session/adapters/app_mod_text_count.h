#pragma once

// The report wizard (client/playback/text_count/text_count.h) as the client state
// holds it: behind TextCountWindow, over the client state's receiver pool,
// filter list and login, with the program's log, message window, printer
// and document opener.

#include <QDateTime>
#include <QLocale>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "client/session/state/client_windows.h"
#include "platform/session_platform.h"

namespace ostrel {

class AppMod;
class SystemPrinter;

// The program's pieces the wizard's services are made of, beside the client
// state: its log and message window, and what tests put in place of the
// printer, the document viewer, the socket, the clock and the locale.
struct TextCountPlatform {
    std::function<void(std::uint8_t, ByteView)> logDebug;
    // The program's message window.
    std::function<void(const std::u16string&)> showMessage;
    std::function<void(const std::u16string&)> showModalMessage;
    // Empty: OpenDocument (the desktop's viewer).
    std::function<bool(const std::filesystem::path&)> openDocument;
    // Null: SystemPrinter::Default().
    std::shared_ptr<SystemPrinter> printer;
    // Empty: the Qt socket and timer.
    std::function<SessionPlatform()> sessionPlatform;
    // Empty: the current local time and the system's locale.
    std::function<QDateTime()> now;
    std::optional<QLocale> locale;
};

// `app` and `mainWindow` (may be null) must outlive the window.
std::unique_ptr<TextCountWindow> MakeTextCountWindow(AppMod& app, TextCountPlatform platform,
                                                     QWidget* mainWindow);

}  // namespace ostrel
