// The archive browser's requests against a running server.

#include <gtest/gtest.h>

#include "server/demo_archive.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

// GoogleTest builds a new fixture and runs SetUp() for each test, so each one starts a server of
// its own and then opens its own connections.
class ArchiveRequests : public ServerFixture {
protected:
    void SetUp() override { startServer(); }
};

// Parses the answer and copies each name into a std::string, so the result outlives `list`. The
// server's order is kept, so front() is the first file listed.
std::vector<std::string> names(const Received& answer) {
    const auto list = qmp::parseMessage<qmp::SrcFilesResponse>(answer.fieldMap());
    std::vector<std::string> out;
    for (const qmp::FileItem& f : list.files) out.emplace_back(f.name);
    return out;
}

TEST_F(ArchiveRequests, SourceFilesListTheRecordingsOfThatSource) {
    auto c = loggedIn();
    ASSERT_TRUE(c->send(qmp::SrcFileRequest{false, 1}));
    const auto answer = c->nextWithCode("0016");
    ASSERT_TRUE(answer);
    const auto list = qmp::parseMessage<qmp::SrcFilesResponse>(answer->fieldMap());
    // Four hours on each of two days make 8. The count is a field of its own, so it is checked
    // apart from the list.
    EXPECT_EQ(list.fileCount, 8);
    ASSERT_EQ(list.files.size(), 8u);
    for (const qmp::FileItem& f : list.files) {
        // With a start position of 0, rfind() matches only a prefix. "001" is source id 1 written
        // as three base-36 digits.
        EXPECT_EQ(std::string(f.name).rfind("001", 0), 0u);
        EXPECT_GT(f.size, 0);
        // Time codes alone can be compared because a recording starts and ends on the same day, as
        // the next check confirms.
        EXPECT_LT(f.start.timeCode, f.end.timeCode);
        EXPECT_EQ(f.start.dateCode, f.end.dateCode);
    }
    // An unknown source is still answered, with an empty list.
    ASSERT_TRUE(c->send(qmp::SrcFileRequest{false, 999}));
    const auto none = c->nextWithCode("0016");
    ASSERT_TRUE(none);
    EXPECT_TRUE(names(*none).empty());
}

TEST_F(ArchiveRequests, FoldersAndTheirFiles) {
    auto c = loggedIn();
    ASSERT_TRUE(c->send(qmp::ArchieveStructureRequest{}));
    const auto structure = c->nextWithCode("0018");
    ASSERT_TRUE(structure);
    const auto folders = qmp::parseMessage<qmp::ArchieveStructureResponse>(structure->fieldMap());
    ASSERT_EQ(folders.folders.size(), 2u);
    // Folders come newest first, so index 0 is last month's.
    const std::string newest(folders.folders[0]);

    const ByteString folder(newest);
    ASSERT_TRUE(c->send(qmp::ArchFileRequest{folder}));
    const auto files = c->nextWithCode("0020");
    ASSERT_TRUE(files);
    // A folder starts with one older file per source. Archiving a file into it first would raise
    // this count.
    EXPECT_EQ(names(*files).size(), smallConfig().sources.size());
}

TEST_F(ArchiveRequests, ArchivingMovesAFileAndDeletingRemovesIt) {
    auto c = loggedIn();
    ASSERT_TRUE(c->send(qmp::SrcFileRequest{false, 2}));
    const auto before = c->nextWithCode("0016");
    ASSERT_TRUE(before);
    // The vector that names() returns lives only to the end of this statement, so the name has to
    // be copied out here.
    const std::string name = names(*before).front();

    // The browser names the file by its source's folder.
    ASSERT_TRUE(
        c->send(qmp::FileFunctionRequest{ByteString("SRC\\Till\\" + name), kArchiveFunction}));
    auto done = c->nextWithCode("0022");
    ASSERT_TRUE(done);
    EXPECT_EQ(qmp::parseMessage<qmp::FileFunctionResponse>(done->fieldMap()).result, 0);

    ASSERT_TRUE(c->send(qmp::SrcFileRequest{false, 2}));
    const auto after = c->nextWithCode("0016");
    ASSERT_TRUE(after);
    // `before` still holds the first answer, so the expected count follows from it: 8 files become
    // 7.
    EXPECT_EQ(names(*after).size(), names(*before).size() - 1);

    // Archived, it is found in the newest folder.
    ASSERT_TRUE(c->send(qmp::ArchieveStructureRequest{}));
    const auto structure = c->nextWithCode("0018");
    ASSERT_TRUE(structure);
    const auto folders = qmp::parseMessage<qmp::ArchieveStructureResponse>(structure->fieldMap());
    ASSERT_FALSE(folders.folders.empty());
    // The archived file keeps its name; only the path changes, from the source's folder to "ARC",
    // the month folder and the name.
    const ByteString inFolder = "ARC\\" + ByteString(folders.folders[0]) + "\\" + name;
    ASSERT_TRUE(c->send(qmp::FileFunctionRequest{inFolder, kDeleteFunction}));
    done = c->nextWithCode("0022");
    ASSERT_TRUE(done);
    EXPECT_EQ(qmp::parseMessage<qmp::FileFunctionResponse>(done->fieldMap()).result, 0);
    // The identical request is repeated: the first deletion took the file out, so this one must
    // find nothing, and it says so in a message.
    ASSERT_TRUE(c->send(qmp::FileFunctionRequest{inFolder, kDeleteFunction}));
    done = c->nextWithCode("0022");
    ASSERT_TRUE(done);
    const auto missing = qmp::parseMessage<qmp::FileFunctionResponse>(done->fieldMap());
    EXPECT_EQ(missing.result, static_cast<std::uint8_t>(FileFunctionResult::NotFound));
    EXPECT_FALSE(missing.message.empty());
}

// The first connection only looks up a file that exists. With a real name, the refusal can come
// from the viewer's rights and not from a failed lookup.
TEST_F(ArchiveRequests, DeletingNeedsTheCleanUpRight) {
    auto demo = loggedIn();
    ASSERT_TRUE(demo->send(qmp::SrcFileRequest{false, 1}));
    const auto list = demo->nextWithCode("0016");
    ASSERT_TRUE(list);
    ASSERT_FALSE(names(*list).empty());
    const ByteString name(names(*list).front());
    auto c = loggedIn("viewer", "secret");  // playback only
    ASSERT_TRUE(c->send(qmp::FileFunctionRequest{name, kDeleteFunction}));
    const auto refused = c->nextWithCode("0022");
    ASSERT_TRUE(refused);
    EXPECT_EQ(qmp::parseMessage<qmp::FileFunctionResponse>(refused->fieldMap()).result,
              static_cast<std::uint8_t>(FileFunctionResult::NotAllowed));
}

// The session is open but nobody is logged in. Silence can only be judged by waiting, so the wait
// is kept to 300 ms.
TEST_F(ArchiveRequests, RequestsBeforeALoginGetNoAnswer) {
    auto c = client();
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(qmp::ArchieveStructureRequest{}));
    ASSERT_TRUE(c->send(qmp::FileFunctionRequest{"x", kDeleteFunction}));
    EXPECT_FALSE(c->nextWithCode("0018", 300ms));
}

}  // namespace
}  // namespace ostrel::server::testing
