#include "platform/gui/Classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Watched = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
    }
};

int gDestroyed = 0;
class TCounted : public TComponent {
public:
    using TComponent::TComponent;
    ~TCounted() override { ++gDestroyed; }
};

} // namespace

TEST(Component, OwnerFreesOwnedAndFindsByNameIgnoringCase) {
    gDestroyed = 0;
    auto* owner = new TComponent(nullptr);
    auto* a = new TCounted(owner);
    a->SetName("Button1");
    auto* b = new TCounted(a);
    (void)b;
    EXPECT_EQ(owner->FindComponent("BUTTON1"), a);
    EXPECT_EQ(owner->FindComponent("nothing"), nullptr);
    EXPECT_EQ(a->ComponentIndex(), 0);
    delete owner;
    EXPECT_EQ(gDestroyed, 2);
}

// The owner's lookup follows renames, moves to another owner and removals; a freed name can be taken again.
TEST(Component, FindComponentFollowsRenamesMovesAndRemovals) {
    TComponent owner(nullptr), other(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Alpha");
    a->SetName("Beta");
    EXPECT_EQ(owner.FindComponent("alpha"), nullptr);
    EXPECT_EQ(owner.FindComponent("BETA"), a);
    a->SetName("");
    EXPECT_EQ(owner.FindComponent("Beta"), nullptr);
    a->SetName("Gamma");
    other.InsertComponent(a);
    EXPECT_EQ(owner.FindComponent("Gamma"), nullptr);
    EXPECT_EQ(other.FindComponent("gamma"), a);
    auto* b = new TComponent(&owner);
    b->SetName("Gamma"); // free under this owner
    EXPECT_EQ(owner.FindComponent("Gamma"), b);
    delete a;
    EXPECT_EQ(other.FindComponent("Gamma"), nullptr);
    EXPECT_EQ(owner.FindComponent("Gamma"), b);
    auto* c = new TComponent(&other);
    EXPECT_NO_THROW(c->SetName("Gamma"));
    EXPECT_EQ(other.FindComponent("GAMMA"), c);
}

TEST(Component, DuplicateOrInvalidNameRaises) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Same");
    EXPECT_THROW(b->SetName("same"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    b->SetName("Other");
    EXPECT_EQ(b->Name(), "Other");
}

TEST(Component, FreeNotificationClearsReference) {
    TWatcher watcher(nullptr);
    auto* target = new TComponent(nullptr);
    watcher.Watched = target;
    target->FreeNotification(&watcher);
    delete target;
    EXPECT_EQ(watcher.Watched, nullptr);
}

TEST(Component, ClassNameIsTheSourceName) {
    TWatcher w(nullptr);
    EXPECT_EQ(w.ClassName(), "TWatcher");
}

namespace {
// Counts what its owner tells it of the other components; Quiet ones ask to be left out.
class TListener : public TComponent {
public:
    TListener(TComponent* AOwner, bool Quiet) : TComponent(AOwner) {
        if (Quiet) SetNotifiedByOwner(false);
    }
    int Inserts = 0, Removes = 0;
    void Hear(bool On) { SetNotifiedByOwner(On); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        ++(Operation == opInsert ? Inserts : Removes);
    }
};
} // namespace

// The owner tells every component it owns of each one coming and going, but those left out, however many
// come and go (a board's buttons); one that asks again hears again.
TEST(Component, TheOwnerTellsItsComponentsOfOthersButNotThoseLeftOut) {
    TComponent owner(nullptr);
    auto* listener = new TListener(&owner, false);
    std::vector<TListener*> quiet;
    for (int i = 0; i < 3; ++i)
        quiet.push_back(new TListener(&owner, true));
    EXPECT_EQ(listener->Inserts, 3);
    for (TListener* q : quiet)
        EXPECT_EQ(q->Inserts, 0);
    quiet.back()->Free();
    quiet.pop_back();
    EXPECT_EQ(listener->Removes, 1);
    EXPECT_EQ(quiet.front()->Removes, 0);

    quiet.front()->Hear(true);
    auto* late = new TListener(&owner, false);
    EXPECT_EQ(quiet.front()->Inserts, 1) << "asked again, it hears again";
    EXPECT_EQ(quiet.back()->Inserts, 0);
    late->Free();
    EXPECT_EQ(listener->Removes, 2);
    EXPECT_EQ(quiet.front()->Removes, 1);
    // Taken out while left out, it is nowhere in the owner's lists.
    quiet.back()->Free();
    EXPECT_EQ(owner.ComponentCount(), 2);
}
