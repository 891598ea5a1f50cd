#pragma once

// The print surface over QPrinter and QPainter: the default printer (no
// printer dialog) or a PDF file. The job starts with the first drawing, so
// a printout that draws nothing sends nothing. A PDF is drawn in memory and
// written through the file replacer at the end, so an aborted job leaves no
// file and a finished one replaces the old file whole.

#include <QFont>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "client/foundation/core/print_surface.h"

class QBuffer;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace ostrel {

class QtPrintSurface final : public PrintSurface {
public:
    // The system's default printer at its high resolution. A machine without
    // one prints into a PDF file instead: `noPrinterFile`, by default
    // Printout.pdf in the data folder, replaced by every job.
    static std::unique_ptr<QtPrintSurface> DefaultPrinter(std::filesystem::path noPrinterFile = {});
    // A4 at 600 dots per inch into `file`.
    static std::unique_ptr<QtPrintSurface> Pdf(std::filesystem::path file);
    // Whether the system names a default printer.
    static bool DefaultPrinterInstalled();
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
    std::filesystem::path OutputFile() const override { return written_; }

    static constexpr int kPdfResolution = 600;

private:
    QtPrintSurface();
    PrintError begin();
    void openPdf();
    QPagedPaintDevice* device() const;
    int resolution() const;

    std::unique_ptr<QPrinter> printer_;
    // The PDF in memory: the buffer outlives the writer drawing into it.
    std::unique_ptr<QBuffer> pdfBytes_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPainter painter_;
    QFont font_;
    std::filesystem::path pdfFile_;  // empty: the default printer
    bool toPdf_ = false;
    bool failedToBegin_ = false;
    std::filesystem::path written_;  // the PDF file, once the job ended
};

}  // namespace ostrel
