/*
 * Turns received bytes into requests and queued messages into socket writes for one client.
 * onReadable appends to received_, serveRequests cuts whole frames off it and dispatch hands them
 * to handlers, whose answers come back through reply, replyToLogin, startPush or startJob.
 * Everything to be sent passes enqueue, where the fault script may change or drop it, and leaves
 * through flush. Timed work (held logins, job progress, pushes, time-outs) is done by onTimer, and
 * nextDeadline tells the loop when to call it. Once silent_ or closeWhenFlushed_ is set, enqueue
 * takes nothing more, so a last answer must be queued before the flag is set.
 */
#include "server/connection.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "base/little_endian.h"
#include "base/system_random.h"
#include "receiver/protocol/messages.h"
#include "server/recordings.h"
#include "server/request_handlers.h"
#include "server/request_rights.h"

namespace ostrel::server {

namespace {

// Control answers a client leaves unread beyond this mean it does not read
// at all; data responses never pile up (a newer one replaces a queued one).
constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
// Requests that wait behind a login answer or a count pile up in the receive buffer, so it has
// room for several of the largest. An append refused beyond this closes the connection.
constexpr std::int32_t kReceiveBufferMax = 4 * kMaxRequestBytes;
// Queue entries offered to one sendmsg; a longer queue takes further rounds of the loop in flush.
constexpr std::size_t kMaxIovecs = 64;
// Messages of a "pack" fault wait at most this long for their companions.
constexpr Millis kPackWait = 200ms;

// "192.168.1.5:40000" -> "192.168.1.5", "::1:40000" -> "::1".
std::string addressOf(const std::string& peer) {
    // The last colon, because an IPv6 address has colons of its own. Text without a colon is
    // returned whole.
    const std::size_t colon = peer.rfind(':');
    return colon == std::string::npos ? peer : peer.substr(0, colon);
}

// 64 bits from the system's random source: the id is the challenge of the
// login proof, so it must not repeat or be guessed. Empty when the system
// has no random bits to give.
std::optional<std::string> randomSessionId() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::optional<std::uint64_t> bits = SystemRandom64();
    if (!bits) return std::nullopt;
    std::string id;
    // Takes four bits at a time, lowest first, so the digits come out reversed: 0x2F gives "F2"
    // and fourteen zeros. The id has 16 digits whatever the value.
    for (int i = 0; i < 16; ++i) id.push_back(kHex[(*bits >> (4 * i)) & 15]);
    return id;
}

// The check byte of a checked frame is this XOR over the bytes before it.
std::uint8_t xorOf(ByteView bytes) {
    std::uint8_t x = 0;
    for (char c : bytes) x ^= static_cast<std::uint8_t>(c);
    return x;
}

// The length sits behind the version byte, at offset 1. It counts what lies between the five-byte
// head and the last byte, so a whole frame carries its size minus 6.
void patchLength(ByteString& frame, std::int32_t length) {
    storeLittleEndian(frame.data() + 1, length);
}

// Keeps a checked frame checked after its bytes were changed.
void recheck(ByteString& frame, bool wasChecked) {
    if (wasChecked)
        frame.back() = static_cast<char>(xorOf(ByteView(frame).substr(0, frame.size() - 1)));
}

// Returns a changed copy, because the original bytes may be shared with other queues. A frame too
// short for head and last byte comes back as it was.
ByteString corrupted(ByteView original, FrameCorruption kind) {
    ByteString frame(original);
    if (frame.size() < 6) return frame;
    // An unchecked frame ends in a comma, a checked one in its check byte. This is read before any
    // change, so that recheck knows which kind it had.
    const bool wasChecked = frame.back() != ',';
    switch (kind) {
        case FrameCorruption::BadVersion:
            frame[0] = 2;
            recheck(frame, wasChecked);
            break;
        // XOR with a nonzero value cannot give the right check byte. It could give a comma, which
        // would make the frame look unchecked: a right byte of 0x76 gives 0x2C, the comma, and so
        // becomes 0x2D.
        case FrameCorruption::BadCheck: {
            auto wrong = static_cast<std::uint8_t>(
                xorOf(ByteView(frame).substr(0, frame.size() - 1)) ^ 0x5A);
            if (wrong == ',') wrong ^= 0x01;
            frame.back() = static_cast<char>(wrong);
            break;
        }
        case FrameCorruption::DuplicateField: {
            // The first field record again, right behind itself.
            if (frame.size() < 5 + 6 + 1) break;
            // The first record starts at offset 5 with a six-byte head, whose last four bytes are
            // the length of its content. The 12 bytes taken off below are frame head, record head
            // and last byte. In a frame of 20 bytes a length of 8 just fits: the 14-byte record is
            // doubled, the frame grows to 34 and its length becomes 28.
            const auto length = loadLittleEndian<std::int32_t>(frame.data() + 7);
            if (length < 0 || static_cast<std::size_t>(length) > frame.size() - 12) break;
            const ByteString record = frame.substr(5, 6 + static_cast<std::size_t>(length));
            frame.insert(5 + record.size(), record);
            patchLength(frame, static_cast<std::int32_t>(frame.size() - 6));
            recheck(frame, wasChecked);
            break;
        }
        case FrameCorruption::NegativeLength:
            // Only the length field changes here and in the next case; the last byte is left as it
            // was.
            patchLength(frame, -1);
            break;
        case FrameCorruption::HugeLength:
            patchLength(frame, 0x7FFFFFF0);
            break;
        case FrameCorruption::CorruptJpeg:
            break;  // made before the frame is built (queueData)
    }
    return frame;
}

}  // namespace

