/*
 * Keeps an in-memory list of made-up recordings and answers queries and changes on it. The
 * constructor fills one flat vector with the files of all sources, and a file's folder field alone
 * tells where it is kept, so archiving rewrites that field and moves nothing. The public methods
 * that read or change the list lock the archive's mutex and hand out copies. Date codes are
 * decimal YYYYMMDD numbers, which the helpers at the top take apart and join again for names,
 * times and sizes.
 */
#include "server/demo_archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "server/server_core.h"

namespace ostrel::server {

namespace {

constexpr std::int32_t kMegabyte = 1024 * 1024;
constexpr int kFirstHour = kRecordingFirstHour;
constexpr int kHoursPerDay = kRecordingHours;

struct Ymd {
    int year, month, day;
};

// 20240305 gives 2024, 3 and 5: each division drops digits on the right, and each remainder keeps
// the last two.
Ymd split(std::int32_t dateCode) {
    return {dateCode / 10000, dateCode / 100 % 100, dateCode % 100};
}
std::int32_t join(Ymd d) { return d.year * 10000 + d.month * 100 + d.day; }

// The day comes out as 1 because the callers use only year and month. 20240115 gives December
// 2023.
Ymd monthBefore(Ymd d) {
    return d.month == 1 ? Ymd{d.year - 1, 12, 1} : Ymd{d.year, d.month - 1, 1};
}

// Packs a time as decimal HHMMSSmmm, so 11:59:59.999 becomes 115959999. The last millisecond of a
// day, 235959999, still fits 32 bits.
std::int32_t timeCode(int hour, int minute, int second, int ms) {
    return hour * 10000000 + minute * 100000 + second * 1000 + ms;
}

// Three base-36 digits hold every source number (0..32767 < 36^3).
std::string base36(std::int16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Negative numbers count as 0, so the remainder stays a valid index. Digits are filled from
    // the right: 40 is 1 * 36 + 4 and gives "014".
    unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
    std::string out(3, '0');
    for (int i = 2; i >= 0; --i, v /= 36) out[static_cast<std::size_t>(i)] = kDigits[v % 36];
    return out;
}

// The longer name of a source's last file of today: its short name's stem
// and a description, so the browser's 12-character column cuts it.
std::string longFileName(std::int16_t source, std::int32_t date, int hour) {
    const std::string shortName = DemoArchive::ShortFileName(source, date, hour);
    return shortName.substr(0, 8) + "_continuous.avi";
}

constexpr char kSourcePrefix[] = "SRC\\";
constexpr char kFolderPrefix[] = "ARC\\";

std::string folderName(Ymd month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", month.year, month.month);
    return text;
}

// Sizes that differ from file to file but stay the same from run to run.
std::int32_t sizeFor(std::int16_t source, int hour, std::int32_t date) {
    // For source numbers from 0 up this yields 8 to 47 megabytes plus 4096 bytes per source
    // number. Source 1 at hour 8 on 20240305 has 7 + 24 + 2 = 33, hence 41 megabytes and 4096
    // bytes.
    return (8 + (source * 7 + hour * 3 + date % 31) % 40) * kMegabyte + source * 4096;
}

ArchiveFile hourFile(std::int16_t source, std::int32_t date, int hour, std::string folder) {
    // The values follow the member order of ArchiveFile. The end lies one millisecond before the
    // next hour, so neighbouring files do not overlap.
    return {DemoArchive::ShortFileName(source, date, hour),
            sizeFor(source, hour, date),
            {date, timeCode(hour, 0, 0, 0)},
            {date, timeCode(hour, 59, 59, 999)},
            source,
            std::move(folder)};
}

}  // namespace

std::string DemoArchive::ShortFileName(std::int16_t source, std::int32_t date, int hour) {
    // Month and day tell the files of the archive's three months apart.
    const Ymd d = split(date);
    char text[16];
    // The remainders hold month, day and hour to their fixed widths. Source 40 on 20241203 at hour
    // 10 gives "014C0310.AVI".
    std::snprintf(text, sizeof text, "%X%02d%02d.AVI", static_cast<unsigned>(d.month % 16),
                  d.day % 100, hour % 100);
    return base36(source) + text;
}

std::int32_t dayBefore(std::int32_t dateCode) {
    std::tm t{};
    const Ymd d = split(dateCode);
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    // This may be day 0, which mktime turns into the last day of the month before: 20240301 gives
    // 20240229.
    t.tm_mday = d.day - 1;
    // At noon a daylight-saving shift of an hour cannot carry the time into a neighbouring date.
    t.tm_hour = 12;
    std::mktime(&t);
    return join({t.tm_year + 1900, t.tm_mon + 1, t.tm_mday});
}

DemoArchive::DemoArchive(const std::vector<SourceConfig>& sources, std::int32_t today) {
    const std::int32_t yesterday = dayBefore(today);
    const Ymd lastMonth = monthBefore(split(today));
    const Ymd monthBeforeThat = monthBefore(lastMonth);
    // The newest month comes first, because apply archives into the front entry.
    folders_ = {folderName(lastMonth), folderName(monthBeforeThat)};
    for (const SourceConfig& source : sources) {
        sourceNames_.emplace_back(source.id, source.name);
        // Today must come second: the renaming below reaches its last hour through back(), and so
        // has to run before the older files are added.
        for (const std::int32_t day : {yesterday, today}) {
            for (int h = kFirstHour; h < kFirstHour + kHoursPerDay; ++h)
                files_.push_back(hourFile(source.id, day, h, {}));
        }
        const int lastHour = kFirstHour + kHoursPerDay - 1;
        files_.back().name = longFileName(source.id, today, lastHour);
        // Day 3 cannot clash with yesterday's names, since a yesterday in last month is day 28 or
        // later.
        files_.push_back(
            hourFile(source.id, join({lastMonth.year, lastMonth.month, 3}), 10, folders_[0]));
        files_.push_back(hourFile(source.id, join({monthBeforeThat.year, monthBeforeThat.month, 5}),
                                  14, folders_[1]));
    }
}

std::vector<std::string> DemoArchive::folders() const {
    std::lock_guard lock(mutex_);
    return folders_;
}

std::vector<ArchiveFile> DemoArchive::sourceFiles(std::int16_t source) const {
    std::lock_guard lock(mutex_);
    std::vector<ArchiveFile> out;
    for (const ArchiveFile& f : files_) {
        if (f.source == source && f.folder.empty()) out.push_back(f);
    }
    return out;
}

std::vector<ArchiveFile> DemoArchive::folderFiles(const std::string& folder) const {
    std::lock_guard lock(mutex_);
    std::vector<ArchiveFile> out;
    // An empty folder field marks a file not archived yet, so without this return an empty name
    // would list the recordings of all sources.
    if (folder.empty()) return out;
    for (const ArchiveFile& f : files_) {
        if (f.folder == folder) out.push_back(f);
    }
    return out;
}

// The caller must hold mutex_ for as long as it uses the iterator. Locking here as well would lock
// the same mutex twice in one thread.
std::vector<ArchiveFile>::iterator DemoArchive::find(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos) {
        return std::find_if(files_.begin(), files_.end(),
                            [&](const ArchiveFile& f) { return f.name == path; });
    }
    // The file name follows the last backslash; the source or folder name
    // sits between the prefix and it (and may hold backslashes itself).
    const std::string name = path.substr(cut + 1);
    // Both prefixes have four characters, so one length serves for both. In "SRC\Gate\a.avi" the
    // last backslash is at 8, and the owner is the 4 characters from position 4.
    const std::size_t prefixLength = sizeof kSourcePrefix - 1;
    // In "SRC\a.avi" the last backslash is at 3, inside the prefix, and the owner's length below
    // would wrap around.
    if (cut < prefixLength) return files_.end();
    const std::string prefix = path.substr(0, prefixLength);
    const std::string owner = path.substr(prefixLength, cut - prefixLength);
    if (prefix == kSourcePrefix) {
        // Source names need not be unique: any source of that name will do.
        auto named = [&](std::int16_t source) {
            return std::any_of(sourceNames_.begin(), sourceNames_.end(),
                               [&](const std::pair<std::int16_t, std::string>& s) {
                                   return s.first == source && s.second == owner;
                               });
        };
        return std::find_if(files_.begin(), files_.end(), [&](const ArchiveFile& f) {
            return f.folder.empty() && f.name == name && named(f.source);
        });
    }
    // An empty owner would match the files that are in no folder.
    if (prefix == kFolderPrefix && !owner.empty()) {
        return std::find_if(files_.begin(), files_.end(), [&](const ArchiveFile& f) {
            return f.folder == owner && f.name == name;
        });
    }
    return files_.end();
}

