/*
 * Answers the windowless player's date and time query from the current clock.
 */
#include "client/session/stand_in_windows.h"

#include "base/date_time_lib.h"

namespace ostrel {

void WindowlessPlayer::GetPlayerDateTime(double& date, double& seconds) const {
    DateTimeLib::GetNowParts(date, seconds);
}

}  // namespace ostrel
