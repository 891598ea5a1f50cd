// Ostrel2: the desktop client of the recording server.
//
//   Ostrel2 [-aADDRESS] [-pPORT] [-fPROFILES] [-uUSER:PASSWORD]

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/file_replacer.h"
#include "client/foundation/core/settings_store.h"
#include "client/playback/export/avi_file_name.h"
#include "client/session/client_program.h"
#include "client/session/command_line.h"
#include "platform/quit_signals.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-platform, -style ...) out of argc/argv here.
    QApplication application(argc, argv);
    // Closing a window never ends the program by itself: the login dialog's
    // Close, the Quit command and the main window's close box do, through
    // the shut-down.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every client on this data folder holds its lock file while it runs; one
    // that starts alone removes the temporary files that writes cut short by
    // a crash left there and in the exports (another client's may be in
    // progress). The settings file's folder, which clients of other data
    // folders may share, is swept the same way under a lock of its own.
    const ostrel::LeftoverSweep leftovers(ostrel::dataFilePath(ostrel::kClientLockFileName),
                                          {ostrel::dataFolder(), ostrel::ExportsFolder()});
    const ostrel::LeftoverSweep settingsLeftovers =
        ostrel::SweepSettingsFolder(ostrel::defaultSettingsFile());
    ostrel::ApplyCodePageSetting();

    std::vector<ostrel::ByteString> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(ostrel::textToBytes(QString::fromLocal8Bit(argv[i]).toStdU16String()));
    }
    // The u option's password is taken now; it need not stay readable in
    // the process's argument list.
    const std::vector<bool> secret = ostrel::PasswordArguments(arguments);
    for (std::size_t i = 0; i < secret.size(); ++i) {
        if (secret[i]) std::memset(argv[i + 1], 0, std::strlen(argv[i + 1]));
    }

    ostrel::ClientProgramOptions options;
    options.arguments = std::move(arguments);
    std::unique_ptr<ostrel::ClientProgram> program;
    try {
        program = std::make_unique<ostrel::ClientProgram>(std::move(options));
    } catch (const std::exception& fault) {
        // A wiring fault of the program itself: it cannot run.
        std::fprintf(stderr, "Ostrel2 cannot start: %s\n", fault.what());
        return 1;
    }
    // kill, the end of the desktop session, Ctrl+C and a closed terminal quit
    // as the Quit command does, saving the filters and recent servers.
    const ostrel::QuitSignals quitSignals([&program](int) { program->window().Quit_Click(); });
    program->Start();
    return QApplication::exec();
}
