// Chained handlers: several parties hang hooks on one event of a field or dataset and take out their own,
// in any order, without taking out anyone else's.
#include "platform/db/DBClient.h"
#include "platform/db/HandlerChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

std::unique_ptr<TClientDataSet> Numbers(int Count) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("N", ftInteger);
    ds->CreateDataSet();
    for (int i = 1; i <= Count; ++i) {
        ds->Append();
        ds->FieldByName("N")->SetAsInteger(i);
        ds->Post();
    }
    ds->First();
    return ds;
}

// Each hook wraps what Next gives in its own letter, so the text tells which hooks ran and in what order.
THandlerHook Wrap(TField* F, QChar Letter) {
    return HookGetText(F, [Letter](const TFieldGetTextEvent& Next, TField* S, String& T, bool D) {
        Next(S, T, D);
        T = Letter + T + Letter;
    });
}

} // namespace

// Three hooks installed a, b, c, then removed in every order: after each removal the text shows exactly the
// hooks still in, newest outermost, over the handler the field had before.
TEST(HandlerChain, GetTextHooksComeOutInAnyOrderLeavingTheOthers) {
    auto ds = Numbers(1);
    TField* f = ds->FieldByName("N");
    std::vector<int> order = {0, 1, 2};
    do {
        f->OnGetText = [](TField* S, String& T, bool) { T = "<" + S->OwnText(true) + ">"; };
        std::vector<THandlerHook> hooks;
        hooks.push_back(Wrap(f, 'a'));
        hooks.push_back(Wrap(f, 'b'));
        hooks.push_back(Wrap(f, 'c'));
        ASSERT_EQ(f->DisplayText(), "cba<1>abc");
        std::vector<bool> in = {true, true, true};
        for (int k : order) {
            hooks[static_cast<std::size_t>(k)].Remove();
            in[static_cast<std::size_t>(k)] = false;
            String expected = "<1>";
            for (int h = 0; h < 3; ++h)
                if (in[static_cast<std::size_t>(h)]) expected = QChar('a' + h) + expected + QChar('a' + h);
            EXPECT_EQ(f->DisplayText(), expected) << "order " << order[0] << order[1] << order[2];
        }
        // The last one out gives the field back its own handler, not a chain.
        using TCall = brx::db::TChainCall<TField*, String&, bool>;
        EXPECT_EQ(f->OnGetText.target<TCall>(), nullptr);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(HandlerChain, WithoutAHandlerBeneathNextGivesTheFieldsOwnTextAndTheEventEndsEmpty) {
    auto ds = Numbers(1);
    TField* f = ds->FieldByName("N");
    {
        THandlerHook hook = Wrap(f, '*');
        EXPECT_EQ(f->DisplayText(), "*1*");
    }
    EXPECT_FALSE(static_cast<bool>(f->OnGetText));
    EXPECT_EQ(f->DisplayText(), "1");
}

TEST(HandlerChain, AHookOutlivingItsFieldOrAReassignedEventRemovesNothing) {
    THandlerHook orphan;
    {
        auto ds = Numbers(1);
        orphan = Wrap(ds->FieldByName("N"), 'x');
    }
    orphan.Remove(); // the field is gone: nothing to do, nothing touched

    auto ds = Numbers(1);
    TField* f = ds->FieldByName("N");
    THandlerHook hook = Wrap(f, 'x');
    f->OnGetText = [](TField*, String& T, bool) { T = "mine"; };
    hook.Remove();
    EXPECT_EQ(f->DisplayText(), "mine");
}

TEST(HandlerChain, FilterHooksEachNarrowTheRowsAndTheDatasetFiltersAnewOnEveryChange) {
    auto ds = Numbers(30);
    ds->SetFiltered(true);
    auto shown = [&] {
        std::vector<int> v;
        for (ds->First(); !ds->Eof(); ds->Next())
            v.push_back(ds->FieldByName("N")->AsInteger());
        return v;
    };
    auto multiplesOf = [](int M) {
        return [M](const TFilterRecordEvent& Next, TDataSet* D, bool& Accept) {
            Next(D, Accept);
            if (Accept) Accept = D->FieldByName("N")->AsInteger() % M == 0;
        };
    };
    THandlerHook even = HookFilterRecord(ds.get(), multiplesOf(2));
    EXPECT_EQ(shown().size(), 15u);
    THandlerHook three = HookFilterRecord(ds.get(), multiplesOf(3));
    EXPECT_EQ(shown(), (std::vector<int>{6, 12, 18, 24, 30}));
    EXPECT_EQ(ds->RecordCount(), 5);
    even.Remove();
    // Without asking anything: the count follows the remaining hook at once.
    EXPECT_EQ(ds->RecordCount(), 10);
    three.Remove();
    EXPECT_EQ(ds->RecordCount(), 30);
    EXPECT_FALSE(static_cast<bool>(ds->OnFilterRecord()));
}

TEST(HandlerChain, DataSetAndFieldNotifyEventsChainToo) {
    auto ds = Numbers(3);
    int first = 0, second = 0, before = 0;
    ds->AfterScroll = [&](TDataSet*) { ++before; };
    THandlerHook a =
        HookDataSetEvent(ds.get(), &TDataSet::AfterScroll, [&](const TDataSetNotifyEvent& Next, TDataSet* D) {
            ++first;
            Next(D);
        });
    THandlerHook b =
        HookDataSetEvent(ds.get(), &TDataSet::AfterScroll, [&](const TDataSetNotifyEvent& Next, TDataSet* D) {
            ++second;
            Next(D);
        });
    ds->Next();
    a.Remove();
    ds->Next();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(before, 2);

    TField* f = ds->FieldByName("N");
    int changes = 0;
    THandlerHook c = HookFieldEvent(f, &TField::OnChange, [&](const TFieldNotifyEvent& Next, TField* S) {
        ++changes;
        Next(S);
    });
    ds->Edit();
    f->SetAsInteger(7);
    ds->Post();
    EXPECT_EQ(changes, 1);
}

TEST(HandlerChain, SetTextHooksFallBackToStoringTheText) {
    auto ds = Numbers(1);
    TField* f = ds->FieldByName("N");
    THandlerHook h = HookSetText(
        f, [](const TFieldSetTextEvent& Next, TField* S, const String& T) { Next(S, T.trimmed()); });
    ds->Edit();
    f->SetText("  42 ");
    ds->Post();
    EXPECT_EQ(f->AsInteger(), 42);
}
