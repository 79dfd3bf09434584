/*
 * Tests the text module that MLCtrl32() returns. Every text named by the BRX_MLCTRL32_TEXTS list
 * must be a component the module owns, carry its member's name, and appear in the list's order.
 * The tests also check that the stored strings match exactly, that SetText and the published Text
 * property drop one trailing CR LF, and that MLFormat fills only "%s" places. The test that
 * replaces a text builds its own TMLCtrl32, so the shared instance keeps its texts for the other
 * tests.
 */
#include "framework/MLCtrl32.h"

#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// gtest compares and prints std::string, so framework Strings are converted before each
// comparison.
std::string S(const String& s) {
    return s.toStdString();
}

} // namespace

// Each MLCtrl32() call yields the same instance, so the table below walks the module every caller
// shares.
TEST(MLCtrl32, EveryDeclaredTextIsANamedComponentOfTheModule) {
    TMLCtrl32* m = MLCtrl32();
    ASSERT_NE(m, nullptr);
    // The same pointer on a second call means a text changed through the global module is seen by
    // every later caller.
    EXPECT_EQ(m, MLCtrl32());
    // The declared texts as a table (name, field), walked by one loop.
    struct TDeclared {
        const char* Name;
        TmlText* TMLCtrl32::*Field;
    };
// Expands each name N of the list into {"N", &TMLCtrl32::N}, so the checked name and the member
// read through the pointer cannot drift apart.
#define DECLARED_FIELD(N) {#N, &TMLCtrl32::N},
    static const TDeclared declaredTexts[] = {BRX_MLCTRL32_TEXTS(DECLARED_FIELD)};
#undef DECLARED_FIELD
    const int declared = static_cast<int>(std::size(declaredTexts));
    std::vector<TmlText*> fields;
    for (const TDeclared& d : declaredTexts) {
        TmlText* text = m->*d.Field;
        ASSERT_NE(text, nullptr) << d.Name;
        // The component's Name must equal the member identifier exactly; this comparison is
        // case-sensitive, unlike FindComponent below.
        EXPECT_EQ(S(text->Name()), d.Name);
        EXPECT_EQ(text->Owner(), m);
        fields.push_back(text);
    }
    // The fixed count of 100 means adding or removing a text in the list also needs this number
    // changed.
    EXPECT_EQ(declared, 100);
    // An exact count also catches components the module creates that are not in the declared list.
    ASSERT_EQ(m->ComponentCount(), declared);
    // The module's components come in the module's order.
    for (int i = 0; i < declared; ++i)
        EXPECT_EQ(m->Components(i), fields[i]) << i;
    // Callers name the text; the name matches without regard to case.
    EXPECT_EQ(m->FindComponent("MLGATA"), m->mlGata);
}

