// The list box: its items, selection and owner-drawn rows.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ItemStrings.h"
#include "platform/gui/TypInfo.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace brx::gui;

class TListDelegate : public QStyledItemDelegate {
public:
    // The box must outlive the delegate; paint and sizeHint read its fields directly.
    TListDelegate(TCustomListBox* box) : QStyledItemDelegate(nullptr), Box(box) {}
    TCustomListBox* Box;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Rows are painted by the toolkit unless the style is one of the two owner-draw styles.
        if (Box->FStyle != lbOwnerDrawFixed && Box->FStyle != lbOwnerDrawVariable) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QRect qr = option.rect;
        if (qr.isEmpty()) return;
        // Owner drawing goes to an off-screen image the size of the row, prefilled with the box's
        // colour and then copied to the list.
        QImage img(qr.size(), QImage::Format_RGB32);
        img.fill(ToQColor(Box->Color()));
        TRect r = Box->ItemRect(index.row());
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state.Include(odSelected);
        if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
        if (!Box->Enabled()) state.Include(odDisabled);
        TControlCanvas* c = Box->FCanvas.get();
        c->BeginPaint(&img);
        // DrawItem gets the row's rectangle in the box's client coordinates, and the origin shift
        // maps that onto the image. A row at (2, 40) is drawn at the image's (0, 0).
        c->SetOrigin(TPoint(-r.Left, -r.Top));
        Guarded(Box, [&] { Box->DrawItem(index.row(), r, state); });
        c->EndPaint();
        painter->drawImage(qr.topLeft(), img);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A positive ItemHeight overrides the height the style would give every row.
        if (Box->FItemHeight > 0) s.setHeight(Box->FItemHeight);
        return s;
    }
};

namespace {
// A list box's items in its list widget; changing them never reports a click.
class TListWidgetItems : public IItemWidget {
public:
    explicit TListWidgetItems(QListWidget* List) : L(List) {}
    int Count() const override { return L->count(); }
    String Text(int Index) const override { return L->item(Index)->text(); }
    void InsertText(int Index, const String& S) override {
        QSignalBlocker block(L);
        L->insertItem(Index, S);
    }
    void Remove(int Index) override {
        QSignalBlocker block(L);
        // The selected item gone, nothing is selected (the toolkit's list would select its neighbour).
        const bool selected = L->currentRow() == Index;
        delete L->takeItem(Index);
        if (selected) {
            L->setCurrentRow(-1);
            L->clearSelection();
        }
    }
    void RemoveAll() override {
        QSignalBlocker block(L);
        L->clear();
    }
    TObject* Data(int Index) const override {
        // The object pointer is kept as an integer in the item's user role. A row never given one
        // reads back as a null pointer, because an empty variant converts to 0.
        return reinterpret_cast<TObject*>(L->item(Index)->data(Qt::UserRole).value<quintptr>());
    }
    void SetData(int Index, TObject* Obj) override {
        L->item(Index)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Obj)));
    }
    void SetUpdates(bool Enabled) override { L->setUpdatesEnabled(Enabled); }

private:
    QListWidget* L;
};
} // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ListBoxItemMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
    UseDefaultFontForEditors();
    FList = new QListWidget;
    FItemWidget = std::make_unique<TListWidgetItems>(FList);
    // The delegate is made without a parent and then parented to the list, so it is deleted with
    // the list.
    FList->setItemDelegate(new TListDelegate(this));
    FList->itemDelegate()->setParent(FList);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setUniformItemSizes(true);
    // A press moves the cursor before it selects; a key does both at once: a choice is reported once,
    // from whichever signal finds it made.
    QObject::connect(FList, &QListWidget::currentRowChanged, SignalContext(), [this](int) { RowChanged(); });
    QObject::connect(FList, &QListWidget::itemSelectionChanged, SignalContext(), [this] { RowChanged(); });
    // Once the list is the inner widget, the font and colour handlers are run directly so it
    // starts with the control's font and colour.
    SetInnerWidget(FList);
    TMessage m;
    TWinControl::CMFontChanged(m);
    TWinControl::CMColorChanged(m);
}

TCustomListBox::~TCustomListBox() {
    ForgetWidgets();
}

void TCustomListBox::SetItems(TStrings* v) {
    FItems->Assign(v);
}

