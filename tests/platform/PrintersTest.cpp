// Printing to a PDF file: a job draws on the printer's canvas in device pixels and ends as a PDF file; a
// job left by an exception is aborted.
#include "platform/gui/Printers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TPdfPrinter {
    // Points the shared Printer() at a PDF file for this object's lifetime; the destructor clears
    // the name, so later tests do not write to this file.
    explicit TPdfPrinter(const fs::path& File) {
        Printer()->SetOutputFileName(String::fromStdString(File.string()));
    }
    ~TPdfPrinter() { Printer()->SetOutputFileName(String()); }
};

std::string Head(const fs::path& File, std::size_t N) {
    std::ifstream in(File, std::ios::binary);
    std::string s(N, '\0');
    in.read(s.data(), static_cast<std::streamsize>(N));
    // Shrunk to what was actually read, so a missing or short file gives fewer than N characters,
    // or none.
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

} // namespace

TEST(Printers, AJobBecomesAPdfFileOfTheDrawnPage) {
    const fs::path pdf = fs::temp_directory_path() / ("brx-print-" + std::to_string(getpid()) + ".pdf");
    fs::remove(pdf);
    TPdfPrinter to(pdf);
    // Page size is in device pixels, over 1000 wide and taller than wide, so the 1000 x 1000
    // drawing below lies within the page.
    EXPECT_GT(Printer()->PageWidth(), 1000);
    EXPECT_GT(Printer()->PageHeight(), Printer()->PageWidth());
    {
        // The job begins the document here and ends it when the block closes.
        TPrintJob job(Printer());
        ASSERT_TRUE(Printer()->Printing());
        TBitmap bmp(10, 10);
        bmp.Canvas()->Brush()->SetColor(clRed);
        bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
        Printer()->Canvas()->StretchDraw(Rect(0, 0, 1000, 1000), &bmp);
    }
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Head(pdf, 5), "%PDF-");
    EXPECT_GT(fs::file_size(pdf), 100u);
    fs::remove(pdf);
}

TEST(Printers, AnExceptionInsideTheJobAbortsIt) {
    const fs::path pdf = fs::temp_directory_path() / ("brx-print-abort-" + std::to_string(getpid()) + ".pdf");
    TPdfPrinter to(pdf);
    EXPECT_THROW(
        {
            TPrintJob job(Printer());
            throw EInvalidOperation("failed while printing");
        },
        EInvalidOperation);
    // Unwinding through the job's destructor left the printer not printing.
    EXPECT_FALSE(Printer()->Printing());
    // The printer takes the next job.
    { TPrintJob job(Printer()); }
    EXPECT_FALSE(Printer()->Printing());
    fs::remove(pdf);
}

TEST(Printers, TheDialogAnswersAsScripted) {
    TPrintDialog dialog(nullptr);
    // The scripted answer replaces the dialog; it is reset to nullptr at the end so no script
    // outlives this test.
    SetPrintDialogForTests([] { return false; });
    EXPECT_FALSE(dialog.Execute());
    SetPrintDialogForTests([] { return true; });
    EXPECT_TRUE(dialog.Execute());
    SetPrintDialogForTests(nullptr);
}
