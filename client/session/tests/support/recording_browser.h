#pragma once

// A browser for tests of the client state: it shows itself in modes 0 to 2
// and keeps the last mode.

#include <cstdint>
#include <vector>

#include "client/session/tests/support/stand_in_windows.h"

namespace ostrel::test {

class RecordingBrowser : public HiddenWindow<BrowserWindow> {
public:
    void RunBrowser(std::uint8_t mode) override {
        if (mode > 2) return;
        mode_ = mode;
        SetVisible(true);
    }
    void ShowFiles() override {}
    void SetArchieveDirs(const std::vector<ByteString>&) override {}
    void FileFunctionCompleted() override {}
    std::uint8_t mode() const { return mode_; }

private:
    std::uint8_t mode_ = 0;
};

}  // namespace ostrel::test
