/*
 * Renders a loop of JPEG frames up front, then answers each request by splicing a small clock
 * picture over the bottom rows of a stored frame. Both constructors call prepare() first, because
 * rendering reads the scale, band height and frame count it sets. Once construction ends the
 * frames are only read, so concurrent requests share just one changing thing, the cached clock
 * band behind bandMutex_. A frame that cannot take the band is served as it was encoded.
 */
#include "server/picture_loop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace ostrel::server {

namespace {

// The id is made unsigned before the remainder, so a negative one still picks a valid entry.
// Non-negative ids six apart share a tint: 1 and 7 both give {60, 100, 60}.
Rgb sourceTint(int sourceId) {
    static constexpr Rgb kTints[] = {{40, 70, 110}, {60, 100, 60},  {110, 70, 50},
                                     {80, 60, 110}, {50, 100, 100}, {100, 95, 50}};
    return kTints[static_cast<std::size_t>(sourceId) % std::size(kTints)];
}

// Clamps before the cast, since converting a double outside the target's range is undefined.
// Fractions are cut off, not rounded.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Paints back to front: the grain goes over the background only, so the markings, car and beacon
// drawn after it stay flat. `phase` runs from 0 up to but not including 1, and each moving part
// returns to its start at 1, so the loop closes without a jump.
void drawScene(RgbImage image, int sourceId, double phase, int fontScale) {
    const Rgb tint = sourceTint(sourceId);
    const int horizon = image.height * 3 / 5;
    for (int y = 0; y < image.height; ++y) {
        // Brightens from 0.6 at the top towards 1.2 at the horizon, then drops to a flat 0.5 for
        // the ground. In a 480-row picture the horizon is row 288, and row 144 gets 0.9. A one-row
        // picture has horizon 0 and never reaches the division.
        const double shade = y < horizon ? 0.6 + 0.6 * y / horizon : 0.5;
        fillRect(image, 0, y, image.width, 1,
                 {channel(tint.r * shade), channel(tint.g * shade), channel(tint.b * shade)});
    }
    // Camera-like grain, fixed per source, so pictures compress about as
    // well as real ones rather than as flat colour.
    std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(sourceId + 1);
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 3;
    for (std::size_t i = 0; i < bytes; i += 3) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The remainder is 0 to 24, so the grain is -12 to 12. One value serves all three channels
        // of a pixel, which varies brightness rather than hue.
        const int grain = static_cast<int>(seed % 25) - 12;
        for (std::size_t c = 0; c < 3; ++c) {
            image.pixels[i + c] = channel(image.pixels[i + c] + grain);
        }
    }
    // Lane markings drift with the loop so the road looks alive too.
    const int dash = std::max(8, image.width / 16);
    // Moves the dashes by one full period per loop. At width 640 a dash is 40 pixels and the
    // period 80, so phase 0.5 shifts them by 40; starting two dashes left of the edge keeps the
    // left side filled.
    const int offset = static_cast<int>(phase * 2 * dash);
    for (int x = -2 * dash + offset; x < image.width; x += 2 * dash) {
        fillRect(image, x, horizon + (image.height - horizon) / 2, dash,
                 std::max(2, image.height / 120), {220, 220, 200});
    }
    // A car crossing once per loop, and a beacon swinging above it.
    const int carW = image.width / 5;
    const int carH = image.height / 10;
    // Starts just outside the left edge and ends just outside the right one. At width 640 the car
    // is 128 wide, so phase 0.5 puts it at 256, centred.
    const int carX = static_cast<int>(phase * (image.width + carW)) - carW;
    const int carY = horizon + (image.height - horizon) / 4 - carH / 2;
    fillRect(image, carX, carY, carW, carH, {200, 40, 40});
    fillRect(image, carX + carW / 5, carY - carH / 2, carW * 3 / 5, carH / 2, {170, 30, 30});
    const double angle = std::sin(2 * std::numbers::pi * phase) * 1.2;
    const int r = std::max(4, image.height / 24);
    const int cx = image.width / 2 + static_cast<int>(std::sin(angle) * image.width / 4);
    const int cy = image.height / 3 + static_cast<int>(std::cos(angle) * image.height / 12);
    fillRect(image, cx - r, cy - r, 2 * r, 2 * r, {250, 210, 60});
    (void)fontScale;
}

// Pixel rows the clock needs: the text and a margin above and below.
int clockBandPixels(int fontScale) {
    return kGlyphHeight * fontScale + 2 * std::max(1, fontScale / 2);
}

// Pixel rows of the picture's last MCU row (pictures need not be a multiple
// of an MCU row high).
int lastMcuRowPixels(int height) { return height % kMcuRows == 0 ? kMcuRows : height % kMcuRows; }

