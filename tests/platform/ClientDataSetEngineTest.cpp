// The client-dataset engine beyond the basics: the change log, keys and ranges on indexes, cursor clones,
// and the XML data packet.
#include "platform/db/DBClient.h"
#include "common/ErrorOf.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

// Name (string 20), Num (integer).
std::unique_ptr<TClientDataSet> Made(const std::vector<std::pair<Variant, Variant>>& Rows) {
    // Field definitions have to be in place before CreateDataSet. Rows are appended in the order
    // given, and that order is the natural order that the later walks, bookmarks and stable-sort
    // checks rely on.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("Name", ftString, 20);
    ds->FieldDefs()->Add("Num", ftInteger);
    ds->CreateDataSet();
    // Each pair is (Name, Num) as Variants, so a Null on either side leaves that field null; Keyed
    // uses this for its null name and its null number.
    for (const auto& [name, num] : Rows) {
        ds->Append();
        ds->FieldByName("Name")->SetValue(name);
        ds->FieldByName("Num")->SetValue(num);
        ds->Post();
    }
    // Merging folds the appends into the base data. Each test therefore starts with ChangeCount 0,
    // and CancelUpdates returns to these rows rather than to an empty dataset.
    ds->MergeChangeLog();
    return ds;
}

// Walk moves the cursor from First to Eof and leaves it at Eof. A caller that needs its position
// afterwards has to restore it with a bookmark, as the change-log test does.
QStringList Walk(TDataSet* ds, const String& field = "Name") {
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const TField* f = ds->FieldByName(field);
        // Nulls print as "null" so they can be told apart from empty strings in the expected
        // lists.
        r << (f->IsNull() ? String("null") : f->AsString());
    }
    return r;
}

// Readable names make gtest failures legible; "?" is returned for any value outside the four
// cases.
String StatusName(TUpdateStatus s) {
    switch (s) {
    case usUnmodified:
        return "unmodified";
    case usModified:
        return "modified";
    case usInserted:
        return "inserted";
    case usDeleted:
        return "deleted";
    }
    return "?";
}

// Each record of a delta as "status name num".
QStringList DeltaRows(TClientDataSet* ds) {
    // The delta is walked as a dataset of its own. A null Num prints as empty text, which is why
    // an expected row can end in a bare space, as in "inserted y ".
    auto delta = ds->Delta();
    QStringList r;
    for (delta->First(); !delta->Eof(); delta->Next())
        r << StatusName(delta->UpdateStatus()) + " " + delta->FieldByName("Name")->AsString() + " " +
                 delta->FieldByName("Num")->AsString();
    return r;
}

} // namespace

// --- the change log --------------------------------------------------------------------------------------

TEST(ClientDataSetChangeLog, EveryStepCountsAndUndoesInOrder) {
    // The steps run in order on one dataset, and each one starts where the previous one left the
    // cursor. Every entry gives the change count, the visible names and the current record's
    // status that the test expects after that step.
    auto ds = Made({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_EQ(ds->ChangeCount(), 0);
    // name labels the trace, act performs the step, and count is the total ChangeCount expected
    // afterwards, not an increment.
    struct TStep {
        const char* name;
        std::function<void()> act;
        int count;
        QStringList names;
        TUpdateStatus status; // of the current record afterwards
    };
    // Editing the same record twice counts two changes (1 then 2). Editing an inserted record also
    // counts (4) but keeps its status as inserted. After "delete a" the current record is B, which
    // reports modified.
    const std::vector<TStep> steps = {
        {"edit b", [&] { ds->SetRecNo(2); ds->Edit(); ds->FieldByName("Name")->SetAsString("B"); ds->Post(); },
         1, {"a", "B", "c"}, usModified},
        {"edit b again", [&] { ds->Edit(); ds->FieldByName("Num")->SetAsInteger(20); ds->Post(); }, 2,
         {"a", "B", "c"}, usModified},
        {"insert x before c", [&] { ds->SetRecNo(3); ds->Insert(); ds->FieldByName("Name")->SetAsString("x"); ds->Post(); },
         3, {"a", "B", "x", "c"}, usInserted},
        {"edit the inserted x", [&] { ds->Edit(); ds->FieldByName("Name")->SetAsString("y"); ds->Post(); }, 4,
         {"a", "B", "y", "c"}, usInserted},
        {"delete a", [&] { ds->First(); ds->Delete(); }, 5, {"B", "y", "c"}, usModified},
        {"a cancelled edit counts nothing", [&] { ds->Edit(); ds->FieldByName("Name")->SetAsString("z"); ds->Cancel(); },
         5, {"B", "y", "c"}, usModified},
    };
    // The bookmark is saved around Walk because Walk leaves the cursor at Eof. Several steps
    // ("edit b again", "edit the inserted x", the cancelled edit) act on whatever record is
    // current, without moving first.
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(ds->ChangeCount(), s.count);
        EXPECT_EQ(StatusName(ds->UpdateStatus()), StatusName(s.status));
        const TBookmark here = ds->GetBookmark();
        EXPECT_EQ(Walk(ds.get()), s.names);
        ds->GotoBookmark(here);
    }
    // The expected delta shows b's original row as unmodified next to its modified row, the
    // inserted record with only its final values (Num null, so empty), and the deleted record with
    // its original values.
    EXPECT_EQ(DeltaRows(ds.get()), QStringList({"unmodified b 2", "modified B 20", "inserted y ", "deleted a 1"}));

    // Undone one by one, last first, back to where each step started.
    for (auto it = steps.rbegin() + 1; it != steps.rend(); ++it) {
        // Starting at rbegin() + 1 skips the cancelled edit, which logged nothing. Each undo
        // should bring ChangeCount back to the count before that step, for example from 5 to 4
        // when "delete a" is undone.
        SCOPED_TRACE(std::string("undo ") + it->name);
        // With true the cursor follows the restored record, as the next test checks.
        EXPECT_TRUE(ds->UndoLastChange(true));
        EXPECT_EQ(ds->ChangeCount(), it->count - 1);
    }
    // Once the log is empty there is nothing to undo, and the call reports false.
    EXPECT_FALSE(ds->UndoLastChange(true));
    EXPECT_EQ(Walk(ds.get()), QStringList({"a", "b", "c"}));
    // After all undos both fields match the merged base data exactly, including the Num values
    // changed by the second edit.
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"1", "2", "3"}));
}

