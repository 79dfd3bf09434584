#pragma once
// Drawing helpers shared by the picture generator: the palette, vector shapes, the way a drawing
// becomes a keyed bitmap and the state frames of a glyph strip.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace pic {

// One small palette for every picture.
namespace pal {
inline const QColor Navy(7, 69, 138);
inline const QColor Blue(46, 121, 167);
inline const QColor Sky(92, 160, 214);
inline const QColor Ice(196, 222, 242);
inline const QColor Amber(245, 190, 30);
inline const QColor AmberDk(186, 128, 10);
inline const QColor Green(56, 156, 82);
inline const QColor GreenDk(30, 112, 54);
inline const QColor Red(208, 58, 46);
inline const QColor RedDk(146, 32, 26);
inline const QColor Ink(48, 58, 72);
inline const QColor Slate(104, 118, 136);
inline const QColor Grey(170, 178, 186);
inline const QColor Paper(252, 252, 248);
inline const QColor PaperLine(150, 164, 180);
inline const QColor Skin(242, 204, 164);
inline const QColor Wood(170, 118, 64);
inline const QColor White(255, 255, 255);
// What the glyphs usually sit on (the framework's button face) and the dialog panel colour.
inline const QColor BtnFace(214, 214, 214);
inline const QColor DialogPanel(207, 207, 207);
inline const QColor TitleNavy(5, 49, 97);
inline const QColor Margin(1, 29, 61);
} // namespace pal

inline const QRgb KeyFuchsia = qRgb(255, 0, 255);
inline const QRgb KeyRed = qRgb(255, 0, 0);
inline const QRgb KeyWhite = qRgb(255, 255, 255);

using Drawing = std::function<void(QPainter&)>;

// A transparent ARGB picture of Size pixels with Drawing painted in a Box x Box design space.
QImage Render(int Width, int Height, double Box, const Drawing& Draw);
inline QImage Render(int Size, double Box, const Drawing& Draw) {
    return Render(Size, Size, Box, Draw);
}

// The states of a button glyph made from its normal look.
QImage DisabledOf(const QImage& Argb);
QImage HotOf(const QImage& Argb);
// Frames side by side.
QImage SideBySide(const std::vector<QImage>& Frames);

// Drops the alpha: pixels mostly transparent become the key colour, the rest are blended over Matte.
// A drawn pixel that happens to equal the key is nudged by one step so that it stays visible.
QImage Flatten(const QImage& Argb, QRgb Key, const QColor& Matte);
// The key colour at (0,0) and at the bottom-left pixel.
void MarkKeyCorners(QImage& Img, QRgb Key);

// A button glyph strip: normal, disabled, hot.
QImage GlyphStrip3(int Size, double Box, const Drawing& Draw, QRgb Key = KeyFuchsia,
                   const QColor& Matte = pal::BtnFace);

// --- shapes ---------------------------------------------------------------------------------------
QPainterPath RoundRect(const QRectF& R, double Radius);
QPainterPath Poly(std::initializer_list<QPointF> Points);
QPainterPath Circle(double Cx, double Cy, double R);
// A block arrow from From to To.
QPainterPath Arrow(QPointF From, QPointF To, double Shaft, double Head, double HeadLen);
QPainterPath PlusShape(double Cx, double Cy, double Size, double Thick);
QPainterPath CrossShape(double Cx, double Cy, double Size, double Thick);
QPainterPath CheckShape(double X, double Y, double Scale, double Thick);

// Fills and outlines; the outline defaults to a darker shade of the fill.
void Fill(QPainter& P, const QPainterPath& Path, const QColor& Fill, const QColor& Outline = QColor(),
          double Width = 1.0);
void Line(QPainter& P, QPointF A, QPointF B, const QColor& C, double Width = 1.0, bool Round = true);
QColor Shade(const QColor& C, int Factor); // >100 darker

// A document sheet with a folded corner; Lines > 0 draws text lines on it.
void Document(QPainter& P, const QRectF& R, int Lines = 0, const QColor& Sheet = pal::Paper);
void Folder(QPainter& P, const QRectF& R, const QColor& C);
void Disk(QPainter& P, const QRectF& R, const QColor& C);
void Magnifier(QPainter& P, QPointF Centre, double R, const QColor& Rim);
void Badge(QPainter& P, QPointF Centre, double R, const QColor& C);
void PlusBadge(QPainter& P, QPointF Centre, double R);
void CrossBadge(QPainter& P, QPointF Centre, double R);
void Person(QPainter& P, double Cx, double Top, double Scale, const QColor& Shirt);
void Gear(QPainter& P, QPointF Centre, double R, int Teeth, const QColor& C);

// Capital letters drawn as strokes in a cell Height high (for the logo and small marks).
QPainterPath Lettering(const QString& Text, QPointF Origin, double Height, double Tracking);

} // namespace pic

namespace pic {
// The pictures by name; each returns its finished bitmap (RGB32, keyed or opaque).
using Maker = std::function<QImage()>;
struct Registry {
    std::map<QString, Maker> Makers; // by upper-case name
    void Add(const QString& Name, Maker M) { Makers[Name.toUpper()] = std::move(M); }
};
void AddGlyphs(Registry& R);
void AddFaces(Registry& R);
} // namespace pic