// The address is cut from peer_, which is declared before it and so is already set. The connection
// number is mixed into the random seed, so connections still differ when the system gives no
// random bits. The login time-out starts running here.
Connection::Connection(ServerCore& core, UniqueFd socket, int number, std::string peer,
                       std::function<void()> wake)
    : core_(core),
      socket_(std::move(socket)),
      number_(number),
      peer_(std::move(peer)),
      address_(addressOf(peer_)),
      faults_(core.faults.connectionScript(number)),
      received_(4096, kReceiveBufferMax),
      random_(static_cast<std::minstd_rand::result_type>(
          SystemRandom64().value_or(0) ^ static_cast<unsigned>(number * 2654435761u))),
      wake_(std::move(wake)) {
    loginDeadline_ = WallClock::now() + secondsAsMillis(core_.config.loginTimeout);
    if (!faults_.empty()) logLine(LogLevel::Info, "fault script active for this connection");
}

// A job may still be at work on its thread. It holds its own share of the JobState and no pointer
// to the connection, so it can finish after the connection is gone.
Connection::~Connection() {
    endJob();
    core_.engines.endConnection(number_);
}

void Connection::logLine(LogLevel level, const std::string& text) {
    if (!core_.log.enabled(level)) return;
    core_.log.write(level, "#" + std::to_string(number_) + " " + peer_ + ": " + text);
}

void Connection::joinFaultsOf(const UserAccount& user) {
    // The insert fails for a name seen before, so a second login of the same user does not merge
    // the script twice. A joined script stays after a logout.
    if (!scriptedUsers_.insert(user.name).second) return;
    const FaultScript script = core_.faults.userScript(user);
    if (!script.empty()) {
        faults_.merge(script);
        logLine(LogLevel::Info, "fault script of user '" + user.name + "' active");
    }
}

// The login clock restarts only on the step from logged in to logged out. A client that keeps
// opening sessions without a login therefore does not push its deadline back.
void Connection::setUser(const UserAccount* user) {
    if (user_ && !user)
        loginDeadline_ = WallClock::now() + secondsAsMillis(core_.config.loginTimeout);
    user_ = user;
    if (user) joinFaultsOf(*user);
}

bool Connection::allowed(std::int32_t anyOf, const std::string& what) {
    // One common bit is enough: anyOf 5 is met by rights 4. Zero asks for nothing, not even a
    // login, while anything else is refused when nobody is logged in.
    if (anyOf == 0 || (user_ && (user_->rights & anyOf) != 0)) return true;
    logLine(LogLevel::Warning, what + " refused: user '" + (user_ ? user_->name : "") +
                                   "' has not the " + rightNames(anyOf) + " right");
    return false;
}

bool Connection::allowed(qmp::MessageCode code) {
    return allowed(rightsNeeded(code), std::string(qmp::messageName(code)));
}

