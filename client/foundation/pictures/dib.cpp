/*
 * Makes the bitmap and points the canvas's lasting context at it, even after failure.
 */
#include "client/foundation/pictures/dib.h"

namespace ostrel {

bool DIB::CreateDIB(int dibWidth, int dibHeight, int dibChannels) {
    const bool made = section_.Create(dibWidth, dibHeight, dibChannels);
    context_.setTarget(section_.plane());
    return made;
}

}  // namespace ostrel
