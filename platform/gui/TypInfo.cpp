/*
 * Keeps one process-wide registry of class descriptions, enumerations, published methods and
 * colour names, filled by static initializers and read by the property functions. Classes are
 * found by exact type or upper-cased name. For a subclass that is not registered, the most derived
 * registered class the object passes is used, and that result is cached in `resolved` until
 * another class is added. Property reads and writes take a dotted path, walk the sub-objects to
 * the last holder, find the property on that holder's class or its ancestors, and call its Get or
 * Set, converting through TValue. Event properties resolve method names through BindMethod against
 * a root component.
 */
#include "platform/gui/TypInfo.h"

#include "platform/gui/Graphics.h"

#include <QStringList>

#include <unordered_map>

namespace {

struct Registry {
    std::vector<std::unique_ptr<TClassInfo>> classes;
    // Exact type to description; the descriptions themselves are owned by `classes`.
    std::unordered_map<std::type_index, TClassInfo*> byType;
    // Keyed by upper-cased names, so lookups ignore case.
    std::map<String, TClassInfo*> byName; // upper-case names
    std::unordered_map<std::type_index, TEnumInfo> enums;
    struct Method {
        std::type_index type;
        brx::typinfo::MethodBinder bind;
    };
    // A multimap because several root classes may publish the same method name.
    std::multimap<String, Method> methods;                   // upper-case names
    // Keeps the original spelling beside the value, so ColorToIdent returns the name as
    // registered.
    std::map<String, std::pair<String, TColor>> colorIdents; // by upper-case name
    // Cache from an object's dynamic type to its nearest registered class, which may be null;
    // AddClass clears it.
    std::unordered_map<std::type_index, const TClassInfo*> resolved;
};

Registry& Reg() {
    // A function-local static, so registrations made by static initializers in other files find it
    // constructed whatever order those files initialize in.
    static Registry r;
    return r;
}

void AddStandardColors(Registry& r) {
    static const std::pair<const char*, TColor> colors[] = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clLtGray", clLtGray},
        {"clDkGray", clDkGray},
        {"clWhite", clWhite},
        {"clMoneyGreen", clMoneyGreen},
        {"clSkyBlue", clSkyBlue},
        {"clCream", clCream},
        {"clMedGray", clMedGray},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
        {"clHotLight", clHotLight},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clMenuHighlight", clMenuHighlight},
        {"clMenuBar", clMenuBar}};
    for (auto& [n, c] : colors)
        r.colorIdents[QString::fromLatin1(n).toUpper()] = {QString::fromLatin1(n), c};
}

Registry& Colors() {
    Registry& r = Reg();
    // The standard names are added on first use. RegisterColorIdent also goes through here, so the
    // standard names are always in place before any custom one, and a custom name that repeats a
    // standard one overrides it.
    if (r.colorIdents.empty()) AddStandardColors(r);
    return r;
}

const TPropInfo& PropOrRaise(const TObject* obj, const String& name) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p) throw EPropertyError(QString("Property %1 does not exist").arg(name));
    return *p;
}

// Walks "A.B.C" down to the object that holds C.
TObject* ResolvePath(TObject* obj, const String& path, String& last) {
    QStringList parts = path.split('.');
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const TPropInfo& p = PropOrRaise(obj, parts[i]);
        // GetObject is preferred; otherwise an object held in Get's value is used. With neither,
        // or with a null object, the path fails.
        TObject* sub = p.GetObject ? p.GetObject(obj) : (p.Get ? p.Get(obj).AsObject() : nullptr);
        if (!sub) throw EPropertyError(QString("Property %1 does not exist").arg(path));
        obj = sub;
    }
    // For "Font.Color", obj becomes the Font object and last is "Color"; a path with no dot
    // returns obj unchanged and the whole path as last.
    last = parts.last();
    return obj;
}

} // namespace

// --- TValue -----------------------------------------------------------------------------------------------

TValue TValue::Ident(const String& name) {
    TValue v;
    v.FKind = vkIdent;
    v.FStr = name;
    return v;
}

TValue TValue::Set(std::vector<String> names) {
    TValue v;
    v.FKind = vkSet;
    v.FItems = std::move(names);
    return v;
}

