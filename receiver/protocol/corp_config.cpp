/*
 * Converts the corporate tables to and from one byte layout: a version byte, then servers,
 * streams, views with their cells, and lists, each table led by its count. Parser and writer walk
 * the tables and their fields in the same order, so a change on one side needs the same change on
 * the other. One cursor passes through all the readers, and the first failed read ends the parse.
 * Element 0 of a table never travels: the readers create it and the writer skips it.
 */
#include "receiver/protocol/corp_config.h"

#include "client/foundation/core/field_codec.h"

namespace ostrel {

namespace {

using CommonLib::ReadByte;
using CommonLib::ReadInteger;
using CommonLib::ReadLong;
using CommonLib::ReadString;

// The largest count a signed 16-bit number holds. One more, 32768, would turn negative in
// PutCount's cast, and ReadCount refuses negative counts.
constexpr std::size_t kMaxCount = 32767;

// Reads a count and sizes `list` to hold it after the empty element 0. A
// negative count fails before anything is resized.
template <typename T>
bool ReadCount(ByteView data, std::int32_t& pos, std::vector<T>& list) {
    std::int16_t count = 0;
    if (!ReadInteger(data, pos, count) || count < 0) return false;
    // One more than the count, for element 0: a count of 3 gives four elements, with rows 1 to 3
    // still to be read. Whatever the list held before is replaced.
    list.assign(static_cast<std::size_t>(count) + 1, T{});
    return true;
}

bool ReadServers(ByteView data, std::int32_t& pos, std::vector<CorpServerRecord>& servers) {
    if (!ReadCount(data, pos, servers)) return false;
    for (std::size_t i = 1; i < servers.size(); ++i) {
        // Filled in place, so a row that fails halfway keeps the fields already read.
        CorpServerRecord& row = servers[i];
        if (!ReadString(data, pos, row.Name) || !ReadString(data, pos, row.Address) ||
            !ReadLong(data, pos, row.Port)) {
            return false;
        }
    }
    return true;
}

bool ReadStreams(ByteView data, std::int32_t& pos, std::vector<CorpStreamRecord>& streams) {
    if (!ReadCount(data, pos, streams)) return false;
    for (std::size_t i = 1; i < streams.size(); ++i) {
        CorpStreamRecord& row = streams[i];
        // The server index comes before the stream number on the wire.
        if (!ReadString(data, pos, row.Name) || !ReadInteger(data, pos, row.ServerIndex) ||
            !ReadInteger(data, pos, row.StreamNumber)) {
            return false;
        }
    }
    return true;
}

bool ReadCell(ByteView data, std::int32_t& pos, CorpViewCellRecord& cell) {
    if (!ReadString(data, pos, cell.Name)) return false;
    // The flag travels as a whole byte. Any non-zero value reads as true and WriteCorpConfig
    // writes true as 1, so a 5 does not survive a round trip as 5.
    std::uint8_t flag = 0;
    if (!ReadByte(data, pos, flag)) return false;
    cell.Flag = flag != 0;
    // The order of this chain is the wire order, and it stops at the first failing read. It
    // differs from the struct, where Player stands before the rectangle.
    return ReadInteger(data, pos, cell.StreamIndex) && ReadLong(data, pos, cell.SrcLeft) &&
           ReadLong(data, pos, cell.SrcTop) && ReadLong(data, pos, cell.SrcWidth) &&
           ReadLong(data, pos, cell.SrcHeight) && ReadInteger(data, pos, cell.Player);
}

bool ReadViews(ByteView data, std::int32_t& pos, std::uint8_t version,
               std::vector<CorpViewRecord>& views) {
    if (!ReadCount(data, pos, views)) return false;
    for (std::size_t i = 1; i < views.size(); ++i) {
        CorpViewRecord& row = views[i];
        if (!ReadString(data, pos, row.Name) || !ReadInteger(data, pos, row.Layout)) return false;
        // Versions 0 and 1 have no parent: every view stands at the top.
        if (version == 2 && !ReadInteger(data, pos, row.ParentIndex)) return false;
        // Each view carries its own cell count and cells, which must be read to the end before the
        // cursor stands at the next view's name.
        if (!ReadCount(data, pos, row.Cells)) return false;
        for (std::size_t c = 1; c < row.Cells.size(); ++c) {
            if (!ReadCell(data, pos, row.Cells[c])) return false;
        }
    }
    return true;
}

bool ReadLists(ByteView data, std::int32_t& pos, std::vector<CorpListRecord>& lists) {
    if (!ReadCount(data, pos, lists)) return false;
    for (std::size_t i = 1; i < lists.size(); ++i) {
        CorpListRecord& row = lists[i];
        // ReadCount comes last in the chain, so Items is sized only after both texts and the
        // number were read.
        if (!ReadString(data, pos, row.Text1) || !ReadString(data, pos, row.Text2) ||
            !ReadLong(data, pos, row.Number) || !ReadCount(data, pos, row.Items)) {
            return false;
        }
        for (std::size_t k = 1; k < row.Items.size(); ++k) {
            if (!ReadInteger(data, pos, row.Items[k])) return false;
        }
    }
    return true;
}

// Appenders that refuse what the layout cannot carry.
bool PutString(ByteString& out, ByteView text) { return CommonLib::AppendCountedString(out, text); }
void PutInteger(ByteString& out, std::int16_t value) { out += CommonLib::IntegerToStr(value); }
void PutLong(ByteString& out, std::int32_t value) { out += CommonLib::LongToStr(value); }
template <typename T>
bool PutCount(ByteString& out, const std::vector<T>& list) {
    // Leaves element 0 out of the count. A vector without even that element also counts as 0;
    // subtracting 1 from its size would wrap to a huge number.
    const std::size_t count = list.empty() ? 0 : list.size() - 1;
    if (count > kMaxCount) return false;
    PutInteger(out, static_cast<std::int16_t>(count));
    return true;
}

}  // namespace

void ClearCorpConfig(CorpConfigTables& tables) { tables = CorpConfigTables{}; }

std::int16_t ParseCorpConfig(ByteView data, CorpConfigTables& tables) {
    // Cleared before the version check, so a refused version leaves empty tables and not those of
    // an earlier parse.
    ClearCorpConfig(tables);
    // The cursor readers keep positions in 32 bits; data past that is never
    // reached by any count the layout can hold, so the view is cut there.
    if (data.size() > static_cast<std::size_t>(INT32_MAX) - 1) data = data.substr(0, INT32_MAX - 1);
    // The readers count positions from 1, so this is the version byte that WriteCorpConfig puts
    // first.
    std::int32_t pos = 1;
    std::uint8_t version = 0;
    if (!ReadByte(data, pos, version) || version > kCorpConfigMaxVersion) return 1;
    // Runs in wire order and stops at the first failure, which leaves the later tables as cleared.
    // Only the views depend on the version.
    if (!ReadServers(data, pos, tables.CorpServers) ||
        !ReadStreams(data, pos, tables.CorpStreams) ||
        !ReadViews(data, pos, version, tables.CorpViewDefs) ||
        !ReadLists(data, pos, tables.CorpLists)) {
        return 1;
    }
    return 0;
}

std::optional<ByteString> WriteCorpConfig(const CorpConfigTables& tables, std::uint8_t version) {
    if (version > kCorpConfigMaxVersion) return std::nullopt;
    ByteString out(1, static_cast<char>(version));

    // A refusal here or below drops the bytes built so far, so the caller never gets part of a
    // layout.
    if (!PutCount(out, tables.CorpServers)) return std::nullopt;
    for (std::size_t i = 1; i < tables.CorpServers.size(); ++i) {
        const CorpServerRecord& row = tables.CorpServers[i];
        if (!PutString(out, row.Name) || !PutString(out, row.Address)) return std::nullopt;
        PutLong(out, row.Port);
    }

    if (!PutCount(out, tables.CorpStreams)) return std::nullopt;
    for (std::size_t i = 1; i < tables.CorpStreams.size(); ++i) {
        const CorpStreamRecord& row = tables.CorpStreams[i];
        if (!PutString(out, row.Name)) return std::nullopt;
        PutInteger(out, row.ServerIndex);
        PutInteger(out, row.StreamNumber);
    }

    if (!PutCount(out, tables.CorpViewDefs)) return std::nullopt;
    for (std::size_t i = 1; i < tables.CorpViewDefs.size(); ++i) {
        const CorpViewRecord& row = tables.CorpViewDefs[i];
        if (!PutString(out, row.Name)) return std::nullopt;
        PutInteger(out, row.Layout);
        // The parent goes between the layout number and the cell count, the place where ReadViews
        // looks for it in version 2 only.
        if (version == 2) {
            PutInteger(out, row.ParentIndex);
        } else if (row.ParentIndex != 0) {
            return std::nullopt;  // would read back as a top-level view
        }
        if (!PutCount(out, row.Cells)) return std::nullopt;
        for (std::size_t c = 1; c < row.Cells.size(); ++c) {
            const CorpViewCellRecord& cell = row.Cells[c];
            if (!PutString(out, cell.Name)) return std::nullopt;
            out.push_back(cell.Flag ? '\x01' : '\x00');
            PutInteger(out, cell.StreamIndex);
            PutLong(out, cell.SrcLeft);
            PutLong(out, cell.SrcTop);
            PutLong(out, cell.SrcWidth);
            PutLong(out, cell.SrcHeight);
            PutInteger(out, cell.Player);
        }
    }

    if (!PutCount(out, tables.CorpLists)) return std::nullopt;
    for (std::size_t i = 1; i < tables.CorpLists.size(); ++i) {
        const CorpListRecord& row = tables.CorpLists[i];
        if (!PutString(out, row.Text1) || !PutString(out, row.Text2)) return std::nullopt;
        PutLong(out, row.Number);
        if (!PutCount(out, row.Items)) return std::nullopt;
        // Does not run when Items is empty or holds just element 0, which agrees with the 0
        // PutCount wrote.
        for (std::size_t k = 1; k < row.Items.size(); ++k) PutInteger(out, row.Items[k]);
    }
    return out;
}

}  // namespace ostrel
