/*
 * Builds receiver controls for the client's pool, handing each out wrapped as a PooledReceiver,
 * and offers the shared decoder pool as their default source of picture decoding.
 */
#include "client/session/server_session/ostrel_rec_receiver.h"

#include "client/foundation/pictures/shared_decoder_pool.h"

namespace ostrel {

ReceiverFactory MakeOstrelRecFactory(std::function<SessionPlatform()> platform,
                                     std::function<void(OstrelRec&)> setUp,
                                     std::function<std::shared_ptr<PictureDecoder>()> decoder) {
    return [platform = std::move(platform), setUp = std::move(setUp),
            decoder = std::move(decoder)]() -> std::unique_ptr<PooledReceiver> {
        auto control = std::make_unique<OstrelRec>(platform());
        if (decoder) control->setPictureDecoder(decoder());
        // Runs last, so setUp finds the decoder already set; an empty function skips its step.
        if (setUp) setUp(*control);
        return std::make_unique<OstrelRecReceiver>(std::move(control));
    };
}

std::shared_ptr<PictureDecoder> sharedPictureDecoder() { return sharedDecoderPool(); }

}  // namespace ostrel
