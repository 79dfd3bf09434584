#pragma once
// The picture viewer: one bitmap or JPEG picture, from a file or from a database field, in a modal window
// sized to it (never larger than the screen; a larger picture scrolls), with a print button.
#include "framework/BrixForms.h"
#include "platform/db/Variants.h"

class TPanel;
class TScrollBox;
class TImage;
class TPrintDialog;
class TBrixTouchButton;
class TField;

class TFrmPoza : public TBrixTitleForm {
public:
    explicit TFrmPoza(TComponent* AOwner);
    BRX_FORM(TFrmPoza)

    // The layouts, then the components the window works with.
    void ReadLayout() override;

    // --- components of the layout ---
    TPanel* PDoc = nullptr;
    TBrixTouchButton* BrixNiceButton1 = nullptr; // close
    TBrixTouchButton* BrixNiceButton2 = nullptr; // print
    TScrollBox* ScrollArea = nullptr;
    TImage* Poza = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;

    // Decoding settings of a JPEG picture: full size, 24-bit colour, best quality, shown at once.
    void SetJPEGOptions();
    // Sizes the window to the picture, within ScreenWidth x ScreenHeight.
    void SizeToPicture(int ScreenWidth, int ScreenHeight);
    // Prints the picture, fitted to the page, when the print dialog is confirmed.
    void BrixNiceButton2Click(TObject* Sender);
    // Scrolls the picture for an arrow, page, Home or End key; false for any other key.
    bool ScrollByKey(Word Key, TShiftState Shift);

protected:
    // Arrows scroll the picture rather than move between the buttons; page keys, Home and End scroll it.
    void CMDialogKey(TCMDialogKey& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
};

// The viewer while it is shown, else nullptr.
extern TFrmPoza* FrmPoza;

// Shows FileName (or, when Blob is given and not null, the picture held in it) titled Title. A missing file
// is told with a warning; a picture that cannot be read (an empty file included) raises the loader's error,
// which names the file. Ext is the picture's
// kind ("BMP", "JPG", "JPEG"), used for a picture taken from a field. A field that is not a blob field
// raises EInvalidOperation.
void ShowPoza(const String& FileName, const String& Ext, const String& Title, TField* Blob);

// The window's outer size for a picture: picture + 2 x border + 20 wide, picture + 2 x border + the strip
// + the title bar + 20 high, each at most the screen's.
TPoint PozaFormSize(int PictureWidth, int PictureHeight, int BorderWidth, int StripHeight, int TitleHeight,
                    int ScreenWidth, int ScreenHeight);
// Where a W x H picture is printed on a PageWidth x PageHeight page: as large as fits, keeping its shape,
// at the page's top-left corner. Empty for an empty picture or page.
TRect PrintFitRect(int W, int H, int PageWidth, int PageHeight);

// The bytes of a document or picture held in a field: EInvalidOperation when it is no blob field.
TBytes BlobFieldBytes(TField* Blob);
