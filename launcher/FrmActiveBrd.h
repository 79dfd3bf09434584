#pragma once
// The ActiveBoard Inspector: a window beside the board that edits the current button, or every selected
// button at once, and aligns or spreads groups of selected buttons. The board makes it on first use and
// loads its current button into it while it is shown.
#include "framework/BrixForms.h"

class TABO_Obj;
class TBrixGraph;
class TBrixActiveEdit;
class TBrixActiveCheckBox;
class TBrixButton;
class TBrixRadioButton;
class TBrixRadioGroup;
class TComboBox;
class TImage;
class TMemo;
class TPanel;

class TFrmActiveBrd : public TBrixTitleForm {
public:
    explicit TFrmActiveBrd(TComponent* AOwner);
    ~TFrmActiveBrd() override;
    BRX_FORM(TFrmActiveBrd)

    void ReadLayout() override;

    // --- components of the layout ---
    TImage* BClose = nullptr;
    TPanel* PCount = nullptr;
    TBrixRadioButton* BUnic = nullptr;
    TBrixRadioButton* BMulti = nullptr;
    TPanel* PEdit = nullptr;
    TBrixActiveEdit* eActiune = nullptr;
    TBrixButton* BAct = nullptr;
    TBrixButton* BDel = nullptr;
    TBrixActiveEdit* eComanda = nullptr;
    TBrixButton* BrixButton13 = nullptr;
    TMemo* eText = nullptr;
    TBrixButton* BFont = nullptr;
    TBrixButton* eColor = nullptr;
    TComboBox* eShape = nullptr;
    TBrixActiveCheckBox* eIs3D = nullptr;
    TBrixActiveCheckBox* eUmbra = nullptr;
    TBrixRadioGroup* eAlign = nullptr;
    TPanel* PPozitie = nullptr;
    TBrixActiveEdit* eLeft = nullptr;
    TBrixActiveEdit* eTop = nullptr;
    TBrixActiveEdit* eWidth = nullptr;
    TBrixActiveEdit* eHeight = nullptr;
    TPanel* PAll = nullptr;
    TBrixButton* beo = nullptr;
    TBrixButton* bev = nullptr;

    // The palette's colours, in the order of its buttons.
    static constexpr int PaletteSize = 9;
    static TColor PaletteColor(int Index);

    // The board that made the inspector: told when the inspector goes.
    TABO_Obj* Board() const { return FBoard; }
    void SetBoard(TABO_Obj* Value) { FBoard = Value; }

    // Loads a button (or none) of the board Coll into the controls; Coll may be nullptr as well.
    void Init(TBrixGraph* Nod, TABO_Obj* Coll);
    TBrixGraph* Nod() const { return FNod; }
    TABO_Obj* Coll() const { return FColl; }
    TBrixGraph* FirstSelected() const { return FFirstSelected; }
    bool IsLoaded() const { return FLoaded; }
    // Multi-select mode: the changes go to every selected button, and the group panel shows.
    bool MultiSelect() const;
    void SetMultiSelect(bool Value);

    // Applies the control's value to the selected buttons (multi-select) or to the one shown.
    void ValueChanged(TObject* Sender);
    void SetValue(TObject* Sender, TBrixGraph* B);
    void SetPCountCaption(int N);
    void MoveObj(int dx, int dy);
    void Increment(TBrixActiveEdit* Edit);
    void Decrement(TBrixActiveEdit* Edit);
    // The file name of a path without its last extension.
    static String GetNumeFaraExtensie(const String& FileName);

    // --- handlers of the layout ---
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void BCloseClick(TObject* Sender);
    void BUnicClick(TObject* Sender);
    void BMultiClick(TObject* Sender);
    void BActClick(TObject* Sender);
    void BDelClick(TObject* Sender);
    void BrixButton13Click(TObject* Sender);
    void BFontClick(TObject* Sender);
    void eColorClick(TObject* Sender);
    void PaletaClick(TObject* Sender);
    // Digits, Backspace and Enter only; Enter applies the edit's value.
    void NumberKeyPress(TObject* Sender, Char& Key);
    void IncrementClick(TObject* Sender);
    void DecrementClick(TObject* Sender);
    void MutaClick(TObject* Sender);
    // The group alignments, by the button's tag: 1 left, 2 right, 3 centred across; 11 top, 12 bottom,
    // 13 centred down.
    void AlignClick(TObject* Sender);
    // Spreads the selected buttons evenly across (beo) or down (bev).
    void beoClick(TObject* Sender);
    void bevClick(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The close picture lies on the title strip, which otherwise only moves the form.
    void WMNCHitTest(TWMNCHitTest& Message) override;

private:
    void SetNod(TBrixGraph* Value);
    void SetFirstSelected(TBrixGraph* Value);
    // The buttons a change goes to: every selected one in multi-select mode, else the one shown.
    template <class F> void ForTargets(F Fn);
    template <class F> void ForSelected(F Fn);
    int CountSelected() const;
    // Shows the four numbers of the button shown.
    void ShowBounds();
    void Spread(bool Vertical);

    TBrixGraph* FNod = nullptr;
    TABO_Obj* FColl = nullptr;
    TABO_Obj* FBoard = nullptr;
    TBrixGraph* FFirstSelected = nullptr;
    bool FLoaded = false;
    TPanel* FPaleta[PaletteSize] = {};
};
