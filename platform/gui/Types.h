/*
 * Small value types that the GUI layers pass to one another. TPoint and TRect are plain integer
 * pairs and quadruples, and the free functions (Rect, Bounds, PtInRect, InflateRect, OffsetRect,
 * IntersectRect) do their arithmetic on the convention that right and bottom are exclusive. TSet
 * packs the members of an enumeration into one 64-bit mask, one bit per enumerator value, with set
 * union, difference and intersection as bit operations. TShiftState is such a set over the shift,
 * mouse-button and double-click flags, and the modal results are plain integer constants.
 */
#pragma once
// Value types shared by every layer: colours, rectangles, points, sets, shift state, modal results.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// $00BBGGRR; system colours carry the high byte 0x80 plus the system colour index (clBtnFace, ...).
using TColor = std::int32_t;

using NativeInt = std::intptr_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using LongInt = std::int32_t;
using TDateTime = double; // days since 1899-12-30, time as the fraction

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are exclusive, as the framework's arithmetic assumes.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr TRect(TPoint tl, TPoint br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    // A zero or negative extent on either axis counts as empty, so Rect(5,5,5,10) is empty because
    // its width is 0.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Right and bottom are excluded from the test, so Rect(0,0,10,10) contains (9,9) but not
    // (10,0).
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int l, int t, int r, int b) {
    return TRect(l, t, r, b);
}
// Bounds takes a width and a height instead of the far corner, so Bounds(10,20,30,40) gives
// Rect(10,20,40,60).
constexpr TRect Bounds(int l, int t, int w, int h) {
    return TRect(l, t, l + w, t + h);
}
constexpr TPoint Point(int x, int y) {
    return TPoint(x, y);
}
constexpr bool PtInRect(const TRect& r, TPoint p) {
    return r.Contains(p);
}
// Each side moves outward by dx or dy, so the width grows by 2*dx (dx = 2 adds 4), and negative
// values shrink the rectangle.
constexpr void InflateRect(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}
constexpr void OffsetRect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}
// False (and an empty result) when the two do not overlap.
constexpr bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
    // The result takes the larger of the two lefts and tops and the smaller of the two rights and
    // bottoms. For example, (0,0,10,10) and (5,5,20,20) give (5,5,10,10), while (0,0,10,10) and
    // (10,0,20,10) only touch, give a width of 0 and return false.
    dst = TRect(a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
                a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom);
    if (dst.IsEmpty()) {
        dst = TRect();
        return false;
    }
    return true;
}

// A set of enumeration values, as the original's "set of" types (at most 64 members).
template <typename E> class TSet {
    static_assert(std::is_enum_v<E>);
    std::uint64_t bits_ = 0;
    // The bit position is the enumerator's underlying value, so every enumerator of E must be
    // below 64 for the shift to stay inside the word.
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr TSet& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint64_t Bits() const { return bits_; }
    // The mask is taken as it is, with no check that its bits belong to enumerators of E.
    static constexpr TSet FromBits(std::uint64_t b) {
        TSet s;
        s.bits_ = b;
        return s;
    }
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    // Minus removes the other set's members and star keeps only the members the two sets share, so
    // {ssShift, ssCtrl} - {ssCtrl} is {ssShift}.
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet& operator+=(TSet o) {
        bits_ |= o.bits_;
        return *this;
    }
    constexpr TSet& operator-=(TSet o) {
        bits_ &= ~o.bits_;
        return *this;
    }
    friend constexpr bool operator==(TSet, TSet) = default;
};

// The order of the enumerators fixes their bit positions: ssShift is bit 0 and ssPen is bit 8, so
// {ssShift, ssCtrl}.Bits() is 5, and reordering changes every stored mask.
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen };
using TShiftState = TSet<TShiftStateItem>;
constexpr auto ssShift = TShiftStateItem::ssShift;
constexpr auto ssAlt = TShiftStateItem::ssAlt;
constexpr auto ssCtrl = TShiftStateItem::ssCtrl;
constexpr auto ssLeft = TShiftStateItem::ssLeft;
constexpr auto ssRight = TShiftStateItem::ssRight;
constexpr auto ssMiddle = TShiftStateItem::ssMiddle;
constexpr auto ssDouble = TShiftStateItem::ssDouble;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// What a mouse-button message tells of its button.
enum TMouseAction { maDown, maUp, maDblClk };

using TModalResult = int;
// mrNone (0) means that no result has been chosen yet, and each button result is a distinct small
// integer.
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
