/*
 * Parses fault script texts and compares the outcome with the expected FaultScript fields, without
 * starting a server. A text is a list of items separated by semicolons, with blanks around them
 * ignored; an item is a name, optionally with a value after a colon and an occurrence after an @.
 * parseFaultScript gives either a script or, for a refused text, no script and an error message.
 * The tests go through groups of items with values just outside their ranges, and then check how
 * merge() combines two scripts.
 */
#include "server/fault_script.h"

#include <gtest/gtest.h>

namespace ostrel::server {
namespace {

TEST(FaultScript, EmptyTextIsNoFault) {
    // Blanks and separators alone are valid: they give an empty script, whereas a refused text
    // gives none.
    const auto parsed = parseFaultScript("  ;  ");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_TRUE(parsed.script->empty());
}

TEST(FaultScript, ReadsEveryItem) {
    const auto parsed = parseFaultScript(
        "no-answer:0012; no-answer:0001; empty-session-id; reject-login; status-length:0; split:7; "
        "pack:3;"
        "bad-version:0011; bad-check:0004@2; duplicate-field:0013; negative-length:0002;"
        "huge-length:0031; corrupt-jpeg@3; repeat-frame-id; unknown-codes; close-after:5; "
        "silence:2");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const FaultScript& s = *parsed.script;
    // The codes are held as a set, so their order in the text, 0012 before 0001, is lost.
    EXPECT_EQ(s.noAnswerTo, (std::set<std::string>{"0001", "0012"}));
    EXPECT_TRUE(s.emptySessionId);
    EXPECT_TRUE(s.rejectLogin);
    EXPECT_EQ(s.statusFieldLength, 0u);
    EXPECT_EQ(s.splitMaxBytes, 7u);
    EXPECT_EQ(s.packCount, 3u);
    EXPECT_TRUE(s.repeatFrameId);
    EXPECT_TRUE(s.unknownCodes);
    EXPECT_EQ(s.closeAfter, 5u);
    EXPECT_EQ(s.silenceAfter, 2u);
    // Rules keep the order of the text. The last member is the number after the @, or 0 when there
    // is none. corrupt-jpeg without a code gets 0004, so corrupt-jpeg@3 becomes {CorruptJpeg,
    // "0004", 3}.
    const std::vector<CorruptionRule> expected = {
        {FrameCorruption::BadVersion, "0011", 0},     {FrameCorruption::BadCheck, "0004", 2},
        {FrameCorruption::DuplicateField, "0013", 0}, {FrameCorruption::NegativeLength, "0002", 0},
        {FrameCorruption::HugeLength, "0031", 0},     {FrameCorruption::CorruptJpeg, "0004", 3},
    };
    EXPECT_EQ(s.corruptions, expected);
}

TEST(FaultScript, ReadsTheCountItems) {
    const auto parsed = parseFaultScript("count-fields:0; missing-count:3; progress-value:255");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->countFields, 0u);
    EXPECT_EQ(parsed.script->missingCount, 3u);
    EXPECT_EQ(parsed.script->progressValue, 255);
    // The ranges differ by item: count-fields accepts 0 but missing-count does not, and
    // progress-value stops at 255. An occurrence after count-fields is refused.
    for (const char* text : {"count-fields", "missing-count:0", "progress-value:256",
                             "progress-value:x", "count-fields:2@1"}) {
        EXPECT_FALSE(parseFaultScript(text).script) << text;
    }
}

TEST(FaultScript, ReadsTheTrackListItems) {
    const auto parsed = parseFaultScript(
        "bad-track-entry:2; empty-track-entry:1; short-engine-entry:3; track-count:0; "
        "surplus-tracks:2; stream-list-after:0017");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->badTrackEntry, 2u);
    EXPECT_EQ(parsed.script->emptyTrackEntry, 1u);
    EXPECT_EQ(parsed.script->shortEngineEntry, 3u);
    EXPECT_EQ(parsed.script->trackCount, 0u);
    EXPECT_EQ(parsed.script->surplusTracks, 2u);
    EXPECT_EQ(parsed.script->streamListAfter, std::set<std::string>{"0017"});
    // Entry numbers start at 1, so 0 is refused, while track-count may be 0; 101 is too high for
    // both kinds. stream-list-after needs the full four-digit code.
    for (const char* text :
         {"bad-track-entry:0", "empty-track-entry:101", "short-engine-entry", "track-count:101",
          "surplus-tracks:0", "stream-list-after:17", "track-count:1@2"}) {
        EXPECT_FALSE(parseFaultScript(text).script) << text;
    }
}

