/*
 * Prints text and pictures through one QPainter onto the default printer or a PDF held in memory.
 * A factory notes the target, Open creates the device, and measuring works from then on without
 * starting a job. The first PrintText, DrawPicture or NewPage starts the painter through begin();
 * End closes it and passes a PDF's bytes to ReplaceFile, while Abort discards them. Drawing before
 * Open yields StartFailed, since there is no device yet.
 */
#include "client/foundation/ui/qt_print_surface.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/file_replacer.h"

namespace ostrel {

namespace {

constexpr std::string_view kNoPrinterFileName = "Printout.pdf";

}  // namespace

QtPrintSurface::QtPrintSurface() = default;

std::unique_ptr<QtPrintSurface> QtPrintSurface::DefaultPrinter(
    std::filesystem::path noPrinterFile) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<QtPrintSurface> surface(new QtPrintSurface());
    // Used only if Open finds no printer; toPdf_ stays false until then.
    surface->pdfFile_ = std::move(noPrinterFile);
    return surface;
}

std::unique_ptr<QtPrintSurface> QtPrintSurface::Pdf(std::filesystem::path file) {
    std::unique_ptr<QtPrintSurface> surface(new QtPrintSurface());
    surface->pdfFile_ = std::move(file);
    surface->toPdf_ = true;
    return surface;
}

bool QtPrintSurface::DefaultPrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

QtPrintSurface::~QtPrintSurface() {
    // A job neither ended nor aborted is dropped.
    if (painter_.isActive()) Abort();
}

PrintError QtPrintSurface::Open() {
    if (!toPdf_) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            font_ = QFont();
            return PrintError::None;
        }
        // No printer installed: the print surface writes PDF, into the data
        // folder, and the caller says where (OutputFile).
        if (pdfFile_.empty()) pdfFile_ = dataFilePath(kNoPrinterFileName);
        // From here the fallback counts as a PDF job, so End writes the file and Abort leaves the
        // printer alone.
        toPdf_ = true;
    }
    openPdf();
    font_ = QFont();
    return PrintError::None;
}

void QtPrintSurface::openPdf() {
    // The old writer goes before its buffer is replaced, since it still points to that buffer.
    pdf_.reset();
    pdfBytes_ = std::make_unique<QBuffer>();
    pdfBytes_->open(QIODevice::WriteOnly);
    pdf_ = std::make_unique<QPdfWriter>(pdfBytes_.get());
    pdf_->setResolution(kPdfResolution);
    pdf_->setPageSize(QPageSize(QPageSize::A4));
    pdf_->setCreator(QStringLiteral("Ostrel2"));
}

QPagedPaintDevice* QtPrintSurface::device() const {
    if (pdf_) return pdf_.get();
    return printer_.get();
}

int QtPrintSurface::resolution() const {
    if (pdf_) return pdf_->resolution();
    return printer_ ? printer_->resolution() : 0;
}

int QtPrintSurface::ScaleWidth() const {
    const QPagedPaintDevice* paged = device();
    // The printable area inside the margins, in device dots; 0 while there is no device, as before
    // Open or after a PDF job has ended.
    return paged ? paged->pageLayout().paintRectPixels(resolution()).width() : 0;
}

int QtPrintSurface::ScaleHeight() const {
    const QPagedPaintDevice* paged = device();
    return paged ? paged->pageLayout().paintRectPixels(resolution()).height() : 0;
}

int QtPrintSurface::DotsPerInch() const { return resolution(); }

void QtPrintSurface::SetFont(std::string_view name, double points, bool bold) {
    // Fontconfig gives a metric-compatible monospaced face for "Courier New".
    font_ = QFont(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    // With zero or negative points the new font keeps Qt's default size.
    if (points > 0) font_.setPointSizeF(points);
    font_.setBold(bold);
}

PrintTextSize QtPrintSurface::TextSize(std::u16string_view text) const {
    QPagedPaintDevice* paged = device();
    if (paged == nullptr) return {};
    // Measured against the print device rather than the screen, so the sizes are in the same dots
    // as the positions given to PrintText.
    const QFontMetricsF metrics(font_, paged);
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return {metrics.horizontalAdvance(s), metrics.height()};
}

PrintError QtPrintSurface::begin() {
    if (painter_.isActive()) return PrintError::None;
    QPagedPaintDevice* paged = device();
    // A failed start is remembered, so later drawing calls return StartFailed at once without
    // trying the device again.
    if (paged == nullptr || failedToBegin_ || !painter_.begin(paged)) {
        failedToBegin_ = true;
        return PrintError::StartFailed;
    }
    return PrintError::None;
}

PrintError QtPrintSurface::PrintText(double x, double y, std::u16string_view text) {
    if (const PrintError e = begin(); e != PrintError::None) return e;
    // SetFont changes only font_, so the painter takes it over at each text; this lets the font
    // change in the middle of a job.
    painter_.setFont(font_);
    const QFontMetricsF metrics(font_, device());
    // The position is the text's top left; Qt draws from the baseline.
    painter_.drawText(QPointF(x, y + metrics.ascent()),
                      QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return PrintError::None;
}

PrintError QtPrintSurface::DrawPicture(const PrintPicture& picture, double x, double y,
                                       double width, double height) {
    if (const PrintError e = begin(); e != PrintError::None) return e;
    // A picture with no area or too few pixels is skipped and the job goes on; the size check also
    // keeps QImage from reading past the end of the pixels.
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() <
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return PrintError::None;
    // QImage borrows the pixels without copying, so they must stay alive until drawImage returns.
    // Each row takes 4 bytes a pixel: a width of 10 gives 40 bytes.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGB32);
    painter_.drawImage(QRectF(x, y, width, height), image);
    return PrintError::None;
}

PrintError QtPrintSurface::NewPage() {
    // As the first call of a job this starts it and then turns the page, leaving page one blank.
    if (const PrintError e = begin(); e != PrintError::None) return e;
    return device()->newPage() ? PrintError::None : PrintError::PageFailed;
}

PrintError QtPrintSurface::End() {
    // Nothing was drawn, so there is no job to finish: no file is written and OutputFile stays as
    // it was.
    if (!painter_.isActive()) return PrintError::None;
    if (!painter_.end()) {
        Abort();
        return PrintError::EndFailed;
    }
    if (toPdf_) {
        pdf_.reset();  // the writer has put everything into the buffer
        // A reference into the buffer, which must therefore outlive the ReplaceFile call and is
        // released only after it.
        const QByteArray& bytes = pdfBytes_->data();
        FileReplaceOptions options;
        options.createFolder = true;
        const FileReplaceResult result = ReplaceFile(
            pdfFile_, ByteView(bytes.constData(), static_cast<std::size_t>(bytes.size())), options);
        pdfBytes_.reset();
        if (!result) return PrintError::EndFailed;
        // Set only after the file was replaced, so a failed write is not reported as output.
        written_ = pdfFile_;
    }
    return PrintError::None;
}

void QtPrintSurface::Abort() {
    // The printer is told first, while the job is still open; ending the painter first would
    // finish the job in the normal way.
    if (printer_ && !toPdf_) printer_->abort();
    if (painter_.isActive()) painter_.end();
    // A PDF never reached the disk: dropping the buffer drops the job.
    pdf_.reset();
    pdfBytes_.reset();
}

}  // namespace ostrel
