/*
 * Tests TBrixCustomizerList (adding, removing, indexing, RemoveAll and Customize) and the class
 * registry in TBrixGlobalCustomizersManager. TNamedCustomizer logs its name to RunLog and
 * remembers its last target. It also keeps LiveCount up to date, so tests can see whether the list
 * deleted it. Stack instances are used where the list must not free them, and heap instances where
 * RemoveAll(true) must.
 */
#include "framework/BrixCustomizers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its name into the target's log when it runs; counts the live instances.
std::vector<std::string> RunLog;
// Changed by every TNamedCustomizer constructor and destructor; RemoveAllFreesOnlyWhenAsked and
// the registry test reset it to 0 before counting.
int LiveCount = 0;

class TLogTarget : public TObject {};

class TNamedCustomizer : public TBrixCustomizer {
public:
    explicit TNamedCustomizer(std::string Name = "made") : FName(std::move(Name)) { ++LiveCount; }
    ~TNamedCustomizer() override { --LiveCount; }
    void Customize(TObject* Target) override {
        LastTarget = Target;
        RunLog.push_back(FName);
    }
    TObject* LastTarget = nullptr;

private:
    std::string FName;
};

class TOtherCustomizer : public TBrixCustomizer {};

class TRegisteredForm : public TObject {};
class TRegisteredFormChild : public TRegisteredForm {};
class TUnregisteredForm : public TObject {};

// Reads the list by index, so the vector shows the array order.
std::vector<TBrixCustomizer*> Contents(const TBrixCustomizerList& L) {
    std::vector<TBrixCustomizer*> v;
    for (int i = 0; i < L.Count(); ++i)
        v.push_back(L.GetCustomizer(i));
    return v;
}

} // namespace

TEST(BrixCustomizers, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace) {
    TNamedCustomizer a, b, c;
    TBrixCustomizerList L;
    L.AddCustomizer(&a);
    L.AddCustomizer(&b);
    L.AddCustomizer(&c);
    // Removal moves the last item into the gap, so [a, b, c] becomes [c, b].
    L.RemoveCustomizer(&a);
    EXPECT_EQ(Contents(L), (std::vector<TBrixCustomizer*>{&c, &b}));
    // Removing the last one just shortens the list.
    L.RemoveCustomizer(&b);
    EXPECT_EQ(Contents(L), (std::vector<TBrixCustomizer*>{&c}));
}

// Removing nullptr, an absent item or anything from an empty list is ignored and deletes nothing.
TEST(BrixCustomizers, RemoveIgnoresNilAbsentItemsAndAnEmptyList) {
    TNamedCustomizer a, b, absent;
    TBrixCustomizerList L;
    L.RemoveCustomizer(&a); // empty list
    L.AddCustomizer(&a);
    L.AddCustomizer(&b);
    L.RemoveCustomizer(nullptr);
    L.RemoveCustomizer(&absent);
    EXPECT_EQ(Contents(L), (std::vector<TBrixCustomizer*>{&a, &b}));
    EXPECT_EQ(LiveCount, 3); // removal never frees
}