TEST(MLCtrl32, TextsAreKeptExactlyWithLineBreaksAndTrailingBlanks) {
    struct Case {
        TmlText* text;
        const char* expected;
    };
    TMLCtrl32* m = MLCtrl32();
    // The expected strings keep '#' separators, "%s" places, "@20^12" and trailing blanks
    // verbatim, so any trimming or reformatting of a text fails here.
    const Case cases[] = {
        {m->mlAtentie, "ATENTIE"},
        {m->mlFirma, "Firma: "},
        {m->mlLunaLucru, "Luna lucru: "},
        {m->mlValoareEronata, "Valoare eronata  !"},
        {m->mlNuGasescFisieruls, "Nu gasesc fisierul#%s"},
        {m->mlEroareInConditieSs, "Eroare in conditie! %s>%s"},
        {m->mlStergiInregistrareaCurenta2012sigur, "Stergi inregistrarea curenta.##@20^12SIGUR ?"},
        {m->mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune,
         "ACCES INTERZIS !#________________________##Nu ai dreptul la aceasta optiune."},
        {m->mlSCoruptss, "%s corupt.##%s##%s#"},
        {m->mlContineTextul, "..contine textul"},
        {m->mlCuValoareaDa, "..cu valoarea DA   "},
        {m->mlIncepeCuTextul, "..incepe cu textul        "},
        {m->mlEgalCu, "..egal cu                 "},
        {m->mlMaiMareSauEgalCu, "..mai mare sau egal cu    "},
        {m->mlDiferitDe, "..diferit de              "},
        {m->mlNuMaiAfisaAcestMesaj, "nu mai afisa acest mesaj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(c.text->Text()), c.expected) << S(c.text->Name());
}

// Each of the eleven filter descriptions is padded to 26 characters, so rewording one means
// padding it back to that length.
TEST(MLCtrl32, MiniFilterDescriptionsAlignByTheirTrailingBlanks) {
    TMLCtrl32* m = MLCtrl32();
    for (TmlText* t : {m->mlIncepeCuTextul, m->mlNuContineTextul, m->mlEgalCu, m->mlInIntervalul,
                       m->mlTerminandCu, m->mlIncepandCu, m->mlDiferitaDe, m->mlEgalaCu, m->mlMaiMicSauEgalCu,
                       m->mlMaiMareSauEgalCu, m->mlDiferitDe})
        EXPECT_EQ(t->Text().size(), 26) << S(t->Name());
}

// Only one final "\r\n" pair is removed. "A\r\n\r\n" keeps its first pair, "\r\n" alone becomes
// empty, and a lone "\r", a lone "\n" or a reversed "\n\r" stays as given.
TEST(MLCtrl32, SetterDropsOneTrailingCrLf) {
    struct Case {
        const char* value;
        const char* stored;
    };
    const Case cases[] = {
        {"Gata!\r\n", "Gata!"}, {"A\r\n\r\n", "A\r\n"}, {"\r\n", ""},   {"A", "A"},
        {"\r", "\r"},           {"A\n", "A\n"},         {"A\r", "A\r"}, {"A\n\r", "A\n\r"},
    };
    // A text with no owner is enough to exercise SetText on its own.
    TmlText t(nullptr);
    for (const Case& c : cases) {
        t.SetText(c.value);
        EXPECT_EQ(S(t.Text()), c.stored) << c.value;
    }
}

TEST(MLCtrl32, ATextCanBeReplacedWithoutChangingCallers) {
    // A module of its own, so replacing mlGata here leaves the global module's text untouched.
    TMLCtrl32 m(nullptr);
    m.mlGata->SetText("Done!\r\n");
    // FindComponent returns the object the member points to, so a caller that looks the text up by
    // name sees the replaced value, trimmed of its CR LF.
    EXPECT_EQ(S(static_cast<TmlText*>(m.FindComponent("mlGata"))->Text()), "Done!");
    // The global module keeps its own texts.
    EXPECT_EQ(S(MLCtrl32()->mlGata->Text()), "Gata!");
}

TEST(MLCtrl32, TextIsAPublishedProperty) {
    TmlText t(nullptr);
    // Writing through the published "Text" property goes through the same trimming as SetText.
    SetStrProp(&t, "Text", "Gata!\r\n");
    EXPECT_EQ(S(t.Text()), "Gata!");
    EXPECT_EQ(S(GetStrProp(MLCtrl32()->mlNuGasescS, "Text")), "Nu gasesc %s");
}

// Places are filled left to right, one argument each. Only lower-case "%s" counts as a place, and
// "%%" is left as two characters. For example, "%s/%s" with {"a"} gives "a/%s".
TEST(MLFormat, FillsOnlyPercentSPlacesInOrder) {
    struct Case {
        const char* text;
        std::vector<String> args;
        const char* expected;
    };
    const Case cases[] = {
        {"Nu gasesc %s", {"Notepad"}, "Nu gasesc Notepad"},
        {"Eroare in conditie! %s>%s", {"A", "B"}, "Eroare in conditie! A>B"},
        {"Sunt %s inregistrari", {"1200"}, "Sunt 1200 inregistrari"},
        // Other format letters are plain text.
        {"%d of %1, 100%% %s", {"x"}, "%d of %1, 100%% x"},
        {"50%", {}, "50%"},
        // Arguments are not scanned again, whatever they hold.
        {"%s and %s", {"%s", "%d"}, "%s and %d"},
        // A place without an argument stays as it is; extra arguments are dropped.
        {"%s/%s", {"a"}, "a/%s"},
        {"none", {"a", "b"}, "none"},
        {"%S %s", {"a"}, "%S a"},
    };
    for (const Case& c : cases) {
        String r;
        // MLFormat takes a braced list, so each case's vector is spread by its size; no case has
        // more than two arguments, so default passes the first two.
        switch (c.args.size()) {
        case 0:
            r = MLFormat(c.text, {});
            break;
        case 1:
            r = MLFormat(c.text, {c.args[0]});
            break;
        default:
            r = MLFormat(c.text, {c.args[0], c.args[1]});
            break;
        }
        EXPECT_EQ(S(r), c.expected) << c.text;
    }
}
