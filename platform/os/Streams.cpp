/*
 * Implements stream helpers on top of Read, Write and Seek, plus a growable in-memory stream whose
 * position may lie past the end of its data.
 */
#include "platform/os/Streams.h"

#include <algorithm>
#include <cstring>

// Seeks to the end to learn the size and then back to where it was, so the position is unchanged.
std::int64_t TStream::Size() {
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t end = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return end;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
    // A zero count never calls Read; any short read throws, so callers get all Count bytes or an
    // exception.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
    const auto size = static_cast<std::int64_t>(FData.size());
    // Reading at or past the end, or with a non-positive count, returns 0.
    if (Count <= 0 || FPosition >= size) return 0;
    const std::int64_t n = std::min(Count, size - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    const std::int64_t end = FPosition + Count;
    // Writing past the end, including from a position seeked beyond it, grows the buffer to cover
    // the gap.
    if (end > static_cast<std::int64_t>(FData.size())) FData.resize(static_cast<std::size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    std::int64_t base = 0;
    if (Origin == soCurrent)
        base = FPosition;
    else if (Origin == soEnd)
        base = static_cast<std::int64_t>(FData.size());
    // A position before the start is clamped to 0, while one past the end is kept, e.g. Seek(-5,
    // soBeginning) gives 0.
    FPosition = std::max<std::int64_t>(0, base + Offset);
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    // The position is not moved, so it may end up past the new end, where Read then returns 0.
    FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}
