/*
 * Keeps a record of failed logins per address and works out how long an answer should be delayed.
 * Each login goes through onLogin(), which takes the time from its caller, drops an expired record
 * and updates the rest under one mutex; the waiting itself is left to the caller. A success does
 * not clear the record and gets the delay too, until enough time passes without a failure.
 */
#include "server/login_throttle.h"

#include <algorithm>

namespace ostrel::server {

namespace {

// Doubling stops here; the cap is reached long before.
constexpr int kMostDoublings = 20;

}  // namespace

LoginThrottle::LoginThrottle(Settings settings) : settings_(settings) {}

LoginThrottle::Millis LoginThrottle::delayAfter(int failures) const {
    if (failures <= 0 || settings_.firstDelay.count() <= 0) return Millis(0);
    const int doublings = std::min(failures - 1, kMostDoublings);
    // With a first delay of 500 ms, the third failure gives 500 * 4 = 2000 ms, or `maxDelay` if
    // that is less.
    const Millis grown = settings_.firstDelay * (std::int64_t{1} << doublings);
    return std::min(grown, settings_.maxDelay);
}

void LoginThrottle::makeRoom(Clock::time_point now) {
    for (auto it = records_.begin(); it != records_.end();) {
        if (now - it->second.lastFailure >= settings_.forgetAfter) {
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
    if (records_.size() < settings_.maxAddresses) return;
    // Reached only if dropping expired records did not free enough; the address silent longest
    // goes.
    const auto quietest = std::min_element(records_.begin(), records_.end(), [](auto& a, auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
    });
    records_.erase(quietest);
}

LoginThrottle::Verdict LoginThrottle::onLogin(const std::string& address, bool failed,
                                              Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(address);
    if (it != records_.end() && now - it->second.lastFailure >= settings_.forgetAfter) {
        records_.erase(it);
        it = records_.end();
    }
    Verdict verdict;
    if (!failed) {
        if (it == records_.end()) return verdict;
        verdict.failures = it->second.failures;
        verdict.delay = delayAfter(it->second.failures);
        verdict.inBurst = it->second.burstLogged;
        return verdict;
    }
    if (it == records_.end()) {
        if (records_.size() >= settings_.maxAddresses) makeRoom(now);
        it = records_.emplace(address, Record{}).first;
    }
    Record& record = it->second;
    record.failures = std::min(record.failures + 1, kMostDoublings + 1);
    record.lastFailure = now;
    verdict.failures = record.failures;
    verdict.delay = delayAfter(record.failures);
    // Read before the flag is set, so the failure that starts a burst has `burstBegins` true and
    // `inBurst` false.
    verdict.inBurst = record.burstLogged;
    if (record.failures >= settings_.burst && !record.burstLogged) {
        record.burstLogged = true;
        verdict.burstBegins = true;
    }
    return verdict;
}

std::size_t LoginThrottle::addresses() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

}  // namespace ostrel::server
