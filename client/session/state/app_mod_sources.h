#pragma once

// The live sources of the client state's receiver pool, as the playback
// windows ask for them (BrowserSources), mixed into their client classes.

#include "client/playback/browser/browser_state.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

template <typename Client>
class AppModSourcesOf : public Client {
public:
    explicit AppModSourcesOf(AppMod& app) : app_(app) {}

    std::int16_t LastReceiver() const override { return app_.receivers().LastIndex(); }
    bool IsReceiverInUse(std::int16_t n) const override {
        return app_.receivers().IsReceiverInUse(n);
    }
    bool IsReceiverOwnedByPlayer(std::int16_t n) const override {
        return app_.players().IsReceiverOwnedByPlayer(n);
    }
    ByteString GetSrcName(std::int16_t n) const override {
        const PooledReceiver* receiver = app_.receivers().Receiver(n);
        return receiver != nullptr ? receiver->GetSrcName() : ByteString();
    }
    std::int16_t GetSrcID(std::int16_t n) const override {
        const PooledReceiver* receiver = app_.receivers().Receiver(n);
        return receiver != nullptr ? receiver->GetSrcID() : std::int16_t{-1};
    }

protected:
    AppMod& app_;
};

}  // namespace ostrel
