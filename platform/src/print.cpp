// Printer contexts: a page picture at the printer's resolution that EndPage hands to
// Qt Print Support (a CUPS printer), or to a PDF writer.
#include "platform/print.h"

#include "dc_internal.h"

#include "platform/interrupted_saves.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// Keeps the page picture of a high-resolution printer within a few hundred megabytes.
constexpr int kMaxDotsPerInch = 600;
constexpr int kMinDotsPerInch = 36;

// A PDF goes to a temporary beside the file, noted as every save's is, and is renamed over
// the file once complete, so that a file that cannot be written is known and the old one
// stays whole.
struct PdfOutput {
    QString path;
    QFile file; // on the temporary while it is being written
    SaveTemporary temporary;
    std::unique_ptr<QPdfWriter> writer;
};

struct PrinterJob {
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<PdfOutput> pdf;
    QPainter painter;
    Surface page;
    DcHandle dc = nullptr;
    PrintAbortCheck check = nullptr;
    bool inDocument = false;
    bool inPage = false;
    int pagesSent = 0; // since the painter began
    // A PDF file the context made for itself, removed when no document was ever put there.
    QString madeFile;
    bool pdfPlaced = false;
};

std::unordered_map<DcHandle, PrinterJob*> g_Printers;
int g_LastJobNumber = 0;
PrintPageObserver g_PageObserver = nullptr;

bool PageAccepted(PrinterJob* job) {
    if (!g_PageObserver) return true;
    const QImage& page = job->page.image;
    return g_PageObserver(job->dc, reinterpret_cast<const uint32_t*>(page.constBits()),
                          page.width(), page.height(), int(page.bytesPerLine() / 4));
}

PrinterJob* JobOf(DcHandle dc) {
    auto it = g_Printers.find(dc);
    return it == g_Printers.end() ? nullptr : it->second;
}

QPagedPaintDevice* DeviceOf(PrinterJob* job) {
    if (job->pdf) return job->pdf->writer.get();
    return &job->printer;
}

int ResolutionOf(PrinterJob* job) {
    return job->pdf ? job->pdf->writer->resolution() : job->printer.resolution();
}

void SetResolution(PrinterJob* job, int dpi) {
    if (job->pdf)
        job->pdf->writer->setResolution(dpi);
    else
        job->printer.setResolution(dpi);
}

DcHandle FinishContext(PrinterJob* job, bool landscape) {
    DeviceOf(job)->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    int dpi = std::clamp(ResolutionOf(job), kMinDotsPerInch, kMaxDotsPerInch);
    SetResolution(job, dpi);
    QRect area = DeviceOf(job)->pageLayout().paintRectPixels(dpi);
    job->page.image = QImage(area.size(), QImage::Format_RGB32);
    if (job->page.image.isNull()) {
        delete job;
        return nullptr;
    }
    job->page.image.fill(Qt::white);
    job->dc = CreateSurfaceDc(&job->page, nullptr);
    if (!job->dc) {
        delete job;
        return nullptr;
    }
    SetSurfaceDcResolution(job->dc, dpi, dpi);
    g_Printers[job->dc] = job;
    return job->dc;
}