TValue TValue::List(std::vector<String> items) {
    TValue v;
    v.FKind = vkList;
    v.FItems = std::move(items);
    return v;
}

TValue TValue::Binary(std::vector<unsigned char> bytes) {
    TValue v;
    v.FKind = vkBinary;
    v.FBytes = std::move(bytes);
    return v;
}

std::int64_t TValue::AsInt() const {
    switch (FKind) {
    case vkInt:
        return FInt;
    case vkFloat:
        // Truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
        return static_cast<std::int64_t>(FFloat);
    case vkIdent:
        // Identifiers other than True and False fall through and are parsed as numbers.
        if (FStr.compare("True", Qt::CaseInsensitive) == 0) return 1;
        if (FStr.compare("False", Qt::CaseInsensitive) == 0) return 0;
        [[fallthrough]];
    case vkString: {
        bool ok = false;
        // A leading '$' means hexadecimal: "$1F" gives 31, and "31" gives 31.
        std::int64_t v = FStr.startsWith('$') ? FStr.mid(1).toLongLong(&ok, 16) : FStr.toLongLong(&ok);
        if (!ok) throw EConvertError(QString("'%1' is not a valid integer value").arg(FStr));
        return v;
    }
    default:
        // Empty values, sets, lists, binary data and objects cannot be converted.
        throw EConvertError("Invalid variant type conversion");
    }
}

double TValue::AsFloat() const {
    if (FKind == vkFloat) return FFloat;
    if (FKind == vkString) {
        bool ok = false;
        double v = FStr.toDouble(&ok);
        if (!ok) throw EConvertError(QString("'%1' is not a valid floating point value").arg(FStr));
        return v;
    }
    // Ints and identifiers go through AsInt, so the identifier True gives 1.0.
    return static_cast<double>(AsInt());
}

bool TValue::AsBool() const {
    if (FKind == vkIdent || FKind == vkString) {
        // Strings accept True and False as well as identifiers; otherwise any nonzero number is
        // true, so "2" gives true and "abc" throws.
        if (FStr.compare("True", Qt::CaseInsensitive) == 0) return true;
        if (FStr.compare("False", Qt::CaseInsensitive) == 0) return false;
    }
    return AsInt() != 0;
}

String TValue::AsString() const {
    switch (FKind) {
    case vkInt:
        return QString::number(FInt);
    case vkFloat:
        return QString::number(FFloat, 'g', 15);
    case vkString:
    case vkIdent:
        return FStr;
    case vkSet:
        // A set becomes "[a,b]", and a list becomes its items joined by newlines.
        return "[" + QStringList(FItems.begin(), FItems.end()).join(",") + "]";
    case vkList:
        return QStringList(FItems.begin(), FItems.end()).join("\n");
    default:
        return String();
    }
}

// --- enums, classes ---------------------------------------------------------------------------------------

int TEnumInfo::ValueOf(const String& name) const {
    // With duplicate names, the first entry wins.
    for (auto& [n, v] : Values)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return -1;
}

String TEnumInfo::NameOf(int value) const {
    for (auto& [n, v] : Values)
        if (v == value) return n;
    return String();
}

const TEnumInfo* TPropInfo::Enum() const {
    return EnumType == std::type_index(typeid(void)) ? nullptr : brx::typinfo::FindEnum(EnumType);
}

const TClassInfo* TClassInfo::Parent() const {
    if (ParentType == std::type_index(typeid(void))) return nullptr;
    // A parent type that was never registered gives null, so ancestor walks stop there.
    auto it = Reg().byType.find(ParentType);
    return it == Reg().byType.end() ? nullptr : it->second;
}

const TPropInfo* TClassInfo::FindProp(const String& name) const {
    // Own properties are searched before ancestors', so a property with the same name shadows the
    // inherited one.
    for (const TClassInfo* c = this; c; c = c->Parent())
        for (const TPropInfo& p : c->Props)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c; c = c->Parent())
        if (c == other) return true;
    return false;
}

