/*
 * Builds a factory whose every call makes a fresh OstrelRec from platform(), runs the optional
 * setUp on it, then hands its ownership to a new OstrelRecReceiver.
 */
#include "client/session/ostrel_rec_receiver.h"

namespace ostrel {

ReceiverFactory MakeOstrelRecFactory(std::function<SessionPlatform()> platform,
                                     std::function<void(OstrelRec&)> setUp) {
    return [platform = std::move(platform),
            setUp = std::move(setUp)]() -> std::unique_ptr<PooledReceiver> {
        auto control = std::make_unique<OstrelRec>(platform());
        if (setUp) setUp(*control);
        return std::make_unique<OstrelRecReceiver>(std::move(control));
    };
}

}  // namespace ostrel
