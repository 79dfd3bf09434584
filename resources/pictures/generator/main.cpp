// Draws every picture of the image source and writes one PNG per picture, named after it.
// Usage: brx_picture_generator <output folder> [--sheet <contact sheet.png>]
#include "Painter.h"

#include "framework/ImagePictureNames.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <set>

using namespace pic;

namespace {

// TColor keeps red in the low byte, then green, then blue, so 0x0000FF gives qRgb(255, 0, 0).
QRgb KeyOf(TColor Key) {
    return qRgb(Key & 0xFF, (Key >> 8) & 0xFF, (Key >> 16) & 0xFF);
}

// A palette PNG when the picture has few colours (exact, only smaller).
QImage Compact(const QImage& Img) {
    QVector<QRgb> table;
    QHash<QRgb, int> index;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) {
            // Alpha is forced to opaque here and again at the lookup below, so colours that differ
            // only in alpha share one entry and every lookup finds an index.
            const QRgb c = Img.pixel(x, y) | 0xFF000000u;
            if (!index.contains(c)) {
                // A 257th distinct colour makes the picture unfit for an 8-bit table, so it is
                // returned as it came.
                if (table.size() == 256) return Img;
                index.insert(c, table.size());
                table.push_back(c);
            }
        }
    QImage out(Img.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            out.setPixel(x, y, index.value(Img.pixel(x, y) | 0xFF000000u));
    return out;
}

// Lays the pictures out left to right at three times their size and starts a new row when one
// would pass the right margin. A 16x16 glyph becomes 48x48; the first sits at x 12 and the next at
// 72.
QImage Sheet(const std::vector<std::pair<QString, QImage>>& All) {
    const int scale = 3, width = 1500, gap = 12;
    int x = gap, y = gap, rowH = 0;
    std::vector<QPoint> at;
    for (const auto& [name, img] : All) {
        const int w = img.width() * scale, h = img.height() * scale;
        if (x + w > width - gap) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        at.push_back({x, y});
        x += w + gap;
        rowH = std::max(rowH, h);
    }
    // The height is known only after the last row, so placement and drawing are two passes.
    QImage sheet(width, y + rowH + gap, QImage::Format_RGB32);
    sheet.fill(QColor(120, 120, 120));
    QPainter p(&sheet);
    for (std::size_t i = 0; i < All.size(); ++i) {
        const QImage& img = All[i].second;
        p.drawImage(QRect(at[i], img.size() * scale), img);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the generator runs offscreen, unless the caller already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: brx_picture_generator <output folder> [--sheet <file.png>]\n");
        return 2;
    }
    const QDir out(args[1]);
    QString sheetFile;
    if (args.size() >= 4 && args[2] == "--sheet") sheetFile = args[3];
    // --only a,b,c puts only those on the sheet, larger.
    QStringList only;
    // --only is read only in fourth and fifth place, after --sheet and its file.
    if (args.size() >= 6 && args[4] == "--only") only = args[5].split(',');

    Registry reg;
    AddGlyphs(reg);
    AddFaces(reg);

    int failures = 0;
    std::set<QString> used;
    std::vector<std::pair<QString, QImage>> all;
    qint64 total = 0;
    for (const TBrixPictureInfo& info : BrixPictures) {
        const QString name = QString::fromLatin1(info.Name);
        // Makers are keyed in upper case, so names match whatever their case.
        const auto it = reg.Makers.find(name.toUpper());
        if (it == reg.Makers.end()) {
            std::fprintf(stderr, "no drawing for %s\n", info.Name);
            ++failures;
            continue;
        }
        // Remembered so that drawings with no picture row can be reported after the loop.
        used.insert(it->first);
        const QImage img = it->second();
        // A wrong size counts as a failure, but the picture is still written.
        if (img.width() != info.Width || img.height() != info.Height) {
            std::fprintf(stderr, "%s is %dx%d, expected %dx%d\n", info.Name, img.width(), img.height(),
                         info.Width, info.Height);
            ++failures;
        }
        if (info.Key != PictureNoKey) {
            // pixel() returns colours with full alpha, so the key needs the same opaque alpha to
            // compare equal.
            const QRgb key = KeyOf(info.Key) | 0xFF000000u;
            if (img.pixel(0, 0) != key || img.pixel(0, img.height() - 1) != key) {
                std::fprintf(stderr, "%s lacks its key colour in the corners\n", info.Name);
                ++failures;
            }
        }
        const QString file = out.filePath(name + ".png");
        // Quality 0 asks Qt for the strongest PNG compression.
        if (!Compact(img).save(file, "PNG", 0)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
        total += QFileInfo(file).size();
        // On the contact sheet the transparent colour shows the button face behind it.
        QImage shown = img;
        if (info.Key != PictureNoKey)
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) == (KeyOf(info.Key) | 0xFF000000u))
                        shown.setPixel(x, y, qRgb(236, 236, 236));
        if (only.isEmpty() || only.contains(name, Qt::CaseInsensitive))
            all.emplace_back(name, only.isEmpty() ? shown : shown.scaled(shown.size() * 3));
    }
    for (const auto& [name, maker] : reg.Makers)
        if (!used.count(name)) {
            std::fprintf(stderr, "drawing %s has no picture row\n", qPrintable(name));
            ++failures;
        }
    if (!sheetFile.isEmpty()) {
        // Pages of at most 1000 rows, so that each can be looked at in one piece.
        const QImage sheet = Sheet(all);
        // A sheet 2300 high gives pages of 1000, 1000 and 300 rows, written as name-1.png,
        // name-2.png and name-3.png.
        for (int top = 0, page = 1; top < sheet.height(); top += 1000, ++page)
            sheet.copy(0, top, sheet.width(), std::min(1000, sheet.height() - top))
                .save(QString(sheetFile).replace(".png", QString("-%1.png").arg(page)));
    }
    std::printf("%zu pictures, %lld bytes\n", all.size(), static_cast<long long>(total));
    // Any failure gives exit status 1; a missing folder argument gives 2.
    return failures ? 1 : 0;
}
