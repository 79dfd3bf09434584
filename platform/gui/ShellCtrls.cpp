// The shell's folder tree over the toolkit's tree widget.
#include "platform/gui/ShellCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Volumes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

using namespace brx;
using namespace brx::gui;

namespace {

// The path without the separators that end it ("/" stays).
String WithoutTrailingSlash(String Path) {
    // The loop keeps at least one character, so the root survives: "/usr//" becomes "/usr", and
    // "//" becomes "/".
    while (Path.size() > 1 && Path.endsWith(u'/'))
        Path.chop(1);
    return Path;
}

// Tells whether Path is Folder itself or lies below it. A separator must follow the prefix, so
// "/home/a" does not hold "/home/ab". The at() index is in range because a path that starts with
// Folder and differs from it is longer. The root holds every absolute path.
bool Holds(const String& Folder, const String& Path) {
    if (Folder == u"/") return Path.startsWith(u'/');
    return Path == Folder || (Path.startsWith(Folder) && Path.at(Folder.size()) == u'/');
}

// The style's standard folder icon. Every node, top or child, gets this same icon.
QIcon FolderIcon() {
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

} // namespace

// --- nodes
// ----------------------------------------------------------------------------------------------------------

TShellTreeNode::TShellTreeNode(TShellTreeView* Tree, TShellTreeNode* Parent, const String& Text,
                               const String& Path)
    : FTree(Tree), FParent(Parent), FText(Text), FPath(Path) {}

TShellTreeNode::~TShellTreeNode() = default;

// Only children already read are counted. An index outside 0..Count()-1 throws EListError rather
// than reading past the vector.
TShellTreeNode* TShellTreeNode::Item(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FChildren[static_cast<std::size_t>(Index)].get();
}

// A node with no tree item counts as collapsed.
bool TShellTreeNode::Expanded() const {
    return FItem && FItem->isExpanded();
}

// The children are listed before the item opens, so it opens onto rows that are already there.
// Signals are blocked so that the tree's itemExpanded handler does not run for this expansion made
// by the program.
void TShellTreeNode::Expand() {
    if (!FListed) FTree->ListChildren(this);
    if (FItem && !FItem->isExpanded()) {
        QSignalBlocker block(FTree->FTree);
        FItem->setExpanded(true);
    }
}

// Names that could leave the folder or name no child are refused at once: empty, ".", ".." and
// anything with a separator. Exact case is tried before case-insensitive matching, so a folder
// whose name matches exactly wins over one that differs only in case.
TShellTreeNode* TShellTreeNode::Find(const String& Name) {
    if (Name.isEmpty() || Name == u"." || Name == u".." || Name.contains(u'/')) return nullptr;
    if (!FListed) FTree->ListChildren(this);
    for (const auto& c : FChildren)
        if (c->FText == Name) return c.get();
    for (const auto& c : FChildren)
        if (c->FText.compare(Name, Qt::CaseInsensitive) == 0) return c.get();
    // A name missing from the listing is added only when it exists on disk as a folder.
    if (!QFileInfo(JoinPath(FPath, Name)).isDir()) return nullptr;
    // The new child goes before the first child whose name sorts after it without regard to case,
    // or at the end. For example, with children "Docs" and "Music", ".config" goes at index 0
    // because '.' sorts before 'D'.
    const auto at = std::find_if(FChildren.begin(), FChildren.end(), [&Name](const auto& c) {
        return c->FText.compare(Name, Qt::CaseInsensitive) > 0;
    });
    return FTree->AddChild(this, static_cast<int>(at - FChildren.begin()), Name);
}

// Closes the item but keeps the children already read, so opening it again reads nothing.
void TShellTreeNode::Collapse() {
    if (FItem) FItem->setExpanded(false);
}

bool TShellTreeNode::Selected() const {
    return FTree->Selected() == this;
}

// --- tree
// -----------------------------------------------------------------------------------------------------------

TShellTreeView::TShellTreeView(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    UseDefaultFontForEditors();
    FTree = new QTreeWidget;
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    FTree->setUniformRowHeights(true);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FTree->header()->setStretchLastSection(false);
    // The user opening an item lists its children the first time. Programmatic expansion blocks
    // this signal and lists them itself.
    QObject::connect(FTree, &QTreeWidget::itemExpanded, SignalContext(), [this](QTreeWidgetItem* item) {
        Guarded(this, [&] {
            if (TShellTreeNode* n = NodeOf(item); n && !n->FListed) ListChildren(n);
        });
    });
    // Only the user's moves reach CurrentChanged. Every change the program makes to the current
    // item blocks the tree's signals.
    QObject::connect(
        FTree, &QTreeWidget::currentItemChanged, SignalContext(),
        [this](QTreeWidgetItem* item, QTreeWidgetItem*) { Guarded(this, [&] { CurrentChanged(item); }); });
    SetInnerWidget(FTree);
    // Font and colour are pushed to the inner tree only after SetInnerWidget has attached it.
    TMessage m;
    TWinControl::CMFontChanged(m);
    TWinControl::CMColorChanged(m);
    // Builds the default tops (home and "/") and selects the first, so a new view already has a
    // selection.
    SetRoot(DefaultRoot);
}

TShellTreeView::~TShellTreeView() {
    ForgetWidgets();
}

// The node's address is stored as an integer under UserRole of column 0 when its item is made. A
// null item gives a null node, which lets CurrentChanged clear the selection.
TShellTreeNode* TShellTreeView::NodeOf(QTreeWidgetItem* Item) const {
    return Item ? reinterpret_cast<TShellTreeNode*>(Item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

TShellTreeNode* TShellTreeView::Top(int Index) const {
    if (Index < 0 || Index >= TopCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FTop[static_cast<std::size_t>(Index)].get();
}

// The default root, or an empty string, shows home beside "/", or only "/" when home is the root.
// Any other value is stripped of trailing separators ("/tmp/" becomes "/tmp"). A folder that is
// missing returns before FRoot is touched.
void TShellTreeView::SetRoot(const String& v) {
    if (v == DefaultRoot || v.isEmpty()) {
        FRoot = DefaultRoot;
        const String home = HomeFolder();
        Rebuild(home == u"/" ? std::vector<String>{"/"} : std::vector<String>{home, "/"});
        return;
    }
    const String path = WithoutTrailingSlash(v);
    if (!QDir(path).exists()) return;
    FRoot = path;
    Rebuild({path});
}

// FSelected is dropped before the nodes are freed, so it never points at a deleted node. Clear and
// add run with signals blocked so they report nothing. The selection happens after the blocker
// ends, and SetSelected reports it once through OnChange. With no tops the selection stays null
// and nothing is reported.
void TShellTreeView::Rebuild(const std::vector<String>& Tops) {
    {
        QSignalBlocker block(FTree);
        FSelected = nullptr;
        FTree->clear();
        FTop.clear();
        for (const String& path : Tops) {
            // A top node shows its whole path as its text.
            FTop.push_back(std::unique_ptr<TShellTreeNode>(new TShellTreeNode(this, nullptr, path, path)));
            TShellTreeNode* n = FTop.back().get();
            n->FItem = new QTreeWidgetItem(QStringList{path});
            n->FItem->setIcon(0, FolderIcon());
            n->FItem->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(n)));
            // A top node shows the expand arrow before anything is known of its children.
            n->FItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            FTree->addTopLevelItem(n->FItem);
        }
    }
    SetSelected(FTop.empty() ? nullptr : FTop.front().get());
}

namespace {
QTreeWidgetItem* MakeItem(TShellTreeNode* Node, const QIcon& Icon) {
    auto* item = new QTreeWidgetItem(QStringList{Node->Text()});
    item->setIcon(0, Icon);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Node)));
    // Whether it holds folders is known once it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}
} // namespace

