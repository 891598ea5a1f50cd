/*
 * Lets tests see both sides of a text count session: the bytes it sent, split back into frames,
 * and the calls it made on its host. The host answers from public members that a test sets
 * beforehand and appends to vectors that the test compares afterwards. Progress and log lines have
 * their own lists, so `calls` holds just the steps whose order matters.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/playback/text_count/text_count_session.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel::test {

// One message the client sent, its fields copied.
struct SentFrame {
    std::string code;
    std::map<int, ByteString> fields;
    std::vector<int> order;  // field ids as they stood in the frame
};

// Reads frames from the front until the bytes run out or a parse is not Ok, so a broken or cut-off
// tail is dropped and the frames before it are still returned.
inline std::vector<SentFrame> parseSentFrames(ByteView bytes) {
    std::vector<SentFrame> out;
    while (!bytes.empty()) {
        QmPFieldMap fields;
        const QmPParseOutcome o = parseQmPFrame(bytes, fields);
        if (o.result != QmPParseResult::QmPParseOk) break;
        SentFrame s;
        for (const QmPField& f : fields) {
            // With a repeated id the last value wins here, while `order` keeps both.
            s.fields[f.id] = ByteString(f.data);
            s.order.push_back(f.id);
        }
        // A frame without field 1 gets an empty code, and the lookup adds an empty entry 1 to
        // `fields` but not to `order`.
        s.code = s.fields[1];
        out.push_back(std::move(s));
        bytes.remove_prefix(o.bytesToDrop);
    }
    return out;
}

// Records what the session asks of the wizard.
class FakeTextCountHost final : public TextCountHost {
public:
    void LogDebug(std::uint8_t level, ByteView text) override {
        // to_string prints the level as a number, so level 10 gives "10 text".
        logs.push_back(std::to_string(level) + " " + ByteString(text));
    }
    TextCountLogin Login() const override { return login; }
    bool CheckPrinter() override {
        calls.push_back("CheckPrinter");
        return printerWorks;
    }
    void ShowModalMessage(const std::u16string& text) override {
        calls.push_back("Modal " + utf16ToUtf8(text));
    }
    void ShowMessage(const std::u16string& text) override {
        calls.push_back("Message " + utf16ToUtf8(text));
    }
    void SetProgress(int value) override {
        progress.push_back(value);
        progressShown = true;
    }
    void HideProgress() override { progressShown = false; }
    std::string CreatedAtText() override { return "17.12.2026 10:00:00"; }
    std::string WriteReport(const TextCountReportData& data) override {
        calls.push_back("WriteReport");
        reports.push_back(data);
        // The data is recorded before the result is chosen, so a failed write still shows up in
        // `reports`. With no function set, the empty string means success.
        return writeResult ? writeResult(data) : std::string();
    }
    std::u16string ReportPathText() const override { return u"/data/Report.pdf"; }
    bool OpenReport() override {
        calls.push_back("OpenReport");
        return reportOpens;
    }
    void HideWizard() override { calls.push_back("HideWizard"); }

    bool logged(const std::string& line) const {
        for (const auto& l : logs)
            if (l == line) return true;
        return false;
    }

    TextCountLogin login{"10.1.2.3", 9000, "anna", PWHash::fromPassword("pw")};
    bool printerWorks = true;
    bool reportOpens = true;
    std::function<std::string(const TextCountReportData&)> writeResult;
    std::vector<std::string> logs;
    std::vector<std::string> calls;
    std::vector<int> progress;
    bool progressShown = false;
    std::vector<TextCountReportData> reports;
};

}  // namespace ostrel::test