// The answer is queued before closeWhenFlushed_ is set, since enqueue drops messages after that. A
// delayed answer goes to heldLogin_ instead, which makes waiting() true until onTimer sends it.
void Connection::replyToLogin(ByteString answer, Millis delay, bool thenClose) {
    if (delay <= Millis(0)) {
        reply("0013", std::move(answer));
        if (thenClose) closeWhenFlushed_ = true;
        return;
    }
    heldLogin_ = HeldLogin{std::move(answer), WallClock::now() + delay, thenClose};
}

// Starting a session ends what belonged to the one before: its login, its push and its following
// of an engine. Without an id nothing of this is touched, and the connection closes once its queue
// is out.
bool Connection::startSession() {
    if (faults_.emptySessionId) {
        sessionId_.clear();
    } else if (auto id = randomSessionId()) {
        sessionId_ = std::move(*id);
    } else {
        logLine(LogLevel::Error, std::string("no random session id: ") + std::strerror(errno));
        closeWhenFlushed_ = true;
        return false;
    }
    hasSession_ = true;
    setUser(nullptr);  // a new session needs a new login
    push_.reset();
    core_.engines.unfollow(number_);
    return true;
}

// The view is taken after the bytes have moved into their shared owner; a view of `message` taken
// earlier could point at a string that has been emptied.
void Connection::reply(const std::string& code, ByteString message) {
    auto owner = std::make_shared<const ByteString>(std::move(message));
    const ByteView bytes(*owner);
    enqueue(code, std::move(owner), bytes, false);
}

// Replaces whatever push was running and sends the first answer at once. An engine the user may
// play back is followed, an engine refused to him gets the feed of the missing source, and an id
// without an engine goes to the live feeds.
void Connection::startPush(int sourceId, WallClock::time_point now) {
    core_.engines.unfollow(number_);
    const std::optional<PlaybackEngine> engine =
        core_.engines.find(static_cast<std::int16_t>(sourceId));
    // Live sources need a login only; following a playback engine is playing
    // back. Checked on the engine looked up here, so one that another session
    // makes meanwhile is not followed unchecked.
    if (engine && allowed(kRightPlayback, "following a playback engine")) {
        logLine(LogLevel::Info, "following playback engine " + std::to_string(sourceId));
        push_ = Push{};
        push_->engine = static_cast<std::int16_t>(sourceId);
        push_->engineSerial = engine->serial;
        push_->lastSend = now;
        // Followed before its state is read, so no change between the two
        // goes unnoticed.
        core_.engines.follow(push_->engine, number_, wake_);
        pushDue(now);
        return;
    }
    // An engine found here is one the user may not play back, as the allowed case has returned
    // above.
    SourceFeed& feed = engine ? *core_.missingSource : core_.feedFor(sourceId);
    if (engine) {
        logLine(LogLevel::Info,
                "answering 'no data' for playback engine " + std::to_string(sourceId));
    } else if (&feed == core_.missingSource.get()) {
        logLine(LogLevel::Warning, "data request for unknown source " + std::to_string(sourceId) +
                                       "; answering 'no data'");
    } else {
        // push_ still holds the push before this one, which tells a restart from a start; it is
        // replaced just below.
        logLine(LogLevel::Info, std::string(push_ ? "live push restarted" : "live push started") +
                                    " for source " + std::to_string(sourceId));
    }
    push_ = Push{};
    push_->feed = &feed;
    push_->lastSend = now;
    pushDue(now);
}

// Needs a push_; the callers have checked it.
bool Connection::repeatDue(WallClock::time_point now) const {
    return now - push_->lastSend >= scaled(kFrameRepeatInterval, core_.config.timeScale);
}

// Both forms are built once and shared by the connections, so a repeat costs no copy. It is not
// queued as data, so a newer picture does not replace it.
void Connection::sendRepeat(WallClock::time_point now) {
    static const auto repeat = std::make_shared<const ByteString>(buildFrameRepeat(false));
    static const auto checkedRepeat = std::make_shared<const ByteString>(buildFrameRepeat(true));
    const auto& message = core_.config.checkedFrames ? checkedRepeat : repeat;
    enqueue("0031", message, *message, false);
    push_->lastSend = now;
}