bool BeginPdfTemporary(PdfOutput* pdf) {
    if (!CreateSaveTemporary(QFile::encodeName(pdf->path).toStdString(), &pdf->temporary))
        return false;
    if (pdf->file.open(pdf->temporary.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return true;
    DiscardSaveTemporary(&pdf->temporary);
    return false;
}

void DiscardPdfTemporary(PdfOutput* pdf) {
    pdf->file.close();
    DiscardSaveTemporary(&pdf->temporary);
}

// After the painter has ended: every byte written and the file in its place.
bool PutPdfInPlace(PdfOutput* pdf) {
    bool written = pdf->file.flush() && pdf->file.error() == QFileDevice::NoError;
    pdf->file.close();
    if (!written) {
        DiscardSaveTemporary(&pdf->temporary);
        return false;
    }
    return PutSaveTemporaryInPlace(&pdf->temporary, QFile::encodeName(pdf->path).toStdString());
}

bool Aborted(PrinterJob* job) {
    if (!job->check || job->check(job->dc, 0)) return false;
    AbortDocument(job->dc);
    return true;
}

} // namespace

DcHandle CreatePrinterDc(const char* printerName, bool landscape) {
    QPrinterInfo info = printerName ? QPrinterInfo::printerInfo(QString::fromUtf8(printerName))
                                    : QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    auto job = new PrinterJob;
    job->printer.setPrinterName(info.printerName());
    return FinishContext(job, landscape);
}

DcHandle CreatePdfPrinterDc(const char* pdfPath, int dotsPerInch, bool landscape, double pageWidth,
                            double pageHeight) {
    if (!pdfPath || !*pdfPath) return nullptr;
    QString path = QFile::decodeName(pdfPath);
    bool existed = QFile::exists(path);
    // Appending truncates nothing: a file being replaced stays whole until the new one is in
    // place.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) return nullptr;
    probe.close();
    auto job = new PrinterJob;
    if (!existed) job->madeFile = path;
    job->pdf = std::make_unique<PdfOutput>();
    job->pdf->path = path;
    job->pdf->writer = std::make_unique<QPdfWriter>(&job->pdf->file);
    QPdfWriter& writer = *job->pdf->writer;
    // The toolkit's default paper is the one its printers offer a PDF.
    job->printer.setOutputFormat(QPrinter::PdfFormat);
    writer.setPageSize(job->printer.pageLayout().pageSize());
    if (pageWidth > 0 && pageHeight > 0)
        writer.setPageSize(
            QPageSize(QSizeF(std::min(pageWidth, pageHeight), std::max(pageWidth, pageHeight)),
                      QPageSize::Inch, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(std::clamp(dotsPerInch, kMinDotsPerInch, kMaxDotsPerInch));
    DcHandle dc = FinishContext(job, landscape);
    if (!dc && !existed) QFile::remove(path);
    return dc;
}

bool DeletePrinterDc(DcHandle printer) {
    PrinterJob* job = JobOf(printer);
    if (!job) return false;
    if (job->inDocument) AbortDocument(printer);
    bool complete = true;
    if (job->painter.isActive()) {
        job->painter.end();
        if (job->pdf) complete = job->pdfPlaced = PutPdfInPlace(job->pdf.get());
    }
    if (!job->pdfPlaced && !job->madeFile.isEmpty()) QFile::remove(job->madeFile);
    g_Printers.erase(printer);
    DestroySurfaceDc(printer);
    delete job;
    return complete;
}

bool IsPrinterDc(DcHandle dc) {
    return JobOf(dc) != nullptr;
}

int StartDocument(DcHandle printer, const char* documentName) {
    PrinterJob* job = JobOf(printer);
    if (!job || job->inDocument) return -1;
    // A PDF's painter stays open from its first document to the context's end: one file
    // holds every document, and keeps the first one's name.
    if (!job->painter.isActive()) {
        QString name = QString::fromUtf8(documentName ? documentName : "");
        if (job->pdf) {
            job->pdf->writer->setTitle(name);
            if (!BeginPdfTemporary(job->pdf.get())) return -1;
        } else {
            job->printer.setDocName(name);
        }
        if (!job->painter.begin(DeviceOf(job))) {
            if (job->pdf) DiscardPdfTemporary(job->pdf.get());
            return -1;
        }
        job->pagesSent = 0;
    }
    job->inDocument = true;
    job->inPage = false;
    return ++g_LastJobNumber;
}

int StartPage(DcHandle printer) {
    PrinterJob* job = JobOf(printer);
    if (!job || !job->inDocument || job->inPage) return -1;
    if (Aborted(job)) return -1;
    if (job->pagesSent > 0 && !DeviceOf(job)->newPage()) return -1;
    job->page.image.fill(Qt::white);
    job->inPage = true;
    return 1;
}

int EndPage(DcHandle printer) {
    PrinterJob* job = JobOf(printer);
    if (!job || !job->inPage) return -1;
    if (Aborted(job)) return -1;
    if (!PageAccepted(job)) return -1;
    job->painter.drawImage(QPoint(0, 0), job->page.image);
    job->inPage = false;
    ++job->pagesSent;
    return 1;
}

int EndDocument(DcHandle printer) {
    PrinterJob* job = JobOf(printer);
    if (!job || !job->inDocument) return -1;
    if (job->inPage && EndPage(printer) <= 0) return -1;
    job->inDocument = false;
    if (job->pdf) return 1;
    return job->painter.end() ? 1 : -1;
}

int AbortDocument(DcHandle printer) {
    PrinterJob* job = JobOf(printer);
    if (!job || !job->inDocument) return -1;
    // A PDF cannot take back the pages of one document: the whole file is dropped.
    if (!job->pdf) job->printer.abort();
    job->painter.end();
    if (job->pdf) DiscardPdfTemporary(job->pdf.get());
    job->inDocument = false;
    job->inPage = false;
    return 1;
}

bool SetPrintAbortCheck(DcHandle printer, PrintAbortCheck check) {
    PrinterJob* job = JobOf(printer);
    if (!job) return false;
    job->check = check;
    return true;
}

void SetPrintPageObserver(PrintPageObserver observer) {
    g_PageObserver = observer;
}

int GetPrinterCount() {
    return int(QPrinterInfo::availablePrinterNames().size());
}

bool GetPrinterName(int index, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    buffer[0] = 0;
    QStringList names = QPrinterInfo::availablePrinterNames();
    QString preferred = QPrinterInfo::defaultPrinterName();
    if (names.removeOne(preferred)) names.prepend(preferred);
    if (index < 0 || index >= names.size()) return false;
    QByteArray name = names[index].toUtf8();
    qstrncpy(buffer, name.constData(), size_t(size));
    return true;
}
