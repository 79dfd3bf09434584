/*
 * Reads text form layouts into components through registered class information, and reaches
 * published properties by name. The test classes, their enums, a handler method and two embedded
 * layouts (a form and a descendant that inherits from it) are all registered once, when
 * `registered` is initialised before any test runs. The tests read layout text directly with
 * ReadLayoutText, or look a class's layout up by class name with ReadFormLayout. They then check
 * property values, owners and parents, event binding, Loaded calls and the text of the errors. The
 * last test uses the same registrations to set and get properties by name and by dotted path.
 */
#include "platform/gui/FormLayout.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Resources.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Registered by name at 507, so layout text can write taClient, and a set such as [takRight,
// takBottom] for the anchors.
enum TTestAlign { taNone, taTop, taClient };
enum TTestAnchor { takLeft, takTop, takRight, takBottom };
using TTestAnchors = TSet<TTestAnchor>;

// Reached in layout text through dotted names such as Font.Size, as a sub-object owned by the
// control.
class TTestFont : public TPersistent {
public:
    int Size() const { return FSize; }
    void SetSize(int v) { FSize = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    int FSize = 8;
    TColor FColor = clBlack;
};

struct TTestLines {
    QStringList items;
    void Clear() { items.clear(); }
    void Add(const String& s) { items << s; }
    int Count() const { return static_cast<int>(items.size()); }
    String Strings(int i) const { return items[i]; }
};

class TTestItem : public TPersistent {
public:
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    String FCaption;
};

class TTestControl : public TComponent {
public:
    explicit TTestControl(TComponent* owner) : TComponent(owner) {}
    // FItems holds raw pointers created by the collection callback at 527, so the control deletes
    // them itself.
    ~TTestControl() override {
        for (auto* i : FItems)
            delete i;
    }
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    TTestAlign Align() const { return FAlign; }
    void SetAlign(TTestAlign v) { FAlign = v; }
    TTestAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TTestAnchors v) { FAnchors = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TTestFont* Font() const { return FFont.get(); }
    TTestLines* Lines() const { return FLines.get(); }
    TTestControl* Buddy() const { return FBuddy; }
    void SetBuddy(TTestControl* v) { FBuddy = v; }

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return FParent; }
    // True when Caption is still empty at the moment the parent is set, which the first test reads
    // as the parent having been set before the properties.
    void SetParentComponent(TComponent* p) override {
        FParent = p;
        FParentSetBeforeProps = FCaption.isEmpty();
    }
    // Counts Loaded calls, so tests can check that it runs once per read, even when several
    // layouts are applied.
    void Loaded() override {
        TComponent::Loaded();
        ++FLoadedCount;
    }

    String FCaption;
    int FWidth = 0;
    bool FVisible = true;
    TTestAlign FAlign = taNone;
    TTestAnchors FAnchors{takLeft, takTop};
    TColor FColor = clBtnFace;
    std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
    std::unique_ptr<TTestLines> FLines = std::make_unique<TTestLines>();
    std::vector<TTestItem*> FItems;
    TTestControl* FBuddy = nullptr;
    TComponent* FParent = nullptr;
    bool FParentSetBeforeProps = false;
    int FLoadedCount = 0;
    TNotifyEvent OnClick;
};

class TTestForm : public TComponent {
public:
    explicit TTestForm(TComponent* owner) : TComponent(owner) {}
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    void Loaded() override {
        TComponent::Loaded();
        ++FLoadedCount;
    }
    // Registered by name at 533, so "OnClick = ButtonClick" in a layout binds the event to this
    // method of the root form.
    void ButtonClick(TObject* sender) { FClickedBy = sender; }
    String FCaption;
    int FLoadedCount = 0;
    TObject* FClickedBy = nullptr;
};

// A three-level chain whose two lower classes each have an embedded layout, one inheriting from
// the other.
class TTestDerivedForm : public TTestForm {
public:
    using TTestForm::TTestForm;
};
class TTestGrandForm : public TTestDerivedForm {
public:
    using TTestDerivedForm::TTestDerivedForm;
};

