#pragma once
// A framework grid over a client dataset on a shown form, with helpers to paint it off screen, probe a
// cell's pixels and type into it through the window system's input path.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/os/StringList.h"
#include "platform/gui/Grids.h"
#include "platform/gui/SyntheticInput.h"
#include "common/ErrorDialogs.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "common/WindowKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <set>

// Keys past 2^31, so that a 32-bit key would mix rows up.
constexpr std::int64_t KeyBase = std::int64_t(1) << 32;

class TBrixDBGridFixture : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TFormatSettings SavedFormat;

    // Columns: 0 Id, 1 Name, 2 Amount (exact decimal, scale 2), 3 Price (float), 4 Code (integer),
    // 5 Day (timestamp), 6 Secret (hidden).
    void SetUp() override {
        SavedFormat = FormatSettings;
        FormatSettings.DecimalSeparator = '.';
        FormatSettings.ThousandSeparator = ',';
        InitImageSource();
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 700, 420);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Id", ftLargeint);
        Data->FieldDefs()->Add("Name", ftString, 40);
        Data->FieldDefs()->Add("Amount", ftFMTBcd, 2);
        Data->FieldDefs()->Add("Price", ftFloat);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->FieldDefs()->Add("Day", ftTimeStamp);
        Data->FieldDefs()->Add("Secret", ftString, 20);
        Data->CreateDataSet();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Grid = new TBrixDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 680, 400);
        for (const char* name : {"Id", "Name", "Amount", "Price", "Code", "Day", "Secret"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(80);
        }
        Column(6)->SetHidden(true);
        Grid->SetDataSource(Source);
    }

    void TearDown() override {
        Form.reset();
        DoneImageSource();
        FormatSettings = SavedFormat;
    }

    TBrixDBColumn* Column(int I) { return static_cast<TBrixDBColumn*>(Grid->Columns()->Items(I)); }

    void AddRows(int N, int From = 0) {
        for (int i = From; i < From + N; ++i) {
            Data->Append();
            Data->FieldByName("Id")->SetAsString(String::number(KeyBase + i));
            Data->FieldByName("Name")->SetAsString(QStringLiteral("Articol %1").arg(i, 3, 10, QChar('0')));
            Data->FieldByName("Amount")->SetAsString("1234.56");
            Data->FieldByName("Price")->SetAsFloat(i + 0.5);
            Data->FieldByName("Code")->SetAsInteger(i);
            Data->FieldByName("Secret")->SetAsString(QStringLiteral("pin%1").arg(i));
            Data->Post();
        }
        Data->First();
    }

    void Show() {
        Form->Show();
        QApplication::processEvents();
        Grid->SetFocus();
        QApplication::processEvents();
    }

    std::unique_ptr<TBitmap> Shot() {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(Grid->Width(), Grid->Height());
        Grid->PaintTo(b->Canvas(), 0, 0);
        return b;
    }

    // Raw column of data column I.
    int Raw(int I) const { return Grid->DataToRawColumn(I); }
    // A point of the cell clear of its text: inside its margin, at its top left.
    TPoint Clear(int RawCol, int RawRow) const {
        const TRect r = Grid->CellRect(RawCol, RawRow);
        return TPoint(r.Left + 1, r.Top + 1);
    }
    TPoint Middle(int RawCol, int RawRow) const {
        const TRect r = Grid->CellRect(RawCol, RawRow);
        return TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
    // Where the grid's client point lies in a shot (the shot holds the border too).
    TPoint InShot(TPoint P) const {
        const TPoint origin = Grid->ClientToScreen(TPoint(0, 0));
        const TPoint corner = Grid->Parent()->ClientToScreen(TPoint(Grid->Left(), Grid->Top()));
        return TPoint(P.X + origin.X - corner.X, P.Y + origin.Y - corner.Y);
    }
    TRect InShot(TRect R) const {
        const TPoint d = InShot(TPoint(0, 0));
        return TRect(R.Left + d.X, R.Top + d.Y, R.Right + d.X, R.Bottom + d.Y);
    }
    TColor Background(TBitmap& B, int RawCol, int RawRow) const {
        const TPoint p = InShot(Clear(RawCol, RawRow));
        return Px(B, p.X, p.Y);
    }
};
