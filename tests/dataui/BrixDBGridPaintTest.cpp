// What the framework grid paints: zebra rows by screen row, selection and multi-selection shading, the
// indicator's record states, the refresh button, a sorted title, masked values and tree icons.
#include "BrixDBGridFixture.h"

#include <QImage>
#include <utility>
#include <vector>

namespace {

// The pixels of a rectangle, row by row.
std::vector<TColor> PixelsOf(TBitmap& B, const TRect& R) {
    std::vector<TColor> v;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            v.push_back(Px(B, x, y));
    return v;
}

TColor Zebra(TColor C) {
    return ColorToRGB(GetDarker(ColorToRGB(C), 15));
}

} // namespace

class BrixDBGridPaint : public TBrixDBGridFixture {};

TEST_F(BrixDBGridPaint, ZebraFollowsScreenRowsNotRecords) {
    AddRows(40);
    Show();
    const TColor plain = ColorToRGB(Column(3)->Color());
    const TColor zebra = Zebra(Column(3)->Color());
    auto before = Shot();
    // Screen rows 2..6 (the current row is row 1): odd screen rows take the zebra colour.
    for (int r = 2; r <= 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Background(*before, Raw(3), r), (r % 2 != 0) ? zebra : plain);
    }
    // One record further past the last row in view: the window moves by one record.
    Data->MoveBy(Grid->VisibleDataRowCount());
    QApplication::processEvents();
    const int current = Grid->DataLink()->ActiveRecord();
    Grid->DataLink()->SetActiveRecord(0);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 1);
    Grid->DataLink()->SetActiveRecord(current);
    auto after = Shot();
    for (int r = 2; r <= 6; ++r) {
        SCOPED_TRACE(r);
        // The same screen row keeps its shade, so each record shows in the other one.
        EXPECT_EQ(Background(*after, Raw(3), r), Background(*before, Raw(3), r));
    }
}

TEST_F(BrixDBGridPaint, SelectionAndMultiSelectionAreShadedDarker) {
    AddRows(10);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowSelection});
    Grid->SetMultiselectField(0);
    Show();
    const TColor zebra = Zebra(Column(3)->Color());
    const TColor plain = ColorToRGB(Column(3)->Color());
    // Record 3 (screen row 4, even) and record 4 (row 5, odd) are selected.
    Data->MoveBy(3);
    Grid->InvertRowSelected();
    Data->Next();
    Grid->InvertRowSelected();
    Data->First();
    Grid->SetSelectedIndex(3);
    auto b = Shot();
    EXPECT_EQ(Background(*b, Raw(3), 4), ColorToRGB(GetDarker(plain, 5)));
    EXPECT_EQ(Background(*b, Raw(3), 5), ColorToRGB(GetDarker(zebra, 5)));
    EXPECT_EQ(Background(*b, Raw(3), 6), plain);
    // The current cell (row 1, odd) is highlighted.
    EXPECT_EQ(Background(*b, Raw(3), 1), ColorToRGB(GetDarker(zebra, 5)));
    EXPECT_EQ(Background(*b, Raw(2), 1), zebra);
}

TEST_F(BrixDBGridPaint, IndicatorShowsTheRecordState) {
    AddRows(5);
    Grid->SetMultiselectField(0);
    Show();
    auto cell = [&](int Row) {
        auto b = Shot();
        return PixelsOf(*b, InShot(Grid->CellRect(0, Row)));
    };
    const auto none = cell(2);
    const auto browse = cell(1);
    Data->Edit();
    const auto edit = cell(1);
    Data->Cancel();
    Data->Insert();
    const auto insert = cell(1);
    Data->Cancel();
    Data->First();
    Grid->InvertRowSelected();
    const auto multiCurrent = cell(1);
    Data->Next();
    const auto multiOther = cell(1);
    const std::vector<std::vector<TColor>> states{none, browse, edit, insert, multiCurrent, multiOther};
    for (size_t i = 0; i < states.size(); ++i)
        for (size_t j = i + 1; j < states.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " vs " + std::to_string(j));
            EXPECT_NE(states[i], states[j]);
        }
    // A row neither current nor selected shows no picture: only the face and its edges.
    const TRect r = InShot(Grid->CellRect(0, 3));
    auto b = Shot();
    EXPECT_EQ(Px(*b, r.Left + r.Width() / 2, r.Top + r.Height() / 2), ColorToRGB(Grid->FixedColor()));
}