// Runs once during static initialisation, before any test, so every registration and resource
// below exists when the tests run.
const bool registered = [] {
    RegisterEnum<TTestAlign>({{"taNone", taNone}, {"taTop", taTop}, {"taClient", taClient}});
    RegisterEnum<TTestAnchor>({{"takLeft", takLeft}, {"takTop", takTop}, {"takRight", takRight}, {"takBottom", takBottom}});
    RegisterClassInfo<TTestFont, TTestFont>("TTestFont")
        .Prop("Size", &TTestFont::Size, &TTestFont::SetSize)
        .ColorProp("Color", &TTestFont::Color, &TTestFont::SetColor);
    RegisterClassInfo<TTestItem, TTestItem>("TTestItem").Prop("Caption", &TTestItem::Caption, &TTestItem::SetCaption);
    RegisterClassInfo<TTestControl, TComponent>("TTestControl")
        .Prop("Caption", &TTestControl::Caption, &TTestControl::SetCaption)
        .Prop("Width", &TTestControl::Width, &TTestControl::SetWidth)
        .Prop("Visible", &TTestControl::Visible, &TTestControl::SetVisible)
        .Prop("Align", &TTestControl::Align, &TTestControl::SetAlign)
        .Prop("Anchors", &TTestControl::Anchors, &TTestControl::SetAnchors)
        .ColorProp("Color", &TTestControl::Color, &TTestControl::SetColor)
        .ObjectProp("Font", &TTestControl::Font)
        .StringsProp("Lines", &TTestControl::Lines)
        .RefProp("Buddy", &TTestControl::Buddy, &TTestControl::SetBuddy)
        .EventProp("OnClick", &TTestControl::OnClick)
        .CollectionProp(
            "Items", [](TTestControl* c) { c->FItems.clear(); },
            [](TTestControl* c) -> TObject* {
                c->FItems.push_back(new TTestItem);
                return c->FItems.back();
            });
    RegisterClassInfo<TTestForm, TComponent>("TTestForm").Prop("Caption", &TTestForm::Caption, &TTestForm::SetCaption);
    RegisterClassInfo<TTestDerivedForm, TTestForm>("TTestDerivedForm");
    RegisterClassInfo<TTestGrandForm, TTestDerivedForm>("TTestGrandForm");
    RegisterMethod<TTestForm>("ButtonClick", &TTestForm::ButtonClick);

    static const char derived[] = "object TestDerivedForm: TTestDerivedForm\n"
                                  "  Caption = 'Base'\n"
                                  "  object Panel1: TTestControl\n"
                                  "    Width = 10\n"
                                  "    object Button1: TTestControl\n"
                                  "      Caption = 'OK'\n"
                                  "    end\n"
                                  "  end\n"
                                  "end\n";
    // "inherited Panel1" refers to the ancestor's Panel1 and changes its Width, while Edit1 is
    // added inside it.
    static const char grand[] = "inherited TestGrandForm: TTestGrandForm\n"
                                "  Caption = 'Grand'\n"
                                "  inherited Panel1: TTestControl\n"
                                "    Width = 20\n"
                                "    object Edit1: TTestControl\n"
                                "    end\n"
                                "  end\n"
                                "end\n";
    // Keyed by "forms/<class name>.dfm"; the length drops the closing NUL with sizeof - 1, and a
    // null entry ends the list.
    static const brx::ResourceEntry entries[] = {
        {"forms/TTestDerivedForm.dfm", reinterpret_cast<const unsigned char*>(derived), sizeof(derived) - 1},
        {"forms/TTestGrandForm.dfm", reinterpret_cast<const unsigned char*>(grand), sizeof(grand) - 1},
        {nullptr, nullptr, 0}};
    brx::RegisterResources(entries);
    return true;
}();

} // namespace

TEST(Layout, ReadsEveryKindOfValueAndNesting) {
    TTestForm form(nullptr);
    // The caption joins three pieces: 'It''s ' is "It's " with the doubled quote, #65 is "A", and
    // 'B' follows on the next line, giving "It's AB".
    ReadLayoutText(&form, "object Form1: TTestForm\n"
                          "  Caption = 'It''s ' + #65 +\n"
                          "    'B'\n"
                          "  object Panel1: TTestControl\n"
                          "    Width = -5\n"
                          "    Visible = False\n"
                          "    Align = taClient\n"
                          "    Anchors = [takRight, takBottom]\n"
                          "    Color = clRed\n"
                          "    Font.Size = 12\n"
                          "    Font.Color = $00FF0000\n"
                          "    Lines.Strings = (\n"
                          "      'one'\n"
                          "      'two')\n"
                          "    Items = <\n"
                          "      item\n"
                          "        Caption = 'first'\n"
                          "      end\n"
                          "      item\n"
                          "        Caption = 'second'\n"
                          "      end>\n"
                          "    Buddy = Label1\n"
                          "    OnClick = ButtonClick\n"
                          "    object Inner: TTestControl\n"
                          "    end\n"
                          "  end\n"
                          "  object Label1: TTestControl\n"
                          "  end\n"
                          "end\n");
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Caption(), "It's AB");
    auto* panel = dynamic_cast<TTestControl*>(form.FindComponent("Panel1"));
    auto* inner = dynamic_cast<TTestControl*>(form.FindComponent("Inner"));
    auto* label = dynamic_cast<TTestControl*>(form.FindComponent("Label1"));
    ASSERT_TRUE(panel && inner && label);
    EXPECT_EQ(panel->Width(), -5);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->Align(), taClient);
    EXPECT_EQ(panel->Anchors(), (TTestAnchors{takRight, takBottom}));
    EXPECT_EQ(panel->Color(), clRed);
    EXPECT_EQ(panel->Font()->Size(), 12);
    // $00FF0000 puts FF in the byte that TColor uses for blue, so it reads back as clBlue.
    EXPECT_EQ(panel->Font()->Color(), clBlue);
    EXPECT_EQ(panel->Lines()->items, QStringList({"one", "two"}));
    ASSERT_EQ(panel->FItems.size(), 2u);
    EXPECT_EQ(panel->FItems[1]->Caption(), "second");
    EXPECT_EQ(panel->Buddy(), label); // a forward reference, resolved after reading
    // Owner is the root; the parent is the enclosing object, set before the properties.
    EXPECT_EQ(inner->Owner(), &form);
    EXPECT_EQ(inner->GetParentComponent(), panel);
    EXPECT_EQ(panel->GetParentComponent(), &form);
    // Panel1 sets no Caption, so the flag holds whenever the parent was set.
    EXPECT_TRUE(panel->FParentSetBeforeProps);
    EXPECT_EQ(panel->FLoadedCount, 1);
    // csLoading is cleared once reading ends.
    EXPECT_FALSE(panel->ComponentState().Contains(csLoading));
    ASSERT_TRUE(panel->OnClick);
    // Calling the bound event runs ButtonClick on the form, with the panel as sender.
    panel->OnClick(panel);
    EXPECT_EQ(form.FClickedBy, panel);
}

