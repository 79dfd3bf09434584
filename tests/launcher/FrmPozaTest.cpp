// The picture viewer: bitmaps and JPEG pictures made by the tests, shown in a window sized to them within
// the screen; a missing file is told; pictures from fields go through a private file removed afterwards;
// printing fits the picture to the page.
#include "common/ErrorOf.h"
#include "common/EventLoop.h"
#include "common/JpegFixture.h"
#include "launcher/CommandLauncher.h"
#include "launcher/FrmPoza.h"
#include "launcher/LauncherWarning.h"

#include "framework/BrixButtons.h"
#include "framework/BrixTitleBar.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Jpeg.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string S(const String& s) {
    return s.toStdString();
}

// Each test gets its own folder under the system temp folder, named by process id and test name,
// with a tmp subfolder that TMPDIR points at while the test runs. Warnings go into a list instead
// of being shown, so tests can check exactly what the user would have been told.
class FrmPozaTest : public ::testing::Test {
protected:
    fs::path Dir;
    // The TMPDIR value from before the test. It stays empty when the variable was unset, so
    // TearDown knows whether to restore it or unset it.
    std::optional<std::string> OldTmp;
    // Warning texts in the order the launcher sent them. The hook that fills this captures the
    // fixture, so TearDown must clear it.
    std::vector<std::string> Warnings;

    void SetUp() override {
        // Process id and test name keep parallel runs and successive tests out of each other's
        // folders.
        Dir = fs::temp_directory_path() / ("brx-poza-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever a crashed earlier run with the same process id and test name left
        // behind.
        fs::remove_all(Dir);
        fs::create_directories(Dir / "tmp");
        // Temporary files of this test alone, so that other tests running meanwhile do not count.
        if (const char* t = std::getenv("TMPDIR")) OldTmp = t;
        setenv("TMPDIR", (Dir / "tmp").c_str(), 1);
        // Stops the test if TempFolder does not follow TMPDIR. Otherwise the temporary-file counts
        // below would look at a folder other processes share.
        ASSERT_EQ(S(TempFolder()), (Dir / "tmp").string());
        // The lambda holds this, so it must be unset before the fixture is gone.
        SetLauncherWarning([this](const String& Text) { Warnings.push_back(S(Text)); });
    }
    void TearDown() override {
        if (OldTmp)
            setenv("TMPDIR", OldTmp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        SetLauncherWarning(nullptr);
        SetPrintDialogForTests(nullptr);
        fs::remove_all(Dir);
    }
    // Absolute path of a file inside this test's folder, as the String the viewer API takes.
    String Path(const char* Name) const { return String::fromStdString((Dir / Name).string()); }

    // A bitmap of four quarters, saved as BMP.
    String Bmp(const char* Name, int W, int H) {
        TBitmap bmp(W, H);
        // Quarter q is 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. With W=120 and
        // H=90, q=3 gives x=60, y=45 and the rectangle (60,45)-(120,90).
        for (int q = 0; q < 4; ++q) {
            const int x = q % 2 ? W / 2 : 0;
            const int y = q / 2 ? H / 2 : 0;
            // The colour comes from QuarterColor at the quarter's corner, and pixel checks compare
            // against QuarterColor of the sampled point. An odd width splits at W/2 rounded down:
            // W=5 makes the left half 0..2 and the right half 2..5.
            const TRgb c = QuarterColor(x, y, W, H);
            bmp.Canvas()->Brush()->SetColor(RGB(c.R, c.G, c.B));
            bmp.Canvas()->FillRect(Rect(x, y, q % 2 ? W : W / 2, q / 2 ? H : H / 2));
        }
        bmp.SaveToFile(Path(Name));
        return Path(Name);
    }

    // Shows the viewer; While runs once it is on the screen, then the viewer is closed.
    void Show(const String& File, const String& Ext, const String& Title, TField* Blob,
              const std::function<void(TFrmPoza*)>& While) {
        bool ran = false;
        // A zero-delay timer fires only once an event loop runs. Here that is the modal loop
        // ShowPoza enters, so the callback sees the open viewer.
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_NE(FrmPoza, nullptr);
            EXPECT_TRUE(FrmPoza->Visible());
            While(FrmPoza);
            // Ending the modal loop makes ShowPoza return, and afterwards FrmPoza must be back to
            // null.
            FrmPoza->SetModalResult(mrCancel);
        });
        ShowPoza(File, Ext, Title, Blob);
        // Stays false when ShowPoza returned without ever running its loop, for example because it
        // refused the file.
        EXPECT_TRUE(ran);
        EXPECT_EQ(FrmPoza, nullptr);
    }
};

