#pragma once
// The system's colour dialog with its sixteen custom colours.
#include "platform/gui/Classes.h"
#include "platform/os/StringList.h"

#include <functional>
#include <memory>

class TColorDialog : public TComponent {
public:
    static constexpr int MaxCustomColors = 16;

    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    // Lines "ColorA=BBGGRR" .. "ColorP=BBGGRR" (six hex digits); a missing line is an unset colour.
    // After the dialog ran, all sixteen lines are there.
    TStringList* CustomColors() const { return FCustomColors.get(); }

    // Shows the dialog modally, starting at Color; true (with Color and the custom colours updated) when
    // the user chose a colour.
    bool Execute();

    // Tests answer the dialog through this instead of a person; nullptr shows the real dialog again.
    static void SetExecuteForTests(std::function<bool(TColorDialog& Dialog)> Script);

private:
    TColor FColor = 0;
    std::unique_ptr<TStringList> FCustomColors;
};
