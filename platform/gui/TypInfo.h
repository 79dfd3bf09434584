#pragma once
// Published properties and registered classes: how form layouts set properties, how "set the property
// named X" works, and how a class is made from its name.
//
// Registration, in the .cpp that implements the class (so it is linked whenever the class is):
//
//   static const bool registered = [] {
//       RegisterEnum<TAlign>({{"alNone", alNone}, {"alTop", alTop}, ...});
//       RegisterClassInfo<TPanel, TCustomControl>("TPanel")
//           .Prop("Caption", &TPanel::Caption, &TPanel::SetCaption)
//           .Prop("Align", &TPanel::Align, &TPanel::SetAlign)       // registered enum
//           .ColorProp("Color", &TPanel::Color, &TPanel::SetColor)  // TColor with colour names
//           .ObjectProp("Font", &TPanel::Font)                      // sub-object, set through its own
//           properties .EventProp("OnClick", &TPanel::OnClick);                // std::function field
//       return true;
//   }();
//
// A form's handlers are published with RegisterMethod<TMyForm>("Button1Click", &TMyForm::Button1Click);
// a layout line "OnClick = Button1Click" binds the control's event to that method of the form being read.
#include "platform/gui/Classes.h"

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkBool,
    tkFloat,
    tkString,
    tkEnum,
    tkSet,
    tkColor,
    tkClass,
    tkMethod,
    tkStrings,
    tkCollection,
    tkBinary
};

// A property value as a layout holds it or as SetPropValue takes it.
class TValue {
public:
    enum Kind { vkEmpty, vkInt, vkFloat, vkString, vkIdent, vkSet, vkBinary, vkList, vkObject };
    TValue() = default;
    TValue(int v) : FKind(vkInt), FInt(v) {}
    TValue(std::int64_t v) : FKind(vkInt), FInt(v) {}
    TValue(bool v) : FKind(vkIdent), FStr(v ? "True" : "False") {}
    TValue(double v) : FKind(vkFloat), FFloat(v) {}
    TValue(const String& v) : FKind(vkString), FStr(v) {}
    TValue(const char* v) : FKind(vkString), FStr(QString::fromUtf8(v)) {}
    TValue(TObject* v) : FKind(vkObject), FObject(v) {}
    static TValue Ident(const String& name);
    static TValue Set(std::vector<String> names);
    static TValue List(std::vector<String> items);
    static TValue Binary(std::vector<unsigned char> bytes);

    Kind ValueKind() const { return FKind; }
    bool IsEmpty() const { return FKind == vkEmpty; }
    std::int64_t AsInt() const; // ints, floats (truncated), booleans, numeric strings
    double AsFloat() const;
    bool AsBool() const;     // True/False identifiers, numbers
    String AsString() const; // any scalar as text
    const String& AsIdent() const { return FStr; }
    const std::vector<String>& Items() const { return FItems; } // sets and lists
    const std::vector<unsigned char>& Bytes() const { return FBytes; }
    TObject* AsObject() const { return FObject; }

private:
    Kind FKind = vkEmpty;
    std::int64_t FInt = 0;
    double FFloat = 0;
    String FStr;
    std::vector<String> FItems;
    std::vector<unsigned char> FBytes;
    TObject* FObject = nullptr;
};

struct TEnumInfo {
    std::vector<std::pair<String, int>> Values;
    int ValueOf(const String& name) const; // case-insensitive; -1 when unknown
    String NameOf(int value) const;        // empty when unknown
};

class TClassInfo;

struct TPropInfo {
    String Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    // The enumeration of an enumeration or of a set's members; looked up when used, so that a class may be
    // registered before its enumerations are.
    std::type_index EnumType{typeid(void)};
    const TEnumInfo* Enum() const;
    std::function<TValue(TObject*)> Get;
    std::function<void(TObject*, const TValue&, TComponent* Root)> Set; // Root resolves method names
    // Sub-objects (tkClass): the object whose own properties a dotted path continues into.
    std::function<TObject*(TObject*)> GetObject;
    // Collections: clear, then add one item and return it for its properties.
    std::function<void(TObject*)> ClearItems;
    std::function<TObject*(TObject*)> AddItem;
};

