#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "client/foundation/pictures/decoder_pool.h"

namespace ostrel::testing {

// A decoder pool whose work runs only when the test says so, in the order the
// test chooses: `start` takes a job off the queue (it can no longer be
// dropped), `finish` decodes it and hands the result back as the event loop
// would.
class FakePictureDecoder final : public PictureDecoder {
public:
    enum class JobState { Waiting, Running, Finished, Dropped, Cancelled };
    struct Job {
        std::uint64_t client = 0;
        DecodeJob work;
        DecodeDone done;
        JobState state = JobState::Waiting;
    };

    int threadCount() const override { return 1; }
    std::uint64_t newClient() override { return nextClient_++; }
    void submit(std::uint64_t client, DecodeJob job, DecodeDone done) override {
        for (Job& j : jobs) {
            if (j.client == client && j.state == JobState::Waiting) j.state = JobState::Dropped;
        }
        jobs.push_back({client, std::move(job), std::move(done), JobState::Waiting});
    }
    bool replaceWaiting(std::uint64_t client, DecodeJob job, DecodeDone done) override {
        for (const Job& j : jobs) {
            if (j.client == client && j.state == JobState::Waiting) {
                submit(client, std::move(job), std::move(done));
                return true;
            }
        }
        return false;
    }
    void cancel(std::uint64_t client) override {
        for (Job& j : jobs) {
            if (j.client == client && j.state == JobState::Waiting) j.state = JobState::Cancelled;
        }
    }

    void start(std::size_t i) {
        Job& j = jobs.at(i);
        if (j.state != JobState::Waiting) throw std::logic_error("only a waiting job starts");
        j.state = JobState::Running;
    }
    // Starts the job if it waits; the result goes to its receiver at once.
    void finish(std::size_t i) {
        if (jobs.at(i).state == JobState::Waiting) start(i);
        Job& j = jobs.at(i);
        if (j.state != JobState::Running) throw std::logic_error("only a running job finishes");
        j.state = JobState::Finished;
        JpegDecoder decoder;
        DecodedPicture picture = decodeJob(decoder, std::move(j.work));
        ++decoded;
        DecodeDone done = std::move(j.done);
        if (done) done(std::move(picture));
    }
    // Finishes every job still waiting, in the order they came.
    void finishWaiting() {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].state == JobState::Waiting) finish(i);
        }
    }
    std::size_t count(JobState state) const {
        std::size_t n = 0;
        for (const Job& j : jobs) n += j.state == state ? 1 : 0;
        return n;
    }

    std::vector<Job> jobs;
    int decoded = 0;

private:
    std::uint64_t nextClient_ = 1;
};

}  // namespace ostrel::testing