// Allows 8 per channel, so colours that went through JPEG compression still match.
void ExpectNear(TColor Got, TRgb Want) {
    EXPECT_NEAR(GetRValue(Got), Want.R, 8);
    EXPECT_NEAR(GetGValue(Got), Want.G, 8);
    EXPECT_NEAR(GetBValue(Got), Want.B, 8);
}

// The window as it paints itself.
std::unique_ptr<TBitmap> Snapshot(TCustomForm* F) {
    // The bitmap has the form's outer size and is painted from (0,0). Its coordinates therefore
    // count from the outer top-left corner, title bar and frame included.
    auto bmp = std::make_unique<TBitmap>(F->Width(), F->Height());
    F->PaintTo(bmp->Canvas(), 0, 0);
    return bmp;
}

} // namespace

TEST(PozaSizes, PrintFitKeepsTheShapeOnThePage) {
    struct TCase {
        int W, H, PageW, PageH;
        TRect Want;
    };
    const std::vector<TCase> cases = {
        {100, 50, 4000, 6000, Rect(0, 0, 4000, 2000)},
        {10000, 2000, 4000, 6000, Rect(0, 0, 4000, 800)},
        {30, 100, 4000, 6000, Rect(0, 0, 1800, 6000)},
        {4000, 6000, 4000, 6000, Rect(0, 0, 4000, 6000)},
        {3000, 9000, 4000, 6000, Rect(0, 0, 2000, 6000)},
        {1, 1, 4000, 6000, Rect(0, 0, 4000, 4000)},
        // nothing to print, or no page: no division by zero
        {0, 50, 4000, 6000, TRect()},
        {100, 0, 4000, 6000, TRect()},
        {100, 50, 0, 0, TRect()},
    };
    for (const TCase& c : cases) {
        const TRect r = PrintFitRect(c.W, c.H, c.PageW, c.PageH);
        EXPECT_EQ(r, c.Want) << c.W << "x" << c.H << " on " << c.PageW << "x" << c.PageH << ": " << r.Right
                             << "x" << r.Bottom;
    }
}

