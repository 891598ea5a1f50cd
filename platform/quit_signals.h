#pragma once

// The signals that ask a program to end (TERM from kill or the end of the
// desktop session, INT from Ctrl+C, HUP from a closed terminal) handed to the
// event loop, so the program ends the way its own Quit command ends it, with
// the saves that belong to quitting, instead of at whatever point the signal
// struck.

#include <signal.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/foundation/core/unique_fd.h"

class QSocketNotifier;

namespace ostrel {

class QuitSignals {
public:
    // From now on TERM, INT and HUP each run `onSignal` (with the signal's
    // number) from the event loop. The handler itself only writes the number
    // into a pipe the event loop watches. A signal the program was started
    // with ignored stays ignored (nohup; the background jobs of a shell
    // script, which must not see the terminal's Ctrl+C). Each handler serves
    // once: the same signal sent again ends the program at once, should the
    // first one's quit hang. One object at a time; it needs the Qt
    // application.
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    // Puts the handlers back as they were. Not from its own `onSignal`.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals this object catches.
    const std::vector<int>& caught() const { return caught_; }

private:
    void drain();

    std::function<void(int)> onSignal_;
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> caught_;
    // The handlers replaced, to put back.
    std::vector<std::pair<int, struct sigaction>> previous_;
};

// The signals QuitSignals catches when they are not ignored: TERM, INT, HUP.
const std::vector<int>& QuitSignalNumbers();

}  // namespace ostrel