TEST_F(BrixDBGridPaint, RefreshButtonPressedAndReleased) {
    AddRows(3);
    Show();
    int clicks = 0;
    Grid->OnRefreshButtonClick = [&](TObject*) { ++clicks; };
    const TRect client = Grid->CellRect(0, 0);
    const TRect r = InShot(client);
    auto up = Shot();
    const auto released = PixelsOf(*up, r);
    Mouse(Grid, QEvent::MouseButtonPress, TPoint(client.Left + 3, client.Top + 3));
    EXPECT_TRUE(Grid->RefreshButtonPressed());
    auto down = Shot();
    EXPECT_NE(PixelsOf(*down, r), released);
    Mouse(Grid, QEvent::MouseButtonRelease, TPoint(client.Left + 3, client.Top + 3));
    EXPECT_FALSE(Grid->RefreshButtonPressed());
    EXPECT_EQ(clicks, 1);
    auto again = Shot();
    EXPECT_EQ(PixelsOf(*again, r), released);
    // Released elsewhere: no click.
    Mouse(Grid, QEvent::MouseButtonPress, TPoint(client.Left + 3, client.Top + 3));
    const TPoint away = Middle(Raw(2), 3);
    Mouse(Grid, QEvent::MouseButtonRelease, away);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BrixDBGridPaint, SortedTitleTakesTheEditColour) {
    AddRows(3);
    Column(1)->SetSortable(true);
    Show();
    const TPoint p = InShot(Clear(Raw(1), 0));
    auto before = Shot();
    EXPECT_NE(Px(*before, p.X, p.Y), ColorToRGB(ColorByName("clEdit")));
    Grid->SetSortedColumn(Column(1));
    auto after = Shot();
    EXPECT_EQ(Column(1)->SortedWay(), 1);
    EXPECT_EQ(Px(*after, p.X, p.Y), ColorToRGB(ColorByName("clEdit")));
}

TEST_F(BrixDBGridPaint, HiddenValuesAreMasked) {
    AddRows(3);
    // The same number of characters in a plain column, written as stars.
    Data->First();
    Data->Edit();
    Data->FieldByName("Name")->SetAsString("****");
    Data->FieldByName("Secret")->SetAsString("pin0");
    Data->Post();
    Grid->SetSelectedIndex(4);
    Show();
    auto b = Shot();
    TRect name = InShot(Grid->CellRect(Raw(1), 1));
    TRect secret = InShot(Grid->CellRect(Raw(6), 1));
    const int w = std::min(name.Width(), secret.Width());
    name.Right = name.Left + w;
    secret.Right = secret.Left + w;
    EXPECT_EQ(PixelsOf(*b, secret), PixelsOf(*b, name));
}

namespace {
// A grid whose single cells can be painted on their own.
class TCellGrid : public TBrixDBGrid {
public:
    using TBrixDBCustomGrid::DrawCell;
    using TBrixDBGrid::TBrixDBGrid;
};
} // namespace

TEST_F(BrixDBGridPaint, DeepTreeIconStaysInItsCell) {
    AddRows(3);
    auto* g = new TCellGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 400, 200);
    auto* tree = static_cast<TBrixDBColumn*>(g->Columns()->Add());
    tree->SetFieldName("Name");
    tree->SetWidth(60);
    tree->SetTreeColumn(true);
    static_cast<TBrixDBColumn*>(g->Columns()->Add())->SetFieldName("Code");
    g->SetDataSource(Source);
    int level = 0;
    g->OnCheckNodeType = [&](TObject*, TColumn*, int, int, bool& IsLeaf, int& Level) {
        IsLeaf = false;
        Level = level;
    };
    Show();
    const TRect cell = g->CellRect(g->DataToRawColumn(0), 2);
    // Painted alone on a marked surface: nothing but the cell may change.
    auto paint = [&] {
        QImage surface(g->ClientWidth(), g->ClientHeight(), QImage::Format_RGB32);
        surface.fill(Qt::magenta);
        g->Canvas()->BeginPaint(&surface);
        g->DrawCell(g->DataToRawColumn(0), 2, cell, TGridDrawState());
        g->Canvas()->EndPaint();
        int outside = 0, inside = 0;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x) {
                const bool in = x >= cell.Left && x < cell.Right && y >= cell.Top && y < cell.Bottom;
                const bool marked = surface.pixel(x, y) == QColor(Qt::magenta).rgb();
                if (!in && !marked) ++outside;
                if (in && marked) ++inside;
            }
        return std::pair(outside, inside);
    };
    for (const int l : {0, 1, 8, 40}) {
        SCOPED_TRACE(l);
        level = l;
        const auto [outside, unpainted] = paint();
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(unpainted, 0);
    }
}

TEST_F(BrixDBGridPaint, TheFoundCellIsMarkedOnce) {
    AddRows(3);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowSelection});
    Show();
    Grid->SetSelectedIndex(2);
    Grid->SetFindedColumn(2);
    auto found = Shot();
    EXPECT_EQ(Background(*found, Raw(2), 1), ColorToRGB(TColor(0x6060FB)));
    EXPECT_EQ(Grid->FindedColumn(), -1);
    auto again = Shot();
    EXPECT_EQ(Background(*again, Raw(2), 1), ColorToRGB(GetDarker(Zebra(Column(2)->Color()), 5)));
}

TEST_F(BrixDBGridPaint, ACellHandlerChoosesTheColoursOfItsCells) {
    AddRows(4);
    Grid->OnDrawACell = [](TObject*, TCanvas* Canvas, const TRect&, int DataCol, TColumn*, TGridDrawState,
                           bool&) {
        if (DataCol == 3) Canvas->Brush()->SetColor(clYellow);
    };
    Show();
    auto b = Shot();
    // Odd screen rows are shaded from the handler's colour.
    EXPECT_EQ(Background(*b, Raw(3), 2), ColorToRGB(clYellow));
    EXPECT_EQ(Background(*b, Raw(3), 3), ColorToRGB(GetDarker(clYellow, 15)));
    EXPECT_EQ(Background(*b, Raw(4), 2), ColorToRGB(Column(4)->Color()));
}
