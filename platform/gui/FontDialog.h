#pragma once
// The system's font dialog.
#include "platform/gui/Classes.h"

#include <functional>
#include <memory>

class TFont;

enum TFontDialogOption {
    fdAnsiOnly,
    fdTrueTypeOnly,
    fdEffects,
    fdFixedPitchOnly,
    fdForceFontExist,
    fdScreenFonts
};
using TFontDialogOptions = TSet<TFontDialogOption>;

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;

    // The font shown at the start, and the one chosen afterwards (its colour is kept).
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TFontDialogOptions Options() const { return FOptions; }
    void SetOptions(TFontDialogOptions Value) { FOptions = Value; }

    // Shows the dialog modally; true (with Font updated) when the user chose a font.
    bool Execute();

    // Tests answer the dialog through this instead of a person; nullptr shows the real dialog again.
    static void SetExecuteForTests(std::function<bool(TFontDialog& Dialog)> Script);

private:
    std::unique_ptr<TFont> FFont;
    TFontDialogOptions FOptions{fdEffects};
};
