/*
 * Builds the message-text module from a compiled-in text table. LoadTexts turns each line of the
 * table into a TmlText owned by the module, and the constructor then finds every listed field's
 * component by name, so loading has to come first. MLFormat fills the "%s" places of a text.
 */
#include "framework/MLCtrl32.h"

#include "platform/gui/TypInfo.h"
#include "platform/os/Resources.h"

#include <memory>

void TmlText::SetText(const String& Value) {
    FText = Value;
    // Only one trailing pair is removed: "Gata\r\n" gives "Gata", and "A\r\n\r\n" gives "A\r\n".
    if (FText.size() > 1 && FText.endsWith(QLatin1String("\r\n"))) FText.chop(2);
}

namespace {

const bool mlTextRegistered = [] {
    // Text is registered as a property whose setter is SetText, so a text set through the property
    // loses its trailing CR LF as well.
    RegisterClassInfo<TmlText, TComponent>("TmlText").Prop("Text", &TmlText::Text, &TmlText::SetText);
    return true;
}();

constexpr const char* TextsResource = "texts/MLCtrl32.txt";

// Reads the table of texts (format in docs/formats.md) into named TmlText components of Module.
void LoadTexts(TComponent* Module) {
    const brx::ResourceEntry* res = brx::FindResource(TextsResource);
    if (!res) throw EResNotFound(String("Resource %1 not found").arg(QLatin1String(TextsResource)));
    const String all =
        String::fromUtf8(reinterpret_cast<const char*>(res->data), static_cast<qsizetype>(res->size));
    int lineNo = 0;
    for (qsizetype from = 0; from < all.size();) {
        auto eol = all.indexOf(QLatin1Char('\n'), from);
        if (eol < 0) eol = all.size();
        String line = all.mid(from, eol - from);
        from = eol + 1;
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Blank lines and ';' lines are skipped but still counted, so the line number in an error
        // is the line's position in the file.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        const auto open = line.indexOf(QLatin1Char('"'));
        const auto close = line.lastIndexOf(QLatin1Char('"'));
        const String name = open > 0 ? line.left(open).trimmed() : String();
        // A valid line holds a non-empty name, then text between the first and the last quote,
        // with only spaces after it. For example, mlGata "Gata" gives the name mlGata and the text
        // Gata. Quotes inside the text stay part of it.
        if (open <= 0 || close <= open || name.isEmpty() || !line.mid(close + 1).trimmed().isEmpty())
            throw EReadError(
                String("%1, line %2: malformed text").arg(QLatin1String(TextsResource)).arg(lineNo));
        auto* t = new TmlText(Module);
        t->SetName(name);
        t->SetText(line.mid(open + 1, close - open - 1));
    }
}

TmlText* TextNamed(TComponent* Module, const char* Name) {
    // The dynamic_cast makes a component with this name but of another class count as missing.
    auto* t = dynamic_cast<TmlText*>(Module->FindComponent(QLatin1String(Name)));
    if (!t) throw EResNotFound(String("Message text %1 not found").arg(QLatin1String(Name)));
    return t;
}

} // namespace

TMLCtrl32::TMLCtrl32(TComponent* AOwner) : TComponent(AOwner) {
    SetName("MLCtrl32");
    LoadTexts(this);
#define BRX_MLCTRL32_BIND(N) N = TextNamed(this, #N);
    BRX_MLCTRL32_TEXTS(BRX_MLCTRL32_BIND)
#undef BRX_MLCTRL32_BIND
}

TMLCtrl32* MLCtrl32() {
    // As a function-local static it is built once, on the first call. If the constructor throws,
    // the next call tries again.
    static const std::unique_ptr<TMLCtrl32> module(new TMLCtrl32(nullptr));
    return module.get();
}

String MLFormat(const String& Text, std::initializer_list<String> Args) {
    String result;
    result.reserve(Text.size());
    auto arg = Args.begin();
    qsizetype i = 0;
    while (i < Text.size()) {
        // A "%s" is replaced only while arguments remain. ("%s of %s", {"3"}) gives "3 of %s".
        // "%%s" with {"x"} gives "%x", because the first '%' is copied and the second one starts a
        // place.
        if (arg != Args.end() && Text[i] == QLatin1Char('%') && i + 1 < Text.size() &&
            Text[i + 1] == QLatin1Char('s')) {
            result += *arg++;
            i += 2;
        } else {
            result += Text[i++];
        }
    }
    return result;
}