TEST(Layout, DescendantAddsToAncestorsAndLoadedRunsOnce) {
    TTestGrandForm form(nullptr);
    // Both layouts apply: the descendant's Caption and Width replace the ancestor's, Button1 comes
    // from the ancestor and Edit1 from the descendant, yet Loaded runs once on each object.
    EXPECT_TRUE(ReadFormLayout(&form, "TComponent"));
    EXPECT_EQ(form.Caption(), "Grand");
    auto* panel = dynamic_cast<TTestControl*>(form.FindComponent("Panel1"));
    auto* edit = dynamic_cast<TTestControl*>(form.FindComponent("Edit1"));
    ASSERT_TRUE(panel && edit && form.FindComponent("Button1"));
    EXPECT_EQ(panel->Width(), 20);
    EXPECT_EQ(edit->GetParentComponent(), panel);
    EXPECT_EQ(panel->FLoadedCount, 1);
    EXPECT_EQ(form.FLoadedCount, 1);
    // Panel1, Button1 and Edit1 are owned by the form; nested objects are owned by the root, not
    // by their parent.
    EXPECT_EQ(form.ComponentCount(), 3);
}

TEST(Layout, ClassWithoutAnyLayoutReadsNothing) {
    TTestForm form(nullptr);
    EXPECT_FALSE(HasFormLayout("TTestForm"));
    // No resource is registered for TTestForm, so nothing is read and no component is created.
    EXPECT_FALSE(ReadFormLayout(&form, "TComponent"));
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(Layout, ErrorsNameThePlace) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"object F: TTestForm\n  Nothing = 1\nend\n", "Property Nothing does not exist"},
        {"object F: TTestForm\n  object P: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found"},
        {"object F: TTestForm\n  object P: TTestControl\n    Align = taSideways\n  end\nend\n", "taSideways"},
        {"object F: TTestForm\n  object P: TTestControl\n    Buddy = Missing\n  end\nend\n", "Missing"},
        {"object F: TTestForm\n  object P: TTestControl\n    OnClick = NoHandler\n  end\nend\n", "NoHandler"},
        {"object F: TTestForm\n  Caption = 'open\nend\n", "unterminated"},
        {"object F: TTestForm\n  inherited P: TTestControl\n  end\nend\n", "Ancestor"},
    };
    // Each text must raise an Exception whose message contains the case's fragment, such as the
    // unknown name or the unterminated string.
    for (const Case& c : cases) {
        TTestForm form(nullptr);
        try {
            ReadLayoutText(&form, c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.fragment)) << e.Message().toStdString();
        }
    }
}

TEST(TypInfo, SetPropertyByNameAndDottedPaths) {
    TTestControl c(nullptr);
    // Property names match regardless of case, so "color" is found, while a different spelling is
    // not.
    EXPECT_TRUE(IsPublishedProp(&c, "color"));
    EXPECT_FALSE(IsPublishedProp(&c, "Colour"));
    SetPropValue(&c, "Color", TValue::Ident("clBtnFace"));
    EXPECT_EQ(c.Color(), clBtnFace);
    // A dotted path goes through the Font sub-object, and reads back with any case of letters.
    SetOrdProp(&c, "Font.Size", 14);
    EXPECT_EQ(GetOrdProp(&c, "font.size"), 14);
    // Name is reached through the same calls, like any registered property.
    SetStrProp(&c, "Name", "Edit7");
    EXPECT_EQ(c.Name(), "Edit7");
    // Enumerated properties read as their ordinal, so taNone gives 0.
    EXPECT_EQ(GetOrdProp(&c, "Align"), taNone);
    EXPECT_THROW(SetOrdProp(&c, "NoSuch", 1), EPropertyError);
    // An unregistered subclass is described by its nearest registered ancestor.
    struct TLocal : TTestControl {
        using TTestControl::TTestControl;
    } local(nullptr);
    EXPECT_EQ(GetClassInfo(&local)->Name, "TTestControl");
}
