#pragma once
// The title strip every framework dialog carries at its top instead of the system caption: a graphic
// control aligned to the top that draws a colour gradient or a picture tiled from the title slices, and
// the form's caption over it with a shadow. The owning form drags itself by it and greys it while it is
// disabled.
#include "platform/gui/Controls.h"

#include <memory>

enum TBrixIconStyle { isNone, isHoriz, isDetail, isMain, isVert };

class TBrixTitleBar : public TGraphicControl {
public:
    // AOwner must be a form: the strip's scale is the form's pixels per inch / 96.
    explicit TBrixTitleBar(TComponent* AOwner);
    ~TBrixTitleBar() override;

    bool Grayed() const { return FGrayed; }
    // Greyed only while greying is allowed; repaints at once when the look changes.
    void SetGrayed(bool Value);
    TBrixIconStyle IconStyle() const { return FIconStyle; }
    void SetIconStyle(TBrixIconStyle Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    String Caption() const { return Text(); }
    void SetCaption(const String& Value);

    // Whether SetGrayed may grey the strip (True from construction).
    bool CanGray() const { return FCanGray; }
    void SetCanGray(bool Value) { FCanGray = Value; }

    double Scara() const { return FScara; }
    // The caption's rectangle: left edge and width follow the style and the width, the top the style.
    int LabelLeft() const { return FLabelLeft; }
    int LabelWidth() const { return FLabelWidth; }
    int LabelTop() const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Recomputes the caption's left edge and width.
    virtual void SetLabelBounds();

protected:
    void Paint() override;
    void WMSize(TWMSize& Message) override;

private:
    // Rebuilds both cached pictures at the client size from the title slices.
    void DrawTitleBitmap();
    void PaintGradient(bool Horizontal);
    void PaintCaption();

    bool FGrayed = false;
    bool FCanGray = true;
    int FLabelLeft = 0;
    int FLabelWidth = 0;
    TBrixIconStyle FIconStyle = isNone;
    TColor FStartColor;
    TColor FEndColor;
    std::unique_ptr<TBitmap> FTitleBitmapGray;
    std::unique_ptr<TBitmap> FTitleBitmap;
    double FScara = 1.0;
};
