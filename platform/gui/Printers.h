#pragma once
// The printer and the print dialog. A print job runs from BeginDoc to EndDoc (or Abort) and draws on the
// printer's canvas in device pixels, one page at a time. OutputFileName sends the job to a PDF file
// instead of the printer (the tests print that way).
#include "platform/gui/Classes.h"
#include "platform/gui/Graphics.h"

#include <functional>
#include <memory>

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The page's printable area in device pixels.
    int PageWidth() const;
    int PageHeight() const;
    bool Printing() const { return FPrinting; }
    // Valid between BeginDoc and EndDoc.
    TCanvas* Canvas() const { return FCanvas.get(); }
    // The job's name in the printer's queue.
    String Title;
    // "" prints on the printer; otherwise the job becomes this PDF file.
    String OutputFileName() const;
    void SetOutputFileName(const String& FileName);

    // Starts a job; EPrinter when the printer cannot take one.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Ends the job, discarding what was not yet sent.
    void Abort();

    // The toolkit's printer (the print dialog shows it).
    class QPrinter* Device() const {
        return FDevice.get();
    }

private:
    std::unique_ptr<class QPrinter> FDevice;
    std::unique_ptr<TCanvas> FCanvas;
    bool FPrinting = false;
};

BRX_DECLARE_EXCEPTION(EPrinter, Exception)

// The program's printer, made on first use.
TPrinter* Printer();

// The standard print dialog for Printer(); Execute answers whether the user confirmed it.
class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* AOwner) : TComponent(AOwner) {}
    bool Execute();
};

// Tests answer the print dialog instead of a user; nullptr shows the real dialog again.
void SetPrintDialogForTests(std::function<bool()> Answer);

// Ends a print job when it goes out of scope: EndDoc after a normal end, Abort when an exception passes.
class TPrintJob {
public:
    explicit TPrintJob(TPrinter* P) : FPrinter(P) { FPrinter->BeginDoc(); }
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

private:
    TPrinter* FPrinter;
    int FExceptions = std::uncaught_exceptions();
};
