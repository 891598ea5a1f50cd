/*
 * Answers the requests that create playback engines, position them and count recorded text. Each
 * handler drops a request made before the login, then checks the session's right to it. Track
 * creation replaces the session's engines in the shared engine table under its connection number;
 * a later frame request moves the engines found under that number, and a text count may name one
 * of them in place of a source. Creation and positioning run to their end inside the handler,
 * while the count is handed to a job that works on its own copies of the request's values.
 */
#include "server/track_handlers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "receiver/protocol/messages.h"
#include "server/connection.h"
#include "server/demo_archive.h"
#include "server/playback_engines.h"
#include "server/request_handlers.h"
#include "server/request_rights.h"
#include "server/text_recordings.h"

namespace ostrel::server {

namespace {

// The last name of a path, after its last backslash or slash.
std::string lastName(ByteView path) {
    // Both separators count, so "SRC\Gate\A.AVI" gives "A.AVI". A path without one is returned
    // whole, and one that ends in a separator gives an empty name.
    const std::size_t cut = path.find_last_of("\\/");
    return std::string(cut == ByteView::npos ? path : path.substr(cut + 1));
}

// The track list as the fault script wants it: entries emptied, made
// unreadable or cut, and another count. Built from the shared builder's
// message, so every other byte stays as it writes them.
ByteString faultyTrackList(const qmp::TrackInfo& answer, const FaultScript& faults, bool checked) {
    // `fields` only views this frame, so it has to live until the new one is written. It is built
    // without `checked`, which matters only for the frame that is sent.
    const ByteString standard = qmp::buildMessage(answer);
    QmPFieldMap fields;
    parseQmPFrame(standard, fields);
    // Caps the loops at the number of entries a track list can hold, so the field ids 100 + i and
    // 200 + i stay in their own ranges.
    const std::size_t n = std::min(answer.entries.size(), qmp::kMaxTrackInfoEntries);
    QmPFrameWriter w;
    w.addField(1, "0006");
    w.addInteger(5, static_cast<std::int16_t>(faults.trackCount.value_or(n)));
    // The script counts entries from 1 and the loops from 0. An unset fault equals no index, so it
    // leaves the entries alone.
    const auto is = [](const std::optional<std::size_t>& k, std::size_t i) { return k == i + 1; };
    for (std::size_t i = 0; i < n; ++i) {
        const auto id = static_cast<QmPFieldId>(200 + i);
        if (is(faults.badTrackEntry, i)) {
            // These bytes are no nested frame, so the reader fails on this entry and not on the
            // message as a whole.
            w.addField(id, "\x01no frame");
        } else if (is(faults.emptyTrackEntry, i) || is(faults.shortEngineEntry, i)) {
            // A cut engine entry needs its track entry emptied too: the reader turns to the engine
            // entry only when the track entry has nothing to say.
            w.addField(id, {});
        } else {
            w.addField(id, fields.bytes(id));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto id = static_cast<QmPFieldId>(100 + i);
        const ByteView entry = fields.bytes(id);
        // One byte is too short for the two-byte engine id that opens the entry.
        w.addField(id, is(faults.shortEngineEntry, i) ? entry.substr(0, 1) : entry);
    }
    return w.frame(checked);
}

// A day number with the time of day as its fraction: noon is 43200 / 86400, which adds 0.5.
double dateValue(DateTimeCodes codes) {
    return OstrelLibNew::YmdToDate(codes.dateCode) +
           OstrelLibNew::HmsCodeToSeconds(codes.timeCode) / 86400.0;
}

}  // namespace

// Answers one entry per asked track, sources first and then files, each in the order of the
// request. The known tracks are gathered, given engines in one call, and the ids dealt back to
// them. A track that is unknown, refused or beyond the cap keeps its place with -1, so the client
// can match entries to what it asked for.
void handleCreateTracks(Connection& connection, const Request& request) {
    if (!connection.loggedIn()) {
        connection.logLine(LogLevel::Warning, "track creation before a login; dropped");
        return;
    }
    ServerCore& core = connection.core();
    const auto asked = qmp::parseMessage<qmp::CreateTracksRequest>(request.fields);
    // Refused, every track is answered as one the server does not have (-1),
    // and the session's engines stay as they were.
    const bool allowed = connection.allowed(qmp::MessageCode::CreateTracksRequest);

    // What is remembered of a track between looking it up and answering it. `what` is handed to
    // the engines only if `known` is set; for files `source` stays 0 and the recording's source is
    // in `what`.
    struct Track {
        bool known = false;
        std::uint8_t type = 1;
        std::int16_t source = 0;
        ByteString path;
        std::string name;
        std::optional<double> date;
        PlaybackEngines::Playing what;
    };
    std::vector<Track> tracks;
    for (std::int16_t id : asked.sourceIds) {
        Track t;
        t.source = id;
        const auto& sources = core.config.sources;
        const auto it = std::find_if(sources.begin(), sources.end(),
                                     [&](const SourceConfig& s) { return s.id == id; });
        t.known = allowed && it != sources.end();
        // The name is filled in for refused and unknown sources too, so an unknown id 99 is
        // answered as "Source 99" with -1.
        t.name = it != sources.end() ? it->name : "Source " + std::to_string(id);
        t.what.source = id;
        tracks.push_back(std::move(t));
    }
    DemoArchive& archive = demoArchiveOf(core);
    for (ByteView path : asked.filePaths) {
        Track t;
        t.type = 2;
        t.path = ByteString(path);
        t.name = lastName(path);
        // The file is looked up by its last name only; the folders in the path are ignored and
        // sent back unchanged. A refused session does not reach the archive.
        if (const std::optional<ArchiveFile> file =
                allowed ? archive.fileNamed(t.name) : std::optional<ArchiveFile>{}) {
            t.known = true;
            t.date = dateValue(file->start);
            t.what =
                PlaybackEngines::Playing{true, file->source, file->name, file->start, file->end};
        }
        tracks.push_back(std::move(t));
    }
    // Cut before any engine is made; otherwise engines would run for tracks that the answer has no
    // room for.
    if (tracks.size() > qmp::kMaxTrackInfoEntries) tracks.resize(qmp::kMaxTrackInfoEntries);

    std::vector<PlaybackEngines::Playing> plays;
    // Unknown tracks are left out, so the ids that come back line up with the known tracks only.
    for (const Track& t : tracks) {
        if (t.known) plays.push_back(t.what);
    }
    // Beyond the session's cap the tracks get -1.
    const std::vector<std::int16_t> ids =
        allowed ? core.engines.replace(connection.number(), plays) : std::vector<std::int16_t>{};
    // A shorter list means the cap was reached. A refused request does not get here, since none of
    // its tracks is known and `plays` is empty.
    if (ids.size() < plays.size()) {
        connection.logLine(LogLevel::Warning, std::to_string(plays.size() - ids.size()) +
                                                  " track(s) beyond the session's " +
                                                  std::to_string(core.config.maxEnginesPerSession) +
                                                  " playback engines get none");
    }

    qmp::TrackInfo answer;
    // Moves on only when a known track takes an id. For sources 2, 1, 99 and one archive file,
    // `plays` has three items: ids[0] and ids[1] go to the first two, 99 keeps -1 and the file
    // gets ids[2].
    std::size_t next = 0;
    for (const Track& t : tracks) {
        qmp::TrackInfoEntry entry;
        entry.trackType = t.type;
        entry.sourceId = t.source;
        // The entry views the path and name held in `tracks`, which therefore has to stay
        // unchanged until the answer is built.
        entry.filePath = t.path;
        entry.name = t.name;
        entry.recordingDate = t.date;
        entry.engineSourceId = -1;
        if (t.known && next < ids.size()) entry.engineSourceId = ids[next++];
        answer.entries.push_back(entry);
    }
    const FaultScript& faults = connection.faults();
    // Entries for tracks nobody asked for: configured sources without an engine.
    for (std::size_t k = 1; k <= faults.surplusTracks && !core.config.sources.empty(); ++k) {
        qmp::TrackInfoEntry entry;
        entry.trackType = 1;
        entry.sourceId = core.config.sources.front().id;
        entry.engineSourceId = -1;
        entry.name = "Surplus";
        answer.entries.push_back(entry);
    }
    // Counts the surplus entries as well: three tracks and two surplus ones give 5.
    answer.trackCount = static_cast<std::int16_t>(answer.entries.size());
    connection.logLine(LogLevel::Info, "created " + std::to_string(ids.size()) +
                                           " playback engines for " +
                                           std::to_string(tracks.size()) + " tracks");
    // Surplus tracks are not among these conditions because the ordinary builder can write them;
    // only broken entries or a false count need the hand-written frame.
    const bool faulty = faults.badTrackEntry || faults.emptyTrackEntry || faults.shortEngineEntry ||
                        faults.trackCount;
    connection.reply("0006", faulty ? faultyTrackList(answer, faults, core.config.checkedFrames)
                                    : qmp::buildMessage(answer, core.config.checkedFrames));
}

// Sends no reply in any case, so a client learns of the new position only from what its engines
// play. The engines are chosen by connection number, which keeps a request away from those of
// other sessions.
void handleFrameRequest(Connection& connection, const Request& request) {
    if (!connection.loggedIn()) {
        connection.logLine(LogLevel::Warning, "frame request before a login; dropped");
        return;
    }
    const auto asked = qmp::parseMessage<qmp::FrameRequest>(request.fields);
    if (!connection.allowed(qmp::MessageCode::FrameRequest)) return;
    // False means the session has no engines to move, as before its first track creation.
    if (!connection.core().engines.position(connection.number(), asked.position, asked.speed,
                                            WallClock::now())) {
        connection.logLine(LogLevel::Warning, "frame request without playback engines; dropped");
    }
}

void handleTextCount(Connection& connection, const Request& request) {
    if (!connection.loggedIn()) {
        connection.logLine(LogLevel::Warning, "text count before a login; dropped");
        return;
    }
    ServerCore& core = connection.core();
    const ServerConfig& config = core.config;
    const FaultScript& faults = connection.faults();
    const auto ask = qmp::parseMessage<qmp::TextCountRequest>(request.fields);

    // Field 5 names one of this session's engines, else a source. Refused,
    // the count is that of a source without text.
    std::int16_t sourceId = ask.sourceId;
    // Engine ids are tried first. They do not collide with source ids because engines are numbered
    // above the configured sources, so an id that is no engine can be taken as a source.
    if (const std::optional<PlaybackEngine> engine = core.engines.find(ask.sourceId)) {
        // An engine of another session is replaced by 0 here, so its source is not counted for
        // this one.
        sourceId = engine->connection == connection.number() ? engine->source : std::int16_t{0};
    }
    // The job keeps this pointer into the configuration, which therefore has to outlive the job
    // and stay unchanged meanwhile.
    const SourceConfig* source = connection.allowed(qmp::MessageCode::TextCountRequest)
                                     ? config.findSource(sourceId)
                                     : nullptr;
    // Copied into strings because the request's filters are views, and its bytes may be gone when
    // the job runs.
    std::vector<std::string> filters;
    for (ByteView filter : ask.filters) filters.emplace_back(filter);
    // Worked out by a job thread; the ten progress messages go with the answer.
    connection.startJob(
        "0028", Connection::JobKind::Count,
        [source, sourceId, filters = std::move(filters), from = ask.from, to = ask.to,
         caseSensitive = ask.searchFlag, countFields = faults.countFields,
         missingCount = faults.missingCount, checked = config.checkedFrames] {
            // No source means no lines, so the client still gets a complete answer with a zero for
            // each filter.
            const std::vector<RecordedLine> lines =
                source ? recordedTextLines(*source, todayDateCode(), from, to)
                       : std::vector<RecordedLine>{};
            std::vector<std::int32_t> counts(filters.size(), 0);
            for (const RecordedLine& line : lines) {
                // A line counts once for a filter however often it contains it, but it can count
                // for several filters.
                for (std::size_t j = 0; j < filters.size(); ++j)
                    if (textMatches(line.text, filters[j], caseSensitive)) ++counts[j];
            }
            // Done after the counting, so the fault changes only the list: from three counts to
            // five adds two zeros, to two drops the last.
            if (countFields) counts.resize(*countFields, 0);
            QmPFrameWriter answer;
            answer.addField(1, "0028");
            // Field 7 tells the length of the list even when the next loop leaves one of its
            // counts out.
            answer.addInteger(7, static_cast<std::int16_t>(counts.size()));
            for (std::size_t i = 0; i < counts.size() && i < qmp::maxListEntries(100); ++i) {
                // The position is counted from 1, so 2 leaves out field 101; the later counts keep
                // their field ids and do not move up.
                if (missingCount && *missingCount == i + 1) continue;
                answer.addLong(static_cast<QmPFieldId>(100 + i), counts[i]);
            }
            return Connection::JobAnswer{answer.frame(checked), Millis(0),
                                         "counted " + std::to_string(lines.size()) +
                                             " recorded line(s) of source " +
                                             std::to_string(sourceId)};
        });
}

}  // namespace ostrel::server