// Sends the frame of the current slot and skips those that passed meanwhile: after slot 7, a call
// during slot 10 sends 10 alone. Within one slot it sends a repeat when that is due. A new push
// has no last slot, so its first call sends data.
void Connection::pushDue(WallClock::time_point now) {
    if (!push_) return;
    if (!push_->feed) {
        pushEngineDue(now);
        return;
    }
    SourceFeed& feed = *push_->feed;
    const std::int64_t slot = feed.slotAt(now);
    if (!push_->lastSlot || *push_->lastSlot != slot) {
        queueData(feed.messageFor(slot), now);
        push_->lastSlot = slot;
        push_->lastSend = now;
    } else if (repeatDue(now)) {
        sendRepeat(now);
    }
}

// Looks the engine up afresh on each call, finds the recorded frame at its position and sends it
// only if it differs from the last one sent. A vanished engine, one without a position, an unknown
// source and a gap in the recording all end as "no data".
void Connection::pushEngineDue(WallClock::time_point now) {
    std::optional<PlaybackEngine> engine = core_.engines.find(push_->engine);
    // Another engine that took the id since is not the one followed.
    if (engine && engine->serial != push_->engineSerial) engine.reset();
    const SourceConfig* source = engine ? core_.config.findSource(engine->source) : nullptr;
    RecordedFrame frame;
    DateTimeCodes at;
    localCodes(now, at.dateCode, at.timeCode);
    const DateTimeCodes today = at;
    // Stays at max for an engine without a position, so the loop is not woken for steps; a wake or
    // the repeat interval brings it back here.
    push_->nextEngineStep = WallClock::time_point::max();
    if (engine && engine->position) {
        at = *engine->positionAt(now);
        push_->nextEngineStep = engine->nextStep(now);
        if (source) {
            frame = engine->file ? recordedFrameIn(*source, at,
                                                   RecordedSpan{engine->fileStart, engine->fileEnd})
                                 : recordedFrame(*source, at, today);
        }
    }
    // Everything without a recorded frame shares the default key, so moving from one gap to
    // another sends repeats and no second "no data". lastEngineFrame starts empty, which equals no
    // key, so the first answer goes out even when it is "no data".
    const EngineFrameKey key =
        frame.recorded ? EngineFrameKey{true, frame.type, frame.at.dateCode, frame.frameId}
                       : EngineFrameKey{};
    if (push_->lastEngineFrame == key) {
        if (repeatDue(now)) sendRepeat(now);
        return;
    }
    auto message = std::make_shared<DataMessage>();
    SourceFrame& out = message->frame;
    if (frame.recorded) {
        out.slot = frame.index;
        out.frameId = frame.frameId;
        out.type = frame.type;
        out.motion = frame.motion;
        out.dateCode = frame.at.dateCode;
        out.timeCode = frame.at.timeCode;
        out.data = recordedData(*source, frame, core_.feedFor(source->id).pictures());
    } else {
        // The answer carries the engine's position, or the present time when there is none.
        out.type = SourceKind::NoData;
        out.dateCode = at.dateCode;
        out.timeCode = at.timeCode;
    }
    message->bytes = buildDataResponse(out, core_.config.checkedFrames);
    queueData(message, now);
    push_->lastEngineFrame = key;
    push_->lastSend = now;
}

