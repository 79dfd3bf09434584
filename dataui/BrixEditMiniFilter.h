#pragma once
// The mini filter: a small dialog opened under a cell of the grid's filter row that offers the conditions
// of the cell's value kind in a list, takes the value(s) in an edit and appends the condition, written in
// the filter syntax, to the cell.
#include "framework/BrixForms.h"

class TBrixActiveEdit;
class TBrixActiveListBox;
class TBrixNiceButton;
class TPanel;
class TStringGrid;

// Opens the mini filter under the current cell of FilterGrid for the column titled Caption whose values
// are of Kind (fkText, fkNumber, fkDate, fkYesNo). On OK with a condition, the cell's text becomes the old
// text + ";" + the condition (the condition alone in an empty cell). Answers the modal result.
int GetEditMiniFilter(TStringGrid* FilterGrid, const String& Caption, int Kind);

// The condition the dialog writes for Kind at list position Position from the value V (V2 the interval's
// end); empty when it writes none (an interval needs both ends).
String MiniFilterCondition(int Kind, int Position, const String& V, const String& V2);

class TEditMiniFilterForm : public TBrixTitleForm {
public:
    explicit TEditMiniFilterForm(TComponent* AOwner);
    // Named before the layout is read, so that a dialog opened over another does not take its name.
    TEditMiniFilterForm(TComponent* AOwner, const String& AName);
    BRX_FORM(TEditMiniFilterForm)

    void ReadLayout() override;
    // OK on an interval with one end only is refused: the empty end takes the focus.
    bool CloseQuery() override;

    // --- components of the layout ---
    TBrixNiceButton* BCancelClose = nullptr;
    TPanel* PDisplayName = nullptr;
    TBrixActiveListBox* Pozitie = nullptr;
    TBrixActiveEdit* EEgal = nullptr;
    TBrixActiveEdit* EDiferit = nullptr;
    TBrixActiveEdit* EMaiMare = nullptr;
    TBrixActiveEdit* EMaiMic = nullptr;
    TBrixActiveEdit* EStart = nullptr;
    TBrixActiveEdit* EEnd = nullptr;
    TBrixNiceButton* BOK = nullptr;

    // The value kind; fills the list and shows its first position.
    int Kind() const { return FKind; }
    void SetKind(int Value);
    // The condition written on closing with OK; empty otherwise or when the values give none.
    String Result;

    // The edit of a list position (EStart for the interval); nullptr for yes/no or outside the list.
    TBrixActiveEdit* EditOfPosition(int Position) const;
    // Shows only the chosen position's edit(s).
    void ShowChosenEdit();

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void EditKeyPress(TObject* Sender, Char& Key);
    void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Enter in the list: the chosen edit takes the focus, or OK for yes/no.
    void ListEnter();
    int FKind = 0;
};
