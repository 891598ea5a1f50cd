/*
 * Drives tracks and the track pool over fake rings, so that play positions move only when a test
 * sets them, and ends with one run through the real mixer. The tests feed samples, shift the play
 * position, then feed again, often with no samples, because a track moves its backlog into the
 * ring only during a feed. The fake ring keeps its data in a state record that belongs to the test
 * or to the fake source, which leaves it readable after the track has taken the ring. Sizes in
 * bytes are twice the sample counts.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "client/playback/sound/audio_track_pool.h"
#include "client/playback/sound/dx_audio_track.h"
#include "client/playback/sound/sound_mixer.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

// A ring whose play position the test moves by hand.
class FakeRing : public SoundRingBuffer {
public:
    // Lives outside the ring because the ring itself is handed over to the track. It must outlive
    // that ring, which holds only a reference to it.
    struct State {
        std::int32_t position = 0;
        bool playing = false;
        std::int32_t volume = 0;
        int volumeSets = 0;
        int stops = 0;
        std::array<std::uint8_t, kSoundRingBytes> bytes{};
        std::int32_t written = 0;
    };
    explicit FakeRing(State& s) : s_(s) {}
    std::int32_t PlayPosition() const override { return s_.position; }
    void SetPlayPosition(std::int32_t offset) override { s_.position = offset; }
    void Write(std::int32_t offset, ByteView bytes) override {
        // Wraps past the end: four bytes written at offset 7998 land at 7998, 7999, 0 and 1.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            s_.bytes[static_cast<std::size_t>((offset + static_cast<std::int32_t>(i)) %
                                              kSoundRingBytes)] =
                static_cast<std::uint8_t>(bytes[i]);
        }
        // Adds up over calls, so a test that wants the bytes of one feed resets it first.
        s_.written += static_cast<std::int32_t>(bytes.size());
    }
    void Play() override { s_.playing = true; }
    void Stop() override {
        s_.playing = false;
        ++s_.stops;
    }
    bool IsPlaying() const override { return s_.playing; }
    std::int32_t Volume() const override { return s_.volume; }
    void SetVolume(std::int32_t volume) override {
        s_.volume = volume;
        // Counts calls even when the value is the same, which lets a test tell a repeated set from
        // a skipped one.
        ++s_.volumeSets;
    }

private:
    State& s_;
};

// Gives n consecutive samples counting up from first, so that a lost or reordered sample shows up
// in the bytes.
std::vector<std::int16_t> ramp(std::size_t n, std::int16_t first = 1) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>(first + static_cast<std::int16_t>(i));
    return v;
}

class Track : public ::testing::Test {
protected:
    void SetUp() override { track.Initialize(std::make_unique<FakeRing>(ring)); }
    // Declared before the track so that it is destroyed after it: the track owns a ring that
    // refers to this state.
    FakeRing::State ring;
    DXAudioTrack track;
};

TEST_F(Track, FirstDataIsOnlyQueuedThenWrittenBehindThePlayPosition) {
    // The write cursor and the play position are both 0, which counts as no room, so all 800 bytes
    // wait while the ring starts to play.
    EXPECT_TRUE(track.DXSStreamPCMAudio(ramp(400)));
    EXPECT_EQ(ring.written, 0);
    EXPECT_EQ(track.Backlog().size(), 800u);
    EXPECT_EQ(track.WriteCursor(), 0);
    EXPECT_TRUE(ring.playing);

    // The device played 1000 bytes of the (silent) ring meanwhile.
    ring.position = 1000;
    // A feed without samples still drains the backlog. With the play position at 1000 there is
    // room for 998 bytes, and the 800 waiting all fit.
    EXPECT_TRUE(track.DXSStreamPCMAudio({}));
    EXPECT_EQ(ring.written, 800);
    EXPECT_EQ(track.WriteCursor(), 800);
    EXPECT_TRUE(track.Backlog().empty());
    EXPECT_EQ(ring.bytes[0], 1);  // first sample, little-endian
    EXPECT_EQ(ring.bytes[1], 0);
    EXPECT_EQ(ring.bytes[2], 2);
}

TEST_F(Track, WritesStopTwoBytesShortOfThePlayPositionAndWrapAround) {
    struct Case {
        std::int32_t play;
        std::int32_t write;
        std::size_t queued;    // bytes waiting
        std::int32_t written;  // expected
        std::int32_t cursor;   // expected write position after
    };
    // The room is the distance from write to play around the ring, less 2 bytes. For play 2000 and
    // write 7000 that is 3000 - 2 = 2998, and the cursor ends at 7000 + 2998 - 8000 = 1998. Equal
    // positions give no room rather than a full ring.
    const Case cases[] = {
        {1000, 0, 4000, 998, 998},       // play ahead of write
        {1000, 1000, 4000, 0, 1000},     // equal: no room
        {0, 7000, 4000, 998, 7998},      // wraps short of the end
        {2000, 7000, 4000, 2998, 1998},  // runs past 7999 and on at 0
        {3000, 1000, 600, 600, 1600},    // less waiting than room
    };
    for (const Case& c : cases) {
        FakeRing::State s;
        DXAudioTrack t;
        t.Initialize(std::make_unique<FakeRing>(s));
        // Bring the write position to c.write: queue, let the ring take it.
        if (c.write > 0) {
            // Starting from cursor 0, a play position 2 bytes past the target leaves room for
            // exactly c.write bytes, so one feed takes the whole queue and puts the cursor on the
            // target.
            s.position = c.write + 2;
            t.DXSStreamPCMAudio(ramp(static_cast<std::size_t>(c.write) / 2));
            ASSERT_EQ(t.WriteCursor(), c.write);
        }
        // Drops the bytes written while positioning the cursor, so that only the feed under test
        // is counted.
        s.written = 0;
        s.position = c.play;
        t.DXSStreamPCMAudio(ramp(c.queued / 2));
        EXPECT_EQ(s.written, c.written) << c.play << " " << c.write;
        EXPECT_EQ(t.WriteCursor(), c.cursor) << c.play << " " << c.write;
        EXPECT_EQ(t.Backlog().size(), c.queued - static_cast<std::size_t>(c.written));
    }
}

TEST_F(Track, AnOverlongBacklogKeepsItsFirst8000BytesBeforeNewSamples) {
    // Play position = write position: nothing can be written, all waits.
    track.DXSStreamPCMAudio(ramp(5001));
    ASSERT_EQ(track.Backlog().size(), 10002u);
    const ByteString first8000(track.Backlog().substr(0, 8000));

    // The 10002 waiting bytes are over the limit, so they are cut to 8000 before the 1600 new
    // bytes are added, which makes 9600. The cut drops the newest of the waiting bytes, not the
    // oldest.
    track.DXSStreamPCMAudio(std::vector<std::int16_t>(800, 0x1234));
    ASSERT_EQ(track.Backlog().size(), 9600u);
    EXPECT_EQ(track.Backlog().substr(0, 8000), first8000);
    EXPECT_EQ(static_cast<std::uint8_t>(track.Backlog()[8000]), 0x34);
    EXPECT_EQ(static_cast<std::uint8_t>(track.Backlog()[8001]), 0x12);

    // Exactly 10000 waiting bytes are kept whole.
    FakeRing::State s;
    DXAudioTrack t;
    t.Initialize(std::make_unique<FakeRing>(s));
    t.DXSStreamPCMAudio(ramp(5000));
    // The limit is tested on what waits before the new samples join: 10000 is not over it, so
    // nothing is cut and the total may reach 10002.
    t.DXSStreamPCMAudio(ramp(1));
    EXPECT_EQ(t.Backlog().size(), 10002u);
}

TEST_F(Track, NothingLeftStopsTheRingWhereItStands) {
    track.DXSStreamPCMAudio(ramp(100));
    ring.position = 1000;
    // This feed moves the last 200 bytes into the ring and must leave it playing, or they would
    // not be heard. Only the next feed, which finds an empty backlog and brings nothing, stops it.
    track.DXSStreamPCMAudio({});
    ASSERT_TRUE(ring.playing);
    ring.position = 1500;
    EXPECT_FALSE(track.DXSStreamPCMAudio({}));
    EXPECT_FALSE(ring.playing);
    EXPECT_EQ(ring.position, 1500);
    EXPECT_EQ(track.WriteCursor(), 200);
}

TEST_F(Track, MuteEmptiesAndRewindsAndUnmuteWaitsForData) {
    track.DXSStreamPCMAudio(ramp(3000));
    ring.position = 1000;
    // Writes 998 of the 6000 bytes, so that muting meets both a filled backlog and a cursor away
    // from 0.
    track.DXSStreamPCMAudio({});
    ASSERT_FALSE(track.Backlog().empty());

    track.SetMute(true);
    EXPECT_TRUE(track.Backlog().empty());
    EXPECT_EQ(track.WriteCursor(), 0);
    EXPECT_EQ(ring.position, 0);
    EXPECT_FALSE(ring.playing);
    // A muted track drops what it is fed instead of queueing it, so no old sound bursts out after
    // unmuting.
    EXPECT_FALSE(track.DXSStreamPCMAudio(ramp(10)));
    EXPECT_TRUE(track.Backlog().empty());

    track.SetMute(false);
    // Unmuting alone does not start the ring; the next feed with samples does.
    EXPECT_FALSE(ring.playing);
    EXPECT_TRUE(track.DXSStreamPCMAudio(ramp(10)));
    EXPECT_TRUE(ring.playing);
}

TEST_F(Track, VolumeIsPassedOnOnlyWithinTheScale) {
    // Values outside -10000 to 0 are ignored, not clamped. The pool tests rely on this when they
    // pass 1 to leave the volume alone.
    const struct {
        std::int32_t volume;
        bool passed;
    } cases[] = {{1, false}, {-10001, false}, {-10000, true}, {0, true}, {-2500, true}};
    for (const auto& c : cases) {
        const int before = ring.volumeSets;
        track.SetVolume(c.volume);
        EXPECT_EQ(ring.volumeSets - before, c.passed ? 1 : 0) << c.volume;
        if (c.passed) {
            EXPECT_EQ(track.GetVolume(), c.volume);
        }
    }
}

TEST(SoundGain, HundredthsOfADecibel) {
    EXPECT_DOUBLE_EQ(soundGain(0), 1.0);
    EXPECT_NEAR(soundGain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(soundGain(-600), 0.501, 1e-3);
    // The bottom of the scale is expected to be exactly 0, although 10^(-10000 / 2000) would be
    // 0.00001.
    EXPECT_EQ(soundGain(-10000), 0.0);
}

// A sound device that hands out fake rings.
class FakeSource : public SoundRingSource {
public:
    bool usable = true;
    // Each state is allocated on its own because the rings hold references to them, which would
    // dangle if the vector moved the states while growing.
    std::vector<std::unique_ptr<FakeRing::State>> rings;
    bool Usable() const override { return usable; }
    std::unique_ptr<SoundRingBuffer> CreateRing() override {
        rings.push_back(std::make_unique<FakeRing::State>());
        return std::make_unique<FakeRing>(*rings.back());
    }
};

TEST(Pool, TracksOnlyForReceiversThatDeliverSound) {
    auto source = std::make_shared<FakeSource>();
    AudioTrackPool pool(source);
    ASSERT_TRUE(pool.Available());

    // Real samples are passed here, so it is the receiver number alone that keeps a ring from
    // being made.
    for (std::int32_t r : {0, -1, 40000}) pool.PlayTrackPcm(r, ramp(10), -100);
    EXPECT_TRUE(source->rings.empty());

    // Silent receivers fed every tick get no track.
    for (std::int32_t r = 1; r <= 5; ++r) pool.PlayTrackPcm(r, {}, 1);
    EXPECT_EQ(pool.TrackSlots(), 0);

    pool.PlayTrackPcm(7, ramp(10), 1);
    // The slot count follows the highest receiver number, not the number of tracks: receiver 7
    // gives 7 slots but only one ring, and the slots between stay null.
    EXPECT_EQ(pool.TrackSlots(), 7);
    ASSERT_NE(pool.Track(7), nullptr);
    EXPECT_EQ(pool.Track(3), nullptr);
    EXPECT_EQ(source->rings.size(), 1u);
    EXPECT_EQ(source->rings[0]->volumeSets, 0);  // volume 1 leaves it

    pool.PlayTrackPcm(7, {}, -600);
    EXPECT_EQ(source->rings[0]->volume, -600);
    pool.PlayTrackPcm(7, {}, -600);
    // The count is 1 after two feeds at -600, so the pool or track compares with the current
    // volume before setting it.
    EXPECT_EQ(source->rings[0]->volumeSets, 1);  // unchanged volume not set again
}

TEST(Pool, MuteBeforeTheFirstSoundHolds) {
    auto source = std::make_shared<FakeSource>();
    AudioTrackPool pool(source);
    // Muting a receiver that has no track yet creates one, since the mute needs somewhere to be
    // kept until the first sound arrives.
    pool.SetTrackMute(2, true);
    ASSERT_NE(pool.Track(2), nullptr);
    pool.PlayTrackPcm(2, ramp(100), 1);
    EXPECT_TRUE(pool.Track(2)->Backlog().empty());
    EXPECT_FALSE(source->rings[0]->playing);
}

TEST(Pool, StopAllRewindsEveryTrackAndReleaseFreesThem) {
    auto source = std::make_shared<FakeSource>();
    AudioTrackPool pool(source);
    pool.PlayTrackPcm(1, ramp(100), 1);
    pool.PlayTrackPcm(3, ramp(100), 1);
    pool.StopAllTracks();
    for (auto& r : source->rings) EXPECT_FALSE(r->playing);
    EXPECT_TRUE(pool.Track(1)->Backlog().empty());
    // The fake source still owns the ring states, so releasing the tracks destroys the rings but
    // not these records.
    pool.ReleaseAllTracks();
    EXPECT_EQ(pool.TrackSlots(), 0);
}

TEST(Pool, UnavailableSoundDoesNothing) {
    auto source = std::make_shared<FakeSource>();
    source->usable = false;
    AudioTrackPool pool(source);
    EXPECT_FALSE(pool.Available());
    pool.PlayTrackPcm(1, ramp(100), -5);
    pool.SetTrackMute(1, true);
    pool.StopAllTracks();
    EXPECT_TRUE(source->rings.empty());
}

// Through SDL's dummy driver: the real ring plays, the play position moves
// on and the backlog drains into the ring. Another driver may find no device
// to open (no sound card): the test then skips, as the program runs silent.
TEST(SdlSound, PlayPositionAdvancesAndTheBacklogDrains) {
    auto mixer = std::make_shared<SoundMixer>();
    if (!mixer->Start()) GTEST_SKIP() << "no SDL audio driver";
    auto output = std::make_unique<AudioTrackPool>(mixer);
    ASSERT_TRUE(output->Available());

    // The first Play opens the device, so DeviceOpen can be asked only after this feed. The 12000
    // bytes are more than the ring holds and can drain only as the play position moves on.
    output->PlayTrackPcm(1, std::vector<std::int16_t>(6000, 1000), -300);  // 0.75 s
    if (!mixer->DeviceOpen())
        GTEST_SKIP() << "no audio device opens with SDL_AUDIODRIVER="
                     << test::envOrEmpty("SDL_AUDIODRIVER");
    DXAudioTrack* track = output->Track(1);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->buffer(), nullptr);
    EXPECT_EQ(track->Backlog().size(), 12000u);
    EXPECT_TRUE(track->buffer()->IsPlaying());
    EXPECT_EQ(track->GetVolume(), -300);

    std::int32_t firstPosition = track->buffer()->PlayPosition();
    bool moved = false;
    // An upper bound for slow machines; the loop ends as soon as the backlog is empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && !track->Backlog().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Compared for inequality because the position wraps to 0 and may be lower than before.
        if (track->buffer()->PlayPosition() != firstPosition) moved = true;
        output->PlayTrackPcm(1, {}, 1);
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(track->Backlog().empty());
    // The feed that empties the backlog leaves the ring playing, so that the bytes just written
    // are heard.
    EXPECT_TRUE(track->buffer()->IsPlaying());
    // With nothing left, the next feed stops the ring.
    output->PlayTrackPcm(1, {}, 1);
    EXPECT_FALSE(track->buffer()->IsPlaying());
}

}  // namespace
}  // namespace ostrel
