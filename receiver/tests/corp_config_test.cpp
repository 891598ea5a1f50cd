#include "receiver/protocol/corp_config.h"

#include <gtest/gtest.h>

#include <functional>

#include "client/foundation/core/field_codec.h"

namespace ostrel {
namespace {

using CommonLib::IntegerToStr;
using CommonLib::LongToStr;

ByteString Str(ByteView text) { return CommonLib::CountedString(text); }
ByteString I16(std::int16_t v) { return IntegerToStr(v); }
ByteString I32(std::int32_t v) { return LongToStr(v); }
ByteString U8(std::uint8_t v) { return ByteString(1, static_cast<char>(v)); }

CorpConfigTables Empty() { return {}; }

// Server "S1" "10.0.0.5" 8765; stream "Cam" on server 1, number 5; view "V"
// layout 1 at the top with cell "c" (flag, stream 1, whole picture, live);
// list "a" "b" 7 with items 3 and 4.
ByteString FullVersion2() {
    return U8(2) + I16(1) + Str("S1") + Str("10.0.0.5") + I32(8765) +  //
           I16(1) + Str("Cam") + I16(1) + I16(5) +                     //
           I16(1) + Str("V") + I16(1) + I16(0) + I16(1) +              //
           Str("c") + U8(1) + I16(1) + I32(0) + I32(0) + I32(-1) + I32(-1) + I16(0) + I16(1) +
           Str("a") + Str("b") + I32(7) + I16(2) + I16(3) + I16(4);
}

CorpConfigTables FullTables() {
    CorpConfigTables t;
    t.CorpServers.push_back({"S1", "10.0.0.5", 8765});
    t.CorpStreams.push_back({"Cam", 1, 5});
    CorpViewRecord view;
    view.Name = "V";
    view.Layout = 1;
    view.Cells.push_back({"c", 1, 0, true, 0, 0, -1, -1});
    t.CorpViewDefs.push_back(view);
    CorpListRecord list;
    list.Text1 = "a";
    list.Text2 = "b";
    list.Number = 7;
    list.Items = {0, 3, 4};
    t.CorpLists.push_back(list);
    return t;
}

TEST(CorpConfig, TheFullVersion2ConfigurationIs85BytesAndParses) {
    const ByteString data = FullVersion2();
    ASSERT_EQ(data.size(), 85u);
    CorpConfigTables tables;
    EXPECT_EQ(ParseCorpConfig(data, tables), 0);
    EXPECT_EQ(tables, FullTables());
}

// What a prefix of the full configuration leaves: each step is the number of
// bytes a value needs to have been read, and what it puts into the tables.
struct Step {
    std::size_t bytes;
    std::function<void(CorpConfigTables&)> apply;
};

std::vector<Step> Steps() {
    auto server = [](CorpConfigTables& t) -> CorpServerRecord& { return t.CorpServers[1]; };
    auto stream = [](CorpConfigTables& t) -> CorpStreamRecord& { return t.CorpStreams[1]; };
    auto view = [](CorpConfigTables& t) -> CorpViewRecord& { return t.CorpViewDefs[1]; };
    auto cell = [](CorpConfigTables& t) -> CorpViewCellRecord& {
        return t.CorpViewDefs[1].Cells[1];
    };
    auto list = [](CorpConfigTables& t) -> CorpListRecord& { return t.CorpLists[1]; };
    return {
        {3, [](auto& t) { t.CorpServers.resize(2); }},
        {7, [=](auto& t) { server(t).Name = "S1"; }},
        {17, [=](auto& t) { server(t).Address = "10.0.0.5"; }},
        {21, [=](auto& t) { server(t).Port = 8765; }},
        {23, [](auto& t) { t.CorpStreams.resize(2); }},
        {28, [=](auto& t) { stream(t).Name = "Cam"; }},
        {30, [=](auto& t) { stream(t).ServerIndex = 1; }},
        {32, [=](auto& t) { stream(t).StreamNumber = 5; }},
        {34, [](auto& t) { t.CorpViewDefs.resize(2); }},
        {37, [=](auto& t) { view(t).Name = "V"; }},
        {39, [=](auto& t) { view(t).Layout = 1; }},
        {43, [=](auto& t) { view(t).Cells.resize(2); }},  // after the parent (0)
        {46, [=](auto& t) { cell(t).Name = "c"; }},
        {47, [=](auto& t) { cell(t).Flag = true; }},
        {49, [=](auto& t) { cell(t).StreamIndex = 1; }},
        {61, [=](auto& t) { cell(t).SrcWidth = -1; }},  // left and top read as 0
        {65, [=](auto& t) { cell(t).SrcHeight = -1; }},
        {69, [](auto& t) { t.CorpLists.resize(2); }},  // after the player (0)
        {72, [=](auto& t) { list(t).Text1 = "a"; }},
        {75, [=](auto& t) { list(t).Text2 = "b"; }},
        {79, [=](auto& t) { list(t).Number = 7; }},
        {81, [=](auto& t) { list(t).Items.resize(3); }},
        {83, [=](auto& t) { list(t).Items[1] = 3; }},
        {85, [=](auto& t) { list(t).Items[2] = 4; }},
    };
}

TEST(CorpConfig, EveryShorterPrefixFailsKeepingWhatWasRead) {
    const ByteString data = FullVersion2();
    for (std::size_t n = 0; n < data.size(); ++n) {
        SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes");
        CorpConfigTables expected;
        for (const Step& step : Steps()) {
            if (step.bytes <= n) step.apply(expected);
        }
        CorpConfigTables tables = FullTables();  // replaced, not merged
        EXPECT_EQ(ParseCorpConfig(ByteView(data).substr(0, n), tables), 1);
        EXPECT_EQ(tables, expected);
    }
    // The steps end where the data ends: the whole gives the full tables.
    CorpConfigTables all;
    for (const Step& step : Steps()) step.apply(all);
    EXPECT_EQ(all, FullTables());
}

struct EdgeCase {
    const char* name;
    ByteString data;
    std::int16_t result;
    std::function<CorpConfigTables()> tables;
};

std::vector<EdgeCase> EdgeCases() {
    const ByteString noViewsOrLists = I16(0) + I16(0);
    return {
        {"FourEmptyTables", U8(2) + I16(0) + I16(0) + I16(0) + I16(0), 0, Empty},
        {"Version3", U8(3), 1, Empty},
        {"Version3BeforeGoodData", U8(3) + FullVersion2().substr(1), 1, Empty},
        {"Empty", "", 1, Empty},
        {"TrailingBytes", FullVersion2() + "\x01\x02\x03", 0, FullTables},
        {"Version1HasNoParent",
         U8(1) + I16(0) + I16(0) + I16(1) + Str("V") + I16(4) + I16(1) + Str("c") + U8(0) + I16(2) +
             I32(1) + I32(2) + I32(3) + I32(4) + I16(1) + I16(0),
         0,
         [] {
             CorpConfigTables t;
             CorpViewRecord view;
             view.Name = "V";
             view.Layout = 4;
             view.Cells.push_back({"c", 2, 1, false, 1, 2, 3, 4});
             t.CorpViewDefs.push_back(view);
             return t;
         }},
        {"Version0LikeVersion1",
         U8(0) + I16(0) + I16(0) + I16(1) + Str("W") + I16(2) + I16(0) + I16(0), 0,
         [] {
             CorpConfigTables t;
             CorpViewRecord view;
             view.Name = "W";
             view.Layout = 2;
             t.CorpViewDefs.push_back(view);
             return t;
         }},
        {"StreamIndexBeforeNumber",
         U8(2) + I16(0) + I16(1) + Str("X") + ByteString("\x01\x00\x05\x00", 4) + noViewsOrLists +
             I16(0),
         0,
         [] {
             CorpConfigTables t;
             t.CorpStreams.push_back({"X", 1, 5});
             return t;
         }},
        {"EndsInsideTheThirdOfFiveServers",
         U8(2) + I16(5) + Str("A") + Str("a") + I32(1) + Str("B") + Str("b") + I32(2) + Str("C") +
             Str("c"),
         1,
         [] {
             CorpConfigTables t;
             t.CorpServers.push_back({"A", "a", 1});
             t.CorpServers.push_back({"B", "b", 2});
             t.CorpServers.push_back({"C", "c", 0});
             t.CorpServers.resize(6);
             return t;
         }},
        {"ServerCountMinus1", U8(2) + I16(-1) + FullVersion2().substr(3), 1, Empty},
        {"StreamCountMinus1", U8(2) + I16(0) + I16(-1), 1, Empty},
        {"CellCountMinus1", U8(2) + I16(0) + I16(0) + I16(1) + Str("V") + I16(1) + I16(0) + I16(-1),
         1,
         [] {
             CorpConfigTables t;
             CorpViewRecord view;
             view.Name = "V";
             view.Layout = 1;
             t.CorpViewDefs.push_back(view);
             return t;
         }},
        {"ItemCountMinus1",
         U8(2) + I16(0) + I16(0) + I16(0) + I16(1) + Str("a") + Str("b") + I32(7) + I16(-1), 1,
         [] {
             CorpConfigTables t;
             CorpListRecord list;
             list.Text1 = "a";
             list.Text2 = "b";
             list.Number = 7;
             t.CorpLists.push_back(list);
             return t;
         }},
        {"ServerNameLengthMinus3", U8(2) + I16(1) + I16(-3) + "abc" + Str("x") + I32(1), 1,
         [] {
             CorpConfigTables t;
             t.CorpServers.resize(2);
             return t;
         }},
        {"CellNameLengthMinus3",
         U8(2) + I16(0) + I16(0) + I16(1) + Str("V") + I16(1) + I16(0) + I16(1) + I16(-3) + "abc",
         1,
         [] {
             CorpConfigTables t;
             CorpViewRecord view;
             view.Name = "V";
             view.Layout = 1;
             view.Cells.resize(2);
             t.CorpViewDefs.push_back(view);
             return t;
         }},
        {"ListTextLengthMinus3",
         U8(2) + I16(0) + I16(0) + I16(0) + I16(1) + Str("a") + I16(-3) + "abc" + I32(7) + I16(0),
         1,
         [] {
             CorpConfigTables t;
             CorpListRecord list;
             list.Text1 = "a";
             t.CorpLists.push_back(list);
             return t;
         }},
    };
}

class CorpConfigEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CorpConfigEdges, ParseGivesTheResultAndTables) {
    const EdgeCase& c = GetParam();
    CorpConfigTables tables = FullTables();
    EXPECT_EQ(ParseCorpConfig(c.data, tables), c.result);
    EXPECT_EQ(tables, c.tables());
}

INSTANTIATE_TEST_SUITE_P(Cases, CorpConfigEdges, ::testing::ValuesIn(EdgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CorpConfig, ClearLeavesFourEmptyTables) {
    CorpConfigTables tables = FullTables();
    ClearCorpConfig(tables);
    EXPECT_EQ(tables, CorpConfigTables{});
    EXPECT_EQ(tables.CorpServers.size(), 1u);
    EXPECT_EQ(tables.CorpLists.size(), 1u);
}

TEST(CorpConfigWriter, RoundTripsInEveryVersion) {
    CorpConfigTables tables = FullTables();
    // Two views and several cells, so a record that runs into the next
    // would show.
    CorpViewRecord second = tables.CorpViewDefs[1];
    second.Name = "Second";
    second.Layout = 21;
    second.Cells.push_back({"d", -4, 2, false, 10, 20, 300, 400});
    tables.CorpViewDefs.push_back(second);
    tables.CorpServers.push_back({"", "", -1});
    for (std::uint8_t version : {0, 1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const auto bytes = WriteCorpConfig(tables, version);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(byteAt(*bytes, 0), version);
        CorpConfigTables back;
        EXPECT_EQ(ParseCorpConfig(*bytes, back), 0);
        EXPECT_EQ(back, tables);
    }
    EXPECT_EQ(WriteCorpConfig(FullTables(), 2), FullVersion2());
    EXPECT_EQ(WriteCorpConfig(CorpConfigTables{}, 2), U8(2) + ByteString(8, '\0'));

    // A parent survives in version 2 only.
    tables.CorpViewDefs[2].ParentIndex = 1;
    const auto withParent = WriteCorpConfig(tables, 2);
    ASSERT_TRUE(withParent);
    CorpConfigTables back;
    EXPECT_EQ(ParseCorpConfig(*withParent, back), 0);
    EXPECT_EQ(back.CorpViewDefs[2].ParentIndex, 1);
}

TEST(CorpConfigWriter, RefusesWhatTheLayoutCannotCarry) {
    struct Refusal {
        const char* name;
        std::function<void(CorpConfigTables&)> change;
        std::uint8_t version;
    };
    const Refusal refusals[] = {
        {"version 3", [](auto&) {}, 3},
        {"server name of 32768 bytes",
         [](auto& t) { t.CorpServers[1].Name = ByteString(32768, 'n'); }, 2},
        {"list text of 32768 bytes", [](auto& t) { t.CorpLists[1].Text2 = ByteString(32768, 't'); },
         2},
        {"32768 streams", [](auto& t) { t.CorpStreams.resize(32769); }, 2},
        {"32768 items", [](auto& t) { t.CorpLists[1].Items.resize(32769); }, 2},
        {"32768 cells", [](auto& t) { t.CorpViewDefs[1].Cells.resize(32769); }, 2},
        {"a parent in version 1", [](auto& t) { t.CorpViewDefs[1].ParentIndex = 1; }, 1},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        CorpConfigTables tables = FullTables();
        r.change(tables);
        EXPECT_FALSE(WriteCorpConfig(tables, r.version));
    }
    // The longest string and the most rows the layout holds are written.
    CorpConfigTables longest = FullTables();
    longest.CorpServers[1].Name = ByteString(32767, 'n');
    longest.CorpStreams.resize(32768);
    const auto bytes = WriteCorpConfig(longest, 2);
    ASSERT_TRUE(bytes);
    CorpConfigTables back;
    EXPECT_EQ(ParseCorpConfig(*bytes, back), 0);
    EXPECT_EQ(back, longest);
}

}  // namespace
}  // namespace ostrel