void TCustomListBox::RowChanged() {
    // A change of the selected item by the user reports as a click; the cursor the toolkit puts on the
    // first row when an unchosen list takes the focus chooses nothing.
    const int row = ItemIndex();
    // Both signals can fire for a single choice of row 3. The first reports it and stores 3; the
    // second finds row 3 already reported and stays quiet. Storing -1 lets the same row report
    // again once it is chosen afresh.
    const bool chosen = row >= 0 && row != FReportedRow;
    FReportedRow = row;
    if (chosen) Guarded(this, [&] { Click(); });
}

int TCustomListBox::Count() const {
    return FList->count();
}

int TCustomListBox::ItemIndex() const {
    const int row = FList->currentRow();
    if (FMultiSelect || row < 0) return row;
    // In single selection the current row counts only while it is selected too. The cursor can
    // rest on a row with nothing selected, after SetItemIndex(-1), a removal, or the focus placing
    // it.
    return FList->item(row)->isSelected() ? row : -1;
}

void TCustomListBox::SetItemIndex(int v) {
    // Any out-of-range value is treated as -1. For example, 5 in a list of three items clears the
    // choice.
    if (v < -1 || v >= Count()) v = -1;
    QSignalBlocker block(FList);
    FList->setCurrentRow(v);
    if (v < 0) FList->clearSelection();
    // Signals are blocked and the row stored as already reported, so a choice made in code never
    // reports a click, nor does the user picking that same row again.
    FReportedRow = v;
}

void TCustomListBox::SetMultiSelect(bool v) {
    FMultiSelect = v;
    FList->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    QListWidgetItem* it = FList->item(Index);
    return it && it->isSelected();
}

void TCustomListBox::SetSelected(int Index, bool v) {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    QSignalBlocker block(FList);
    // Without multi-select, selecting a row makes it current (and so the single selection).
    // Deselecting clears the selection only when that row is the current one.
    if (!FMultiSelect) {
        if (v)
            FList->setCurrentRow(Index);
        else if (FList->currentRow() == Index)
            FList->clearSelection();
        return;
    }
    if (QListWidgetItem* it = FList->item(Index)) it->setSelected(v);
}

int TCustomListBox::SelCount() const {
    // Without multi-select the count is -1, not 0 or 1.
    return FMultiSelect ? static_cast<int>(FList->selectedItems().size()) : -1;
}

void TCustomListBox::SetSorted(bool v) {
    // Items are sorted once, only when Sorted turns on. Turning it off leaves the order as it is.
    if (v && !FSorted) SortItems(*FItemWidget);
    FSorted = v;
}

int TCustomListBox::TopIndex() const {
    // itemAt takes viewport coordinates, so (1, 1) is just inside the first visible row. An empty
    // list gives 0.
    QListWidgetItem* it = FList->itemAt(QPoint(1, 1));
    return it ? FList->row(it) : 0;
}