// Applies the faults that need the frame's fields before the bytes are final; those that work on
// finished bytes follow in enqueue.
void Connection::queueData(const std::shared_ptr<const DataMessage>& message,
                           WallClock::time_point) {
    if (faults_.unknownCodes) {
        for (const char* code : {"0032", "0033", "0034", "0035"}) {
            reply(code, buildMessage(code, {}, core_.config.checkedFrames));
        }
    }
    if (!push_->firstFrameId) push_->firstFrameId = message->frame.frameId;
    // enqueue counts the message later, hence the one added: with two sent, this is the third. A
    // rule with occurrence 0 fits each of them.
    const std::size_t occurrence = sentByCode_["0004"] + 1;
    bool corruptJpeg = false;
    for (const CorruptionRule& rule : faults_.corruptions) {
        corruptJpeg =
            corruptJpeg || (rule.kind == FrameCorruption::CorruptJpeg && rule.code == "0004" &&
                            (rule.occurrence == 0 || rule.occurrence == occurrence));
    }
    corruptJpeg = corruptJpeg && message->frame.type == SourceKind::Image;
    std::shared_ptr<const void> owner = message;
    ByteView bytes(message->bytes);
    // The message may be shared with other receivers, so the changes go into a copy of the frame,
    // from which the bytes are built anew.
    if (corruptJpeg || faults_.repeatFrameId) {
        SourceFrame frame = message->frame;
        if (corruptJpeg) frame.data = scrambledJpeg(frame.data);
        if (faults_.repeatFrameId) frame.frameId = *push_->firstFrameId;
        auto rebuilt = std::make_shared<const ByteString>(
            buildDataResponse(frame, core_.config.checkedFrames));
        bytes = *rebuilt;
        owner = std::move(rebuilt);
    }
    // A slow client: replace the data response still waiting in its queue
    // instead of queueing behind it, so its backlog never grows.
    for (Pending& pending : queue_) {
        // A response already partly written must be finished, or the client would read the rest of
        // one frame out of another. So at most two data responses are queued: one under way and
        // one untouched. The newer one takes over the place and queuing time of the old.
        if (pending.data && pending.sent == 0) {
            pending.owner = std::move(owner);
            pending.bytes = bytes;
            ++sentByCode_["0004"];
            ++core_.dataFramesDropped;
            return;
        }
    }
    enqueue("0004", std::move(owner), bytes, true);
}

// The message is counted before the limits are compared. With silenceAfter 3 the fourth message is
// dropped and silence begins; with closeAfter 3 the third is still queued and the connection
// closes behind it. Messages queued before a silence still go out.
void Connection::enqueue(const std::string& code, std::shared_ptr<const void> owner, ByteView bytes,
                         bool data) {
    if (silent_ || closeWhenFlushed_) return;
    ++messagesQueued_;
    const std::size_t occurrence = ++sentByCode_[code];
    if (faults_.silenceAfter && messagesQueued_ > *faults_.silenceAfter) {
        silent_ = true;
        logLine(LogLevel::Info, "fault: silent from now on");
        return;
    }
    for (const CorruptionRule& rule : faults_.corruptions) {
        // A damaged picture was already built in queueData. The rules that fit are applied one
        // after another, each to the result of the one before.
        if (rule.kind == FrameCorruption::CorruptJpeg || rule.code != code) continue;
        if (rule.occurrence != 0 && rule.occurrence != occurrence) continue;
        auto changed = std::make_shared<const ByteString>(corrupted(bytes, rule.kind));
        bytes = *changed;
        owner = std::move(changed);
    }
    queue_.push_back(Pending{std::move(owner), bytes, 0, data, WallClock::now()});
    if (faults_.closeAfter && messagesQueued_ == faults_.closeAfter) {
        closeWhenFlushed_ = true;
        logLine(LogLevel::Info, "fault: closing after message " + std::to_string(messagesQueued_));
    }
}

// Counts what is still to be written, so the part of the front message already sent is left out.
std::size_t Connection::queuedBytes() const {
    std::size_t total = 0;
    for (const Pending& pending : queue_) total += pending.bytes.size() - pending.sent;
    return total;
}

void Connection::dispatch(const Request& request) {
    if (!request.code) {
        logLine(LogLevel::Warning,
                "message without a known code ('" + printable(request.digits) + "'); dropped");
        return;
    }
    const std::string name(qmp::messageName(*request.code));
    // Comes before the job check below, so a request ignored by the fault script leaves a running
    // job alone.
    if (faults_.noAnswerTo.count(request.digits)) {
        logLine(LogLevel::Debug, "fault: no answer to " + name);
        return;
    }
    // A new request ends a running search or graph without an answer (a
    // cancel ends it with one).
    if (job_ && *request.code != qmp::MessageCode::CancelRequest) {
        logLine(LogLevel::Info, "running " + job_->answerCode + " job ended by " + name);
        endJob();
    }
    // Looked up after the job was ended, so a request without a handler ends a search or graph
    // too.
    const RequestHandler handler = handlerFor(*request.code);
    if (!handler) {
        logLine(LogLevel::Warning, "no handler for " + name + " (" + request.digits + "); dropped");
        return;
    }
    logLine(LogLevel::Debug, name + " received");
    handler(*this, request);
    // The login is checked after the handler has run, so a request that logs in can itself bring
    // the extra list.
    if (faults_.streamListAfter.count(request.digits) && loggedIn()) {
        logLine(LogLevel::Info, "fault: the stream list again after " + name);
        handlerFor(qmp::MessageCode::StreamNGNInfoRequest)(*this, request);
    }
}

