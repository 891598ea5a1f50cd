#include "client/session/stand_in_windows.h"

#include "base/date_time_lib.h"

namespace ostrel {

void StandInBrowser::RunBrowser(std::uint8_t mode) {
    if (mode > 2) return;
    mode_ = mode;
    SetVisible(true);
}

void StandInPlayer::GetPlayerDateTime(double& date, double& seconds) const {
    DateTimeLib::GetNowParts(date, seconds);
}

}  // namespace ostrel