// FListed is set first, so nothing lists the node a second time. All child items are added in one
// call with signals blocked. After listing, a folder with no sub-folders loses its arrow.
void TShellTreeView::ListChildren(TShellTreeNode* Node) {
    Node->FListed = true;
    const std::vector<String> names = ListFolder(Node->FPath, TFolderEntries::Folders);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(names.size()));
    const QIcon icon = FolderIcon();
    Node->FChildren.reserve(names.size());
    for (const String& name : names) {
        Node->FChildren.push_back(std::unique_ptr<TShellTreeNode>(
            new TShellTreeNode(this, Node, name, JoinPath(Node->FPath, name))));
        TShellTreeNode* child = Node->FChildren.back().get();
        child->FItem = MakeItem(child, icon);
        items.push_back(child->FItem);
    }
    QSignalBlocker block(FTree);
    Node->FItem->addChildren(items);
    Node->FItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The node and its item are inserted at the same Index, so the children vector and the item's
// children stay in the same order. FListed is left as it is.
TShellTreeNode* TShellTreeView::AddChild(TShellTreeNode* Node, int Index, const String& Name) {
    auto child =
        std::unique_ptr<TShellTreeNode>(new TShellTreeNode(this, Node, Name, JoinPath(Node->FPath, Name)));
    TShellTreeNode* c = child.get();
    Node->FChildren.insert(Node->FChildren.begin() + Index, std::move(child));
    c->FItem = MakeItem(c, FolderIcon());
    QSignalBlocker block(FTree);
    Node->FItem->insertChild(Index, c->FItem);
    return c;
}