class TClassInfo {
public:
    String Name;
    std::type_index Type{typeid(void)};
    std::type_index ParentType{typeid(void)};
    std::function<TComponent*(TComponent* Owner)> Create; // empty for abstract and non-component classes
    std::function<bool(const TObject*)> Is;
    std::vector<TPropInfo> Props;

    const TClassInfo* Parent() const;
    // Own properties first, then the ancestors'; names compare without regard to case.
    const TPropInfo* FindProp(const String& name) const;
    bool InheritsFrom(const TClassInfo* other) const;
};

// --- registries ------------------------------------------------------------------------------------------
namespace brx::typinfo {
TClassInfo& AddClass(std::unique_ptr<TClassInfo> info);
const TEnumInfo* FindEnum(std::type_index type);
void AddEnum(std::type_index type, std::vector<std::pair<String, int>> values);
using MethodBinder = std::function<std::any(TObject* Root)>;
void AddMethod(std::type_index rootType, const String& name, MethodBinder binder);
// Method `name` of Root's class (or an ancestor's) bound to Root; an empty any when absent.
std::any BindMethod(TComponent* Root, const String& name);
[[noreturn]] void RaisePropertyError(const String& fmt, const String& name);
template <typename T> struct IsTSet : std::false_type {};
template <typename E> struct IsTSet<TSet<E>> : std::true_type { using Enum = E; };
} // namespace brx::typinfo

template <typename E> void RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
    std::vector<std::pair<String, int>> v;
    for (auto& [n, e] : values)
        v.emplace_back(QString::fromLatin1(n), static_cast<int>(e));
    brx::typinfo::AddEnum(typeid(E), std::move(v));
}

// Colour identifiers that layouts may use ("clBtnFace", ...); the framework adds its own names.
void RegisterColorIdent(const String& Name, TColor Value);
bool IdentToColor(const String& Name, TColor& Value);
String ColorToIdent(TColor Value); // the name, or "$00BBGGRR" when it has none

// The registered class of an object: its own, or its nearest registered ancestor's.
const TClassInfo* GetClassInfo(const TObject* Obj);
const TClassInfo* FindClassInfo(const String& ClassName);
// Raises EClassNotFound "Class %s not found" when absent.
const TClassInfo& GetClassInfoByName(const String& ClassName);

const TPropInfo* GetPropInfo(const TObject* Obj, const String& PropName);
bool IsPublishedProp(const TObject* Obj, const String& PropName);
// Dotted paths ("Font.Color") go through sub-objects. Raise EPropertyError for an unknown property.
TValue GetPropValue(TObject* Obj, const String& PropPath);
void SetPropValue(TObject* Obj, const String& PropPath, const TValue& Value, TComponent* Root = nullptr);
std::int64_t GetOrdProp(TObject* Obj, const String& PropPath);
void SetOrdProp(TObject* Obj, const String& PropPath, std::int64_t Value);
String GetStrProp(TObject* Obj, const String& PropPath);
void SetStrProp(TObject* Obj, const String& PropPath, const String& Value);
TObject* GetObjectProp(TObject* Obj, const String& PropPath);