// The bookmark taken on b is invalid while b is deleted and must become valid again once the
// delete is undone.
TEST(ClientDataSetChangeLog, UndoingADeleteBringsTheRecordBackInPlaceWithItsBookmark) {
    auto ds = Made({{"a", 1}, {"b", 2}, {"c", 3}});
    ds->SetRecNo(2);
    const TBookmark b = ds->GetBookmark();
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(b));
    // Moving to First before the undo makes the check below show that the cursor moved back to the
    // restored record.
    ds->First();
    EXPECT_TRUE(ds->UndoLastChange(true));
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "b"); // followed
    EXPECT_TRUE(ds->BookmarkValid(b));
    EXPECT_EQ(Walk(ds.get()), QStringList({"a", "b", "c"}));
}

// The log is built up to four entries and then cut back step by step: to a save point, per record,
// fully, and after a merge.
TEST(ClientDataSetChangeLog, CancelMergeRevertAndSavePoints) {
    auto ds = Made({{"a", 1}, {"b", 2}});
    ds->First();
    ds->Edit();
    ds->FieldByName("Num")->SetAsInteger(10);
    ds->Post();
    ds->Append();
    ds->FieldByName("Name")->SetAsString("c");
    ds->Post();
    // The save point is taken after two changes (the edit to a and the append of c). Setting it
    // again later discards everything logged after that point.
    const int mark = ds->SavePoint();
    ds->Last();
    ds->Delete();
    ds->First();
    ds->Next();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("B");
    ds->Post();
    // The four entries are: edit a, append c, delete c, and edit b.
    EXPECT_EQ(ds->ChangeCount(), 4);

    // Going back to the mark undoes the delete of c and the rename of b, but keeps the first two
    // changes.
    ds->SetSavePoint(mark);
    EXPECT_EQ(ds->ChangeCount(), 2);
    EXPECT_EQ(Walk(ds.get()), QStringList({"a", "b", "c"}));

    ds->First();
    // RevertRecord touches only the current record's entries, so the count drops from 2 to 1.
    ds->RevertRecord(); // a's edit goes, c's insert stays
    EXPECT_EQ(ds->ChangeCount(), 1);
    // c was appended without a Num, so it walks as null.
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"1", "2", "null"}));

    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(Walk(ds.get()), QStringList({"a", "b"}));

    ds->Last();
    ds->Delete();
    // After the merge the delete of b is part of the base data, so the following CancelUpdates
    // cannot bring b back.
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->CancelUpdates();
    EXPECT_EQ(Walk(ds.get()), QStringList({"a"}));

    // With logging off, the append changes the data but adds no entry, and the new record reports
    // unmodified.
    ds->SetLogChanges(false);
    ds->Append();
    ds->FieldByName("Name")->SetAsString("n");
    ds->Post();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(ds->UpdateStatus(), usUnmodified);
}

// The ".xml" name selects XML, as the XML test below shows; the other name takes the format
// SaveToFile picks by default. Both must carry the log.
TEST(ClientDataSetChangeLog, TheLogSurvivesSavingInBothFormats) {
    QTemporaryDir dir;
    for (const char* file : {"log.cds", "log.xml"}) {
        SCOPED_TRACE(file);
        auto ds = Made({{"a", 1}, {"b", 2}, {"c", 3}});
        ds->First();
        ds->Edit();
        ds->FieldByName("Name")->SetAsString("A");
        ds->Post();
        ds->Next();
        ds->Edit();
        ds->FieldByName("Num")->SetAsInteger(22);
        ds->Post();
        // b is deleted after being edited, so the log holds four entries: edit a, edit b, delete
        // b, append d.
        ds->Delete(); // b, after an edit
        ds->Append();
        ds->FieldByName("Name")->SetAsString("d");
        ds->Post();
        // The delta is captured before saving so the reloaded one can be compared with it row for
        // row.
        const QStringList delta = DeltaRows(ds.get());
        ds->SaveToFile(dir.filePath(file));

        TClientDataSet back(nullptr);
        back.LoadFromFile(dir.filePath(file));
        EXPECT_EQ(back.ChangeCount(), 4);
        EXPECT_EQ(Walk(&back), QStringList({"A", "c", "d"}));
        EXPECT_EQ(DeltaRows(&back), delta);
        // Cancelling after the reload restores the original values, which shows that the file kept
        // the pre-change values as well as the current ones.
        back.CancelUpdates();
        EXPECT_EQ(Walk(&back), QStringList({"a", "b", "c"}));
        EXPECT_EQ(Walk(&back, "Num"), QStringList({"1", "2", "3"}));
    }
}

