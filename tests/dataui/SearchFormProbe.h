#pragma once
// What the search-form tests share: a search form on the base made in code (its grid, when wanted, tagged
// as the form's layouts tag it) that notes the base's calls, and a settings store kept in memory.
#include "dataui/BrixDBSearchForms.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixPersistence.h"

#include <map>
#include <utility>
#include <vector>

class TProbeSearchForm : public TBrixDBSearchBaseForm {
public:
    explicit TProbeSearchForm(TComponent* AOwner) : TBrixDBSearchBaseForm(AOwner, 0) {
        SetBorderStyle(bsNone);
        SetBounds(0, 0, 500, 300);
    }
    // A search grid tagged 101 (or Tag), then the form's Loaded.
    TBrixDBSearchGrid* AddGrid(int Tag = BrixSearchGridTag) {
        auto* g = new TBrixDBSearchGrid(this);
        g->SetParent(this);
        g->SetTag(Tag);
        g->SetAlign(alClient);
        return g;
    }
    std::vector<String> Log;
    void DisableButtons() override { Log.push_back("disable"); }
    void EnableButtons() override { Log.push_back("enable"); }
    void SetEditPos() override { Log.push_back("editpos"); }
    int ShowForm(TControl*, int, int) override { return ShowModal(); }
};

// Rows of (key, property) -> value, as the file store keeps them.
class TMemorySettings : public IBrixWriter, public IBrixReader {
public:
    std::map<std::pair<String, String>, String> Rows;
    int Flushes = 0;
    void WriteProperty(const String&, TObject*, const String&) override {}
    void WriteProperty(const String& Key, const String& Prop, const String& Value) override {
        if (Value.isEmpty())
            Rows.erase({Key, Prop});
        else
            Rows[{Key, Prop}] = Value;
    }
    void Flush() override { ++Flushes; }
    void ReadProperty(const String&, TObject*, const String&) override {}
    void ReadProperty(const String& Key, const String& Prop, String& Value) override {
        auto it = Rows.find({Key, Prop});
        if (it != Rows.end()) Value = it->second;
    }
};
