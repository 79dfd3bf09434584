/*
 * Wraps the desktop clipboard behind TClipboard, reaching the QClipboard only when the running
 * application is a GUI one. Text goes in and out as strings and pictures as TBitmap images.
 * Clipboard() hands out the one shared instance.
 */
#include "platform/gui/Clipbrd.h"

#include "platform/gui/Graphics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {
QClipboard* Board() {
    // Null unless a GUI application is running, so each method below then does nothing or answers
    // empty or false.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
} // namespace

String TClipboard::AsText() const {
    QClipboard* b = Board();
    return b ? b->text() : String();
}

void TClipboard::SetAsText(const String& Value) {
    if (QClipboard* b = Board()) b->setText(Value);
}

void TClipboard::Clear() {
    if (QClipboard* b = Board()) b->clear();
}

bool TClipboard::HasFormat(Word Format) const {
    QClipboard* b = Board();
    const QMimeData* d = b ? b->mimeData() : nullptr;
    if (!d) return false;
    // CF_TEXT and CF_UNICODETEXT both mean any text; every other format answers false.
    switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return d->hasText();
    case CF_BITMAP:
        return d->hasImage();
    default:
        return false;
    }
}

void TClipboard::Assign(TPersistent* Source) {
    // Only a TBitmap is taken; anything else raises EConvertError as the base does.
    if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
        if (QClipboard* b = Board()) b->setImage(bmp->Image());
        return;
    }
    TPersistent::Assign(Source);
}

bool TClipboard::GetBitmap(TBitmap* Bitmap) const {
    QClipboard* b = Board();
    if (!b || !Bitmap) return false;
    QImage img = b->image();
    if (img.isNull()) return false;
    // The picture becomes RGB32, the bitmap is sized to it, and then its image is replaced by this
    // copy.
    img = img.convertToFormat(QImage::Format_RGB32);
    Bitmap->SetSize(img.width(), img.height());
    Bitmap->Image() = img;
    return true;
}

TClipboard* Clipboard() {
    // One shared clipboard, made on the first call.
    static TClipboard clipboard;
    return &clipboard;
}
