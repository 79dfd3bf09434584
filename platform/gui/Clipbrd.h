#pragma once
// The clipboard of the desktop.
#include "platform/gui/Classes.h"

class TBitmap;

constexpr Word CF_TEXT = 1;
constexpr Word CF_BITMAP = 2;
constexpr Word CF_UNICODETEXT = 13;

class TClipboard : public TPersistent {
public:
    String AsText() const;
    void SetAsText(const String& Value);
    void Clear();
    bool HasFormat(Word Format) const;
    // Takes a picture (TBitmap) or raises as TPersistent does.
    void Assign(TPersistent* Source) override;
    // The clipboard's picture into Bitmap; false when it holds none.
    bool GetBitmap(TBitmap* Bitmap) const;
};

TClipboard* Clipboard();