// Width is W + 2*border + 20 and height is H + 2*border + strip + title + 20, each capped at the
// screen. For 100x80 that gives 100+10+20=130 and 80+10+46+25+20=181. 994x667 exactly fills
// 1024x768, 995x668 is capped to it, and 6000x40 caps only the width, giving 1024x141.
TEST(PozaSizes, TheWindowFitsThePictureWithinTheScreen) {
    struct TCase {
        int W, H;
        TPoint Want;
    };
    // border 5, strip 46, title 25, screen 1024 x 768
    const std::vector<TCase> cases = {
        {100, 80, TPoint(130, 181)},   {994, 667, TPoint(1024, 768)}, {995, 668, TPoint(1024, 768)},
        {6000, 40, TPoint(1024, 141)}, {40, 6000, TPoint(70, 768)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PozaFormSize(c.W, c.H, 5, 46, 25, 1024, 768), c.Want) << c.W << "x" << c.H;
}

// At 120x90 the formula width is 150. The form's minimum width wins if the buttons need more.
TEST_F(FrmPozaTest, ShowsABitmapInAWindowSizedToIt) {
    const String file = Bmp("harta.bmp", 120, 90);
    Show(file, "BMP", "Harta", nullptr, [&](TFrmPoza* F) {
        EXPECT_EQ(F->Poza->Width(), 120);
        EXPECT_EQ(F->Poza->Height(), 90);
        EXPECT_EQ(S(F->TitleBar()->Caption()), "Harta");
        // No narrower than the buttons need.
        EXPECT_EQ(F->Width(), std::max(120 + 2 * 5 + 20, F->Constraints()->MinWidth()));
        EXPECT_EQ(F->Height(), 90 + 2 * 5 + F->PDoc->Height() + F->TitleBar()->Height() + 20);
        EXPECT_EQ(F->PDoc->Height(), 46);
        // The picture is painted at the top-left of the scrolling area.
        auto shot = Snapshot(F);
        // Poza's origin goes into form client coordinates. The client origin is added and the
        // form's Left/Top taken away, which gives a point in the snapshot's outer-frame
        // coordinates.
        const TPoint at = F->ScreenToClient(F->Poza->ClientToScreen(TPoint(0, 0)));
        const TPoint origin = F->ClientOrigin();
        const TPoint outer = TPoint(at.X + origin.X - F->Left(), at.Y + origin.Y - F->Top());
        // Samples 10 pixels inside the top-left, top-right and bottom-left quarters. A picture
        // painted off its corner would mix up the colours.
        ExpectNear(shot->Canvas()->Pixels(outer.X + 10, outer.Y + 10), QuarterColor(10, 10, 120, 90));
        ExpectNear(shot->Canvas()->Pixels(outer.X + 110, outer.Y + 10), QuarterColor(110, 10, 120, 90));
        ExpectNear(shot->Canvas()->Pixels(outer.X + 10, outer.Y + 80), QuarterColor(10, 80, 120, 90));
    });
    EXPECT_EQ(Warnings, std::vector<std::string>());
}

TEST_F(FrmPozaTest, ShowsAJpegDecodedAtFullSizeInBestQuality) {
    ASSERT_TRUE(WriteQuarterJpeg(S(Path("Vara.Jpeg")), 64, 48));
    Show(Path("Vara.Jpeg"), "JPEG", "", nullptr, [&](TFrmPoza* F) {
        // Null means the viewer loaded something other than a JPEG graphic for a JPEG file, and
        // the ASSERT ends the callback.
        auto* jpeg = dynamic_cast<TJPEGImage*>(F->Poza->Picture()->Graphic());
        ASSERT_NE(jpeg, nullptr);
        EXPECT_EQ(jpeg->Scale(), jsFullSize);
        EXPECT_EQ(jpeg->Performance(), jpBestQuality);
        EXPECT_FALSE(jpeg->Grayscale());
        EXPECT_EQ(F->Poza->Width(), 64);
        auto shot = Snapshot(F);
        // (50,10) lies in the top-right quarter of the 64x48 picture. The screen point minus
        // Left/Top gives its place in the snapshot.
        const TPoint p = F->Poza->ClientToScreen(TPoint(50, 10));
        ExpectNear(shot->Canvas()->Pixels(p.X - F->Left(), p.Y - F->Top()), QuarterColor(50, 10, 64, 48));
    });
}

TEST_F(FrmPozaTest, APictureLargerThanTheScreenScrolls) {
    // Adding 500x400 to the screen size forces both the cap on the window and scrolling in both
    // directions.
    const String file = Bmp("mare.bmp", Screen->Width() + 500, Screen->Height() + 400);
    Show(file, "BMP", "", nullptr, [&](TFrmPoza* F) {
        EXPECT_EQ(F->Width(), Screen->Width());
        EXPECT_EQ(F->Height(), Screen->Height());
        EXPECT_TRUE(F->ScrollArea->HorzScrollBar()->IsScrollBarVisible());
        EXPECT_TRUE(F->ScrollArea->VertScrollBar()->IsScrollBarVisible());
    });
}

// ShowPoza returns without a modal loop. ProcessFor then runs the pending timer, which must find
// no viewer.
TEST_F(FrmPozaTest, AMissingFileIsToldAndNoWindowOpens) {
    int shown = 0;
    QTimer::singleShot(0, [&] { shown += FrmPoza != nullptr; });
    ShowPoza(Path("lipsa.jpg"), "JPG", "", nullptr);
    ProcessFor(10);
    EXPECT_EQ(shown, 0);
    // The warning is the fixed text joined to the full path by '#'.
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc fisierul#" + S(Path("lipsa.jpg"))}));
}

TEST_F(FrmPozaTest, APictureFromAFieldIsShownFromAPrivateFileRemovedAfterwards) {
    ASSERT_TRUE(WriteQuarterJpeg(S(Path("src.jpg")), 40, 30));
    std::ifstream in(Dir / "src.jpg", std::ios::binary);
    // The whole file as raw bytes. fromLatin1 below turns each byte into one character for the
    // blob.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Poza", ftBlob);
    ds.FieldDefs()->Add("Nume", ftString, 20);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("Poza")->SetAsString(
        QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    ds.FieldByName("Nume")->SetAsString("x");
    ds.Post();
    const auto before = fs::directory_iterator(fs::path(S(TempFolder())));
    // Entries present before the viewer opens, so that only a file the viewer created counts.
    std::set<fs::path> old(begin(before), end(before));
    fs::path shownFile;
    // With a field given, the viewer reads the field rather than the file name "P.JPG". The
    // callback finds the new temp file whose name starts with brx-poza-.
    Show("P.JPG", "JPG", "", ds.FieldByName("Poza"), [&](TFrmPoza* F) {
        EXPECT_EQ(F->Poza->Width(), 40);
        for (const auto& e : fs::directory_iterator(fs::path(S(TempFolder()))))
            if (!old.count(e.path()) && e.path().filename().string().rfind("brx-poza-", 0) == 0)
                shownFile = e.path();
    });
    ASSERT_FALSE(shownFile.empty());
    // The private copy must be gone once the viewer has closed.
    EXPECT_FALSE(fs::exists(shownFile));
    // A field that holds no picture is refused.
    EXPECT_THROW(ShowPoza("P.JPG", "JPG", "", ds.FieldByName("Nume")), EInvalidOperation);
}

TEST_F(FrmPozaTest, ADamagedPictureRaisesAndLeavesNoTemporaryFile) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Poza", ftBlob);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("Poza")->SetAsString("not a picture");
    ds.Post();
    const auto count = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(S(TempFolder()))))
            n += e.path().filename().string().rfind("brx-poza-", 0) == 0;
        return n;
    };
    const int before = count();
    // Text that is no picture must raise without leaving a brx-poza- file or an open viewer.
    EXPECT_THROW(ShowPoza("P.JPG", "JPG", "", ds.FieldByName("Poza")), EInvalidGraphic);
    EXPECT_EQ(count(), before);
    EXPECT_EQ(FrmPoza, nullptr);
}

