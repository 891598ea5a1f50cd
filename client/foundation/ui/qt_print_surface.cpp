#include "client/foundation/ui/qt_print_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <system_error>

namespace ostrel {

std::unique_ptr<QtPrintSurface> QtPrintSurface::DefaultPrinter() {
    return std::unique_ptr<QtPrintSurface>(new QtPrintSurface());
}

std::unique_ptr<QtPrintSurface> QtPrintSurface::Pdf(std::filesystem::path file) {
    std::unique_ptr<QtPrintSurface> surface(new QtPrintSurface());
    surface->pdfFile_ = std::move(file);
    surface->toPdf_ = true;
    return surface;
}

QtPrintSurface::~QtPrintSurface() {
    // A job neither ended nor aborted is dropped.
    if (painter_.isActive()) Abort();
}

std::filesystem::path QtPrintSurface::temporaryFile() const {
    std::filesystem::path temp = pdfFile_;
    temp += ".part";
    return temp;
}

PrintError QtPrintSurface::Open() {
    if (toPdf_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(kPdfResolution);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setOutputFileName(QString::fromStdString(temporaryFile().string()));
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return PrintError::NoPrinter;
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    font_ = QFont();
    return PrintError::None;
}

int QtPrintSurface::ScaleWidth() const {
    return printer_ ? printer_->pageLayout().paintRectPixels(printer_->resolution()).width() : 0;
}

int QtPrintSurface::ScaleHeight() const {
    return printer_ ? printer_->pageLayout().paintRectPixels(printer_->resolution()).height() : 0;
}

int QtPrintSurface::DotsPerInch() const { return printer_ ? printer_->resolution() : 0; }

void QtPrintSurface::SetFont(std::string_view name, double points, bool bold) {
    // Fontconfig gives a metric-compatible monospaced face for "Courier New".
    font_ = QFont(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    if (points > 0) font_.setPointSizeF(points);
    font_.setBold(bold);
}

PrintTextSize QtPrintSurface::TextSize(std::u16string_view text) const {
    if (!printer_) return {};
    const QFontMetricsF metrics(font_, printer_.get());
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return {metrics.horizontalAdvance(s), metrics.height()};
}

PrintError QtPrintSurface::begin() {
    if (painter_.isActive()) return PrintError::None;
    if (!printer_ || failedToBegin_ || !painter_.begin(printer_.get())) {
        failedToBegin_ = true;
        return PrintError::StartFailed;
    }
    return PrintError::None;
}

PrintError QtPrintSurface::PrintText(double x, double y, std::u16string_view text) {
    if (const PrintError e = begin(); e != PrintError::None) return e;
    painter_.setFont(font_);
    const QFontMetricsF metrics(font_, printer_.get());
    // The position is the text's top left; Qt draws from the baseline.
    painter_.drawText(QPointF(x, y + metrics.ascent()),
                      QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return PrintError::None;
}

PrintError QtPrintSurface::DrawPicture(const PrintPicture& picture, double x, double y,
                                       double width, double height) {
    if (const PrintError e = begin(); e != PrintError::None) return e;
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() <
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return PrintError::None;
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGB32);
    painter_.drawImage(QRectF(x, y, width, height), image);
    return PrintError::None;
}

PrintError QtPrintSurface::NewPage() {
    if (const PrintError e = begin(); e != PrintError::None) return e;
    return printer_->newPage() ? PrintError::None : PrintError::PageFailed;
}

PrintError QtPrintSurface::End() {
    if (!painter_.isActive()) return PrintError::None;
    if (!painter_.end()) {
        Abort();
        return PrintError::EndFailed;
    }
    if (toPdf_) {
        std::error_code error;
        std::filesystem::rename(temporaryFile(), pdfFile_, error);
        if (error) {
            std::filesystem::remove(temporaryFile(), error);
            return PrintError::EndFailed;
        }
    }
    return PrintError::None;
}

void QtPrintSurface::Abort() {
    if (printer_ && !toPdf_) printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (toPdf_) {
        std::error_code error;
        std::filesystem::remove(temporaryFile(), error);
    }
}

}  // namespace ostrel
