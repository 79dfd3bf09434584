#pragma once
// The framework's page controls: tabs painted from the image source's tab face (recoloured towards
// MiddleColor), sized from the face and the page count, captions in their own font with the accelerator
// in colour; a page whose TabEnabled is off keeps a greyed caption and can be selected neither by the
// mouse nor by the keys nor by the program. The menu variant uses its face as it is, with a
// bottom panel when it is tall enough.
#include "platform/gui/ComCtrls.h"

#include <memory>

class TBrixTabSheet : public TTabSheet {
public:
    explicit TBrixTabSheet(TComponent* AOwner);
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool Value);

private:
    bool FTabEnabled = true;
};

class TBrixTabCtrl32 : public TPageControl {
public:
    explicit TBrixTabCtrl32(TComponent* AOwner);
    ~TBrixTabCtrl32() override;

    TColor MiddleColor() const { return FMiddleColor; }
    void SetMiddleColor(TColor Value);
    int TabWSize() const { return FTabWSize; }
    void SetTabWSize(int Value);
    int TabHSize() const { return FTabHSize; }
    void SetTabHSize(int Value);
    TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont* Value);
    int CustomTabWidth() const { return FCustomTabWidth; }
    void SetCustomTabWidth(int Value);
    TColor ShortcutColor() const { return FShortcutColor; }
    void SetShorcutColor(TColor Value);

    // The tab size from the face and the pages; a valid page takes the face's page colour.
    void RecalcTabLayout(int PageIndex);
    // Whether the page's tab may be selected: not outside the pages, nor a page whose TabEnabled is off.
    virtual bool CanShowTab(int Index);
    // The picture the tabs are painted from (the recoloured copy here), nil without one.
    virtual TBitmap* Face() const { return FTabCtlFace.get(); }

protected:
    // Recolours the face copy from the original face towards MiddleColor.
    virtual void AdjustTabColor(bool Repaint);
    virtual void PaintTab(TCanvas* Canvas, int PageIndex, bool Selected, bool Focused, bool Enabled);
    void PaintWindow(HDC DC) override;
    void WndProc(TMessage& Message) override;
    void WMSize(TWMSize& Message) override;
    // The tab width before the menu variant's own width.
    int PlainTabWidth() const;
    // PaintTab for each page with a tab, as the control stands.
    void PaintTabs(TCanvas* Canvas);
    // The caption of a page's tab in Rect, in TitleFont (Scaled: at the screen's density).
    void PaintCaption(TCanvas* Canvas, int PageIndex, TRect Rect, bool Selected, bool Focused, bool Enabled,
                      bool Scaled);

    TColor FMiddleColor = 0xD6D6D6;
    int FTabWSize = 0;
    int FTabHSize = 0;
    std::unique_ptr<TFont> FTitleFont;
    std::unique_ptr<TFont> FTmpFont;
    int FCustomTabWidth = 0;
    TColor FShortcutColor = 255;
    std::unique_ptr<TBitmap> FTabCtlFace;
    TBitmap* FImageBuffer = nullptr;
    bool FMenu = false;

private:
    int PageOfTab(int Tab) const;
};

class TBrixMenuTabCtrl32 : public TBrixTabCtrl32 {
public:
    explicit TBrixMenuTabCtrl32(TComponent* AOwner);

    bool TipTab() const { return FTipTab; }
    void SetTipTab(bool Value);
    double Ppi() const { return ppi; }
    int DefaultRectHeight() const { return FDefaultRectHeight; }
    TBitmap* Face() const override { return FImageBuffer; }

protected:
    void AdjustTabColor(bool) override {}
    void PaintTab(TCanvas* Canvas, int PageIndex, bool Selected, bool Focused, bool Enabled) override;
    void PaintWindow(HDC DC) override;

private:
    int FMenuHeight = 0;
    int FPanelHeight = 0;
    double ppi = 1.0;
    bool FTipTab = false;
    int FDefaultRectHeight = 34;
};
