#include "platform/gui/Classes.h"

#include <gtest/gtest.h>

namespace {

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Watched = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Watched)
            Watched = nullptr;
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