TEST(ClientDataSetChangeLog, UndoneDeletesComeBackInPlaceAfterASaveInEitherFormat) {
    // Deleted neighbours in every order: each undo puts a record before the one that followed it, which
    // may itself have been deleted and come back only through an undo.
    QTemporaryDir dir;
    // The vector must start sorted so that next_permutation visits all 24 orders of deleting
    // records 3 to 6 before it wraps back and the loop ends.
    std::vector<int> order = {3, 4, 5, 6};
    do {
        // The empty name means no save: the undo runs on the original dataset, which gives an
        // in-memory baseline next to the two file formats.
        for (const char* file : {"", "log.cds", "log.xml"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2%3%4%5")
                             .arg(file)
                             .arg(order[0])
                             .arg(order[1])
                             .arg(order[2])
                             .arg(order[3])
                             .toStdString());
            auto ds = Made({{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}});
            for (int n : order) {
                // Records are found by Num because each delete shifts the record numbers of those
                // after it.
                ASSERT_TRUE(ds->Locate("Num", n, {}));
                ds->Delete();
            }
            TClientDataSet back(nullptr);
            TClientDataSet* undo = ds.get();
            // Only a non-empty name saves and reloads; undo then points at the reloaded copy.
            if (*file) {
                ds->SaveToFile(dir.filePath(file));
                back.LoadFromFile(dir.filePath(file));
                undo = &back;
            }
            // CancelUpdates undoes all four deletes at once, in whatever order the log needs to
            // put each record back before its follower.
            undo->CancelUpdates();
            EXPECT_EQ(Walk(undo).join(' ').toStdString(), "1 2 3 4 5 6 7");
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// --- keys and ranges -------------------------------------------------------------------------------------

namespace {

// Name, Num, with nulls and case differences.
std::unique_ptr<TClientDataSet> Keyed() {
    // Seven records with a duplicated "beta", case variants of "alpha" and "beta", a null Name and
    // a null Num. Their natural order is the order listed.
    return Made({{"beta", 2}, {"Alpha", 1}, {Null, 5}, {"alpha", 3}, {"gamma", Null}, {"Beta", 4}, {"beta", 1}});
}

// "Name/Num" serves as a stamp of the current record, with nulls shown as "null".
String Here(TDataSet* ds) {
    const TField* n = ds->FieldByName("Name");
    const TField* k = ds->FieldByName("Num");
    return (n->IsNull() ? String("null") : n->AsString()) + "/" + (k->IsNull() ? String("null") : k->AsString());
}

} // namespace

// A table of keys is run against four orders: case-insensitive Name, Name then descending Num,
// descending Num, and the field list "Name;Num".
TEST(ClientDataSetKeys, FindKeyAndFindNearestOnEveryKindOfIndex) {
    auto ds = Keyed();
    ds->AddIndex("Ci", "Name", {ixCaseInsensitive});
    // The fourth argument names Num as the descending part of this index, as the case "3 comes
    // before 2" below expects.
    ds->AddIndex("NameDescNum", "Name;Num", {}, "Num");
    ds->AddIndex("Desc", "Num", {ixDescending});
    struct TCase {
        // found is FindKey's expected result; at is checked only when found is true.
        const char* index; // "" for IndexFieldNames "Name;Num"
        std::vector<Variant> key;
        bool found;
        const char* at;        // after FindKey (when found)
        const char* nearest;   // after FindNearest
    };
    // Under "Ci" ties keep natural order, so "b" lands on beta/2, the first of beta/2, Beta/4 and
    // beta/1. A null key matches the null Name, and on "Desc" a null key matches gamma's null Num.
    const TCase cases[] = {
        {"Ci", {"ALPHA"}, true, "Alpha/1", "Alpha/1"},
        {"Ci", {"b"}, false, nullptr, "beta/2"},
        {"Ci", {Null}, true, "null/5", "null/5"},
        {"Ci", {"zzz"}, false, nullptr, "gamma/null"}, // past the end: the last record
        {"NameDescNum", {"beta"}, true, "beta/2", "beta/2"},
        {"NameDescNum", {"beta", 1}, true, "beta/1", "beta/1"},
        {"NameDescNum", {"beta", 3}, false, nullptr, "beta/2"}, // descending: 3 comes before 2
        {"NameDescNum", {"Beta", 9}, false, nullptr, "Beta/4"},
        {"Desc", {4}, true, "Beta/4", "Beta/4"},
        {"Desc", {6}, false, nullptr, "null/5"},
        {"Desc", {Null}, true, "gamma/null", "gamma/null"},
        {"", {"alpha", 3}, true, "alpha/3", "alpha/3"},
        {"", {"alpha", 4}, false, nullptr, "Alpha/1"}, // lower case sorts first
    };
    for (const TCase& c : cases) {
        // The trace records the position before this case switches the index.
        SCOPED_TRACE(std::string(c.index) + " " + Here(ds.get()).toStdString());
        if (*c.index)
            ds->SetIndexName(c.index);
        else
            ds->SetIndexFieldNames("Name;Num");
        // Starting at Last means a failed FindKey can be seen to leave the cursor where it was.
        ds->Last();
        const String before = Here(ds.get());
        EXPECT_EQ(ds->FindKey(c.key), c.found);
        // FindKey must leave the dataset in browse state, whether it succeeded or not.
        EXPECT_EQ(ds->State(), dsBrowse);
        EXPECT_EQ(Here(ds.get()), c.found ? String(c.at) : before);
        // FindNearest starts from First so that its result does not depend on where the previous
        // search stopped.
        ds->First();
        ds->FindNearest(c.key);
        EXPECT_EQ(Here(ds.get()), String(c.nearest));
    }
}

// SetKey opens a key buffer that is separate from the record. Cancel, GotoKey, EditKey, Edit and
// Delete each leave the buffer in their own way.
TEST(ClientDataSetKeys, SetKeyHoldsTheRecordAsideUntilTheKeyIsPostedOrCancelled) {
    auto ds = Keyed();
    ds->SetIndexFieldNames("Num");
    // The name is set so that the error message below carries the "Cds: " prefix.
    ds->SetName("Cds");
    // Under the Num index nulls sort first, so Last is null/5, the record with Num 5 and a null
    // Name.
    ds->Last();
    ds->SetKey();
    EXPECT_EQ(ds->State(), dsSetKey);
    // A fresh key buffer starts empty, so the field reads null even though the current record has
    // a Num.
    EXPECT_TRUE(ds->FieldByName("Num")->IsNull());
    ds->FieldByName("Num")->SetAsInteger(3);
    // Cancel drops the key and returns to browse on the same record.
    ds->Cancel();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(Here(ds.get()), "null/5");
    ds->SetKey();
    ds->FieldByName("Num")->SetAsInteger(3);
    EXPECT_TRUE(ds->GotoKey());
    EXPECT_EQ(Here(ds.get()), "alpha/3");
    // EditKey reopens the buffer with the previous key still in it, unlike SetKey.
    ds->EditKey();
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 3); // the former key
    ds->SetKeyExclusive(true);
    // With the key exclusive, the nearest record is the first one strictly after 3, which is
    // Beta/4.
    ds->GotoNearest();
    EXPECT_EQ(Here(ds.get()), "Beta/4");

    // Editing leaves the key (kept); deleting drops it and deletes nothing.
    ds->SetKey();
    ds->FieldByName("Num")->SetAsInteger(1);
    // Edit during key entry leaves key mode and edits the current record, Beta/4; the key value 1
    // goes nowhere.
    ds->Edit();
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(Here(ds.get()), "Beta/4");
    ds->Cancel();
    ds->SetKey();
    // Delete during key entry only drops the key: the record count stays 7 and the cursor stays
    // put.
    ds->Delete();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 7);
    EXPECT_EQ(Here(ds.get()), "Beta/4");

    // Clearing the index field names leaves no active index, so SetKey throws and the state stays
    // browse.
    ds->SetIndexFieldNames("");
    EXPECT_EQ(ErrorOf<EDBClient>([&] { ds->SetKey(); }), "Cds: No index currently active");
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST(ClientDataSetKeys, RangesKeepNavigationCountAndRecNoInside) {
    auto ds = Keyed();
    // Name compares case-insensitively here and Num breaks ties, so the range alpha..beta covers
    // Alpha/1, alpha/3, beta/1, beta/2 and Beta/4.
    ds->AddIndex("Ci", "Name;Num", {ixCaseInsensitive});
    ds->SetIndexName("Ci");
    // The bounds are one-field partial keys, so every beta, whatever its Num, lies inside the
    // range.
    ds->SetRange({"alpha"}, {"beta"});
    EXPECT_TRUE(ds->RangeActive());
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(Walk(ds.get()), QStringList({"Alpha", "alpha", "beta", "beta", "Beta"}));
    ds->Last();
    // RecNo counts within the range, so the fifth record of the range is number 5.
    EXPECT_EQ(ds->RecNo(), 5);
    ds->SetRecNo(2);
    EXPECT_EQ(Here(ds.get()), "alpha/3");
    // gamma exists in the data, but a key outside the range is not found.
    EXPECT_FALSE(ds->FindKey({"gamma"}));
    EXPECT_TRUE(ds->FindKey({"BETA", 4}));
    EXPECT_EQ(ds->RecNo(), 5);

    // A record posted outside the range leaves the view; one posted inside joins it.
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("delta");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 4);
    // The appended "b" has a null Num and sorts between alpha and beta, so it joins the range.
    ds->Append();
    ds->FieldByName("Name")->SetAsString("b");
    ds->Post();
    EXPECT_EQ(Walk(ds.get()), QStringList({"Alpha", "alpha", "b", "beta", "beta"}));

    // Nulls, descending keys and an exclusive end.
    ds->SetIndexName("");
    EXPECT_FALSE(ds->RangeActive());
    ds->AddIndex("Desc", "Num", {ixDescending});
    ds->SetIndexName("Desc");
    // On the descending index nulls come last, so 3 to Null runs from 3 down through both null
    // Nums: gamma's and the appended b's.
    ds->SetRange({3}, {Null});
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"3", "2", "1", "1", "null", "null"}));
    // SetRangeStart and SetRangeEnd each open a key buffer that is filled through the fields, and
    // ApplyRange then uses both.
    ds->SetRangeStart();
    ds->FieldByName("Num")->SetAsInteger(5);
    ds->SetRangeEnd();
    ds->FieldByName("Num")->SetAsInteger(2);
    // Set while the end key is being edited, so the end value 2 is left out while the start value
    // 5 stays in.
    ds->SetKeyExclusive(true);
    ds->ApplyRange();
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"5", "4", "3"}));
    ds->CancelRange();
    // Seven records from Keyed plus the appended "b" make eight.
    EXPECT_EQ(ds->RecordCount(), 8);
}

