/*
 * Implements Variant's factories, element access and conversions. VarType is the index of FValue's
 * active alternative, so the order of TVarType must match the order of the std::variant
 * alternatives. Each As* method switches on that type and either returns a converted value or
 * falls through to CastError, which throws EVariantTypeCastError naming both types. Null and
 * Unassigned convert to none of the types.
 */
#include "platform/db/Variants.h"

#include <cmath>
#include <limits>

Variant Variant::MakeNull() {
    Variant v;
    // TNull sits at index 1 of the variant, which is what makes VarType report varNull.
    v.FValue = TNull{};
    return v;
}

Variant Variant::FromDateTime(TDateTime v) {
    Variant r;
    // Wrapping the double in TDate gives it its own alternative, so a date reports varDate and is
    // not equal to a plain double with the same value.
    r.FValue = TDate{v};
    return r;
}

Variant Variant::ArrayOf(std::vector<Variant> items) {
    Variant r;
    r.FValue = std::move(items);
    return r;
}

const std::vector<Variant>& Variant::Items() const {
    // A function-local static gives every non-array value a lasting empty vector to return by
    // reference.
    static const std::vector<Variant> none;
    const auto* items = std::get_if<std::vector<Variant>>(&FValue);
    return items ? *items : none;
}

const char* Variant::TypeName(TVarType t) {
    switch (t) {
    case varEmpty:
        return "Empty";
    case varNull:
        return "Null";
    case varBoolean:
        return "Boolean";
    case varInt64:
        return "Int64";
    case varDouble:
        return "Double";
    case varDate:
        return "Date";
    case varString:
        return "String";
    case varBytes:
        return "Array Byte";
    case varArray:
        return "Array Variant";
    }
    return "Unknown";
}

void Variant::CastError(const char* To) const {
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(QString::fromLatin1(TypeName(VarType())), QString::fromLatin1(To)));
}

bool Variant::AsBoolean() const {
    switch (VarType()) {
    case varBoolean:
        return std::get<bool>(FValue);
    case varInt64:
        return std::get<std::int64_t>(FValue) != 0;
    case varDouble:
        return std::get<double>(FValue) != 0;
    case varDate:
        return std::get<TDate>(FValue).Value != 0;
    case varString: {
        const String& s = std::get<String>(FValue);
        // Text counts as "True" or "False" in any case, or else as any number, where non-zero
        // means true: "2.5" gives true and "abc" throws.
        if (SameText(s, "True")) return true;
        if (SameText(s, "False")) return false;
        double d;
        if (TryStrToFloat(s, d)) return d != 0;
        break;
    }
    default:
        break;
    }
    CastError("Boolean");
}

std::int64_t Variant::AsInt64() const {
    switch (VarType()) {
    case varBoolean:
        // AsDouble also maps true to -1.0, so the numeric views of a boolean agree.
        return std::get<bool>(FValue) ? -1 : 0; // the original's True is -1
    case varInt64:
        return std::get<std::int64_t>(FValue);
    case varDouble:
    case varDate: {
        const double d = VarType() == varDouble ? std::get<double>(FValue) : std::get<TDate>(FValue).Value;
        // The bound keeps llround inside the int64 range, whose limit is about 9.22e18. llround
        // rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) return std::llround(d);
        break;
    }
    case varString: {
        // Whole-number text is tried first so that large integers keep every digit; only when that
        // fails is the text read as a float and rounded, so " 7.6 " gives 8.
        const String s = Trim(std::get<String>(FValue));
        bool ok = false;
        const qlonglong v = s.toLongLong(&ok);
        if (ok) return v;
        double d;
        if (TryStrToFloat(s, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return std::llround(d);
        break;
    }
    default:
        break;
    }
    CastError("Int64");
}

int Variant::AsInteger() const {
    const std::int64_t v = AsInt64();
    // The range check follows AsInt64, so 3000000000 converts as Int64 but fails as Integer.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) CastError("Integer");
    return static_cast<int>(v);
}

double Variant::AsDouble() const {
    switch (VarType()) {
    case varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case varInt64:
        return static_cast<double>(std::get<std::int64_t>(FValue));
    case varDouble:
        return std::get<double>(FValue);
    case varDate:
        return std::get<TDate>(FValue).Value;
    case varString: {
        double d;
        if (TryStrToFloat(std::get<String>(FValue), d)) return d;
        break;
    }
    default:
        break;
    }
    CastError("Double");
}

TDateTime Variant::AsDateTime() const {
    if (VarType() == varString) {
        TDateTime d;
        if (TryStrToDateTime(std::get<String>(FValue), d)) return d;
        CastError("Date");
    }
    if (VarType() == varBoolean || VarType() == varEmpty || VarType() == varNull || VarType() == varBytes ||
        VarType() == varArray)
        CastError("Date");
    // Only Int64, Double and Date reach this line, and their numeric value becomes the date's
    // double.
    return AsDouble();
}

String Variant::AsString() const {
    switch (VarType()) {
    case varBoolean:
        return std::get<bool>(FValue) ? "True" : "False";
    case varInt64:
        return IntToStr(std::get<std::int64_t>(FValue));
    case varDouble:
        return FloatToStr(std::get<double>(FValue));
    case varDate:
        return DateTimeToStr(std::get<TDate>(FValue).Value);
    case varString:
        return std::get<String>(FValue);
    default:
        break;
    }
    CastError("String");
}

TBytes Variant::AsBytes() const {
    // Text becomes bytes through Latin-1, one byte per character.
    if (const auto* b = std::get_if<TBytes>(&FValue)) return *b;
    if (const auto* s = std::get_if<String>(&FValue)) {
        const QByteArray latin = s->toLatin1();
        return TBytes(latin.begin(), latin.end());
    }
    CastError("Array Byte");
}

String VarToStr(const Variant& V) {
    return V.IsNull() || V.IsEmpty() ? String() : V.AsString();
}

Variant VarArrayOf(std::initializer_list<Variant> Items) {
    return Variant::ArrayOf(std::vector<Variant>(Items));
}
