// GotoCurrent: a cursor moves to the record its clone is on, and refuses a cursor over other records.
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Numbers(N) opens a one-field dataset whose Num values, (i * 7) % N, run out of order: for N = 10
// they are 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, and for N = 3 they are 0, 1, 2. With N = 0 the loop body
// never runs, so the modulo by zero is never evaluated.
std::unique_ptr<TClientDataSet> Numbers(int N) {
    auto d = std::make_unique<TClientDataSet>(nullptr);
    d->FieldDefs()->Add("Num", ftInteger);
    d->CreateDataSet();
    for (int i = 0; i < N; ++i) {
        d->Append();
        d->FieldByName("Num")->SetAsInteger((i * 7) % N);
        d->Post();
    }
    d->First();
    return d;
}

TEST(ClientDataSetGotoCurrent, GoesToTheCloneRecordWhateverTheOrder) {
    auto source = Numbers(10);
    source->AddIndex("ByNum", "Num", {});
    auto clone = std::make_unique<TClientDataSet>(nullptr);
    clone->CloneCursor(source.get(), true);
    // Only the clone follows ByNum, so Num 6 is at clone position 7 but at source position 9;
    // GotoCurrent must match the record and not the position.
    clone->SetIndexName("ByNum");
    ASSERT_TRUE(clone->Locate("Num", 6, {}));
    source->GotoCurrent(clone.get());
    EXPECT_EQ(source->FieldByName("Num")->AsInteger(), 6);
    // And the other way round.
    source->Last();
    clone->GotoCurrent(source.get());
    EXPECT_EQ(clone->FieldByName("Num")->AsInteger(), source->FieldByName("Num")->AsInteger());
}

TEST(ClientDataSetGotoCurrent, RefusesACursorOverOtherRecords) {
    auto a = Numbers(3);
    auto b = Numbers(3);
    // b holds the same values as a but different records, so it is refused just like a null
    // cursor.
    EXPECT_THROW(a->GotoCurrent(b.get()), EDatabaseError);
    EXPECT_THROW(a->GotoCurrent(nullptr), EDatabaseError);
    auto empty = Numbers(0);
    auto clone = std::make_unique<TClientDataSet>(nullptr);
    clone->CloneCursor(empty.get(), false);
    EXPECT_THROW(empty->GotoCurrent(clone.get()), EDatabaseError);
    // A record another cursor deleted is no place to go.
    auto c = std::make_unique<TClientDataSet>(nullptr);
    c->CloneCursor(a.get(), false);
    c->Last();
    const int before = a->FieldByName("Num")->AsInteger();
    auto d = std::make_unique<TClientDataSet>(nullptr);
    d->CloneCursor(a.get(), false);
    d->Last();
    d->Delete();
    // c still sits on the record d deleted, and the failed move leaves a on the record it was
    // already on.
    EXPECT_THROW(a->GotoCurrent(c.get()), EDatabaseError);
    EXPECT_EQ(a->FieldByName("Num")->AsInteger(), before);
}

} // namespace
