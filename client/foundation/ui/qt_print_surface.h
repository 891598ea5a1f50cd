#pragma once

// The print surface over QPrinter and QPainter: the default printer (no
// printer dialog) or a PDF file. The job starts with the first drawing, so
// a printout that draws nothing sends nothing; an aborted PDF leaves no file.

#include <QFont>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "client/foundation/core/print_surface.h"

class QPrinter;

namespace ostrel {

class QtPrintSurface final : public PrintSurface {
public:
    // The system's default printer at its high resolution.
    static std::unique_ptr<QtPrintSurface> DefaultPrinter();
    // A4 at 600 dots per inch into `file`, written under a temporary name
    // beside it and renamed at the end.
    static std::unique_ptr<QtPrintSurface> Pdf(std::filesystem::path file);
    ~QtPrintSurface() override;

    PrintError Open() override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    int DotsPerInch() const override;
    void SetFont(std::string_view name, double points, bool bold) override;
    PrintTextSize TextSize(std::u16string_view text) const override;
    PrintError PrintText(double x, double y, std::u16string_view text) override;
    PrintError DrawPicture(const PrintPicture& picture, double x, double y, double width,
                           double height) override;
    PrintError NewPage() override;
    PrintError End() override;
    void Abort() override;

    static constexpr int kPdfResolution = 600;

private:
    QtPrintSurface() = default;
    PrintError begin();
    std::filesystem::path temporaryFile() const;

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont font_;
    std::filesystem::path pdfFile_;  // empty: the default printer
    bool toPdf_ = false;
    bool failedToBegin_ = false;
};

}  // namespace ostrel