// MCU rows of the clock band: enough that its visible part holds the clock
// even when the last row is cut short.
int bandMcuRowsFor(int fontScale, int height) {
    // Rows of the last MCU row that fall below the picture's edge cannot show the clock, so they
    // are added to the need before rounding up. With 16-row MCUs, height 1080 shows 8 of the last
    // row's 16; a clock needing 30 rows then takes (30 + 8 + 15) / 16 = 3 MCU rows, 40 of them
    // visible, where 2 would show only 24.
    const int hidden = kMcuRows - lastMcuRowPixels(height);
    return (clockBandPixels(fontScale) + hidden + kMcuRows - 1) / kMcuRows;
}

}  // namespace

std::size_t PictureLoop::loopLength(const PictureSettings& settings) {
    if (settings.pattern == PicturePattern::TestCard) return 1;  // a still, replayed at the rate
    // 25 fps over 2 seconds gives 50 frames. The lower bound of 1 also keeps the index arithmetic
    // from dividing by zero; the upper bound limits memory and encoding time.
    const double frames = std::round(settings.fps * settings.loopSeconds);
    return static_cast<std::size_t>(std::clamp(frames, 1.0, 1000.0));
}

// Each step uses the one before it. frames_ gets its final size here because renderFrame derives
// the phase from that size and the workers write into its elements.
void PictureLoop::prepare() {
    fontScale_ = std::max(1, settings_.height / 240);
    bandMcuRows_ = bandMcuRowsFor(fontScale_, settings_.height);
    bandPixels_ = (bandMcuRows_ - 1) * kMcuRows + lastMcuRowPixels(settings_.height);
    frames_.resize(loopLength(settings_));
}

std::size_t PictureLoop::loopIndex(std::int64_t index) const {
    const auto count = static_cast<std::int64_t>(frames_.size());
    // The C++ remainder keeps the sign of the index, hence the second wrap: in a loop of 50, index
    // -1 becomes 49.
    return static_cast<std::size_t>(((index % count) + count) % count);
}

PictureLoop::PictureLoop(int sourceId, std::string name, PictureSettings settings, std::size_t only)
    : sourceId_(sourceId), name_(std::move(name)), settings_(settings) {
    prepare();
    // frames_ keeps the whole loop's length even though one entry is filled, so this frame gets
    // the same phase as in a full loop.
    frames_[only % frames_.size()] = renderFrame(only % frames_.size());
}

ByteString PictureLoop::singlePicture(int sourceId, const std::string& name,
                                      const PictureSettings& settings, std::int64_t index,
                                      const std::string& clockText) {
    const auto count = static_cast<std::int64_t>(loopLength(settings));
    // Must wrap exactly as loopIndex does, or pictureAt below would land on an empty frame. Its
    // std::size_t type also selects the single-frame constructor; an int would be taken as a
    // thread count.
    const auto only = static_cast<std::size_t>(((index % count) + count) % count);
    PictureLoop loop(sourceId, name, settings, only);
    return loop.pictureAt(index, clockText);
}

PictureLoop::PictureLoop(int sourceId, std::string name, PictureSettings settings, int threads)
    : sourceId_(sourceId), name_(std::move(name)), settings_(settings) {
    prepare();

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to one thread, so no two threads write the same
        // element and no lock is needed.
        for (std::size_t i = next++; i < frames_.size(); i = next++) frames_[i] = renderFrame(i);
    };
    std::vector<std::thread> workers;
    // Counts from 1 because the constructing thread works too; a `threads` of zero or less still
    // renders everything.
    for (int t = 1; t < std::max(1, threads); ++t) workers.emplace_back(work);
    work();
    // The workers use `next` and `work` by reference, so they must end before this scope does.
    for (std::thread& worker : workers) worker.join();
}

PictureLoop::Frame PictureLoop::renderFrame(std::size_t i) const {
    if (settings_.pattern == PicturePattern::TestCard) return renderTestCard();
    const double phase = static_cast<double>(i) / static_cast<double>(frames_.size());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(settings_.width) * settings_.height *
                                     3);
    RgbImage image{settings_.width, settings_.height, pixels.data()};
    drawScene(image, sourceId_, phase, fontScale_);
    // The name sits just above the clock band, which is spliced over the
    // bottom rows: the client's tile caption covers the top left corner.
    const int margin = 2 * fontScale_;
    const int mcuRows = (settings_.height + kMcuRows - 1) / kMcuRows;
    // When the picture has no more MCU rows than the band, nothing will be spliced, so the name
    // may use the bottom rows.
    const int band = mcuRows > bandMcuRows_ ? bandPixels_ : 0;
    const int nameY = settings_.height - band - kGlyphHeight * fontScale_ - margin;
    fillRect(image, 0, nameY - margin, textWidth(name_, fontScale_) + 2 * margin,
             kGlyphHeight * fontScale_ + 2 * margin, {0, 0, 0});
    drawText(image, margin, nameY, name_, fontScale_, {255, 255, 255});

    Frame frame;
    frame.jpeg = encodeJpeg(image, settings_.quality);
    const auto layout = scanLayout(frame.jpeg);
    if (layout) {
        frame.layout = *layout;
        // Needs more segments than the band has rows, so at least one row of the scene remains
        // above the clock.
        frame.spliceable = static_cast<int>(layout->segmentStarts.size()) > bandMcuRows_;
    }
    frame.motion = motionFor(settings_, static_cast<std::int64_t>(i));
    return frame;
}

