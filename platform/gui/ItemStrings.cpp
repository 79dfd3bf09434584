/*
 * Keeps a list's items in its control's widget. TItemStrings turns each list operation into one of
 * the control's item messages, sent through Perform. HandleItemMessage, on the widget's side,
 * answers those messages through IItemWidget. Text travels as a pointer to a String in LParam in
 * both directions, so sender and handler must follow the same convention. The two tables pair each
 * operation with the list box or combo box message, and SortItems reorders a widget's items when a
 * list becomes sorted.
 */
#include "platform/gui/ItemStrings.h"

#include <algorithm>
#include <vector>

const TItemMessages ListBoxItemMessages{LB_ADDSTRING,    LB_INSERTSTRING, LB_DELETESTRING,
                                        LB_RESETCONTENT, LB_GETTEXT,      LB_GETCOUNT,
                                        LB_GETITEMDATA,  LB_SETITEMDATA,  LB_FINDSTRINGEXACT};
const TItemMessages ComboBoxItemMessages{CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,
                                         CB_RESETCONTENT, CB_GETLBTEXT,    CB_GETCOUNT,
                                         CB_GETITEMDATA,  CB_SETITEMDATA,  CB_FINDSTRINGEXACT};

namespace {
// HandleItemMessage reads LParam back as a const String*, or for GetText writes through it, so the
// caller's own String is read or filled in place.
LPARAM Ref(const String& S) {
    return reinterpret_cast<LPARAM>(&S);
}
} // namespace

int TItemStrings::Count() const {
    return static_cast<int>(FControl->Perform(FMessages.GetCount, 0, 0));
}

// The handler assigns the item's text into s through the pointer carried in LParam.
String TItemStrings::Get(int Index) const {
    CheckIndex(Index);
    String s;
    FControl->Perform(FMessages.GetText, static_cast<WPARAM>(Index), Ref(s));
    return s;
}

// The item's TObject pointer comes back as the message result.
TObject* TItemStrings::GetObject(int Index) const {
    CheckIndex(Index);
    return reinterpret_cast<TObject*>(FControl->Perform(FMessages.GetData, static_cast<WPARAM>(Index), 0));
}

void TItemStrings::PutObject(int Index, TObject* Obj) {
    CheckIndex(Index);
    FControl->Perform(FMessages.SetData, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(Obj));
}

// The result is the index the item landed at, which in a sorted list is its sorted place rather
// than the end. A negative result means the widget did not take the item.
int TItemStrings::Add(const String& S) {
    const LRESULT r = FControl->Perform(FMessages.Add, 0, Ref(S));
    if (r < 0) throw EOutOfResources("Cannot add the item");
    return static_cast<int>(r);
}

void TItemStrings::Insert(int Index, const String& S) {
    // An Index equal to Count is allowed and appends: with 3 items, Insert(3, S) adds a fourth.
    if (Index < 0 || Index > Count()) IndexError(Index);
    if (FControl->Perform(FMessages.Insert, static_cast<WPARAM>(Index), Ref(S)) < 0)
        throw EOutOfResources("Cannot insert the item");
}

void TItemStrings::Delete(int Index) {
    CheckIndex(Index);
    FControl->Perform(FMessages.Delete, static_cast<WPARAM>(Index), 0);
}

void TItemStrings::Clear() {
    FControl->Perform(FMessages.Reset, 0, 0);
}

int TItemStrings::IndexOf(const String& S) const {
    // A WPARAM of -1 makes the search start at the first item. The match ignores case, and the
    // result is LB_ERR when nothing matches.
    return static_cast<int>(FControl->Perform(FMessages.FindExact, static_cast<WPARAM>(-1), Ref(S)));
}

// Updating true sends WM_SETREDRAW 0, which switches the widget's updates off; false turns them
// back on.
void TItemStrings::SetUpdateState(bool Updating) {
    FControl->Perform(WM_SETREDRAW, Updating ? 0 : 1, 0);
}

namespace {

// Where S goes in a list sorted without regard to case: after the equal ones.
int SortedPlace(const IItemWidget& W, const String& S) {
    // This is an upper-bound binary search. With items "a","B","b","c" and S "b": mid 2 ("b" <=
    // "b") gives lo 3, then mid 3 ("c" > "b") gives hi 3. S goes at 3, after both equal items, so
    // equal texts keep their order of adding.
    int lo = 0, hi = W.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (AnsiCompareText(W.Text(mid), S) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

bool HandleItemMessage(const TItemMessages& M, TMessage& Message, IItemWidget& W, bool Sorted) {
    // Casting through intptr_t keeps a WPARAM of -1 negative, so Insert and FindExact see -1
    // rather than a huge index.
    const auto index = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
    const auto text = [&Message]() -> const String& {
        return *reinterpret_cast<const String*>(Message.LParam);
    };
    // exists guards every message that reads or changes one item; an out-of-range index answers
    // LB_ERR instead of reaching the widget.
    const bool exists = index >= 0 && index < W.Count();
    if (Message.Msg == M.Add) {
        // Add ignores WParam, and its result tells the sender where the item went.
        const int at = Sorted ? SortedPlace(W, text()) : W.Count();
        W.InsertText(at, text());
        Message.Result = at;
    } else if (Message.Msg == M.Insert) {
        // -1 (or past the end) adds at the end; the place is kept even in a sorted list.
        const int at = index < 0 || index > W.Count() ? W.Count() : index;
        W.InsertText(at, text());
        Message.Result = at;
    } else if (Message.Msg == M.Delete) {
        if (exists) W.Remove(index);
        // A successful delete answers the number of items left.
        Message.Result = exists ? W.Count() : LB_ERR;
    } else if (Message.Msg == M.Reset) {
        W.RemoveAll();
    } else if (Message.Msg == M.GetText) {
        Message.Result = LB_ERR;
        if (exists) {
            auto& out = *reinterpret_cast<String*>(Message.LParam);
            out = W.Text(index);
            // GetText answers the length of the text it wrote.
            Message.Result = out.size();
        }
    } else if (Message.Msg == M.GetCount) {
        Message.Result = W.Count();
    } else if (Message.Msg == M.GetData) {
        Message.Result = exists ? reinterpret_cast<LRESULT>(W.Data(index)) : LB_ERR;
    } else if (Message.Msg == M.SetData) {
        if (exists) W.SetData(index, reinterpret_cast<TObject*>(Message.LParam));
        Message.Result = exists ? 0 : LB_ERR;
    } else if (Message.Msg == M.FindExact) {
        Message.Result = LB_ERR;
        // The search starts after index and stops at the end without wrapping, so -1 searches the
        // whole list.
        for (int i = index < 0 ? 0 : index + 1; i < W.Count(); ++i)
            if (AnsiCompareText(W.Text(i), text()) == 0) {
                Message.Result = i;
                break;
            }
    } else if (Message.Msg == WM_SETREDRAW) {
        W.SetUpdates(Message.WParam != 0);
    } else {
        return false;
    }
    return true;
}

// Each item's text and data are copied out, then stable-sorted ignoring case so equal texts keep
// their order, and the widget is rebuilt. Data is set after each InsertText because inserting
// carries no data.
void SortItems(IItemWidget& W) {
    struct TItem {
        String Text;
        TObject* Data;
    };
    std::vector<TItem> items;
    for (int i = 0; i < W.Count(); ++i)
        items.push_back({W.Text(i), W.Data(i)});
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
    W.RemoveAll();
    for (std::size_t i = 0; i < items.size(); ++i) {
        W.InsertText(static_cast<int>(i), items[i].Text);
        W.SetData(static_cast<int>(i), items[i].Data);
    }
}