// Reads until the socket has no more, then serves the whole requests and writes their answers in
// the same pass.
bool Connection::onReadable(WallClock::time_point now) {
    char chunk[16384];
    // Tells a new request from the rest of one already begun: further bytes do not extend its
    // deadline, so a request sent in drips still runs out of time.
    const bool hadBytes = !received_.isEmpty();
    for (;;) {
        const ssize_t n = ::recv(socket_.get(), chunk, sizeof chunk, 0);
        if (n == 0) {
            logLine(LogLevel::Info, "closed by the client");
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            logLine(LogLevel::Info, std::string("receive failed: ") + std::strerror(errno));
            return false;
        }
        if (received_.AppendStr(ByteView(chunk, static_cast<std::size_t>(n))) ==
            AppendResult::Refused) {
            logLine(LogLevel::Warning,
                    "client sends more than it may without a whole frame; closing");
            return false;
        }
        // A chunk not filled means the socket had no more at that moment, which spares a recv that
        // would only say so.
        if (static_cast<std::size_t>(n) < sizeof chunk) break;
    }
    // The first bytes of a request start its clock.
    if (!hadBytes && !received_.isEmpty())
        requestDeadline_ = now + secondsAsMillis(core_.config.requestTimeout);
    if (!serveRequests(now)) return false;
    return flush(now);
}

// waiting() is asked again before each request, because the one just served may have held back a
// login answer or started a count. What is left stays in received_ until onTimer calls again.
bool Connection::serveRequests(WallClock::time_point now) {
    Request request;
    std::string why;
    while (!waiting()) {
        const CutResult result = cutRequest(received_, request, why);
        if (result == CutResult::NeedMore) break;
        // A request taken off: whatever follows it starts its own clock.
        requestDeadline_ = received_.isEmpty() ? WallClock::time_point::max()
                                               : now + secondsAsMillis(core_.config.requestTimeout);
        if (result == CutResult::Broken) {
            ++core_.badFrames;
            logLine(LogLevel::Warning, "unreadable stream (" + why + "); closing");
            return false;
        }
        // A dropped frame has been taken off and the next can be read, so the loop goes on; after
        // a broken one the connection closes.
        if (result == CutResult::Dropped) {
            ++core_.badFrames;
            logLine(LogLevel::Warning, "malformed frame dropped (" + why + ")");
            continue;
        }
        dispatch(request);
        if (queuedBytes() > kMaxQueuedBytes) {
            logLine(LogLevel::Warning, "client does not read its answers; closing");
            return false;
        }
    }
    return true;
}

// A late login only marks the connection and returns true, leaving the closing to flush; a late
// request closes it at once. A login answer being held back does not count as late.
bool Connection::checkTimeouts(WallClock::time_point now) {
    if (!loggedIn() && !heldLogin_ && now >= loginDeadline_ && !closeWhenFlushed_) {
        // What is queued (a rejection) still goes out first.
        logLine(LogLevel::Info, "no login within the login time-out; closing");
        closeWhenFlushed_ = true;
    }
    // Requests that wait behind an answer are whole; they are not late.
    if (!waiting() && now >= requestDeadline_) {
        logLine(LogLevel::Warning,
                "a request did not arrive whole within the request time-out; closing");
        return false;
    }
    return true;
}

bool Connection::onWritable(WallClock::time_point now) {
    blocked_ = false;
    return flush(now);
}

// The posted work holds the state, the work and the wake, but not the connection. The start time
// is taken before posting, so the time spent working counts towards the progress.
void Connection::startJob(std::string answerCode, JobKind kind, std::function<JobAnswer()> work) {
    endJob();
    const WallClock::time_point now = WallClock::now();
    auto state = std::make_shared<JobState>();
    job_ = Job{std::move(answerCode), kind, now, state, std::nullopt, 0};
    core_.jobs.post([state, work = std::move(work), wake = wake_] {
        // Looked at once, before the work. A job ended later runs to its end, and its answer stays
        // unread in the state.
        if (state->cancelled) return;
        JobAnswer answer = work();
        {
            std::lock_guard lock(state->mutex);
            state->answer = std::move(answer);
        }
        // Called after the lock is released, so the loop does not find the mutex still held when
        // it fetches the answer.
        if (wake) wake();
    });
    runJob(now);
}

