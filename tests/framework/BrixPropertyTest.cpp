/*
 * Checks the runtime property layer against a test component whose properties are registered by
 * name with getters and setters. The layer is exercised through SetProperty for object references,
 * HasProperty lookup and GetPropertyValueAsString text. The registration block runs during static
 * initialisation, before any test. It declares Link as a settable reference, Fixed as a
 * getter-only object, and plain, enum, set and colour properties. The tests call the free
 * functions with a property name and then read the effects back through the holder's own getters.
 */
#include "framework/BrixCtrl32Tools.h"

#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a framework String into std::string so gtest can compare and print it.
std::string S(const String& s) {
    return s.toStdString();
}

class TPropLinkTarget : public TComponent {
public:
    using TComponent::TComponent;
};

class TPropOtherTarget : public TComponent {
public:
    using TComponent::TComponent;
};

enum TPropStyle { psaBold, psaItalic, psaUnder };
using TPropStyles = TSet<TPropStyle>;

// Each field starts at the value ValueAsString expects as text, so that test needs no setter calls
// first.
class TPropHolder : public TComponent {
public:
    using TComponent::TComponent;
    TPropLinkTarget* Link() const { return FLink; }
    void SetLink(TPropLinkTarget* v) { FLink = v; }
    // Returns the same field as Link but is registered with no setter, which makes it the
    // read-only object property refused below.
    TPropLinkTarget* Fixed() const { return FLink; }
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    int Count() const { return FCount; }
    void SetCount(int v) { FCount = v; }
    double Ratio() const { return FRatio; }
    void SetRatio(double v) { FRatio = v; }
    bool Active() const { return FActive; }
    void SetActive(bool v) { FActive = v; }
    TPropStyle Style() const { return FStyle; }
    void SetStyle(TPropStyle v) { FStyle = v; }
    TPropStyles Styles() const { return FStyles; }
    void SetStyles(TPropStyles v) { FStyles = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }

private:
    TPropLinkTarget* FLink = nullptr;
    String FCaption = "abc";
    int FCount = 42;
    double FRatio = 1.5;
    bool FActive = true;
    TPropStyle FStyle = psaItalic;
    TPropStyles FStyles{psaBold, psaUnder};
    // Reads back as the decimal 11974326, not as hex: 182*65536 + 182*256 + 182.
    TColor FColor = 0xB6B6B6;
};

// Evaluated during static initialisation, so every class and enum here is registered before the
// first TEST runs; the shown code never reads the value itself.
const bool registered = [] {
    // Supplies the identifiers that Style and Styles read back as, such as psaItalic and the comma
    // list psaBold,psaUnder.
    RegisterEnum<TPropStyle>({{"psaBold", psaBold}, {"psaItalic", psaItalic}, {"psaUnder", psaUnder}});
    RegisterClassInfo<TPropLinkTarget, TComponent>("TPropLinkTarget");
    RegisterClassInfo<TPropOtherTarget, TComponent>("TPropOtherTarget");
    RegisterClassInfo<TPropHolder, TComponent>("TPropHolder")
        .RefProp("Link", &TPropHolder::Link, &TPropHolder::SetLink)
        .ObjectProp("Fixed", &TPropHolder::Fixed)
        .Prop("Caption", &TPropHolder::Caption, &TPropHolder::SetCaption)
        .Prop("Count", &TPropHolder::Count, &TPropHolder::SetCount)
        .Prop("Ratio", &TPropHolder::Ratio, &TPropHolder::SetRatio)
        .Prop("Active", &TPropHolder::Active, &TPropHolder::SetActive)
        .Prop("Style", &TPropHolder::Style, &TPropHolder::SetStyle)
        .Prop("Styles", &TPropHolder::Styles, &TPropHolder::SetStyles)
        .ColorProp("Color", &TPropHolder::Color, &TPropHolder::SetColor);
    return true;
}();

} // namespace

TEST(BrixProperties, SetPropertySetsObjectPropertiesOfTheRightClassOnly) {
    TComponent owner(nullptr);
    // All three objects are created with owner as their owner, and the test does not delete them
    // itself.
    auto* holder = new TPropHolder(&owner);
    auto* target = new TPropLinkTarget(&owner);
    auto* other = new TPropOtherTarget(&owner);

    EXPECT_TRUE(SetProperty(holder, "Link", target));
    EXPECT_EQ(holder->Link(), target);
    // Names match without regard to case, and passing null clears the reference.
    EXPECT_TRUE(SetProperty(holder, "LINK", nullptr));
    EXPECT_EQ(holder->Link(), nullptr);

    holder->SetLink(target);
    // Wrong class, no such property, not an object property, read-only sub-object, no object at all.
    EXPECT_FALSE(SetProperty(holder, "Link", other));
    EXPECT_FALSE(SetProperty(holder, "DBConnection", target));
    EXPECT_FALSE(SetProperty(holder, "Caption", target));
    EXPECT_FALSE(SetProperty(holder, "Fixed", target));
    EXPECT_FALSE(SetProperty(nullptr, "Link", target));
    // None of the refused calls changed the holder: Link still holds target and Caption keeps its
    // default.
    EXPECT_EQ(holder->Link(), target);
    EXPECT_EQ(S(holder->Caption()), "abc");
}

TEST(BrixProperties, HasProperty) {
    TPropHolder holder(nullptr);
    EXPECT_TRUE(HasProperty(&holder, "Link"));
    EXPECT_TRUE(HasProperty(&holder, "caption"));
    // Name is found through the TComponent base given in the holder's registration, not through a
    // property of its own.
    EXPECT_TRUE(HasProperty(&holder, "Name"));
    EXPECT_FALSE(HasProperty(&holder, "SQLConnection"));
    EXPECT_FALSE(HasProperty(nullptr, "Name"));
}

TEST(BrixProperties, ValueAsString) {
    TPropHolder holder(nullptr);
    holder.SetName("Holder1");
    const QChar decimal = FormatSettings.DecimalSeparator;
    // Forced to '.' so Ratio formats as 1.5 whatever the locale setting; the old separator is put
    // back after the loop.
    FormatSettings.DecimalSeparator = '.';
    struct Case {
        const char* prop;
        const char* text;
    };
    const Case cases[] = {{"Caption", "abc"},  {"Count", "42"},        {"Ratio", "1.5"},
                          {"Active", "True"},  {"Style", "psaItalic"}, {"Styles", "psaBold,psaUnder"},
                          {"Name", "Holder1"}, {"Color", "11974326"}};
    for (const Case& c : cases)
        EXPECT_EQ(S(GetPropertyValueAsString(&holder, c.prop)), c.text) << c.prop;
    FormatSettings.DecimalSeparator = decimal;
    // An unknown name throws rather than returning empty text.
    EXPECT_THROW(GetPropertyValueAsString(&holder, "Missing"), EPropertyError);
}
