// The sanitizer build's leak check sees a leak of our own code even when the
// event loop called it, through Qt's and GLib's frames, with the CI's
// suppression file in force; and that file still keeps what Qt leaks itself
// out of the report. Each case runs this program again as a probe under
// LeakSanitizer. Outside the sanitizer build there is no leak check to test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OSTREL_ADDRESS_SANITIZER)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

// What the probe's slot does: "leak" loses a block, "none" loses nothing.
constexpr const char* kProbeVariable = "OSTREL_LEAK_PROBE";
// The exit status the probe's leak check ends it with.
constexpr int kLeakExitCode = 23;

[[gnu::noinline]] void DeliberateLeakInSlot() {
    char* block = new char[4096];
    std::memset(block, 0x5a, 4096);
    // The only pointer to the block goes; nothing can free it now.
    block = nullptr;
}

// The probe: a window, text drawn with the system's fonts, and a slot that
// a timer of the event loop calls; the leak check runs when it exits.
TEST(LeakProbe, SlotFromTheEventLoop) {
    const std::string mode = test::envOrEmpty(kProbeVariable);
    if (mode.empty()) GTEST_SKIP() << "run by LeakCheck as its probe";
    QLabel label("Camera 1");
    label.show();
    QImage image(64, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawText(2, 20, "12:34");
    painter.end();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (mode == "leak") DeliberateLeakInSlot();
        loop.quit();
    });
    timer.start(1);
    loop.exec();
}

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

ProbeRun runProbe(const char* mode) {
    const std::filesystem::path suppressions =
        std::filesystem::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / ".ci" / "lsan.supp";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeVariable, mode);
    environment.insert("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0");
    environment.insert(
        "LSAN_OPTIONS",
        QString::fromStdString("suppressions=" + suppressions.string() +
                               ":print_suppressions=0:exitcode=" + std::to_string(kLeakExitCode)));
    environment.remove("GTEST_TOTAL_SHARDS");
    environment.remove("GTEST_SHARD_INDEX");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=LeakProbe.SlotFromTheEventLoop"});
    ProbeRun run;
    if (!probe.waitForFinished(120000)) return run;
    run.output = probe.readAll().toStdString();
    if (probe.exitStatus() == QProcess::NormalExit) run.exitCode = probe.exitCode();
    return run;
}

struct LeakCase {
    const char* mode;
    bool reported;
};

class LeakCheck : public ::testing::TestWithParam<LeakCase> {};

TEST_P(LeakCheck, ReportsOurLeaksAndOnlyThem) {
    if (!kLeakChecked) GTEST_SKIP() << "no leak check outside the sanitizer build";
    if (!std::filesystem::exists(std::filesystem::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) /
                                 ".ci" / "lsan.supp"))
        GTEST_SKIP() << "OSTREL_SOURCE_DIR does not name the source tree";
    const ProbeRun run = runProbe(GetParam().mode);
    if (GetParam().reported) {
        EXPECT_EQ(run.exitCode, kLeakExitCode) << run.output;
        EXPECT_NE(run.output.find("LeakSanitizer: detected memory leaks"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("DeliberateLeakInSlot"), std::string::npos) << run.output;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, LeakCheck,
                         ::testing::Values(LeakCase{"leak", true}, LeakCase{"none", false}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace ostrel