TEST_F(FrmPozaTest, PrintingFitsThePictureOnThePageWhenTheDialogIsConfirmed) {
    const String file = Bmp("harta.bmp", 100, 50);
    const fs::path pdf = Dir / "print.pdf";
    // Printing goes to a file, so the test can see whether anything was printed.
    Printer()->SetOutputFileName(String::fromStdString(pdf.string()));
    Show(file, "BMP", "Harta", nullptr, [&](TFrmPoza* F) {
        // A cancelled dialog must print nothing. A confirmed one must finish the job within the
        // click.
        SetPrintDialogForTests([] { return false; });
        F->BrixNiceButton2->Click();
        EXPECT_FALSE(fs::exists(pdf));
        SetPrintDialogForTests([] { return true; });
        F->BrixNiceButton2->Click();
        EXPECT_FALSE(Printer()->Printing());
    });
    // Reset before the ASSERT, so a failing check cannot leave the printer writing to this folder.
    Printer()->SetOutputFileName(String());
    ASSERT_TRUE(fs::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    // Five bytes of header are enough to tell a PDF was written.
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(FrmPozaTest, TheLauncherOpensAPictureByItsNameAsWritten) {
    // On a file system where case matters, the upper-cased name would name no file.
    const String file = Bmp("Harta Mare.Bmp", 60, 40);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = FrmPoza && FrmPoza->Poza->Width() == 60;
        if (FrmPoza) FrmPoza->SetModalResult(mrCancel);
    });
    // The mixed-case name with a space must reach the viewer unchanged. Width 60 shows that the
    // file was found.
    CommandLauncher::ExecuteCommand(nullptr, "Harta", file, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Warnings, std::vector<std::string>());
}

