#pragma once
// What fields, datasets and the client-dataset engine share: field types, states, options, the stored form
// of a value, record buffers and bookmarks, and the layer's error.
#include "platform/db/Variants.h"

#include <array>
#include <cstring>
#include <type_traits>

class TComponent;

BRX_DECLARE_EXCEPTION(EDatabaseError, Exception)
// Errors of the client-dataset engine (damaged files among them).
BRX_DECLARE_EXCEPTION(EDBClient, EDatabaseError)

// Raises EDatabaseError; a named component's name goes before the message ("Name: message").
[[noreturn]] void DatabaseError(const String& Message, const TComponent* Component = nullptr);

// The largest size of a string field, in characters.
constexpr int dsMaxStringSize = 8192;

// ftFMTBcd and ftBCD: an exact decimal, held as its normalized text (see brx::db::NormalizeDecimal); its
// Size is the number of digits after the point. ftTimeStamp: a date and time that came from an SQL server.
// The types after ftTimeStamp are held as the one FieldStorageType names.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftFMTBcd,
    ftTimeStamp,
    ftSmallint,
    ftWord,
    ftLargeint,
    ftAutoInc,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftBytes,
    ftVarBytes,
    ftGraphic,
    ftWideString,
    ftGuid
};
using enum TFieldType;
// "String", "Integer", ... as messages name the types.
String FieldTypeName(TFieldType Type);
// The type among ftString .. ftTimeStamp whose stored form (TCell kind, order, file form) a type shares.
constexpr TFieldType FieldStorageType(TFieldType Type) {
    switch (Type) {
    case ftSmallint:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return ftInteger;
    case ftCurrency:
        return ftFloat;
    case ftBCD:
        return ftFMTBcd;
    case ftDate:
    case ftTime:
        return ftDateTime;
    case ftBytes:
    case ftVarBytes:
    case ftGraphic:
        return ftBlob;
    case ftWideString:
    case ftGuid:
        return ftString;
    default:
        return Type;
    }
}
// The types whose size the definition carries: strings (characters), exact decimals (digits after the
// point), fixed and variable byte strings (bytes).
inline bool FieldTypeIsSized(TFieldType Type) {
    switch (Type) {
    case ftString:
    case ftWideString:
    case ftGuid:
    case ftFMTBcd:
    case ftBCD:
    case ftBytes:
    case ftVarBytes:
        return true;
    default:
        return false;
    }
}

enum class TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};
using enum TDataSetState;

enum class TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;
using enum TLocateOption;

// ixPrimary implies ixUnique.
enum class TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive };
using TIndexOptions = TSet<TIndexOption>;
using enum TIndexOption;

// What the change log holds for a record.
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
using enum TUpdateStatus;

// How a provider uses a field when it writes changes back: pfInUpdate (written), pfInWhere (compared by
// upWhereAll and upWhereChanged), pfInKey (identifies the row), pfHidden (not sent to the client).
enum class TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TSet<TProviderFlag>;
using enum TProviderFlag;

namespace brx::db {
// One field's value as a record holds it: null, or by type an integer (integer and boolean fields), a
// double (float and date-time fields), a text (string and memo fields) or bytes (blob fields).
using TCell = std::variant<std::monostate, std::int64_t, double, String, TBytes>;
inline bool IsNullCell(const TCell& c) {
    return c.index() == 0;
}
// An exact decimal text ("-12.5", with "." as the point, no exponent) in its one stored form: no sign on
// zero, no leading zeros, no trailing zeros after the point; false for anything else.
bool NormalizeDecimal(const String& Text, String& Normalized);
bool NormalizeDecimal(const char* Text, std::size_t Size, String& Normalized);
// Negative, zero or positive as decimal text A is less than, equal to or greater than B, by value (leading
// and trailing zeros and the sign of zero do not count).
int CompareDecimals(const String& A, const String& B);
} // namespace brx::db

// Points at one record of the dataset that gave it; its bytes mean something only to that dataset.
class TBookmark {
public:
    static constexpr int MaxSize = 24;
    TBookmark() = default;
    template <typename T> static TBookmark Of(const T& Data) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= MaxSize);
        TBookmark b;
        std::memcpy(b.FData.data(), &Data, sizeof(T));
        b.FSize = sizeof(T);
        return b;
    }
    // False when the bookmark is empty or of another size.
    template <typename T> bool Read(T& Data) const {
        if (FSize != sizeof(T)) return false;
        std::memcpy(&Data, FData.data(), sizeof(T));
        return true;
    }
    bool IsEmpty() const { return FSize == 0; }
    friend bool operator==(const TBookmark& a, const TBookmark& b) {
        return a.FSize == b.FSize && std::memcmp(a.FData.data(), b.FData.data(), a.FSize) == 0;
    }

private:
    std::array<std::uint8_t, MaxSize> FData{};
    std::uint8_t FSize = 0;
};

enum class TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
using enum TBookmarkFlag;

// One record as a dataset shows it: the field values, where it came from, and what it is.
struct TRecordBuffer {
    std::vector<brx::db::TCell> Values;
    // The calculated fields' values, computed each time the record is read; never stored.
    std::vector<brx::db::TCell> CalcValues;
    TBookmark Bookmark;
    TBookmarkFlag Flag = bfCurrent;
};

enum class TGetMode { gmCurrent, gmNext, gmPrior };
using enum TGetMode;
enum class TGetResult { grOK, grBOF, grEOF };
using enum TGetResult;