void TCustomListBox::SetTopIndex(int v) {
    // An index outside the items leaves the scroll position unchanged.
    if (v < 0 || v >= FList->count()) return;
    FList->scrollToItem(FList->item(v), QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
    FStyle = v;
    FList->viewport()->update();
}

int TCustomListBox::ItemHeight() const {
    if (FItemHeight > 0) return FItemHeight;
    // Without a set height, the first row's size hint is used. An empty list falls back to the
    // font's line height.
    int h = FList->count() > 0 ? FList->sizeHintForRow(0) : -1;
    return h > 0 ? h : FList->fontMetrics().height();
}

void TCustomListBox::SetItemHeight(int v) {
    FItemHeight = v;
    FList->doItemsLayout();
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
    FBorderStyle = v;
    FList->setFrameShape(v == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    // Pos is in the list widget's coordinates and is mapped into its viewport before the hit test.
    QPoint vp = FList->viewport()->mapFrom(FList, QPoint(Pos.X, Pos.Y));
    QListWidgetItem* it = FList->itemAt(vp);
    if (it) return FList->row(it);
    if (Existing) return -1;
    // A point on no item gives -1 when Existing is set; otherwise it gives Count(), the place
    // after the last item.
    return Count();
}

TRect TCustomListBox::ItemRect(int Index) const {
    QListWidgetItem* it = FList->item(Index);
    if (!it) return TRect();
    // The item's rectangle is in viewport coordinates and is mapped back to the list widget's. An
    // index with no item gives an empty rectangle.
    QRect r = FList->visualItemRect(it);
    QPoint tl = FList->viewport()->mapTo(FList, r.topLeft());
    return Bounds(tl.x(), tl.y(), r.width(), r.height());
}

void TCustomListBox::Clear() {
    FItems->Clear();
}

void TCustomListBox::ReplaceItems(const std::vector<String>& Texts) {
    {
        QSignalBlocker block(FList);
        FList->clear();
    }
    // The cleared list has no reported row, so the first choice made in the new items reports a
    // click.
    FReportedRow = -1;
    AppendItems(Texts, 0, Texts.size());
}

// The range From to To is half-open. Both must be within Texts, with From not past To, or the
// reserve size and the indexing go wrong.
void TCustomListBox::AppendItems(const std::vector<String>& Texts, std::size_t From, std::size_t To) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(To - From));
    for (std::size_t i = From; i < To; ++i)
        texts.append(Texts[i]);
    QSignalBlocker block(FList);
    FList->addItems(texts);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // An OnDrawItem handler replaces the default drawing entirely, including the background fill.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = FCanvas.get();
    c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
    c->FillRect(Rect);
    c->SetFont(Font());
    if (State.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
    // The default draws the item's text two pixels in from the row's left edge, on the highlight
    // colour when selected.
    if (Index >= 0 && Index < Count()) c->TextOut(Rect.Left + 2, Rect.Top, FItemWidget->Text(Index));
}

void TCustomListBox::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    // Only a left press in automatic drag mode with no drag under way is handled here; every other
    // press or release goes straight to the base handler.
    if (Button != mbLeft || Action == maUp || FDragMode != dmAutomatic || Dragging()) {
        TWinControl::WMMouseButton(Message, Button, Action);
        return;
    }
    // The saved mode is put back by the destructor too, so it is restored even if the base handler
    // throws.
    struct TManual {
        TDragMode& Mode;
        TDragMode Saved;
        ~TManual() { Mode = Saved; }
    } manual{FDragMode, FDragMode};
    // While the press is handled the mode reads as manual, so the base handler selects the row
    // without starting a drag itself. BeginDrag runs afterwards, once the row under the mouse is
    // selected.
    FDragMode = dmManual;
    TWinControl::WMMouseButton(Message, Button, Action);
    FDragMode = manual.Saved;
    BeginDrag(false);
}

void TCustomListBox::WMGetDlgCode(TMessage& Message) {
    // The list keeps arrow keys and characters for itself rather than letting the dialog use them
    // to move focus.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::DefaultHandler(TMessage& Message) {
    // Item messages go first, to the shared handler, which keeps the items sorted when Sorted is
    // set. The selection and scrolling messages follow.
    if (HandleItemMessage(ListBoxItemMessages, Message, *FItemWidget, FSorted)) return;
    switch (Message.Msg) {
    case LB_GETCURSEL:
        Message.Result = ItemIndex();
        return;
    case LB_SETCURSEL:
        // WParam goes through a signed pointer-sized type, so a -1 sent in a wide WParam arrives
        // as -1.
        SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(Message.WParam)));
        Message.Result = ItemIndex();
        return;
    case LB_GETTOPINDEX:
        Message.Result = TopIndex();
        return;
    case LB_SETTOPINDEX:
        SetTopIndex(static_cast<int>(Message.WParam));
        return;
    case LB_ITEMFROMPOINT: {
        int i = ItemAtPos(LParamToPoint(Message.LParam), true);
        // A point on no item answers Count() with 1 in the high word. With four items, a point
        // below the last one gives MAKELONG(4, 1).
        Message.Result = i < 0 ? MAKELONG(Count(), 1) : MAKELONG(i, 0);
        return;
    }
    default:
        TWinControl::DefaultHandler(Message);
    }
}

namespace {
const bool registered = [] {
    // Runs during static initialisation, so the style names and both classes are known before any
    // form is read.
    RegisterEnum<TListBoxStyle>({{"lbStandard", lbStandard},
                                 {"lbOwnerDrawFixed", lbOwnerDrawFixed},
                                 {"lbOwnerDrawVariable", lbOwnerDrawVariable},
                                 {"lbVirtual", lbVirtual},
                                 {"lbVirtualOwnerDraw", lbVirtualOwnerDraw}});
    RegisterClassInfo<TCustomListBox, TWinControl>("TCustomListBox")
        .StringsProp("Items", &TCustomListBox::Items)
        .Prop("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex)
        .Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
        .Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted)
        .Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle)
        .Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
        .Prop("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle)
        .EventProp("OnDrawItem", &TCustomListBox::OnDrawItem);
    RegisterClassInfo<TListBox, TCustomListBox>("TListBox");
    return true;
}();
} // namespace