void Connection::endJob() {
    if (!job_) return;
    job_->state->cancelled = true;
    job_.reset();
}

bool Connection::endSearch() {
    if (!job_ || job_->kind != JobKind::Search) return false;
    endJob();
    return true;
}

// Fetches the answer from the job thread once; after that the mutex is not needed. The progress
// messages due by now follow, and after the tenth the answer itself.
void Connection::runJob(WallClock::time_point now) {
    if (job_ && !job_->answer) {
        std::lock_guard lock(job_->state->mutex);
        job_->answer = std::move(job_->state->answer);
        if (!job_->answer) return;  // still being worked out
        if (!job_->answer->logLine.empty()) logLine(LogLevel::Info, job_->answer->logLine);
    }
    // Several tenths can be due at once. With a length of 2000 ms and work that took 500 ms, the
    // tenths of 200 and 400 ms go out together and the third follows at 600. A length of zero
    // makes all ten due at once.
    while (job_ && job_->tenthsSent < 10 && now >= job_->dueAt(job_->tenthsSent + 1)) {
        const int tenth = ++job_->tenthsSent;
        qmp::ProgressIndicator progress;
        progress.percent = faults_.progressValue.value_or(static_cast<std::uint8_t>(tenth * 10));
        reply("0014", qmp::buildMessage(progress, core_.config.checkedFrames));
        if (tenth == 10) {
            // Code and answer live inside job_, so they are moved out before the reset. The reset
            // also ends the loop and, for a count, the waiting of later requests.
            const std::string code = std::move(job_->answerCode);
            ByteString answer = std::move(job_->answer->answer);
            job_.reset();
            reply(code, std::move(answer));
        }
    }
}

// Held answers and jobs come first, as they may let waiting requests through; time-outs and pushes
// follow, and the flush at the end sends what all of them queued.
bool Connection::onTimer(WallClock::time_point now) {
    const bool wasWaiting = waiting();
    if (heldLogin_ && now >= heldLogin_->due) {
        HeldLogin held = std::move(*heldLogin_);
        heldLogin_.reset();
        reply("0013", std::move(held.answer));
        if (held.thenClose) closeWhenFlushed_ = true;
    }
    // The loop looks at every connection after a wake, which is how a
    // replaced corporate configuration reaches the ones that asked.
    if (streamListGeneration_ && *streamListGeneration_ != core_.corporateGeneration() &&
        loggedIn() && !silent_ && !closeWhenFlushed_) {
        sendStreamList(*this);
    }
    if (job_ && !silent_ && !closeWhenFlushed_) runJob(now);
    // The requests that waited behind a login answer or a count.
    if (wasWaiting && !waiting() && !closeWhenFlushed_ && !serveRequests(now)) return false;
    // Must follow the serving above: taking a request off renews the request deadline, which may
    // have passed while the requests waited.
    if (!checkTimeouts(now)) return false;
    if (push_ && !silent_ && !closeWhenFlushed_) {
        if (!push_->feed) {
            // Its engine may have moved (a wake) or stepped on.
            pushEngineDue(now);
        } else {
            const std::int64_t slot = push_->feed->slotAt(now);
            const bool newSlot = !push_->lastSlot || *push_->lastSlot != slot;
            if (newSlot || repeatDue(now)) pushDue(now);
        }
    }
    // A full socket is written again when the loop reports it writable.
    return blocked_ ? true : flush(now);
}