// --- class registration builder ------------------------------------------------------------------------
template <typename T> class TClassRegistration {
public:
    explicit TClassRegistration(TClassInfo& info) : FInfo(info) {}

    // Getter/setter pairs of int, bool, double, String, registered enums and sets of registered enums.
    template <typename R, typename A>
    TClassRegistration& Prop(const char* name, R (T::*get)() const, void (T::*set)(A)) {
        using V = std::decay_t<R>;
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Get = [get](TObject* o) { return ToValue<V>((static_cast<T*>(o)->*get)()); };
        auto fromValue = [name](const TValue& v) { return FromValue<V>(v, name); };
        p.Set = [set, fromValue](TObject* o, const TValue& v, TComponent*) {
            (static_cast<T*>(o)->*set)(fromValue(v));
        };
        p.Kind = KindOf<V>();
        if constexpr (std::is_enum_v<V>)
            p.EnumType = typeid(V);
        else if constexpr (brx::typinfo::IsTSet<V>::value)
            p.EnumType = typeid(typename brx::typinfo::IsTSet<V>::Enum);
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A TColor (int) property: accepts colour identifiers as well as numbers.
    TClassRegistration& ColorProp(const char* name, TColor (T::*get)() const, void (T::*set)(TColor)) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkColor;
        p.Get = [get](TObject* o) { return TValue(static_cast<int>((static_cast<T*>(o)->*get)())); };
        p.Set = [set, name](TObject* o, const TValue& v, TComponent*) {
            (static_cast<T*>(o)->*set)(ColorFromValue(v, name));
        };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A sub-object whose properties are set through dotted paths or nested in the layout.
    template <typename S> TClassRegistration& ObjectProp(const char* name, S* (T::*get)() const) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkClass;
        p.GetObject = [get](TObject* o) -> TObject* { return (static_cast<T*>(o)->*get)(); };
        p.Get = [get](TObject* o) { return TValue(static_cast<TObject*>((static_cast<T*>(o)->*get)())); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A reference to another component (PopupMenu = PopupMenu1), resolved once the layout is read.
    template <typename S, typename A>
    TClassRegistration& RefProp(const char* name, S* (T::*get)() const, void (T::*set)(A*)) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkClass;
        p.Get = [get](TObject* o) { return TValue(static_cast<TObject*>((static_cast<T*>(o)->*get)())); };
        p.Set = [set, name](TObject* o, const TValue& v, TComponent*) {
            TObject* obj = v.AsObject();
            A* typed = obj ? dynamic_cast<A*>(obj) : nullptr;
            if (obj && !typed)
                brx::typinfo::RaisePropertyError("Invalid property value for %1", QString::fromLatin1(name));
            (static_cast<T*>(o)->*set)(typed);
        };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A string list (Lines.Strings = (...)): the getter returns a list with Clear() and Add(String).
    template <typename L> TClassRegistration& StringsProp(const char* name, L* (T::*get)() const) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkStrings;
        p.Set = [get](TObject* o, const TValue& v, TComponent*) {
            L* list = (static_cast<T*>(o)->*get)();
            list->Clear();
            for (const String& s : v.Items())
                list->Add(s);
        };
        p.Get = [get](TObject* o) {
            L* list = (static_cast<T*>(o)->*get)();
            std::vector<String> items;
            for (int i = 0; i < list->Count(); ++i)
                items.push_back(list->Strings(i));
            return TValue::List(std::move(items));
        };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // An event field (std::function); a layout names a published method of the form being read.
    template <typename E> TClassRegistration& EventProp(const char* name, E T::*field) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkMethod;
        p.Set = [field, name](TObject* o, const TValue& v, TComponent* root) {
            if (v.ValueKind() == TValue::vkEmpty ||
                (v.ValueKind() == TValue::vkIdent && v.AsIdent().isEmpty())) {
                static_cast<T*>(o)->*field = nullptr;
                return;
            }
            std::any bound = brx::typinfo::BindMethod(root, v.AsString());
            if (!bound.has_value()) brx::typinfo::RaisePropertyError("Method %1 not found", v.AsString());
            const E* fn = std::any_cast<E>(&bound);
            if (!fn)
                brx::typinfo::RaisePropertyError("Method %1 does not fit the event",
                                                 v.AsString() + " / " + name);
            static_cast<T*>(o)->*field = *fn;
        };
        p.Get = [](TObject*) { return TValue(); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A collection property (Items = <item ... end>).
    TClassRegistration& CollectionProp(const char* name, std::function<void(T*)> clear,
                                       std::function<TObject*(T*)> add) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TTypeKind::tkCollection;
        p.ClearItems = [clear](TObject* o) { clear(static_cast<T*>(o)); };
        p.AddItem = [add](TObject* o) { return add(static_cast<T*>(o)); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    // A property described by hand (binary data, computed values).
    TClassRegistration& Custom(TPropInfo p) {
        FInfo.Props.push_back(std::move(p));
        return *this;
    }

    TClassInfo& Info() { return FInfo; }

private:
    template <typename V> static constexpr TTypeKind KindOf() {
        if constexpr (std::is_same_v<V, bool>)
            return TTypeKind::tkBool;
        else if constexpr (std::is_enum_v<V>)
            return TTypeKind::tkEnum;
        else if constexpr (brx::typinfo::IsTSet<V>::value)
            return TTypeKind::tkSet;
        else if constexpr (std::is_integral_v<V>)
            return TTypeKind::tkInteger;
        else if constexpr (std::is_floating_point_v<V>)
            return TTypeKind::tkFloat;
        else if constexpr (std::is_same_v<V, String>)
            return TTypeKind::tkString;
        else
            return TTypeKind::tkUnknown;
    }
    template <typename E> static const TEnumInfo* EnumOf(const char* prop) {
        const TEnumInfo* info = brx::typinfo::FindEnum(typeid(E));
        if (!info)
            brx::typinfo::RaisePropertyError("Enumeration of property %1 is not registered",
                                             QString::fromLatin1(prop));
        return info;
    }
    template <typename V> static TValue ToValue(const V& v) {
        if constexpr (std::is_same_v<V, bool>)
            return TValue(v);
        else if constexpr (std::is_enum_v<V>) {
            const TEnumInfo* e = brx::typinfo::FindEnum(typeid(V));
            return TValue::Ident(e ? e->NameOf(static_cast<int>(v)) : String());
        } else if constexpr (brx::typinfo::IsTSet<V>::value) {
            using E = typename brx::typinfo::IsTSet<V>::Enum;
            const TEnumInfo* e = brx::typinfo::FindEnum(typeid(E));
            std::vector<String> names;
            if (e)
                for (auto& [n, val] : e->Values)
                    if (v.Contains(static_cast<E>(val))) names.push_back(n);
            return TValue::Set(std::move(names));
        } else if constexpr (std::is_integral_v<V>)
            return TValue(static_cast<std::int64_t>(v));
        else if constexpr (std::is_floating_point_v<V>)
            return TValue(static_cast<double>(v));
        else
            return TValue(String(v));
    }
    template <typename V> static V FromValue(const TValue& v, const char* prop) {
        if constexpr (std::is_same_v<V, bool>)
            return v.AsBool();
        else if constexpr (std::is_enum_v<V>) {
            if (v.ValueKind() == TValue::vkInt) return static_cast<V>(v.AsInt());
            int val = EnumOf<V>(prop)->ValueOf(v.AsString());
            if (val < 0) brx::typinfo::RaisePropertyError("Invalid property value %1", v.AsString());
            return static_cast<V>(val);
        } else if constexpr (brx::typinfo::IsTSet<V>::value) {
            using E = typename brx::typinfo::IsTSet<V>::Enum;
            V s;
            for (const String& n : v.Items()) {
                int val = EnumOf<E>(prop)->ValueOf(n);
                if (val < 0) brx::typinfo::RaisePropertyError("Invalid property value %1", n);
                s.Include(static_cast<E>(val));
            }
            return s;
        } else if constexpr (std::is_integral_v<V>)
            return static_cast<V>(v.AsInt());
        else if constexpr (std::is_floating_point_v<V>)
            return static_cast<V>(v.AsFloat());
        else
            return v.AsString();
    }
    static TColor ColorFromValue(const TValue& v, const char* prop) {
        if (v.ValueKind() == TValue::vkIdent) {
            TColor c;
            if (!IdentToColor(v.AsIdent(), c))
                brx::typinfo::RaisePropertyError("Invalid property value %1",
                                                 v.AsIdent() + " (" + prop + ")");
            return c;
        }
        return static_cast<TColor>(v.AsInt());
    }

    TClassInfo& FInfo;
};

// Registers T (with Base as its registered ancestor; use TObject for a root) and returns the builder.
template <typename T, typename Base> TClassRegistration<T> RegisterClassInfo(const char* name) {
    auto info = std::make_unique<TClassInfo>();
    info->Name = QString::fromLatin1(name);
    info->Type = typeid(T);
    info->ParentType =
        std::is_same_v<T, Base> ? std::type_index(typeid(void)) : std::type_index(typeid(Base));
    info->Is = [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; };
    if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                  std::is_constructible_v<T, TComponent*>)
        info->Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    return TClassRegistration<T>(brx::typinfo::AddClass(std::move(info)));
}

// Publishes a method of a form (or any root component) for event lines of its layout.
template <typename C, typename R, typename... Args>
void RegisterMethod(const char* name, R (C::*method)(Args...)) {
    brx::typinfo::AddMethod(typeid(C), QString::fromLatin1(name), [method](TObject* root) -> std::any {
        C* self = dynamic_cast<C*>(root);
        if (!self) return std::any();
        return std::function<R(Args...)>([self, method](Args... a) { return (self->*method)(a...); });
    });
}