// --- the order of exact decimals and 64-bit integers -----------------------------------------------------

namespace {

// Dec (exact decimal, 4 places), Big (64-bit integer), Name; one record per value, in the given order.
std::unique_ptr<TClientDataSet> Numbers(const std::vector<const char*>& Decimals,
                                        const std::vector<Variant>& Bigs) {
    // Dec holds exact decimals with 4 places, Big holds 64-bit integers, and Name is a short tag.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("Dec", ftBCD, 4);
    ds->FieldDefs()->Add("Big", ftLargeint);
    ds->FieldDefs()->Add("Name", ftString, 10);
    ds->CreateDataSet();
    // The longer list sets the record count. A missing entry, or a nullptr decimal, leaves that
    // field null.
    const std::size_t n = std::max(Decimals.size(), Bigs.size());
    for (std::size_t i = 0; i < n; ++i) {
        ds->Append();
        if (i < Decimals.size() && Decimals[i])
            dynamic_cast<TDecimalField*>(ds->FieldByName("Dec"))->SetAsBCDText(Decimals[i]);
        if (i < Bigs.size()) ds->FieldByName("Big")->SetValue(Bigs[i]);
        // Name alternates "0" and "1" by position. This gives a second key for the compound
        // indexes and tags each record with the parity of its position.
        ds->FieldByName("Name")->SetAsString(String::number(i % 2));
        ds->Post();
    }
    ds->MergeChangeLog();
    return ds;
}

// The walk in stored form (decimals with '.', whatever the locale).
std::string Stored(TDataSet* ds, const String& field) {
    // AsBCDText keeps decimals exact and locale-free; AsString is used for other field types.
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const TField* f = ds->FieldByName(field);
        if (f->IsNull())
            r << "null";
        else if (const auto* d = dynamic_cast<const TDecimalField*>(f))
            r << d->AsBCDText();
        else
            r << f->AsString();
    }
    return r.join(' ').toStdString();
}

std::string Joined(const QStringList& l) {
    return l.join(' ').toStdString();
}

// The list is taken by value so that reversing it leaves the caller's list untouched.
std::string Reversed(QStringList l) {
    std::reverse(l.begin(), l.end());
    return Joined(l);
}

} // namespace

