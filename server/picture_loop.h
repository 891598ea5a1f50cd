#pragma once

// Camera-like pictures for an image source: a loop of pre-encoded frames of
// a moving scene with the source's name, replayed at the source's rate, with
// a clock band spliced in at the bottom once per displayed second (see
// jpeg_encoder.h), where the client's tile caption does not cover it. A 1080p source thus costs a
// copy per frame, not an encode.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "server/bitmap_font.h"
#include "server/jpeg_encoder.h"

namespace ostrel::server {

// What an image source shows: the moving scene with its name and a clock,
// or a still test card (four flat colour quadrants under a 32-pixel grid,
// nothing else) whose colours tests can look for.
enum class PicturePattern : std::uint8_t { Scene, TestCard };

struct PictureSettings {
    int width = 640;
    int height = 480;
    double fps = 25;
    int quality = 75;
    double loopSeconds = 2;
    PicturePattern pattern = PicturePattern::Scene;
};

// The test card's colours: top left, top right, bottom left, bottom right,
// and the grid drawn over them every 32 pixels from the top left corner.
inline constexpr Rgb kTestCardQuadrants[4] = {
    {220, 40, 40}, {40, 180, 60}, {40, 60, 200}, {230, 210, 40}};
inline constexpr Rgb kTestCardGrid = {255, 255, 255};
inline constexpr int kTestCardGridStep = 32;

class PictureLoop {
public:
    // Renders and encodes the whole loop, on `threads` threads at once.
    PictureLoop(int sourceId, std::string name, PictureSettings settings, int threads);

    // The picture of frame `index` with that clock text, rendered on its own:
    // the very bytes a whole loop's pictureAt gives, without encoding the
    // other frames (the recorded pictures are a pure function of this).
    static ByteString singlePicture(int sourceId, const std::string& name,
                                    const PictureSettings& settings, std::int64_t index,
                                    const std::string& clockText);
    static std::size_t loopLength(const PictureSettings& settings);
    // Motion percentage of the scene in frame `index`, 0..100.
    static std::uint8_t motionFor(const PictureSettings& settings, std::int64_t index);

    std::size_t frameCount() const { return frames_.size(); }
    const PictureSettings& settings() const { return settings_; }

    // The JPEG of frame `index` (taken modulo the loop) with the given clock
    // text in its bottom band; the loop frame alone when no band fits.
    ByteString pictureAt(std::int64_t index, const std::string& clockText);
    // Motion percentage of the scene in that frame, 0..100.
    std::uint8_t motionAt(std::int64_t index) const;

    // The loop frame as encoded, without a clock (for tests and faults).
    ByteView loopFrame(std::size_t i) const { return frames_[i].jpeg; }

private:
    struct Frame {
        ByteString jpeg;
        JpegScanLayout layout;
        bool spliceable = false;
        std::uint8_t motion = 0;
    };
    struct Band {
        std::string text;
        ByteString jpeg;
        JpegScanLayout layout;
        bool ok = false;
    };

    // Only frame `only` rendered: the others stay empty.
    PictureLoop(int sourceId, std::string name, PictureSettings settings, std::size_t only);
    void prepare();
    Frame renderFrame(std::size_t i) const;
    std::size_t loopIndex(std::int64_t index) const;
    Frame renderTestCard() const;
    std::shared_ptr<const Band> bandFor(const std::string& clockText);

    int sourceId_;
    std::string name_;
    PictureSettings settings_;
    int fontScale_ = 1;
    int bandMcuRows_ = 1;
    int bandPixels_ = kMcuRows;  // visible rows of the band
    std::vector<Frame> frames_;

    std::mutex bandMutex_;
    std::shared_ptr<const Band> band_;
};

}  // namespace ostrel::server