// When the selection is this node or lies below it, the walk up the parent chain moves FSelected
// to Node itself. The tree's current item follows without any report, so the selection never
// points into the children that are about to be deleted. The node then goes back to the unlisted
// state with an arrow.
void TShellTreeView::ClearChildren(TShellTreeNode* Node) {
    for (TShellTreeNode* p = FSelected; p; p = p->FParent)
        if (p->FParent == Node) {
            FSelected = Node;
            break;
        }
    QSignalBlocker block(FTree);
    if (FSelected == Node) FTree->setCurrentItem(Node->FItem);
    qDeleteAll(Node->FItem->takeChildren());
    Node->FChildren.clear();
    Node->FListed = false;
    Node->FItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

// Empty when no folder is selected.
String TShellTreeView::Path() const {
    return FSelected ? FSelected->FPath : String();
}

// The top node used is the longest one that holds the path. With tops "/home/u" and "/", the path
// "/home/u/docs" uses "/home/u" and steps through ["docs"]. The path "/usr/lib" uses "/" and steps
// through ["usr", "lib"]. The walk stops at the first missing part and selects the deepest folder
// it found. Each folder passed through is expanded, but the target itself is not.
void TShellTreeView::SetPath(const String& v) {
    const String path = WithoutTrailingSlash(v);
    TShellTreeNode* node = nullptr;
    for (const auto& top : FTop)
        if (Holds(top->FPath, path) && (!node || top->FPath.size() > node->FPath.size())) node = top.get();
    if (!node) return;
    // mid() drops the top's own path. SkipEmptyParts drops the separator left at the front.
    const QStringList parts = path.mid(node->FPath.size()).split(u'/', Qt::SkipEmptyParts);
    for (const String& part : parts) {
        TShellTreeNode* next = node->Find(part);
        if (!next) break;
        node->Expand();
        node = next;
    }
    SetSelected(node);
}

// The current item is set with signals blocked, so CurrentChanged does not report too. OnChange
// fires once, after FSelected is updated. Setting the node that is already selected reports
// nothing.
void TShellTreeView::SetSelected(TShellTreeNode* v) {
    if (v == FSelected) return;
    {
        QSignalBlocker block(FTree);
        FTree->setCurrentItem(v ? v->FItem : nullptr);
    }
    if (v) FTree->scrollToItem(v->FItem);
    FSelected = v;
    Change();
}

// The user's move in the tree. Nothing is reported when it lands on the node already selected.
void TShellTreeView::CurrentChanged(QTreeWidgetItem* Item) {
    TShellTreeNode* n = NodeOf(Item);
    if (n == FSelected) return;
    FSelected = n;
    Change();
}

// The selected path is taken before clearing, because ClearChildren may move the selection up to
// Node. A node that was never listed stays unlisted, which keeps the reading lazy. At the end
// SetPath walks back down to the old folder when it still exists, or to its deepest surviving
// ancestor, and reports the change.
void TShellTreeView::Refresh(TShellTreeNode* Node) {
    const String selected = Path();
    if (!Node) {
        for (const auto& top : FTop)
            Refresh(top.get());
        return;
    }
    const bool wasListed = Node->FListed;
    const bool wasExpanded = Node->Expanded();
    ClearChildren(Node);
    if (wasListed) ListChildren(Node);
    if (wasExpanded) Node->Expand();
    if (!selected.isEmpty() && selected != Path()) SetPath(selected);
}

void TShellTreeView::Change() {
    if (OnChange) OnChange(this);
}

// Arrow keys and characters go to the tree instead of being used for dialog navigation.
void TShellTreeView::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

namespace {
// Runs while the program starts up. It registers Root and OnChange so they can be set by name.
const bool registered = [] {
    RegisterClassInfo<TShellTreeView, TWinControl>("TShellTreeView")
        .Prop("Root", &TShellTreeView::Root, &TShellTreeView::SetRoot)
        .EventProp("OnChange", &TShellTreeView::OnChange);
    return true;
}();
} // namespace
