#include "framework/BrixBoardHooks.h"

namespace {

// No window is this large: a coordinate or size beyond it comes from a damaged file, and bounding them keeps
// every sum the board makes of them (Left + Width, a paste's offset, a drag) inside the integers.
constexpr int kMaxCoordinate = 1000000;
// The largest font size the font dialog offers.
constexpr int kMaxFontSize = 1638;

struct TBoardRange {
    const char* Field;
    int Min;
    int Max;
};

constexpr TBoardRange kRanges[] = {
    {"Left", -kMaxCoordinate, kMaxCoordinate},
    {"Top", -kMaxCoordinate, kMaxCoordinate},
    {"Width", BrixBoardMinSide, kMaxCoordinate},
    {"Height", BrixBoardMinSide, kMaxCoordinate},
    {"Shape", 0, BrixBoardMaxShape},
    {"FONTSIZE", -kMaxFontSize, kMaxFontSize},
};

} // namespace

bool BrixBoardValueRange(const String& FieldName, int& Min, int& Max) {
    for (const TBoardRange& r : kRanges)
        if (SameText(FieldName, String(r.Field))) {
            Min = r.Min;
            Max = r.Max;
            return true;
        }
    return false;
}
