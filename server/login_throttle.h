#pragma once

// Slows password guessing. Every address with recent login failures has its
// logins answered late: the first failure after `firstDelay`, each further
// one after twice the one before, up to `maxDelay`. An accepted login from
// such an address waits as long as its last failure did, so a guesser
// cannot tell an acceptance by its speed. The failures of an address are
// forgotten once it has had none for `forgetAfter`; a success does not
// forget them. When an address reaches `burst` failures the caller logs the
// burst once. The table holds at most `maxAddresses` addresses (the longest
// quiet ones go first). Thread-safe; the clock is the caller's.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ostrel::server {

class LoginThrottle {
public:
    using Clock = std::chrono::system_clock;
    using Millis = std::chrono::milliseconds;

    struct Settings {
        Millis firstDelay{250};
        Millis maxDelay{3000};
        Millis forgetAfter{60000};
        int burst = 5;
        std::size_t maxAddresses = 4096;
    };

    struct Verdict {
        Millis delay{0};           // how long the answer waits
        int failures = 0;          // the address's failures in a row, this one included
        bool burstBegins = false;  // log the burst now (once per burst)
        bool inBurst = false;      // the address is in a burst already logged
    };

    explicit LoginThrottle(Settings settings);

    // A login from `address` is answered; `failed` when it is rejected.
    Verdict onLogin(const std::string& address, bool failed, Clock::time_point now);
    std::size_t addresses() const;

private:
    struct Record {
        int failures = 0;
        Clock::time_point lastFailure;
        bool burstLogged = false;
    };
    Millis delayAfter(int failures) const;
    void makeRoom(Clock::time_point now);

    Settings settings_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace ostrel::server
