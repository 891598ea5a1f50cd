#include "server/track_handlers.h"

#include <string>
#include <vector>

#include "receiver/protocol/messages.h"
#include "server/connection.h"
#include "server/demo_archive.h"
#include "server/request_handlers.h"
#include "server/text_recordings.h"

namespace ostrel::server {

namespace {

// Engine ids start well above the stream numbers, so a count request's
// field 5 tells the two apart.
constexpr std::int16_t kFirstEngineId = 1001;

bool loggedIn(Connection& connection, const char* what) {
    if (connection.loggedIn()) return true;
    connection.logLine(LogLevel::Warning, std::string(what) + " before a login; dropped");
    return false;
}

const SourceConfig* sourceById(const ServerConfig& config, std::int16_t id) {
    for (const SourceConfig& source : config.sources)
        if (source.id == id) return &source;
    return nullptr;
}

}  // namespace

void handleCreateTracks(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "track creation")) return;
    const ServerConfig& config = connection.core().config;
    const auto ask = qmp::parseMessage<qmp::CreateTracksRequest>(request.fields);
    std::vector<PlaybackEngine>& engines = connection.engines();
    engines.clear();
    qmp::TrackInfo answer;
    for (const std::int16_t id : ask.sourceIds) {
        const SourceConfig* source = sourceById(config, id);
        if (source == nullptr) continue;
        const auto engine = static_cast<std::int16_t>(kFirstEngineId + engines.size());
        engines.push_back({engine, id});
        qmp::TrackInfoEntry entry;
        entry.trackType = 1;
        entry.sourceId = id;
        entry.engineSourceId = engine;
        entry.name = source->name;
        answer.entries.push_back(entry);
    }
    answer.trackCount = static_cast<std::int16_t>(answer.entries.size());
    connection.logLine(LogLevel::Info,
                       "created " + std::to_string(engines.size()) + " playback engine(s)");
    connection.reply("0006", qmp::buildMessage(answer, config.checkedFrames));
}

void handleTextCount(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "text count")) return;
    const ServerConfig& config = connection.core().config;
    const FaultScript& faults = connection.faults();
    const auto ask = qmp::parseMessage<qmp::TextCountRequest>(request.fields);

    std::int16_t sourceId = ask.sourceId;
    for (const PlaybackEngine& engine : connection.engines())
        if (engine.engineId == ask.sourceId) sourceId = engine.sourceId;
    const SourceConfig* source = sourceById(config, sourceId);
    const std::vector<RecordedLine> lines =
        source != nullptr ? recordedTextLines(*source, todayDateCode(), ask.from, ask.to)
                          : std::vector<RecordedLine>{};

    std::vector<std::int32_t> counts(ask.filters.size(), 0);
    std::size_t done = 0;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        const std::size_t until = lines.size() * static_cast<std::size_t>(tenth) / 10;
        for (; done < until; ++done) {
            for (std::size_t j = 0; j < ask.filters.size(); ++j)
                if (textMatches(lines[done].text, ask.filters[j], ask.searchFlag)) ++counts[j];
        }
        qmp::ProgressIndicator progress;
        progress.percent = faults.progressValue.value_or(static_cast<std::uint8_t>(tenth * 10));
        connection.reply("0014", qmp::buildMessage(progress, config.checkedFrames));
    }
    connection.logLine(LogLevel::Info, "counted " + std::to_string(lines.size()) +
                                           " recorded line(s) of source " +
                                           std::to_string(sourceId));

    if (faults.countFields) counts.resize(*faults.countFields, 0);
    QmPFrameWriter answer;
    answer.addField(1, "0028");
    answer.addInteger(7, static_cast<std::int16_t>(counts.size()));
    for (std::size_t i = 0; i < counts.size() && i < qmp::maxListEntries(100); ++i) {
        if (faults.missingCount && *faults.missingCount == i + 1) continue;
        answer.addLong(static_cast<QmPFieldId>(100 + i), counts[i]);
    }
    connection.reply("0028", answer.frame(config.checkedFrames));
}

}  // namespace ostrel::server