namespace brx::typinfo {

TClassInfo& AddClass(std::unique_ptr<TClassInfo> info) {
    Registry& r = Reg();
    TClassInfo* raw = info.get();
    auto existing = r.byType.find(raw->Type);
    // The new description is discarded along with its name and parent, and the builder then
    // appends its properties to the first description.
    if (existing != r.byType.end()) // registered twice: the later description adds to the first
        return *existing->second;
    r.byType[raw->Type] = raw;
    r.byName[raw->Name.toUpper()] = raw;
    r.classes.push_back(std::move(info));
    // A new class may be a nearer ancestor for types already cached, so the whole cache is
    // dropped.
    r.resolved.clear();
    return *raw;
}

const TEnumInfo* FindEnum(std::type_index type) {
    auto it = Reg().enums.find(type);
    return it == Reg().enums.end() ? nullptr : &it->second;
}

void AddEnum(std::type_index type, std::vector<std::pair<String, int>> values) {
    // Registering the same enumeration again replaces its values.
    Reg().enums[type] = TEnumInfo{std::move(values)};
}

void AddMethod(std::type_index rootType, const String& name, MethodBinder binder) {
    // Entries are never deduplicated; each call adds one.
    Reg().methods.emplace(name.toUpper(), Registry::Method{rootType, std::move(binder)});
}

std::any BindMethod(TComponent* Root, const String& name) {
    if (!Root) return std::any();
    auto range = Reg().methods.equal_range(name.toUpper());
    // The root's own class first, then the nearest ancestor that publishes the name.
    const TClassInfo* best = nullptr;
    const Registry::Method* chosen = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
        // A binder returns empty when Root is not of its root type, so only entries that fit Root
        // are considered.
        std::any bound = it->second.bind(Root);
        if (!bound.has_value()) continue;
        auto ci = Reg().byType.find(it->second.type);
        const TClassInfo* info = ci == Reg().byType.end() ? nullptr : ci->second;
        // Takes the first entry that fits, then switches to a later one whose class derives from
        // the current best, or that has a known class when the best has none. If a base form and a
        // derived form both publish "Save" and Root is the derived form, the derived entry wins in
        // either order.
        if (!chosen || (info && best && info != best && info->InheritsFrom(best)) || (info && !best)) {
            chosen = &it->second;
            best = info;
        }
    }
    // Binding again yields the std::function for the chosen entry.
    return chosen ? chosen->bind(Root) : std::any();
}

void RaisePropertyError(const String& fmt, const String& name) {
    throw EPropertyError(fmt.arg(name));
}

} // namespace brx::typinfo

void RegisterColorIdent(const String& Name, TColor Value) {
    Colors().colorIdents[Name.toUpper()] = {Name, Value};
}

bool IdentToColor(const String& Name, TColor& Value) {
    auto& m = Colors().colorIdents;
    auto it = m.find(Name.toUpper());
    if (it == m.end()) return false;
    Value = it->second.second;
    return true;
}

String ColorToIdent(TColor Value) {
    for (auto& [key, entry] : Colors().colorIdents)
        if (entry.second == Value) return entry.first;
    // The map iterates in key order, so when names share a value the alphabetically first
    // upper-cased key wins. An unnamed colour gets eight hex digits: 0xFF gives "$000000FF".
    return "$" + QString::number(static_cast<std::uint32_t>(Value), 16).toUpper().rightJustified(8, '0');
}

const TClassInfo* GetClassInfo(const TObject* Obj) {
    if (!Obj) return nullptr;
    Registry& r = Reg();
    // Uses the dynamic type of the object, not the pointer's static type.
    std::type_index t(typeid(*Obj));
    auto it = r.byType.find(t);
    if (it != r.byType.end()) return it->second;
    auto res = r.resolved.find(t);
    if (res != r.resolved.end()) return res->second;
    // Not registered itself: the most derived registered class it belongs to.
    const TClassInfo* best = nullptr;
    for (auto& c : r.classes)
        if (c->Is(Obj) && (!best || c->InheritsFrom(best))) best = c.get();
    // Null results are cached too, so repeated lookups for unregistered types are not rescanned.
    r.resolved[t] = best;
    return best;
}

const TClassInfo* FindClassInfo(const String& ClassName) {
    auto it = Reg().byName.find(ClassName.toUpper());
    return it == Reg().byName.end() ? nullptr : it->second;
}