TEST_F(FrmPozaTest, APictureThatCannotBeReadIsRefusedNamingTheFileAndNoWindowOpens) {
    ASSERT_TRUE(WriteQuarterJpeg(S(Path("good.jpg")), 16, 16));
    std::ifstream in(Dir / "good.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    Bmp("good.png", 8, 8);
    std::ifstream pin(Dir / "good.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(pin)), {});
    std::string huge = jpeg;
    // Looks for the SOF0 marker of the baseline JPEG.
    const std::size_t sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Bytes 5-6 and 7-8 after the marker hold height and width in JPEG's frame header. Setting
    // both to 20000 (high byte 78, low byte 32) declares a 20000x20000 picture over the same small
    // data.
    huge[sof + 5] = huge[sof + 7] = static_cast<char>(20000 >> 8);
    huge[sof + 6] = huge[sof + 8] = static_cast<char>(20000 & 0xFF);
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    const std::vector<TCase> cases = {
        {"gol.jpg", ""},         {"gol.bmp", ""},  {"text.jpg", "hello\n"},
        {"text.bmp", "hello\n"}, {"png.jpg", png}, {"taiat.jpg", jpeg.substr(0, 20)},
        {"enorm.jpg", huge},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // ShowPoza reads it.
        std::ofstream(Dir / c.Name, std::ios::binary) << c.Bytes;
        int shown = 0;
        QTimer::singleShot(0, [&] {
            shown += FrmPoza != nullptr;
            if (FrmPoza) FrmPoza->SetModalResult(mrCancel);
        });
        // The extension is the text after the last dot, upper-cased: "text.jpg" gives "JPG".
        const String ext = String(c.Name).section('.', -1).toUpper();
        const String message = ErrorOf<EInvalidGraphic>([&] { ShowPoza(Path(c.Name), ext, "", nullptr); });
        // No modal loop ran, so the queued timer is run here. It must find no viewer.
        ProcessFor(5);
        EXPECT_TRUE(message.contains(Path(c.Name))) << S(message);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(FrmPoza, nullptr);
    }
}

TEST_F(FrmPozaTest, AtItsSmallestTheWindowShowsBothButtonsWhole) {
    const String file = Bmp("mic.bmp", 10, 10);
    Show(file, "BMP", "", nullptr, [&](TFrmPoza* F) {
        // Asks for 10x10, far below the room the buttons need.
        F->SetBounds(F->Left(), F->Top(), 10, 10);
        const TRect close = F->BrixNiceButton1->BoundsRect();
        const TRect print = F->BrixNiceButton2->BoundsRect();
        // Print sits left of Close, both lie whole inside PDoc, and PDoc fits in the client area.
        EXPECT_GE(print.Left, 0);
        EXPECT_LE(print.Right, close.Left);
        EXPECT_LE(close.Right, F->PDoc->ClientWidth());
        EXPECT_LE(close.Bottom, F->PDoc->ClientHeight());
        EXPECT_LE(F->PDoc->Top() + F->PDoc->Height(), F->ClientHeight());
        EXPECT_EQ(close.Width(), 96);
        EXPECT_EQ(print.Width(), 96);
    });
}

TEST_F(FrmPozaTest, ThePictureScrollsWithTheWheelAndTheArrowAndPageKeys) {
    // Twice the screen width and three times its height leave room to scroll both ways.
    const String file = Bmp("mare.bmp", Screen->Width() * 2, Screen->Height() * 3);
    Show(file, "BMP", "", nullptr, [&](TFrmPoza* F) {
        TControlScrollBar* v = F->ScrollArea->VertScrollBar();
        TControlScrollBar* h = F->ScrollArea->HorzScrollBar();
        ASSERT_EQ(v->Position(), 0);
        QWidget* w = TGuiAccess::Widget(F->ScrollArea);
        const QPoint local(100, 100);
        const QPoint global = w->mapToGlobal(local);
        auto wheel = [&](int Delta, Qt::KeyboardModifiers Mods) {
            // Qt counts 120 per wheel notch, and a negative y delta scrolls down.
            QWheelEvent e(QPointF(local), QPointF(global), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        };
        wheel(-120, Qt::NoModifier);
        const int notch = v->Position();
        EXPECT_GT(notch, 0);
        // Two notches on top of one must land at three notch steps, so each notch moves by the
        // same amount.
        wheel(-240, Qt::NoModifier);
        EXPECT_EQ(v->Position(), 3 * notch);
        wheel(120, Qt::NoModifier);
        EXPECT_EQ(v->Position(), 2 * notch);
        // Shift turns the vertical wheel into horizontal scrolling.
        wheel(-120, Qt::ShiftModifier);
        EXPECT_EQ(h->Position(), notch);
        // Keys, as the user types them.
        F->SetFocus();
        auto key = [](Word VK) {
            SendKeyInput(VK, {}, true);
            SendKeyInput(VK, {}, false);
        };
        const int before = v->Position();
        key(VK_DOWN);
        EXPECT_GT(v->Position(), before);
        key(VK_UP);
        EXPECT_EQ(v->Position(), before);
        key(VK_NEXT);
        // Page Down must move by at least half the visible height.
        EXPECT_GE(v->Position(), before + F->ScrollArea->ClientHeight() / 2);
        key(VK_PRIOR);
        EXPECT_EQ(v->Position(), before);
        key(VK_RIGHT);
        EXPECT_GT(h->Position(), notch);
        key(VK_LEFT);
        EXPECT_EQ(h->Position(), notch);
        key(VK_END);
        // End reaches the last position, the range less the visible height.
        EXPECT_EQ(v->Position(), v->Range() - F->ScrollArea->ClientHeight());
        key(VK_HOME);
        EXPECT_EQ(v->Position(), 0);
    });
}