PictureLoop::Frame PictureLoop::renderTestCard() const {
    const int w = settings_.width;
    const int h = settings_.height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    RgbImage image{w, h, pixels.data()};
    const int halfW = w / 2;
    const int halfH = h / 2;
    fillRect(image, 0, 0, halfW, halfH, kTestCardQuadrants[0]);
    // The right and lower quadrants take the remainder, so odd sizes leave no gap: width 641
    // splits into 320 and 321.
    fillRect(image, halfW, 0, w - halfW, halfH, kTestCardQuadrants[1]);
    fillRect(image, 0, halfH, halfW, h - halfH, kTestCardQuadrants[2]);
    fillRect(image, halfW, halfH, w - halfW, h - halfH, kTestCardQuadrants[3]);
    for (int x = 0; x < w; x += kTestCardGridStep) fillRect(image, x, 0, 1, h, kTestCardGrid);
    for (int y = 0; y < h; y += kTestCardGridStep) fillRect(image, 0, y, w, 1, kTestCardGrid);
    Frame frame;
    frame.jpeg = encodeJpeg(image, settings_.quality);
    frame.spliceable = false;  // no clock band
    frame.motion = 0;
    return frame;
}

// Keeps one band, the latest text's. The lock is held through the encoding, so threads asking for
// the same new text wait for one result instead of each encoding it. A band that fails its check
// is cached as well and not tried again until the text changes.
std::shared_ptr<const PictureLoop::Band> PictureLoop::bandFor(const std::string& clockText) {
    std::lock_guard lock(bandMutex_);
    if (band_ && band_->text == clockText) return band_;
    auto band = std::make_shared<Band>();
    band->text = clockText;
    // As tall as the frame's bottom rows, its last MCU row cut alike, so its
    // rows encode exactly like theirs.
    const int height = bandPixels_;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(settings_.width) * height * 3);
    RgbImage image{settings_.width, height, pixels.data()};
    fillRect(image, 0, 0, settings_.width, height, {16, 16, 16});
    const int y = (height - kGlyphHeight * fontScale_) / 2;
    drawText(image, 2 * fontScale_, y, clockText, fontScale_, {255, 255, 255});
    band->jpeg = encodeJpeg(image, settings_.quality);
    const auto layout = scanLayout(band->jpeg);
    // The splice replaces whole MCU rows, so the band must have exactly one segment for each row
    // it covers.
    band->ok = layout && static_cast<int>(layout->segmentStarts.size()) == bandMcuRows_;
    if (band->ok) band->layout = *layout;
    // Callers on other threads keep the previous band alive through their
    // own shared pointer while they splice.
    band_ = std::move(band);
    return band_;
}

ByteString PictureLoop::pictureAt(std::int64_t index, const std::string& clockText) {
    const Frame& frame = frames_[loopIndex(index)];
    if (!frame.spliceable) return frame.jpeg;
    const std::shared_ptr<const Band> band = bandFor(clockText);
    if (!band->ok) return frame.jpeg;
    ByteString spliced = spliceBottomBand(frame.jpeg, frame.layout, band->jpeg, band->layout);
    return spliced.empty() ? frame.jpeg : spliced;
}

std::uint8_t PictureLoop::motionFor(const PictureSettings& settings, std::int64_t index) {
    const auto count = static_cast<std::int64_t>(loopLength(settings));
    const double phase =
        static_cast<double>(((index % count) + count) % count) / static_cast<double>(count);
    // Swings between 20 and 80 with two peaks per loop: in a loop of 8 frames, frames 0 and 4 give
    // 20, frames 2 and 6 give 80.
    return static_cast<std::uint8_t>(
        std::lround(20 + 60 * std::fabs(std::sin(2 * std::numbers::pi * phase))));
}

std::uint8_t PictureLoop::motionAt(std::int64_t index) const {
    return frames_[loopIndex(index)].motion;
}

}  // namespace ostrel::server
