#pragma once

// The program's one decoder pool, shared by every receiver: live tiles,
// monitor windows and players alike.

#include <memory>

#include "client/foundation/pictures/decoder_pool.h"

namespace ostrel {

// The thread count for the program's pool: the machine's suggestion, lowered
// (never raised) by the "DecoderThreads" setting; a setting of 0 decodes
// inline on the user-interface thread, as the reference for measurements.
int decoderThreadsFromSetting(int suggested, ByteView setting);

// Made at the first call, over the event loop of the application then
// running; 0 threads when there is none. The pool is shut down (waiting
// work dropped, threads joined) when the application ends, or by
// shutdownSharedDecoderPool; the next call after that makes a new one.
std::shared_ptr<DecoderPool> sharedDecoderPool();
void shutdownSharedDecoderPool();

// Posts a call to the event loop of the application's main thread; the
// call is dropped when there is no application.
void postToMainThread(std::function<void()> call);

}  // namespace ostrel