std::optional<ArchiveFile> DemoArchive::fileNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(files_.begin(), files_.end(),
                                 [&](const ArchiveFile& f) { return f.name == name; });
    if (it == files_.end()) return std::nullopt;
    return *it;
}

FileFunctionOutcome DemoArchive::apply(const std::string& path, std::uint8_t function,
                                       std::int32_t rights) {
    if (function != kArchiveFunction && function != kDeleteFunction) {
        return {FileFunctionResult::UnknownFunction, "Unknown file function"};
    }
    const std::int32_t needed = function == kArchiveFunction ? 1 : 2;
    // Rights are bits, so 3 allows both functions and 2 only deleting. They are tested before the
    // lookup, so a refused user does not learn whether the file exists.
    if ((rights & needed) == 0)
        return {FileFunctionResult::NotAllowed, "Not allowed for this user"};
    // One lock spans lookup and change, which keeps the iterator valid until it is used.
    std::lock_guard lock(mutex_);
    const auto it = find(path);
    if (it == files_.end()) return {FileFunctionResult::NotFound, "File not found"};
    if (function == kDeleteFunction) {
        files_.erase(it);
        return {FileFunctionResult::Done, "File deleted"};
    }
    if (!it->folder.empty())
        return {FileFunctionResult::AlreadyArchived, "File is already archived"};
    // From here on the file answers to its "ARC\" path and no longer to its "SRC\" path.
    it->folder = folders_.front();
    return {FileFunctionResult::Done, "File archived"};
}

std::int32_t todayDateCode() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return join({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

DemoArchive& demoArchiveOf(ServerCore& core) {
    // One archive per server, kept for as long as the process lives
    // (servers are few). A server is told from a later one at the same
    // address by the moment its feeds started counting.
    using Key = std::pair<const ServerCore*, WallClock::time_point>;
    static std::mutex mutex;
    static std::map<Key, std::unique_ptr<DemoArchive>> archives;
    std::lock_guard lock(mutex);
    // The lock is held while the archive is built, so two first calls at once share one archive.
    // Its dates stay those of that first call, even past midnight.
    std::unique_ptr<DemoArchive>& slot = archives[Key{&core, core.timing.epoch}];
    if (!slot) slot = std::make_unique<DemoArchive>(core.config.sources, todayDateCode());
    return *slot;
}

}  // namespace ostrel::server
