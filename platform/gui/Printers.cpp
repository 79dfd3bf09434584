/*
 * Wraps a high-resolution toolkit printer as a print job whose canvas exists only from BeginDoc
 * until EndDoc or Abort, with FPrinting guarding the order of those calls. Printer() gives one
 * shared printer; TPrintDialog::Execute shows the toolkit's dialog for it unless a test answer is
 * set. TPrintJob begins a document when made and, when destroyed, ends it normally or aborts it
 * while an exception is unwinding.
 */
#include "platform/gui/Printers.h"

#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
std::function<bool()>& DialogScript() {
    static std::function<bool()> script;
    return script;
}
} // namespace

TPrinter::TPrinter() : FDevice(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter() {
    if (FPrinting) Abort();
}

int TPrinter::PageWidth() const {
    return FDevice->width();
}

int TPrinter::PageHeight() const {
    return FDevice->height();
}

String TPrinter::OutputFileName() const {
    return FDevice->outputFileName();
}

void TPrinter::SetOutputFileName(const String& FileName) {
    if (FPrinting) throw EPrinter("Printing in progress");
    FDevice->setOutputFileName(FileName);
    // A non-empty name also sets PDF output, whatever its suffix.
    if (!FileName.isEmpty()) FDevice->setOutputFormat(QPrinter::PdfFormat);
}

void TPrinter::BeginDoc() {
    if (FPrinting) throw EPrinter("Printing in progress");
    FDevice->setDocName(Title);
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->BeginPaint(FDevice.get());
    // A printer that cannot start painting leaves no canvas and FPrinting false, so BeginDoc can
    // be tried again.
    if (!FCanvas->Painter() || !FCanvas->Painter()->isActive()) {
        FCanvas->EndPaint();
        FCanvas.reset();
        throw EPrinter("Printer selected is not valid");
    }
    FPrinting = true;
}

void TPrinter::NewPage() {
    if (!FPrinting) throw EPrinter("Printer is not currently printing");
    FDevice->newPage();
}

void TPrinter::EndDoc() {
    if (!FPrinting) throw EPrinter("Printer is not currently printing");
    FPrinting = false;
    FCanvas->EndPaint();
    FCanvas.reset();
}

void TPrinter::Abort() {
    if (!FPrinting) return;
    FPrinting = false;
    FDevice->abort();
    FCanvas->EndPaint();
    FCanvas.reset();
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}

bool TPrintDialog::Execute() {
    if (DialogScript()) return DialogScript()();
    // While the session ends no dialog is shown and the answer is not confirmed.
    if (Application->EndingSession()) return false;
    QPrintDialog dialog(Printer()->Device());
    return dialog.exec() == QDialog::Accepted;
}

void SetPrintDialogForTests(std::function<bool()> Answer) {
    DialogScript() = std::move(Answer);
}

TPrintJob::~TPrintJob() {
    // Errors are swallowed because a destructor throwing during unwinding ends the program.
    try {
        // More uncaught exceptions than at construction means this runs during unwinding, so the
        // job is aborted.
        if (std::uncaught_exceptions() > FExceptions)
            FPrinter->Abort();
        else if (FPrinter->Printing())
            FPrinter->EndDoc();
    } catch (...) {
    }
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TPrintDialog, TComponent>("TPrintDialog");
    return true;
}();
} // namespace
