/*
 * Shows one picture in a modal window. ShowPoza takes the picture from a file, or first writes a
 * blob field's bytes to a private temporary file, then loads it into the form's image, sizes the
 * window with PozaFormSize and runs it modally while FrmPoza points at it. ReadLayout binds the
 * layout's components by name and raises the window's minimum size so the button strip stays
 * whole. Keys reach ScrollByKey through CMDialogKey (arrows) and KeyDown (the rest), and the print
 * button fits the picture to the page with PrintFitRect.
 */
#include "launcher/FrmPoza.h"

#include "framework/BrixButtons.h"
#include "framework/BrixTitleBar.h"
#include "framework/MLCtrl32.h"
#include "launcher/LauncherWarning.h"
#include "platform/db/DBFields.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Jpeg.h"
#include "platform/gui/Printers.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/TempFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>

TFrmPoza* FrmPoza = nullptr;

namespace {

// Finds a layout component by name and type. A missing name and a component of another type both
// raise EResNotFound, naming the form's class.
template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Writes Bytes to a new private file of the picture's kind; the caller removes it.
String WriteTempPicture(const TBytes& Bytes, const String& Ext) {
    // Ext lowercased becomes the extension ("JPG" gives ".jpg"), so the file is named for the
    // picture's kind.
    const String name = CreatePrivateTempFile("brx-poza-", "." + Ext.toLower());
    std::ofstream out(name.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    out.close();
    // Checked after close, so a failed write or flush is caught too. The partial file is removed
    // before raising, so on failure the caller gets no name to clean up.
    if (!out) {
        DeleteFile(name);
        throw EWriteError(String("Cannot write file \"%1\"").arg(name));
    }
    return name;
}

} // namespace

TFrmPoza::TFrmPoza(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

void TFrmPoza::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    PDoc = LayoutComponent<TPanel>(this, "PDoc");
    BrixNiceButton1 = LayoutComponent<TBrixTouchButton>(this, "BrixNiceButton1");
    BrixNiceButton2 = LayoutComponent<TBrixTouchButton>(this, "BrixNiceButton2");
    ScrollArea = LayoutComponent<TScrollBox>(this, "ScrollArea");
    Poza = LayoutComponent<TImage>(this, "Poza");
    PrintDialog1 = LayoutComponent<TPrintDialog>(this, "PrintDialog1");
    // The smallest window still shows both buttons whole, with the margin they keep at the right also at
    // their left.
    const int margin = PDoc->Width() - BrixNiceButton1->Left() - BrixNiceButton1->Width();
    // buttons spans from the leftmost button's left edge to the strip's right edge. Example: a
    // 400-wide strip with buttons at 200 and 300, the first 80 wide, gives margin 20 and buttons
    // 200. A window 20 wider than the strip then gets a minimum width of 240.
    const int buttons = PDoc->Width() - std::min(BrixNiceButton1->Left(), BrixNiceButton2->Left());
    const int minWidth = Width() - PDoc->Width() + buttons + margin;
    // Only raises the constraint; a larger minimum already set by the layout is kept.
    if (Constraints()->MinWidth() < minWidth) Constraints()->SetMinWidth(minWidth);
    // The frame and title (Height minus ClientHeight), everything down to the strip's bottom, and
    // a border's width above and below.
    const int minHeight = Height() - ClientHeight() + PDoc->Top() + PDoc->Height() + 2 * BorderWidth();
    if (Constraints()->MinHeight() < minHeight) Constraints()->SetMinHeight(minHeight);
}

bool TFrmPoza::ScrollByKey(Word Key, TShiftState Shift) {
    // Alt combinations go on to the form's other key handling.
    if (Shift.Contains(ssAlt)) return false;
    TControlScrollBar* v = ScrollArea->VertScrollBar();
    TControlScrollBar* h = ScrollArea->HorzScrollBar();
    const int line = 3 * v->Increment();
    const int page = std::max(line, ScrollArea->ClientHeight() - line);
    switch (Key) {
    case VK_UP:
        v->SetPosition(v->Position() - line);
        return true;
    case VK_DOWN:
        v->SetPosition(v->Position() + line);
        return true;
    case VK_LEFT:
        h->SetPosition(h->Position() - line);
        return true;
    case VK_RIGHT:
        h->SetPosition(h->Position() + line);
        return true;
    case VK_PRIOR:
        v->SetPosition(v->Position() - page);
        return true;
    case VK_NEXT:
        v->SetPosition(v->Position() + page);
        return true;
    case VK_HOME:
        v->SetPosition(0);
        return true;
    case VK_END:
        v->SetPosition(v->Range());
        return true;
    default:
        return false;
    }
}

void TFrmPoza::CMDialogKey(TCMDialogKey& Message) {
    const Word key = Message.CharCode();
    // Only arrows are taken here, because as dialog keys they would move the focus between the
    // buttons; Result 1 marks the key handled. The other scroll keys are left to KeyDown.
    const bool arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    if (arrow && ScrollByKey(key, KeyDataToShiftState(Message.KeyData()))) {
        Message.Result = 1;
        return;
    }
    TBrixTitleForm::CMDialogKey(Message);
}

void TFrmPoza::KeyDown(Word& Key, TShiftState Shift) {
    TBrixTitleForm::KeyDown(Key, Shift);
    // The inherited handling runs first and may clear Key. A key that scrolls is then cleared, so
    // nothing else acts on it.
    if (Key != 0 && ScrollByKey(Key, Shift)) Key = 0;
}

void TFrmPoza::SetJPEGOptions() {
    auto* jpeg = dynamic_cast<TJPEGImage*>(Poza->Picture()->Graphic());
    // A bitmap, or no picture at all, keeps its settings.
    if (!jpeg) return;
    jpeg->SetPixelFormat(jf24Bit);
    jpeg->SetScale(jsFullSize);
    jpeg->SetGrayscale(false);
    jpeg->SetPerformance(jpBestQuality);
    jpeg->SetProgressiveDisplay(false);
}

void TFrmPoza::SizeToPicture(int ScreenWidth, int ScreenHeight) {
    // A hidden or absent title bar adds no height.
    const int title = TitleBar() && TitleBar()->Visible() ? TitleBar()->Height() : 0;
    const TPoint size = PozaFormSize(Poza->Picture()->Width(), Poza->Picture()->Height(), BorderWidth(),
                                     PDoc->Height(), title, ScreenWidth, ScreenHeight);
    SetWidth(size.X);
    SetHeight(size.Y);
}

void TFrmPoza::BrixNiceButton2Click(TObject*) {
    if (!PrintDialog1->Execute()) return;
    TGraphic* picture = Poza->Picture()->Graphic();
    TPrinter* printer = Printer();
    printer->Title = Caption();
    TPrintJob job(printer);
    if (!picture) return;
    const TRect r =
        PrintFitRect(picture->Width(), picture->Height(), printer->PageWidth(), printer->PageHeight());
    // An empty rectangle, from an empty picture or page, draws nothing.
    if (!r.IsEmpty()) printer->Canvas()->StretchDraw(r, picture);
}

TPoint PozaFormSize(int PictureWidth, int PictureHeight, int BorderWidth, int StripHeight, int TitleHeight,
                    int ScreenWidth, int ScreenHeight) {
    // 20 pixels of slack in each direction. Example: 800 x 600 with border 2, strip 40 and title
    // 24 gives 824 x 688, and each side is then cut to the screen.
    const int w = PictureWidth + 2 * BorderWidth + 20;
    const int h = PictureHeight + 2 * BorderWidth + StripHeight + TitleHeight + 20;
    return TPoint(std::min(w, ScreenWidth), std::min(h, ScreenHeight));
}

TRect PrintFitRect(int W, int H, int PageWidth, int PageHeight) {
    // Nothing to print, or nowhere to print it: the ratio below would divide by zero.
    if (W <= 0 || H <= 0 || PageWidth <= 0 || PageHeight <= 0) return TRect();
    float w = static_cast<float>(W);
    float h = static_cast<float>(H);
    const float r = w / h;
    // A picture smaller than the page both ways is first enlarged along its longer side. The two
    // checks below then shrink whatever still overflows, keeping the ratio r.
    if (PageWidth > w && PageHeight > h) {
        // Example: 300 x 400 on an 800 x 1000 page becomes 750 x 1000, while 400 x 300 becomes 800
        // x 600.
        if (w < h) {
            h = static_cast<float>(PageHeight);
            w = h * r;
        } else {
            w = static_cast<float>(PageWidth);
            h = w / r;
        }
    }
    // Example: 600 x 900 on a 500 x 1000 page is not enlarged, only shrunk, to 500 x 750.
    if (PageWidth < w) {
        w = static_cast<float>(PageWidth);
        h = w / r;
    }
    if (PageHeight < h) {
        h = static_cast<float>(PageHeight);
        w = h * r;
    }
    // Rounded to whole pixels and placed at the page's top-left corner.
    return TRect(0, 0, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

TBytes BlobFieldBytes(TField* Blob) {
    auto* blob = dynamic_cast<TBlobField*>(Blob);
    // A null field and a non-blob field both raise; for a null field the message names no field.
    if (!blob)
        throw EInvalidOperation(
            String("Field '%1' is not a blob field").arg(Blob ? Blob->FieldName() : String()));
    return blob->AsBytes();
}

void ShowPoza(const String& FileName, const String& Ext, const String& Title, TField* Blob) {
    String file = FileName;
    String temp;
    // The temporary picture goes whatever happens below.
    TScopeExit removeTemp([&] {
        if (!temp.isEmpty()) DeleteFile(temp);
    });
    // A null blob, or no field at all, falls back to FileName.
    if (Blob && !Blob->IsNull()) {
        temp = WriteTempPicture(BlobFieldBytes(Blob), Ext);
        file = temp;
    }
    // The file name is escaped so it shows as it stands in the dialog's markup.
    if (!FileExists(file)) {
        LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescFisieruls->Text(), {EscapeForWarning(file)}));
        return;
    }
    std::unique_ptr<TFrmPoza> form(CreateForm<TFrmPoza>(Application));
    form->Poza->Picture()->LoadFromFile(file);
    // An empty file is no picture, whatever its kind.
    if (!form->Poza->Picture()->Graphic() || form->Poza->Picture()->Graphic()->Empty())
        throw EInvalidGraphic(PictureError(file, "the file is empty"));
    form->SetJPEGOptions();
    // Decoded now, so that a damaged picture fails here rather than while painting.
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(form->Poza->Picture()->Graphic())) jpeg->DIBNeeded();
    form->SetCaption(Title);
    form->SizeToPicture(Screen->Width(), Screen->Height());
    FrmPoza = form.get();
    // Declared after the form, so FrmPoza is cleared before the form is freed, whether ShowModal
    // returns or raises.
    TScopeExit forget([] { FrmPoza = nullptr; });
    form->ShowModal();
}

namespace {
// Registers the form class and its print handler by name during static initialization; nothing
// here reads the value itself.
const bool registered = [] {
    RegisterClassInfo<TFrmPoza, TBrixTitleForm>("TFrmPoza");
    RegisterMethod<TFrmPoza>("BrixNiceButton2Click", &TFrmPoza::BrixNiceButton2Click);
    return true;
}();
} // namespace
