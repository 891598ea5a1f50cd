#pragma once

// The report wizard window: filters ("events"), live sources and a period
// are chosen, and Search counts each filter in each source's recorded text
// on the wizard's own session (text_count_session.h), then writes
// Report.pdf into the data folder and opens it. The window shows its
// TextCountFormState (text_count_state.h) and hands the clicks to the
// functions that change it.

#include <QDateTime>
#include <QLocale>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/browser/browser_state.h"
#include "client/playback/filters/filters_services.h"
#include "client/playback/text_count/text_count_session.h"
#include "client/playback/text_count/text_count_state.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimeEdit;

namespace ostrel {

class SystemPrinter;

// What the wizard asks of the program.
class TextCountServices : public WindowServices, public BrowserSources {
public:
    virtual FilterListAccess& FilterList() = 0;
    // The filter definitions button.
    virtual void OpenFilterEditor() = 0;
    virtual SessionPlatform MakeSessionPlatform() = 0;
    virtual TextCountLogin Login() const = 0;
    // Through the main window's debug log.
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;
    virtual void ShowModalMessage(const std::u16string& text) = 0;
    // The printer the PDF library measures through.
    virtual std::shared_ptr<SystemPrinter> Printer() = 0;
    // Report.pdf in the data folder.
    virtual std::filesystem::path ReportPath() const = 0;
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;
    virtual QDateTime Now() const = 0;
    virtual QLocale Locale() const = 0;
};

class TextCount : public QWidget, private TextCountHost {
public:
    TextCount(std::unique_ptr<TextCountServices> services, QWidget* mainWindow);
    ~TextCount() override;

    // Opens the wizard on every live source and the whole of today, with
    // nothing chosen. The arguments are kept and play no further part.
    void InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer, std::int16_t targetNGN);
    void LoadLanguage();
    void StopCount();
    // The Search button.
    void Search();

    const TextCountFormState& state() const { return state_; }
    TextCountSession& session() { return *session_; }

    // The controls, for tests.
    QListWidget& filterList() { return *filterList_; }
    QListWidget& sourceList() { return *sourceList_; }
    QDateEdit& startDate() { return *startDate_; }
    QTimeEdit& startTime() { return *startTime_; }
    QDateEdit& endDate() { return *endDate_; }
    QTimeEdit& endTime() { return *endTime_; }
    QProgressBar& progressBar() { return *progressBar_; }
    QPushButton& searchButton() { return *searchButton_; }
    QPushButton& closeButton() { return *closeButton_; }
    QPushButton& filterButton() { return *filterButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // TextCountHost
    void LogDebug(std::uint8_t level, ByteView text) override;
    TextCountLogin Login() const override;
    bool CheckPrinter() override;
    void ShowModalMessage(const std::u16string& text) override;
    void ShowMessage(const std::u16string& text) override;
    void SetProgress(int value) override;
    void HideProgress() override;
    std::string CreatedAtText() override;
    std::string WriteReport(const TextCountReportData& data) override;
    std::u16string ReportPathText() const override;
    bool OpenReport() override;
    void HideWizard() override;

    // Ctrl+A and Ctrl+U in the lists.
    std::optional<bool> ownKey(const QKeyEvent& key, QObject* watched);
    void render();
    void readSelection();
    void readPeriod();

    std::unique_ptr<TextCountServices> services_;
    QWidget* mainWindow_;
    TextCountFormState state_;
    WindowKeys keys_{
        *services_, WindowKeys::HandedOnKeys::StayHere,
        [this](const QKeyEvent& key, QObject* watched) { return ownKey(key, watched); }};
    QGroupBox* filterFrame_;
    QListWidget* filterList_;
    QPushButton* filterButton_;
    QGroupBox* sourceFrame_;
    QListWidget* sourceList_;
    QGroupBox* periodFrame_;
    QLabel* startLabel_;
    QDateEdit* startDate_;
    QTimeEdit* startTime_;
    QLabel* endLabel_;
    QDateEdit* endDate_;
    QTimeEdit* endTime_;
    QProgressBar* progressBar_;
    QPushButton* searchButton_;
    QPushButton* closeButton_;
    std::unique_ptr<TextCountSession> session_;
};

}  // namespace ostrel
