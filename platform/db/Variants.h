#pragma once
// Variant values: what a field's Value holds and what Locate compares with.
#include "platform/gui/Types.h"
#include "platform/os/SysUtils.h"

#include <initializer_list>
#include <variant>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

BRX_DECLARE_EXCEPTION(EVariantError, Exception)
BRX_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)

enum class TVarType {
    varEmpty,
    varNull,
    varBoolean,
    varInt64,
    varDouble,
    varDate,
    varString,
    varBytes,
    varArray
};
using enum TVarType;

class Variant {
public:
    Variant() = default; // unassigned
    Variant(bool v) : FValue(v) {}
    Variant(int v) : FValue(std::int64_t(v)) {}
    Variant(std::int64_t v) : FValue(v) {}
    Variant(double v) : FValue(v) {}
    Variant(const String& v) : FValue(v) {}
    Variant(const char* v) : FValue(String::fromUtf8(v)) {}
    Variant(TBytes v) : FValue(std::move(v)) {}
    static Variant MakeNull();
    static Variant FromDateTime(TDateTime v);
    static Variant ArrayOf(std::vector<Variant> items);

    TVarType VarType() const { return static_cast<TVarType>(FValue.index()); }
    bool IsEmpty() const { return VarType() == varEmpty; }
    bool IsNull() const { return VarType() == varNull; }
    bool IsArray() const { return VarType() == varArray; }
    // The elements of an array; empty for anything else.
    const std::vector<Variant>& Items() const;

    // Conversions follow the original's rules; what cannot be converted (Null or Unassigned to a number,
    // text that is not a number) raises EVariantTypeCastError
    // "Could not convert variant of type (Null) into type (Integer)".
    bool AsBoolean() const;
    std::int64_t AsInt64() const;
    int AsInteger() const;
    double AsDouble() const;
    TDateTime AsDateTime() const;
    String AsString() const;
    TBytes AsBytes() const;

    friend bool operator==(const Variant& a, const Variant& b) { return a.FValue == b.FValue; }

private:
    struct TNull {
        friend bool operator==(TNull, TNull) { return true; }
    };
    struct TDate {
        double Value;
        friend bool operator==(TDate a, TDate b) { return a.Value == b.Value; }
    };
    std::variant<std::monostate, TNull, bool, std::int64_t, double, TDate, String, TBytes,
                 std::vector<Variant>>
        FValue;

    [[noreturn]] void CastError(const char* To) const;
    static const char* TypeName(TVarType t);
};

inline const Variant Null = Variant::MakeNull();
inline const Variant Unassigned;

inline bool VarIsNull(const Variant& V) {
    return V.IsNull();
}
// Null and Unassigned give "".
String VarToStr(const Variant& V);
Variant VarArrayOf(std::initializer_list<Variant> Items);
