#pragma once

// Two bundled servers in-process as a corporate set-up, for server and client
// tests alike (header only: a test that includes it links RecordingServer).
//
//   head    the corporate configuration: server 1 "Head" is itself, server 2
//           "Branch" the branch; streams on both and one naming no server
//   branch  sources of other names; its stream list carries no configuration
//
// Both have the demo user (password demo, every right). The branch starts
// first so the head's configuration can name its port.
//
//   test::TwoServers servers;
//   ASSERT_TRUE(servers.start(&error)) << error;
//   servers.head->port(), servers.branch->port()

#include <memory>
#include <string>

#include "server/recording_server.h"
#include "server/server_config.h"

namespace ostrel::server::testing {

class TwoServers {
public:
    // Corporate streams (rows of the head's CorpStreams).
    static constexpr std::int16_t kHeadDoor = 1;    // "Door": head source 1
    static constexpr std::int16_t kBranchYard = 2;  // "Yard": branch source 1
    static constexpr std::int16_t kBranchGate = 3;  // "Gate": branch source 2
    static constexpr std::int16_t kNowhere = 4;     // "Lost": server index 3, no such row
    // Views: 1 "Branch wall" (layout 1: Yard, Gate) at the top, 2 "Door"
    // (layout 2: Door; Yard through the first player) under it.

    static constexpr const char* kUsers =
        "[user demo]\n"
        "password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91\n"
        "rights = 367\n";

    // Sources named apart from the head's so a test can tell whose picture
    // it sees.
    static std::string branchConfigText() {
        return std::string(kUsers) +
               "[source 1]\nname = Branch Yard\ntype = image\nwidth = 160\nheight = 120\n"
               "fps = 5\nloop_seconds = 0.4\n"
               "[source 2]\nname = Branch Gate\ntype = image\nwidth = 160\nheight = 120\n"
               "fps = 5\nloop_seconds = 0.4\npattern = test-card\n"
               "[source 3]\nname = Branch Till\ntype = text\n";
    }

    // The corporate sections naming the head itself and the branch at
    // `branchPort`.
    static std::string corporateText(int branchPort) {
        return "[corporate]\nversion = 2\n"
               "[corporate server 1]\nname = Head\naddress = self\n"
               "[corporate server 2]\nname = Branch\naddress = 127.0.0.1\nport = " +
               std::to_string(branchPort) +
               "\n"
               "[corporate stream 1]\nname = Door\nserver = 1\nnumber = 1\n"
               "[corporate stream 2]\nname = Yard\nserver = 2\nnumber = 1\n"
               "[corporate stream 3]\nname = Gate\nserver = 2\nnumber = 2\n"
               "[corporate stream 4]\nname = Lost\nserver = 3\nnumber = 1\n"
               "[corporate view 1]\nname = Branch wall\nlayout = 1\nparent = 0\n"
               "cell = Yard, 2, 0, 1, 0, 0, -1, -1\n"
               "cell = Gate, 3, 0, 1, 0, 0, -1, -1\n"
               "[corporate view 2]\nname = Door\nlayout = 2\nparent = 1\n"
               "cell = Door, 1, 0, 0, 0, 0, -1, -1\n"
               "cell = Yard again, 2, 1, 0, 0, 0, -1, -1\n"
               "[corporate list 1]\ntext1 = a\ntext2 = b\nnumber = 7\nitems = 3, 4\n";
    }

    static std::string headConfigText(int branchPort) {
        return std::string(kUsers) +
               "[source 1]\nname = Head Door\ntype = image\nwidth = 160\nheight = 120\n"
               "fps = 5\nloop_seconds = 0.4\n"
               "[source 2]\nname = Head Till\ntype = text\n" +
               corporateText(branchPort);
    }

    // Starts the branch, then the head. False with `error` set when either
    // does not start.
    bool start(std::string* error = nullptr) {
        branch = startOne(branchConfigText(), error);
        if (!branch) return false;
        head = startOne(headConfigText(branch->port()), error);
        return head != nullptr;
    }

    std::unique_ptr<RecordingServer> branch;
    std::unique_ptr<RecordingServer> head;

private:
    static std::unique_ptr<RecordingServer> startOne(const std::string& text, std::string* error) {
        ConfigResult parsed = parseServerConfig(text);
        if (!parsed.config) {
            if (error) *error = parsed.error;
            return nullptr;
        }
        ServerOptions options;
        options.config = std::move(*parsed.config);
        options.listen = "127.0.0.1:0";
        options.logSink = [](LogLevel, const std::string&) {};
        options.encoderThreads = 1;
        auto server = std::make_unique<RecordingServer>(std::move(options));
        if (!server->start(error)) return nullptr;
        return server;
    }
};

}  // namespace ostrel::server::testing