TEST(ClientDataSetOrder, ExactDecimalsOrderByValueInIndexesFindsAndRanges) {
    // Negatives, mixed scales, trailing zeros (stored without them), values past a double's precision.
    auto ds =
        Numbers({"10", "-5", "5", "5.5", "-5.5", "0.5", "0", "4.99", "-0.0010", "5.50", "-10.25", nullptr,
                 "123456789012345678.1234", "123456789012345678.1233", "-0.5", "100.000", "0.0001"},
                {});
    // Inputs are stored without trailing zeros, so "-0.0010" shows as "-0.001", "5.50" as "5.5"
    // and "100.000" as "100".
    const QStringList ascending = {"null",
                                   "-10.25",
                                   "-5.5",
                                   "-5",
                                   "-0.5",
                                   "-0.001",
                                   "0",
                                   "0.0001",
                                   "0.5",
                                   "4.99",
                                   "5",
                                   "5.5",
                                   "5.5",
                                   "10",
                                   "100",
                                   "123456789012345678.1233",
                                   "123456789012345678.1234"};
    ds->AddIndex("Asc", "Dec", {});
    ds->AddIndex("Desc", "Dec", {ixDescending});
    ds->AddIndex("NameDec", "Name;Dec", {});
    ds->SetIndexName("Asc");
    EXPECT_EQ(Stored(ds.get(), "Dec"), Joined(ascending));
    ds->SetIndexName("Desc");
    EXPECT_EQ(Stored(ds.get(), "Dec"), Reversed(ascending)); // null last, equal keys in natural order
    ds->SetIndexName("NameDec");
    // The "0" group holds the even-positioned inputs (10, 5, -5.5, 0, -0.0010, -10.25, …1234,
    // -0.5, 0.0001). The "1" group holds the odd ones, with its single null first.
    EXPECT_EQ(Stored(ds.get(), "Dec"),
              Joined({"-10.25", "-5.5", "-0.5", "-0.001", "0", "0.0001", "5", "10", "123456789012345678.1234",
                      "null", "-5", "0.5", "4.99", "5.5", "5.5", "100", "123456789012345678.1233"}));
    // An index made while records exist and one kept while records change agree.
    ds->SetIndexName("Asc");
    ds->Append();
    dynamic_cast<TDecimalField*>(ds->FieldByName("Dec"))->SetAsBCDText("-5.25");
    ds->Post();
    ds->Append();
    dynamic_cast<TDecimalField*>(ds->FieldByName("Dec"))->SetAsBCDText("5.05");
    ds->Post();
    // -5.25 goes in at 3, between -5.5 and -5. After that shift, 5.05 goes in at 12, between 5 and
    // 5.5.
    QStringList kept = ascending;
    kept.insert(3, "-5.25");
    kept.insert(12, "5.05");
    EXPECT_EQ(Stored(ds.get(), "Dec"), Joined(kept));

    struct TFind {
        const char* key;
        bool found;
        const char* nearest;
    };
    // Keys with trailing zeros, or with a negative zero, must equal the stored values. A miss
    // lands on the next value up: 5.1 goes past 5.05 to 5.5, and -5.3 lands on -5.25.
    const TFind finds[] = {{"5.50", true, "5.5"},
                           {"5.0", true, "5"},
                           {"-5.500", true, "-5.5"},
                           {"5.1", false, "5.5"},
                           {"0", true, "0"},
                           {"-0.00", true, "0"},
                           {"4.999", false, "5"},
                           {"-5.3", false, "-5.25"},
                           {"0.00001", false, "0.0001"},
                           {"123456789012345678.12335", false, "123456789012345678.1234"}};
    for (const TFind& f : finds) {
        SCOPED_TRACE(f.key);
        ds->First();
        // Keys are passed as text, so the index has to compare their converted decimal value.
        EXPECT_EQ(ds->FindKey({String(f.key)}), f.found);
        ds->FindNearest({String(f.key)});
        EXPECT_EQ(dynamic_cast<TDecimalField*>(ds->FieldByName("Dec"))->AsBCDText(), f.nearest);
    }
    // Both bounds are inclusive, and "5.00" matches the stored 5. That keeps 5 in the range and
    // leaves out 5.05.
    ds->SetRange({String("-5.5")}, {String("5.00")});
    EXPECT_EQ(Stored(ds.get(), "Dec"),
              Joined({"-5.5", "-5.25", "-5", "-0.5", "-0.001", "0", "0.0001", "0.5", "4.99", "5"}));
    ds->CancelRange();
}

TEST(ClientDataSetOrder, LargeIntegersOrderOverTheirWholeRange) {
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // The values include both 64-bit extremes and their neighbours, both ends of the 32-bit range
    // and one past each, a duplicate 1 and a null.
    const std::vector<Variant> values = {std::int64_t(-1),
                                         hi,
                                         std::int64_t(0),
                                         std::int64_t(1),
                                         std::int64_t(2147483648LL),
                                         std::int64_t(-5000000001LL),
                                         Null,
                                         lo,
                                         std::int64_t(2147483647),
                                         std::int64_t(-2147483648LL),
                                         std::int64_t(-2147483649LL),
                                         std::int64_t(4294967296LL),
                                         std::int64_t(1),
                                         lo + 1,
                                         hi - 1};
    const QStringList ascending = {"null",
                                   QString::number(lo),
                                   QString::number(lo + 1),
                                   "-5000000001",
                                   "-2147483649",
                                   "-2147483648",
                                   "-1",
                                   "0",
                                   "1",
                                   "1",
                                   "2147483647",
                                   "2147483648",
                                   "4294967296",
                                   QString::number(hi - 1),
                                   QString::number(hi)};
    // No decimals are given, so Dec stays null in every record and only Big and Name vary.
    auto ds = Numbers({}, values);
    ds->AddIndex("Asc", "Big", {});
    ds->AddIndex("Desc", "Big", {ixDescending});
    ds->AddIndex("BigName", "Big;Name", {});
    ds->SetIndexName("Asc");
    EXPECT_EQ(Stored(ds.get(), "Big"), Joined(ascending));
    ds->SetIndexName("Desc");
    EXPECT_EQ(Stored(ds.get(), "Big"), Reversed(ascending));
    ds->SetIndexName("BigName");
    // Stored shows only Big, so the order by Name within the two equal 1s is not visible here.
    EXPECT_EQ(Stored(ds.get(), "Big"), Joined(ascending));
    // Each value, including null and both extremes, must be found exactly from First on the
    // compound index.
    for (const Variant& v : values) {
        SCOPED_TRACE(v.IsNull() ? std::string("null") : v.AsString().toStdString());
        ds->First();
        ASSERT_TRUE(ds->FindKey({v}));
        EXPECT_EQ(ds->FieldByName("Big")->IsNull(), v.IsNull());
        if (!v.IsNull()) {
            EXPECT_EQ(ds->FieldByName("Big")->AsString(), v.AsString());
        }
    }
    ds->SetIndexName("Asc");
    ds->SetRange({std::int64_t(-2147483649LL)}, {std::int64_t(2147483648LL)});
    // mid(4, 8) takes entries 4 through 11 of the ascending list: -2147483649 through 2147483648,
    // both bounds included.
    EXPECT_EQ(Stored(ds.get(), "Big"), Joined(ascending.mid(4, 8)));
    ds->CancelRange();

    // Values that span exactly the 32-bit range, and nulls at both ends of it.
    auto edge =
        Numbers({}, {std::int64_t(2147483647), Null, std::int64_t(-2147483648LL), std::int64_t(0), Null});
    edge->AddIndex("Asc", "Big", {});
    edge->AddIndex("Desc", "Big", {ixDescending});
    edge->SetIndexName("Asc");
    EXPECT_EQ(Stored(edge.get(), "Big"), Joined({"null", "null", "-2147483648", "0", "2147483647"}));
    edge->SetIndexName("Desc");
    EXPECT_EQ(Stored(edge.get(), "Big"), Joined({"2147483647", "0", "-2147483648", "null", "null"}));
}