const TClassInfo& GetClassInfoByName(const String& ClassName) {
    const TClassInfo* c = FindClassInfo(ClassName);
    if (!c) throw EClassNotFound(QString("Class %1 not found").arg(ClassName));
    return *c;
}

const TPropInfo* GetPropInfo(const TObject* Obj, const String& PropName) {
    const TClassInfo* c = GetClassInfo(Obj);
    return c ? c->FindProp(PropName) : nullptr;
}

bool IsPublishedProp(const TObject* Obj, const String& PropName) {
    return GetPropInfo(Obj, PropName) != nullptr;
}

TValue GetPropValue(TObject* Obj, const String& PropPath) {
    String last;
    TObject* target = ResolvePath(Obj, PropPath, last);
    const TPropInfo& p = PropOrRaise(target, last);
    if (!p.Get) throw EPropertyError(QString("Property %1 is write-only").arg(PropPath));
    return p.Get(target);
}

void SetPropValue(TObject* Obj, const String& PropPath, const TValue& Value, TComponent* Root) {
    String last;
    TObject* target = ResolvePath(Obj, PropPath, last);
    const TPropInfo& p = PropOrRaise(target, last);
    if (!p.Set) throw EPropertyError(QString("Property %1 is read-only").arg(PropPath));
    // Without an explicit root, Obj itself is used when it is a component, so event names bind to
    // methods of the object the path starts from.
    if (!Root) Root = dynamic_cast<TComponent*>(Obj);
    p.Set(target, Value, Root);
}

std::int64_t GetOrdProp(TObject* Obj, const String& PropPath) {
    TValue v = GetPropValue(Obj, PropPath);
    // Enumeration properties return identifiers; these are mapped to their ordinal, and an unknown
    // name gives -1. The path is resolved a second time to reach the property's enumeration.
    if (v.ValueKind() == TValue::vkIdent) {
        String last;
        TObject* target = ResolvePath(Obj, PropPath, last);
        const TPropInfo& p = PropOrRaise(target, last);
        if (const TEnumInfo* e = p.Enum()) return e->ValueOf(v.AsIdent());
    }
    return v.AsInt();
}

void SetOrdProp(TObject* Obj, const String& PropPath, std::int64_t Value) {
    SetPropValue(Obj, PropPath, TValue(Value));
}

String GetStrProp(TObject* Obj, const String& PropPath) {
    return GetPropValue(Obj, PropPath).AsString();
}

void SetStrProp(TObject* Obj, const String& PropPath, const String& Value) {
    SetPropValue(Obj, PropPath, TValue(Value));
}

TObject* GetObjectProp(TObject* Obj, const String& PropPath) {
    String last;
    TObject* target = ResolvePath(Obj, PropPath, last);
    const TPropInfo& p = PropOrRaise(target, last);
    if (p.GetObject) return p.GetObject(target);
    // Falls back to an object held in Get's value; with neither, it returns null rather than
    // throwing.
    return p.Get ? p.Get(target).AsObject() : nullptr;
}

// The component's own published properties.
static const bool componentRegistered = [] {
    // Runs during this file's static initialization. TComponent is passed as its own base, so it
    // has no registered parent and ends every component's ancestor chain.
    TPropInfo name;
    name.Name = "Name";
    name.Kind = TTypeKind::tkString;
    name.Get = [](TObject* o) { return TValue(static_cast<TComponent*>(o)->Name()); };
    name.Set = [](TObject* o, const TValue& v, TComponent*) {
        static_cast<TComponent*>(o)->SetName(v.AsString());
    };
    TPropInfo tag;
    tag.Name = "Tag";
    tag.Kind = TTypeKind::tkInteger;
    tag.Get = [](TObject* o) {
        return TValue(static_cast<std::int64_t>(static_cast<TComponent*>(o)->Tag()));
    };
    tag.Set = [](TObject* o, const TValue& v, TComponent*) {
        static_cast<TComponent*>(o)->SetTag(static_cast<NativeInt>(v.AsInt()));
    };
    RegisterClassInfo<TComponent, TComponent>("TComponent").Custom(std::move(name)).Custom(std::move(tag));
    return true;
}();
