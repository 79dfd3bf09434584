#pragma once
// Inside the layer: the items of a list box or a combo box. They live in the control's widget and are read
// and changed through the control's own item messages (LB_ADDSTRING, CB_INSERTSTRING, ...), as the
// original's lists are: each change reaches the control, and a descendant watching its messages, one by
// one, and costs what it changes.
#include "platform/gui/Controls.h"
#include "platform/os/Strings.h"

// The item messages of one kind of list.
struct TItemMessages {
    Cardinal Add, Insert, Delete, Reset, GetText, GetCount, GetData, SetData, FindExact;
};
extern const TItemMessages ListBoxItemMessages;
extern const TItemMessages ComboBoxItemMessages;

class TItemStrings : public TStrings {
public:
    TItemStrings(TWinControl* Control, const TItemMessages& Messages)
        : FControl(Control), FMessages(Messages) {}
    int Count() const override;
    int Add(const String& S) override;
    void Insert(int Index, const String& S) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const String& S) const override;

protected:
    String Get(int Index) const override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* Obj) override;
    // Many changes between the first BeginUpdate and the last EndUpdate are shown once.
    void SetUpdateState(bool Updating) override;

private:
    TWinControl* FControl;
    const TItemMessages& FMessages;
};

// What a list's widget does with its items.
class IItemWidget {
public:
    virtual ~IItemWidget() = default;
    virtual int Count() const = 0;
    virtual String Text(int Index) const = 0;
    virtual void InsertText(int Index, const String& S) = 0;
    virtual void Remove(int Index) = 0;
    virtual void RemoveAll() = 0;
    virtual TObject* Data(int Index) const = 0;
    virtual void SetData(int Index, TObject* Obj) = 0;
    virtual void SetUpdates(bool Enabled) = 0;
};

// Answers an item message (and WM_SETREDRAW) in the widget, a sorted list adding in sorted place without
// regard to case; false when the message is not one of them.
bool HandleItemMessage(const TItemMessages& Messages, TMessage& Message, IItemWidget& Widget, bool Sorted);
// The items of the widget sorted without regard to case, equal ones in their order (a list made sorted).
void SortItems(IItemWidget& Widget);