TEST(ClientDataSetOrder, AnIntegerIndexOverManyRecordsIsAStableSort) {
    // Enough records for the bulk sort, with duplicates and nulls, narrow and 64-bit wide values.
    const unsigned seed = std::random_device()();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Values in [-spread, spread); 0: the whole 64-bit range.
    for (const std::uint64_t spread : {std::uint64_t(50), std::uint64_t(1) << 31, std::uint64_t(0)}) {
        SCOPED_TRACE(spread);
        std::vector<Variant> values;
        for (int i = 0; i < 3000; ++i) {
            // The subtraction wraps in unsigned arithmetic, and the cast turns it back into a
            // negative number (conversion is modular from C++20). For spread 50, r % 100 = 7 gives
            // 7 - 50 = -43.
            const std::uint64_t r = spread ? rng() % (2 * spread) - spread : rng();
            // About one value in seventeen is null. rng() is drawn twice per value, for the number
            // and for the null choice.
            values.push_back(rng() % 17 == 0 ? Variant(Null) : Variant(static_cast<std::int64_t>(r)));
        }
        auto ds = Numbers({}, values);
        for (const bool descending : {false, true}) {
            // Records in natural order sorted stably: nulls first (last when descending), ties in natural
            // order.
            std::vector<std::size_t> expected(values.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = i;
            auto before = [&](std::size_t a, std::size_t b) {
                const Variant &x = values[a], &y = values[b];
                if (x.IsNull() || y.IsNull())
                    return descending ? !x.IsNull() && y.IsNull() : x.IsNull() && !y.IsNull();
                return descending ? x.AsInt64() > y.AsInt64() : x.AsInt64() < y.AsInt64();
            };
            std::stable_sort(expected.begin(), expected.end(), before);
            QStringList want;
            for (std::size_t i : expected)
                want << (values[i].IsNull() ? String("null") : values[i].AsString()) + "/" +
                            String::number(i % 2);
            // The same dataset receives both indexes, one per pass; the index is built over
            // records that already exist.
            ds->AddIndex(descending ? "Desc" : "Asc", "Big",
                         descending ? TIndexOptions{ixDescending} : TIndexOptions{});
            ds->SetIndexName(descending ? "Desc" : "Asc");
            QStringList got;
            for (ds->First(); !ds->Eof(); ds->Next())
                got << (ds->FieldByName("Big")->IsNull() ? String("null")
                                                         : ds->FieldByName("Big")->AsString()) +
                           "/" + ds->FieldByName("Name")->AsString();
            ASSERT_EQ(Joined(got), Joined(want));
            // The walk back gives the same records in reverse.
            QStringList back;
            // Walking back with Prior from Last must visit the same records, so the reversed list
            // is compared with the same expectation.
            for (ds->Last(); !ds->Bof(); ds->Prior())
                back << (ds->FieldByName("Big")->IsNull() ? String("null")
                                                          : ds->FieldByName("Big")->AsString()) +
                            "/" + ds->FieldByName("Name")->AsString();
            std::reverse(back.begin(), back.end());
            ASSERT_EQ(Joined(back), Joined(want));
        }
    }
}

// --- clones ----------------------------------------------------------------------------------------------

TEST(ClientDataSetClones, ClonesShareRecordsAndLogButKeepTheirOwnOrderAndRange) {
    // Clones share records and the change log with the source, but each has its own index and
    // range.
    auto source = Keyed();
    source->AddIndex("ByNum", "Num", {});
    source->SetIndexName("ByNum");
    auto clone = std::make_unique<TClientDataSet>(nullptr);
    // false keeps the source's index, so the clone walks in the same order by Num.
    clone->CloneCursor(source.get(), false);
    EXPECT_EQ(clone->IndexName(), "ByNum");
    EXPECT_EQ(Walk(clone.get(), "Num"), Walk(source.get(), "Num"));

    auto reset = std::make_unique<TClientDataSet>(nullptr);
    // true starts the clone without the source's index.
    reset->CloneCursor(source.get(), true);
    EXPECT_EQ(reset->IndexName(), "");
    reset->SetIndexFieldNames("Name");
    // The range is case-sensitive on Name, so only the two lower-case "beta" records are in it;
    // the source still sees all 7.
    reset->SetRange({"beta"}, {"beta"});
    EXPECT_EQ(reset->RecordCount(), 2);
    EXPECT_EQ(source->RecordCount(), 7);

    // An edit through one cursor is the other's, and so is its log entry.
    ASSERT_TRUE(clone->FindKey({5}));
    clone->Edit();
    clone->FieldByName("Name")->SetAsString("beta");
    clone->Post();
    EXPECT_EQ(source->ChangeCount(), 1);
    EXPECT_EQ(reset->RecordCount(), 3);
    source->First();
    ASSERT_TRUE(source->Locate("Num", 5, {}));
    EXPECT_EQ(source->FieldByName("Name")->AsString(), "beta");

    // A record deleted under another cursor: that cursor moves on without harm.
    reset->First();
    const String shown = Here(reset.get());
    source->First();
    ASSERT_TRUE(source->Locate("Num", 1, {}));
    ASSERT_EQ(source->FieldByName("Name")->AsString(), "Alpha");
    source->Delete();
    reset->Next();
    EXPECT_FALSE(reset->Eof());
    EXPECT_EQ(reset->RecordCount(), 3);

    // The source goes; the clones keep the data.
    source.reset();
    EXPECT_EQ(clone->RecordCount(), 6);
    EXPECT_EQ(clone->ChangeCount(), 2);
    // Cancelling through the clone restores all 7 records. It also takes the restored null name
    // out of reset's range, which drops back to 2.
    clone->CancelUpdates();
    EXPECT_EQ(clone->RecordCount(), 7);
    EXPECT_EQ(reset->RecordCount(), 2);
    // Closing one clone leaves the other's data in place.
    clone->Close();
    EXPECT_EQ(Walk(reset.get()), QStringList({"beta", "beta"}));
    (void)shown;
}

// --- XML data packets ------------------------------------------------------------------------------------

namespace {

std::unique_ptr<TClientDataSet> EveryType() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    // The fourth argument makes S required, as the round trip below checks.
    ds->FieldDefs()->Add("S", ftString, 30, true);
    ds->FieldDefs()->Add("I", ftInteger);
    ds->FieldDefs()->Add("B", ftBoolean);
    ds->FieldDefs()->Add("F", ftFloat);
    ds->FieldDefs()->Add("D", ftDateTime);
    ds->FieldDefs()->Add("L", ftBlob);
    ds->FieldDefs()->Add("M", ftMemo);
    ds->FieldDefs()->Add("X", ftFMTBcd, 4);
    ds->FieldDefs()->Add("T", ftTimeStamp);
    ds->FieldDefs()->Add("Two words", ftString, 5);
    ds->CreateDataSet();
    ds->Append();
    // Markup, an entity, quotes, a newline, a tab, non-ASCII letters and a character outside the
    // 16-bit range all have to survive XML escaping.
    ds->FieldByName("S")->SetAsString("<a href=\"x\">&amp;'\n\ttab ăîș 😀</a>");
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    ds->FieldByName("I")->SetAsInteger(-2147483647 - 1);
    ds->FieldByName("B")->SetAsBoolean(true);
    // 0.1 + 0.2 is not exactly 0.3, so the 17-digit dump shows whether the full double survives.
    ds->FieldByName("F")->SetAsFloat(0.1 + 0.2);
    // 1234 / 86400000 of a day is 1234 milliseconds added to the date.
    ds->FieldByName("D")->SetAsDateTime(45321.5 + 1234.0 / 86400000.0);
    // Bytes 0 and 0xFF, plus XML-special characters, test the binary encoding of the blob.
    dynamic_cast<TBlobField*>(ds->FieldByName("L"))->SetAsBytes(TBytes{0, 1, 0xFF, '<', '&'});
    ds->FieldByName("M")->SetAsString("line 1\r\nline <2> & \"3\"");
    dynamic_cast<TFMTBCDField*>(ds->FieldByName("X"))->SetAsBCDText("-12345678901234567890.1234");
    ds->FieldByName("T")->SetAsDateTime(-700.25);
    ds->FieldByName("Two words")->SetAsString("ok");
    ds->Post();
    // The second record sets only S, to empty text, and leaves every other field null.
    ds->Append();
    ds->FieldByName("S")->SetAsString("");
    ds->Post();
    return ds;
}

QStringList Dump(TDataSet* ds) {
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const TField* f = ds->Fields()->Fields(i);
            String v = f->IsNull() ? String("null") : f->AsString();
            // Floats are printed with 17 significant digits so that any loss of precision shows
            // up. Decimals are printed through AsBCDText, to stay exact.
            if (f->DataType() == ftFloat) v = QString::number(f->AsFloat(), 'g', 17);
            if (auto* d = dynamic_cast<const TFMTBCDField*>(f); d && !f->IsNull()) v = d->AsBCDText();
            r << f->FieldName() + "=" + v;
        }
    return r;
}

} // namespace