TEST(FaultScript, ReadsTheSearchAndGraphItems) {
    const auto parsed = parseFaultScript(
        "short-search-answer; unanswered-cancel; short-graph-count; graph-series-length:0");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_TRUE(parsed.script->shortSearchAnswer);
    EXPECT_TRUE(parsed.script->unansweredCancel);
    EXPECT_TRUE(parsed.script->shortGraphCount);
    EXPECT_EQ(parsed.script->graphSeriesLength, 0u);
    // A missing length and one of 4097 are refused. The plain switches take no occurrence.
    for (const char* text : {"graph-series-length", "graph-series-length:4097",
                             "short-graph-count@1", "unanswered-cancel@2"}) {
        EXPECT_FALSE(parseFaultScript(text).script) << text;
    }
}

TEST(FaultScript, ReadsTheExportItems) {
    const auto parsed = parseFaultScript(
        "export-data-type:2; export-first-id:-10; huge-jpeg-header; corrupt-jpeg:0030@3");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->exportDataType, std::uint8_t{2});
    // This id may be negative, unlike the counts in the other items.
    EXPECT_EQ(parsed.script->exportFirstId, -10);
    EXPECT_TRUE(parsed.script->hugeJpegHeader);
    ASSERT_EQ(parsed.script->corruptions.size(), 1u);
    EXPECT_EQ(parsed.script->corruptions[0],
              (CorruptionRule{FrameCorruption::CorruptJpeg, "0030", 3}));
    FaultScript merged;
    merged.merge(*parsed.script);
    // Merging into an empty script must reproduce the source exactly. An export field added to
    // FaultScript but forgotten in merge() would show here once the text above sets it.
    EXPECT_EQ(merged, *parsed.script);
    for (const char* text : {"export-data-type", "export-data-type:256", "export-first-id",
                             "export-first-id:x", "export-first-id:-10@1", "huge-jpeg-header@2"}) {
        EXPECT_FALSE(parseFaultScript(text).script) << text;
    }
}

TEST(FaultScript, SilenceWithoutCountMeansFromTheStart) {
    const auto parsed = parseFaultScript("silence");
    ASSERT_TRUE(parsed.script);
    // Zero means silence after no messages at all, which is the same as silence:0.
    EXPECT_EQ(parsed.script->silenceAfter, 0u);
}

TEST(FaultScript, RefusesMalformedItems) {
    // The refusals cover an unknown name, a code that is missing, short or not all digits, values
    // that are out of range or not numbers, and occurrences that are 0, not a number or on an item
    // that takes none.
    for (const char* text :
         {"explode", "no-answer", "no-answer:12", "no-answer:00a1", "status-length:x",
          "status-length:17", "split:0", "pack:1", "close-after:0", "bad-check", "bad-check:0004@0",
          "bad-check:0004@x", "reject-login@2", "silence:-1"}) {
        const auto parsed = parseFaultScript(text);
        EXPECT_FALSE(parsed.script) << text;
        // A refusal must also say why; callers print this text.
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
}

TEST(FaultScript, MergeJoinsBothScripts) {
    FaultScript a = *parseFaultScript("no-answer:0001; bad-check:0011").script;
    a.merge(*parseFaultScript("no-answer:0003; reject-login; close-after:4").script);
    // The code sets are united, 0001 and 0003. The switch and the count come from the second
    // script, and the corruption rule of the first survives although the second has none.
    EXPECT_EQ(a.noAnswerTo.size(), 2u);
    EXPECT_TRUE(a.rejectLogin);
    EXPECT_EQ(a.closeAfter, 4u);
    EXPECT_EQ(a.corruptions.size(), 1u);
}

}  // namespace
}  // namespace ostrel::server
