/*
 * Stores what a pooled receiver is given and hands it back, with no connection behind it.
 * InitReceiver takes the object out of the free state and copies the byte views into strings of
 * its own, so later reads do not depend on the caller's buffers. The setters overwrite single
 * values, while Connect and ReleaseReceiver also leave counts that a test can read.
 */
#pragma once

#include "client/session/state/pooled_receiver.h"

namespace ostrel::test {

// A receiver control without a session: in use between InitReceiver and
// ReleaseReceiver, remembering what it was given.
class FakeReceiver : public PooledReceiver {
public:
    bool IsFree() const override { return free_; }
    // Does not ask whether the receiver is free: a second call simply overwrites the first. The
    // two modes and the counters are not reset here, so they carry over from an earlier use.
    void InitReceiver(ByteView srcName, std::int16_t srcID, ByteView address, std::int32_t port,
                      ByteView userName, ByteView pwHashDigits) override {
        free_ = false;
        name_ = ByteString(srcName);
        id_ = srcID;
        address_ = ByteString(address);
        port_ = port;
        user_ = ByteString(userName);
        digest_ = ByteString(pwHashDigits);
    }
    // Name, address and login stay readable after the release, until the next InitReceiver.
    // Releasing a free receiver still raises the count.
    void ReleaseReceiver() override {
        free_ = true;
        ++releases_;
    }
    ByteString GetSrcName() const override { return name_; }
    std::int16_t GetSrcID() const override { return id_; }
    ByteString GetSrcAddress() const override { return address_; }
    std::int32_t GetSrcPort() const override { return port_; }
    void SetSrcID(std::int16_t srcID) override { id_ = srcID; }
    void SetSrcName(ByteView srcName) override { name_ = ByteString(srcName); }
    void Connect() override { ++connects_; }
    void SetPlaybackMode(std::uint8_t mode) override { playbackMode_ = mode; }
    void SetTextAppendMode(std::uint8_t mode) override { textAppendMode_ = mode; }

    int connects() const { return connects_; }
    std::uint8_t playbackMode() const { return playbackMode_; }
    std::uint8_t textAppendMode() const { return textAppendMode_; }
    const ByteString& user() const { return user_; }
    const ByteString& digest() const { return digest_; }
    int releases() const { return releases_; }

private:
    bool free_ = true;
    ByteString name_;
    std::int16_t id_ = -1;
    ByteString address_;
    std::int32_t port_ = 0;
    int connects_ = 0;
    std::uint8_t playbackMode_ = 0;
    std::uint8_t textAppendMode_ = 0;
    ByteString user_;
    ByteString digest_;
    int releases_ = 0;
};

}  // namespace ostrel::test
