#pragma once
// A framework grid on a form over a client dataset of a few typed fields, with columns added by the test,
// and a folder for its layout files.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixCtrl32Global.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}

// The grid with its column part of Loaded in reach (a grid made in code is never loaded from a layout).
class TTestGrid : public TBrixDBGrid {
public:
    using TBrixDBCustomGrid::LoadedColumns;
    using TBrixDBCustomGrid::TitleClick;
    using TBrixDBGrid::TBrixDBGrid;
};

class TGridOnForm {
public:
    explicit TGridOnForm(int Rows = 5) : Form(nullptr, 0), Data(nullptr), Source(nullptr) {
        Form.SetName("FrmX");
        Form.SetBounds(0, 0, 700, 320);
        Data.FieldDefs()->Add("Cod", ftInteger);
        Data.FieldDefs()->Add("Denumire", ftString, 40);
        Data.FieldDefs()->Add("Pret", ftInteger);
        Data.FieldDefs()->Add("Cant", ftInteger);
        Data.FieldDefs()->Add("Obs", ftString, 40);
        Data.CreateDataSet();
        for (int i = 0; i < Rows; ++i) {
            Data.Append();
            Data.FieldByName("Cod")->SetAsInteger(i + 1);
            // Names in an order of their own, so that a sort on them shows.
            Data.FieldByName("Denumire")->SetAsString(QString("N%1").arg((i * 3) % Rows));
            Data.FieldByName("Pret")->SetAsInteger(100 - i);
            Data.FieldByName("Cant")->SetAsInteger(i % 2);
            Data.Post();
        }
        Data.First();
        Source.SetDataSet(&Data);
        Grid = new TTestGrid(&Form);
        Grid->SetName("Grid");
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 600, 300);
        Grid->SetDataSource(&Source);
    }
    ~TGridOnForm() {
        // The grid goes first: its links point at the source and the dataset.
        delete Grid;
    }

    TBrixDBColumn* Add(const String& Field, int Width, const String& Caption = String()) {
        TBrixDBColumn* c = nullptr;
        {
            // The grid's own columns for the fields go: the test's are the persistent ones.
            TCollectionUpdate hold(Grid->Columns());
            if (Grid->Columns()->State() == TDBGridColumnsState::csDefault) Grid->Columns()->Clear();
            c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
        }
        c->SetFieldName(Field);
        c->SetWidth(Width);
        if (!Caption.isEmpty()) c->Title()->SetCaption(Caption);
        return c;
    }
    // The columns as the test made them: Cod, Denumire, Pret, Cant, Obs.
    void AddStandard() {
        Add("Cod", 50, "Cod");
        Add("Denumire", 150, "Denumire");
        Add("Pret", 70, "Pret");
        Add("Cant", 60, "Cantitate");
        Add("Obs", 120, "Observatii");
    }
    TBrixDBColumn* Col(int Index) const { return static_cast<TBrixDBColumn*>(Grid->Columns()->Items(Index)); }
    TBrixDBColumn* ByField(const String& Field) const {
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            if (Col(i)->FieldName() == Field) return Col(i);
        return nullptr;
    }
    std::vector<String> Order() const {
        std::vector<String> r;
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            r.push_back(Col(i)->FieldName());
        return r;
    }

    TForm Form;
    TClientDataSet Data;
    TDataSource Source;
    TTestGrid* Grid = nullptr;
};

// Layout files go to a folder of their own, as the per-user application-data folder.
class TLayoutFolder {
public:
    TLayoutFolder() : FOld(ApplicationDataPath) {
        TBrixPersistenceConfig::Reset();
        SetApplicationDataPath(FDir.path() + "/");
    }
    ~TLayoutFolder() {
        SetApplicationDataPath(FOld);
        TBrixPersistenceConfig::Reset();
    }
    String File(const String& Name) const { return FDir.filePath(Name); }
    String Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    String FOld;
};

inline void WriteLayout(TBrixDBCustomGrid* Grid, const String& File) {
    TBrixPersistenceConfig::SetPersistencePath(File);
    Grid->WriteObj(TBrixPersistenceConfig::GetWriter().get());
    TBrixPersistenceConfig::ReleaseWriter();
}

inline void ReadLayout(TBrixDBCustomGrid* Grid, const String& File) {
    TBrixPersistenceConfig::SetPersistencePath(File);
    auto reader = TBrixPersistenceConfig::GetReader();
    TBrixPersistenceConfig::ReleaseReader();
    Grid->ReadObj(reader.get());
}