TEST(BrixCustomizers, GetCustomizerOutsideTheArrayIsNil) {
    TNamedCustomizer a, b;
    TBrixCustomizerList L;
    EXPECT_EQ(L.GetCustomizer(0), nullptr);
    L.AddCustomizer(&a);
    L.AddCustomizer(&b);
    struct Case {
        int Index;
        TBrixCustomizer* Expected;
    } cases[] = {{-1, nullptr}, {0, &a}, {1, &b}, {2, nullptr}, {-100, nullptr}, {1000, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(L.GetCustomizer(c.Index), c.Expected) << c.Index;
}

// nullptr and repeated adds are ignored, and a duplicate keeps its first position.
TEST(BrixCustomizers, AddIgnoresNilAndDuplicates) {
    TNamedCustomizer a, b;
    TBrixCustomizerList L;
    L.AddCustomizer(nullptr);
    L.AddCustomizer(&a);
    L.AddCustomizer(&a);
    L.AddCustomizer(&b);
    L.AddCustomizer(&a);
    L.AddCustomizer(nullptr);
    EXPECT_EQ(Contents(L), (std::vector<TBrixCustomizer*>{&a, &b}));
}

TEST(BrixCustomizers, RemoveAllFreesOnlyWhenAsked) {
    LiveCount = 0;
    TBrixCustomizerList L;
    L.AddCustomizer(new TNamedCustomizer);
    L.AddCustomizer(new TNamedCustomizer);
    L.AddCustomizer(new TNamedCustomizer);
    ASSERT_EQ(LiveCount, 3);
    // RemoveAll(true) deletes each customizer; RemoveAll(false) only empties the list.
    L.RemoveAll(true);
    EXPECT_EQ(LiveCount, 0);
    EXPECT_EQ(L.Count(), 0);

    TNamedCustomizer kept;
    L.AddCustomizer(&kept);
    L.RemoveAll(false);
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(LiveCount, 1);
    // The list can be filled again afterwards.
    L.AddCustomizer(&kept);
    EXPECT_EQ(L.GetCustomizer(0), &kept);
}

TEST(BrixCustomizers, CustomizeRunsEveryCustomizerInArrayOrderOnTheTarget) {
    RunLog.clear();
    TNamedCustomizer a("a"), b("b"), c("c");
    TBrixCustomizerList L;
    L.AddCustomizer(&a);
    L.AddCustomizer(&b);
    L.AddCustomizer(&c);
    // After the removal moved c to the front, Customize runs c then b, and a never sees the
    // target.
    L.RemoveCustomizer(&a); // order now c, b
    TLogTarget target;
    L.Customize(&target);
    EXPECT_EQ(RunLog, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(c.LastTarget, &target);
    EXPECT_EQ(a.LastTarget, nullptr);
}

TEST(BrixCustomizers, TheManagerAnswersOnlyTheIdenticalClass) {
    TBrixGlobalCustomizersManager M;
    EXPECT_TRUE(M.GetCustomizers(typeid(TRegisteredForm)).empty());
    // Registration keeps order and skips nullptr.
    M.RegisterCustomizer(typeid(TRegisteredForm), &TBrixCustomizerClassOf<TOtherCustomizer>);
    M.RegisterCustomizer(typeid(TRegisteredForm), nullptr);
    M.RegisterCustomizer(typeid(TRegisteredForm), &TBrixCustomizerClassOf<TNamedCustomizer>);

    // Lookup uses the exact type: a class derived from a registered one gets nothing.
    TBrixCustomizerClasses classes = M.Customizers(typeid(TRegisteredForm));
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0], &TBrixCustomizerClassOf<TOtherCustomizer>);
    EXPECT_EQ(classes[1], &TBrixCustomizerClassOf<TNamedCustomizer>);
    EXPECT_TRUE(M.GetCustomizers(typeid(TRegisteredFormChild)).empty());
    EXPECT_TRUE(M.GetCustomizers(typeid(TUnregisteredForm)).empty());

    // A target makes one customizer of each class and attaches them.
    LiveCount = 0;
    TBrixCustomizerList L;
    for (TBrixCustomizerClass cls : classes)
        L.AddCustomizer(cls());
    EXPECT_NE(dynamic_cast<TOtherCustomizer*>(L.GetCustomizer(0)), nullptr);
    EXPECT_NE(dynamic_cast<TNamedCustomizer*>(L.GetCustomizer(1)), nullptr);
    L.RemoveAll(true);
    EXPECT_EQ(LiveCount, 0);
}

TEST(BrixCustomizers, TheProcessManagerExistsAndIsOne) {
    // Repeated calls return the same non-null manager.
    TBrixGlobalCustomizersManager* M = GetCustomizersManager();
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M, GetCustomizersManager());
    EXPECT_TRUE(M->GetCustomizers(typeid(TUnregisteredForm)).empty());
}