TEST(ClientDataSetXml, EveryFieldTypeRoundTripsInBothEncodings) {
    QTemporaryDir dir;
    // The same data is saved in each XML encoding and read back.
    for (TDataPacketFormat format : {dfXML, dfXMLUTF8}) {
        auto ds = EveryType();
        const QString name = dir.filePath("every.XML");
        ds->SaveToFile(name, format);
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.left(40).toStdString();
        EXPECT_TRUE(bytes.contains("<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"30\" required=\"true\"/>"));
        // EveryType never merges its appends, so they are written as logged rows.
        EXPECT_TRUE(bytes.contains("RowState=\"4\"")); // the appends are in the log
        // Plain dfXML must stay within ASCII, so every non-ASCII character has to be written
        // escaped.
        if (format == dfXML) {
            for (char c : bytes)
                ASSERT_LT(static_cast<unsigned char>(c), 0x80);
        }
        TClientDataSet back(nullptr);
        back.LoadFromFile(name);
        EXPECT_EQ(Dump(&back), Dump(ds.get()));
        EXPECT_TRUE(back.FieldDefs()->Find("S")->Required());
        EXPECT_EQ(back.FieldDefs()->Find("X")->Size(), 4);
        EXPECT_EQ(back.FieldDefs()->Find("T")->DataType(), ftTimeStamp);
        // Both appends come back as logged changes.
        EXPECT_EQ(back.ChangeCount(), 2);
    }
    // A name ending in ".xml" writes XML even when binary is asked for.
    auto ds = EveryType();
    ds->SaveToFile(dir.filePath("plain.xml"));
    QFile f(dir.filePath("plain.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml"));
}

