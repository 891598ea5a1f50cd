#pragma once

// The messages a session under test sent, cut from the bytes its fake socket
// took, each with its fields copied.

#include <map>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel::test {

struct Sent {
    std::string code;
    std::map<int, ByteString> fields;
};

// Every whole frame in `bytes`, up to the first that does not parse.
inline std::vector<Sent> parseAll(ByteView bytes) {
    std::vector<Sent> out;
    while (!bytes.empty()) {
        QmPFieldMap fields;
        const QmPParseOutcome o = parseQmPFrame(bytes, fields);
        if (o.result != QmPParseResult::QmPParseOk) break;
        Sent s;
        for (const QmPField& f : fields) s.fields[f.id] = ByteString(f.data);
        s.code = s.fields[1];
        out.push_back(std::move(s));
        bytes.remove_prefix(o.bytesToDrop);
    }
    return out;
}

}  // namespace ostrel::test