// Takes the earliest time at which onTimer has something to do. The conditions have to match those
// used there: a past deadline for work that onTimer skips would wake the loop again and again.
WallClock::time_point Connection::nextDeadline() const {
    WallClock::time_point next = WallClock::time_point::max();
    if (push_ && !silent_ && !closeWhenFlushed_) {
        if (push_->feed && push_->lastSlot)
            next = std::min(next, push_->feed->slotStart(*push_->lastSlot + 1));
        // An engine playing on is looked at again at its next step.
        if (!push_->feed) next = std::min(next, push_->nextEngineStep);
        // Any source whose frame outlasts the repeat interval (text, events,
        // no signal, no data, a picture source slower than one a second)
        // is kept alive with frame repeats.
        next =
            std::min(next, push_->lastSend + scaled(kFrameRepeatInterval, core_.config.timeScale));
    }
    // A job still being worked out wakes the loop when it is done.
    if (job_ && job_->answer && job_->tenthsSent < 10 && !silent_ && !closeWhenFlushed_)
        next = std::min(next, job_->dueAt(job_->tenthsSent + 1));
    if (heldLogin_) next = std::min(next, heldLogin_->due);
    if (!loggedIn() && !heldLogin_ && !closeWhenFlushed_) next = std::min(next, loginDeadline_);
    // Left out while requests wait, just as checkTimeouts ignores it then.
    if (!waiting()) next = std::min(next, requestDeadline_);
    // A blocked socket is waited for by the loop (wantsWrite), not polled.
    if (!queue_.empty() && !blocked_) {
        if (faults_.splitMaxBytes) next = std::min(next, nextPieceAt_);
        if (faults_.packCount > 1) {
            next =
                std::min(next, queue_.front().queuedAt + scaled(kPackWait, core_.config.timeScale));
        }
    }
    return next;
}

// The split and pack faults send by the clock, through nextDeadline. Asking for writability then
// would wake the loop constantly, as an idle socket is nearly always writable, so they ask only
// when blocked.
bool Connection::wantsWrite() const {
    return !queue_.empty() && (blocked_ || (faults_.splitMaxBytes == 0 && faults_.packCount <= 1));
}

// Writes the queue in gathered pieces until it is empty, the socket is full or a fault asks for a
// pause. False means close, true that the connection stays.
bool Connection::flush(WallClock::time_point now) {
    while (!queue_.empty()) {
        std::size_t limit = SIZE_MAX;
        if (faults_.splitMaxBytes) {
            if (now < nextPieceAt_) return true;
            // A piece of 1 to splitMaxBytes bytes, which may end inside a message or span several.
            limit = 1 + random_() % faults_.splitMaxBytes;
            nextPieceAt_ = now + scaled(kSplitPieceDelay, core_.config.timeScale);
        } else if (faults_.packCount > 1 && queue_.size() < faults_.packCount &&
                   now < queue_.front().queuedAt + scaled(kPackWait, core_.config.timeScale)) {
            return true;
        }
        iovec parts[kMaxIovecs];
        std::size_t count = 0;
        std::size_t total = 0;
        for (const Pending& pending : queue_) {
            if (count == kMaxIovecs || total >= limit) break;
            // The limit covers the whole piece: with a limit of 10 and messages of 6 and 20 bytes
            // left, the parts are 6 and 4.
            const std::size_t size = std::min(pending.bytes.size() - pending.sent, limit - total);
            parts[count].iov_base = const_cast<char*>(pending.bytes.data() + pending.sent);
            parts[count].iov_len = size;
            total += size;
            ++count;
        }
        msghdr header{};
        header.msg_iov = parts;
        header.msg_iovlen = count;
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
        // default would end the process.
        const ssize_t written = ::sendmsg(socket_.get(), &header, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                blocked_ = true;
                return true;
            }
            logLine(LogLevel::Info, std::string("send failed: ") + std::strerror(errno));
            return false;
        }
        core_.bytesSent += static_cast<std::uint64_t>(written);
        if (written > 0) ++core_.writes;
        auto left = static_cast<std::size_t>(written);
        // Spreads the bytes written over the queue from the front. Of messages with 100 and 50
        // bytes left, 120 written finish the first and leave the second with 20 sent.
        while (left > 0 && !queue_.empty()) {
            Pending& front = queue_.front();
            const std::size_t take = std::min(left, front.bytes.size() - front.sent);
            front.sent += take;
            left -= take;
            if (front.sent == front.bytes.size()) {
                ++core_.messagesSent;
                if (front.data) ++core_.dataFramesSent;
                queue_.pop_front();
            }
        }
        if (static_cast<std::size_t>(written) < total) {
            blocked_ = true;  // the socket is full
            return true;
        }
        if (faults_.splitMaxBytes) return true;  // one piece per pause
    }
    // Reached with the queue empty, so the last answer is handed to the socket before the
    // connection closes.
    if (closeWhenFlushed_) return false;
    return true;
}

}  // namespace ostrel::server