TEST(ClientDataSetXml, TheWizardTemplateShapeSavesAndLoadsIndexedOnOrder) {
    QTemporaryDir dir;
    TClientDataSet t(nullptr);
    t.FieldDefs()->Add("Order", ftInteger);
    t.FieldDefs()->Add("Name", ftString, 100);
    t.FieldDefs()->Add("Type", ftInteger);
    t.FieldDefs()->Add("Label", ftString, 50);
    t.FieldDefs()->Add("Value", ftString, 100);
    t.FieldDefs()->Add("IsDefault", ftInteger);
    t.FieldDefs()->Add("IsModify", ftInteger);
    t.CreateDataSet();
    // Orders 30, 10, 20 are appended out of order, so an index on Order is needed to walk Edit1,
    // Edit2, Edit3.
    for (int i : {3, 1, 2}) {
        t.Append();
        t.FieldByName("Order")->SetAsInteger(i * 10);
        t.FieldByName("Name")->SetAsString(QStringLiteral("Edit%1").arg(i));
        t.FieldByName("Label")->SetAsString("Cod");
        t.Post();
    }
    t.SaveToFile(dir.filePath("Default.XML"), dfXML);
    TClientDataSet back(nullptr);
    // The index is added after loading, over records that already exist.
    back.LoadFromFile(dir.filePath("Default.XML"));
    back.AddIndex("Order", "Order", {});
    back.SetIndexName("Order");
    EXPECT_EQ(Walk(&back, "Name"), QStringList({"Edit1", "Edit2", "Edit3"}));
}

TEST(ClientDataSetXml, CorruptPacketsAreRefusedAndTheDataSetKeepsWhatItHad) {
    auto good = EveryType();
    QTemporaryDir dir;
    good->SaveToFile(dir.filePath("good.xml"));
    QFile f(dir.filePath("good.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The sample is a valid packet from EveryType, which each case damages in one place.
    const QByteArray sample = f.readAll();
    struct TCase {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // The EXPECT on contains keeps a case from passing with the file unchanged when its substring
    // is absent.
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = sample;
        EXPECT_TRUE(b.contains(from)) << from;
        return b.replace(from, to);
    };
    const TCase cases[] = {
        {"not xml", "<html><body/></html>", "it is not a dataset file"},
        {"truncated", sample.left(sample.size() / 2), "it is truncated"},
        {"unbalanced", replaced("</ROWDATA>", "</ROWDAT>"), nullptr},
        {"unknown type", replaced("fieldtype=\"i4\"", "fieldtype=\"i9\""), "it is damaged: field 2 has an unknown type 'i9'"},
        {"bad width", replaced("WIDTH=\"30\"", "WIDTH=\"x\""), "it is damaged: field 1 has a bad size"},
        {"integer text", replaced("I=\"-2147483648\"", "I=\"12x\""),
         "it is damaged: record 1, field 'I': a value the field cannot hold"},
        {"boolean", replaced("B=\"TRUE\"", "B=\"yes\""), "it is damaged: record 1, field 'B': a value the field cannot hold"},
        {"date", replaced("D=\"2024", "D=\"2024-"), "it is damaged: record 1, field 'D': a value the field cannot hold"},
        {"decimal", replaced("X=\"-", "X=\"--"), "it is damaged: record 1, field 'X': a value the field cannot hold"},
        {"unknown field", replaced("<ROW RowState=\"4\" S=\"\"", "<ROW RowState=\"4\" Q=\"1\" S=\"\""),
         "it is damaged: row 2 names an unknown field 'Q'"},
        {"bad change log", replaced("CHANGE_LOG=\"1 0 4 0", "CHANGE_LOG=\"9 0 4 0"), "it is damaged: the change log names no row"},
        {"text longer than its field", replaced("WIDTH=\"5\"", "WIDTH=\"1\""),
         "it is damaged: record 1, field 'Two words': a value the field cannot hold"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads into a dataset that already holds one record, so the test can check that
        // a refused file leaves it as it was.
        auto ds = Made({{"kept", 1}});
        const QString name = dir.filePath("bad.xml");
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        const String error = ErrorOf<EDBClient>([&] { ds->LoadFromFile(name); });
        const String prefix = QStringLiteral("\"%1\" is not a valid dataset file: ").arg(name);
        // A null reason checks only the common "it is damaged: " prefix.
        if (c.reason)
            EXPECT_EQ(error.toStdString(), (prefix + c.reason).toStdString());
        else
            EXPECT_TRUE(error.startsWith(prefix + "it is damaged: ")) << error.toStdString();
        EXPECT_EQ(Walk(ds.get()), QStringList({"kept"}));
        // The field layout must survive too, not only the record.
        EXPECT_EQ(ds->FieldCount(), 2);
    }
}

// QChar(1) is a control character that XML text cannot hold. The save throws, and no file is left
// behind.
TEST(ClientDataSetXml, TextXmlCannotCarryIsRefusedRatherThanLost) {
    auto ds = Made({});
    ds->Append();
    ds->FieldByName("Name")->SetAsString(QString("a") + QChar(1));
    ds->Post();
    QTemporaryDir dir;
    EXPECT_EQ(ErrorOf<EDBClient>([&] { ds->SaveToFile(dir.filePath("x.xml")); }),
              "Field 'Name' holds a character that XML cannot carry");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xml")));
}

TEST(ClientDataSetBinary, HalfASurrogatePairIsRefusedRatherThanChanged) {
    QTemporaryDir dir;
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    const String name = dir.filePath("x.cds");
    // Three lone halves: a high half at the end, a low half at the start, and a high and a low
    // half split by another character.
    for (const String& text : {String("a") + high, String(low) + "a", String(high) + "b" + low}) {
        SCOPED_TRACE(text.size());
        auto ds = Made({});
        ds->Append();
        ds->FieldByName("Name")->SetAsString(text);
        ds->Post();
        EXPECT_EQ(ErrorOf<EDBClient>([&] { ds->SaveToFile(name); }),
                  "Field 'Name' holds half of a surrogate pair, which the file cannot carry");
        EXPECT_FALSE(QFile::exists(name));
        // Also where only the change log holds it.
        ds->Edit();
        ds->FieldByName("Name")->SetAsString("plain");
        ds->Post();
        EXPECT_EQ(ErrorOf<EDBClient>([&] { ds->SaveToFile(name); }),
                  "Field 'Name' holds half of a surrogate pair, which the file cannot carry");
        EXPECT_FALSE(QFile::exists(name));
    }
    // A whole pair is text like any other.
    auto ds = Made({{String(high) + low + "ș", 1}});
    ds->SaveToFile(name);
    TClientDataSet back(nullptr);
    back.LoadFromFile(name);
    EXPECT_EQ(Walk(&back), QStringList({String(high) + low + "ș"}));
}
