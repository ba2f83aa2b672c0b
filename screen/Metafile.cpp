// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Metafile.h"

#include "screen/PictureLoader.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>
}

namespace vellora::screen {

namespace {

// 64 Mi pixels, 67,108,864; at four bytes per pixel of the ARGB32 canvas that is 256 MiB, the
// largest picture sizeOk passes together with kMaxPictureSide.
constexpr qint64 kMaxPixels = 64ll * 1024 * 1024;

// Only red, green and blue of the colour reference are taken; its fourth byte is ignored and the
// colour is opaque.
QColor colour(const U_COLORREF& c) {
    return QColor(c.Red, c.Green, c.Blue);
}

QColor colourAt(const char* p) {
    // Copied out byte by byte because a colour inside a WMF record need not be aligned for a
    // direct read.
    U_COLORREF c;
    std::memcpy(&c, p, sizeof c);
    return colour(c);
}

Qt::BrushStyle hatchStyle(uint32_t hatch) {
    // GDI hatch numbers 0 to 4 map to horizontal, vertical, forward diagonal, backward diagonal
    // and cross; 5 and any unknown value give diagonal cross.
    switch (hatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

QBrush makeBrush(uint32_t style, QColor c, uint32_t hatch) {
    // GDI brush style 0 is solid, 1 null and 2 hatched; pattern, bitmap and every other style fall
    // back to a solid brush of the given colour.
    switch (style) {
    case 0:
        return QBrush(c);
    case 1:
        return Qt::NoBrush;
    case 2:
        return QBrush(c, hatchStyle(hatch));
    default:
        return QBrush(c);
    }
}

QPen makePen(uint32_t style, int width, QColor c) {
    // The low four bits of a GDI pen style pick the dash pattern: 5 is the null pen, 0 to 4 index
    // the table below (style 0x12 gives the dotted line), and 6 and above keep the solid line; the
    // bits above are ignored.
    if ((style & 0x0F) == 5)
        return Qt::NoPen;
    QPen pen(c);
    pen.setWidth(width); // 0 is one device pixel
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    if ((style & 0x0F) < 5)
        pen.setStyle(styles[style & 0x0F]);
    return pen;
}

// A device-independent bitmap as the metafile embeds it, made into a file Qt
// reads: the bitmap file header is all it lacks.
QImage dib(const char* info, qsizetype infoAndBits) {
    // Spans under 40 bytes are refused before any header field, read at offsets up to 35, is
    // touched.
    if (infoAndBits < 40)
        return {};
    const quint32 infoSize = qFromLittleEndian<quint32>(info);
    // 12 bytes is the smallest info header; a header claiming more than the span holds is refused.
    if (infoSize < 12 || infoSize > quint32(infoAndBits))
        return {};
    const quint16 bits = qFromLittleEndian<quint16>(info + 14);
    // The used-colour count and the compression sit in the 40-byte header and are read only when
    // the header is at least that large.
    const quint32 used = infoSize >= 40 ? qFromLittleEndian<quint32>(info + 32) : 0;
    // Palette entries: up to 8 bits per pixel the used count, or 2 to the bit count when it is 0;
    // above 8 bits only the used count. A 4-bit bitmap with count 0 has 16 entries, 64 bytes.
    quint32 colours = bits <= 8 ? (used ? used : (1u << bits)) : used;
    const quint32 compression = infoSize >= 40 ? qFromLittleEndian<quint32>(info + 16) : 0;
    // Where the pixels start in the file: 14 for the file header, the info header, 4 bytes per
    // palette entry, and 12 more for the three colour masks after a plain 40-byte header with
    // compression 3. An 8-bit bitmap with a 40-byte header and full palette gives 14 + 40 + 1024 =
    // 1078.
    quint32 offset = 14 + infoSize + colours * 4 + (compression == 3 && infoSize == 40 ? 12 : 0);
    // The 14-byte file header: the "BM" tag, the whole file size, four reserved zero bytes, then
    // the pixel offset.
    QByteArray file("BM");
    char word[4];
    qToLittleEndian<quint32>(quint32(14 + infoAndBits), word);
    file.append(word, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(offset, word);
    file.append(word, 4);
    file.append(info, infoAndBits);
    // A span that decodeAs cannot read as a BMP gives a null image, which both players check
    // before drawing.
    return decodeAs(file, "bmp");
}

// The state of a drawing context while a metafile plays.
struct Player {
    QPainter& p;
    // For EMF it moves the bounds' top-left to the image origin; for WMF fitWindow resets it to
    // identity.
    QTransform deviceToImage;
    // Window and viewport origin and extent as the records set them; the extents start at 1 so the
    // first mapping() never divides by zero.
    QPointF winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    // Set for map modes 7 and above; only then do the extents scale the drawing.
    bool anisotropic = false;
    // Handle index to the pen, brush or font created under it. Selecting copies the object out, so
    // deleting it later leaves the current tools unchanged.
    std::map<uint32_t, std::variant<QPen, QBrush, QFont>> objects;
    QPen pen{Qt::black};
    QBrush brush{Qt::white};
    QFont font{QStringLiteral("DejaVu Sans")};
    QColor textColour{Qt::black}, backColour{Qt::white};
    // Opaque background mode: text is drawn over a box of backColour.
    bool opaqueText = true;
    // GDI text-alignment flags; text() reads the centre, right, bottom and baseline bits.
    uint32_t textAlign = 0;
    Qt::FillRule fill = Qt::OddEvenFill;
    // Start point of the next LineTo, moved by MoveTo and by each LineTo.
    QPointF current;
    // The stack of save(): the mapping and the three current tools only.
    std::vector<std::tuple<QPointF, QPointF, QPointF, QPointF, QPen, QBrush, QFont>> saved;

    explicit Player(QPainter& painter) : p(painter) { font.setPixelSize(12); }

    // Maps a window point p to (p − winOrg) · vpExt / winExt + vpOrg, then through deviceToImage;
    // winOrg (100, 0), winExt 1000, vpExt 500 and vpOrg 0 put x 300 at 100. Outside those modes,
    // or with a zero window extent, only the origins shift.
    void mapping() {
        QTransform t;
        if (anisotropic && winExt.x() != 0 && winExt.y() != 0)
            t = QTransform::fromTranslate(-winOrg.x(), -winOrg.y()) *
                QTransform::fromScale(vpExt.x() / winExt.x(), vpExt.y() / winExt.y()) *
                QTransform::fromTranslate(vpOrg.x(), vpOrg.y());
        else
            t = QTransform::fromTranslate(-winOrg.x() + vpOrg.x(), -winOrg.y() + vpOrg.y());
        // The world transform is replaced, not combined, so each change to origins, extents or
        // mode must call this again.
        p.setWorldTransform(t * deviceToImage);
    }
    void select(uint32_t index) {
        // An index not in the table leaves the tools as they are.
        auto it = objects.find(index);
        if (it == objects.end())
            return;
        if (auto* pn = std::get_if<QPen>(&it->second))
            pen = *pn;
        else if (auto* b = std::get_if<QBrush>(&it->second))
            brush = *b;
        else if (auto* f = std::get_if<QFont>(&it->second))
            font = *f;
    }
    void selectStock(uint32_t stock) {
        // GDI stock objects: 0 to 4 the white, light grey, grey, dark grey and black brushes, 5
        // the null brush, 6 and 7 the white and black one-pixel pens, 8 the null pen; higher
        // numbers change nothing.
        switch (stock) {
        case 0:
            brush = QBrush(Qt::white);
            break;
        case 1:
            brush = QBrush(QColor(192, 192, 192));
            break;
        case 2:
            brush = QBrush(QColor(128, 128, 128));
            break;
        case 3:
            brush = QBrush(QColor(64, 64, 64));
            break;
        case 4:
            brush = QBrush(Qt::black);
            break;
        case 5:
            brush = Qt::NoBrush;
            break;
        case 6:
            pen = QPen(Qt::white);
            pen.setWidth(0);
            break;
        case 7:
            pen = QPen(Qt::black);
            pen.setWidth(0);
            break;
        case 8:
            pen = Qt::NoPen;
            break;
        default:
            break;
        }
    }
    void shape(const QPainterPath& path) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawPath(path);
    }
    void polyline(const QPolygonF& poly) {
        p.setPen(pen);
        // A polyline is never filled, whatever brush is selected.
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(poly);
    }
    void polygon(const QPolygonF& poly) {
        p.setPen(pen);
        p.setBrush(brush);
        // Only polygons use the fill rule set by the poly-fill-mode records.
        p.drawPolygon(poly, fill);
    }
    void rect(QRectF r, bool ellipse, QSizeF corner = {}) {
        QPainterPath path;
        // A box given right-to-left or bottom-to-top is flipped so it still draws. A round-rect
        // record gives the corner ellipse's width and height while Qt takes radii, so a 20 × 10
        // corner becomes radii 10 and 5.
        r = r.normalized();
        if (ellipse)
            path.addEllipse(r);
        else if (!corner.isEmpty())
            path.addRoundedRect(r, corner.width() / 2, corner.height() / 2);
        else
            path.addRect(r);
        shape(path);
    }
    void lineTo(QPointF to) {
        p.setPen(pen);
        p.drawLine(current, to);
        // Moving the current point lets consecutive LineTo records draw one connected line.
        current = to;
    }
    void text(QPointF at, const QString& s) {
        p.setFont(font);
        const QFontMetricsF m(font);
        const double w = m.horizontalAdvance(s);
        // Centre (6) is tested before right (2) because the centre value contains the right bit;
        // text 40 wide centred at x 100 starts at 80.
        if ((textAlign & 6) == 6)
            at.rx() -= w / 2;
        else if (textAlign & 2)
            at.rx() -= w;
        // Top alignment is the default, with the baseline one ascent below the reference; baseline
        // (24) is tested before bottom (8) because it contains the bottom bit. With ascent 10 and
        // descent 3 at y 50, top gives 60, bottom 47 and baseline 50.
        double baseline = at.y() + m.ascent();
        if ((textAlign & 24) == 24)
            baseline = at.y();
        else if (textAlign & 8)
            baseline = at.y() - m.descent();
        // The box behind the text is as wide as the text and as tall as the font, starting at the
        // top of the ascent.
        if (opaqueText)
            p.fillRect(QRectF(at.x(), baseline - m.ascent(), w, m.height()), backColour);
        p.setPen(textColour);
        p.drawText(QPointF(at.x(), baseline), s);
    }
    // Colours, fill rule, text alignment, current point and the object table are not saved.
    void save() { saved.emplace_back(winOrg, winExt, vpOrg, vpExt, pen, brush, font); }
    void restore() {
        // A restore with nothing saved is ignored; otherwise it pops one saved state and reapplies
        // the mapping.
        if (saved.empty())
            return;
        std::tie(winOrg, winExt, vpOrg, vpExt, pen, brush, font) = saved.back();
        saved.pop_back();
        mapping();
    }
};

QFont logFont(int32_t height, int32_t weight, bool italic, bool underline, bool strike,
              const QString& face) {
    // An empty face name falls back to the face the Player starts with.
    QFont f(face.isEmpty() ? QStringLiteral("DejaVu Sans") : face);
    // The height's sign is dropped, 0 gives 12 pixels, and the rest is kept to 1–4000 pixels: a
    // height of −16 gives 16.
    f.setPixelSize(std::clamp(std::abs(height) ? std::abs(height) : 12, 1, 4000));
    // Weight 0 means normal and becomes 400; other weights are kept to 100–900, the scale
    // QFont::Weight uses.
    f.setWeight(QFont::Weight(std::clamp(weight ? weight : 400, 100, 900)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    return f;
}

QImage canvasFor(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so parts the metafile never paints let the background show through.
    image.fill(Qt::transparent);
    return image;
}

Picture fail(const QString& name, const char* why) {
    // The picture carries a null image and a message naming the file and the reason.
    return {{}, QStringLiteral("Metasoubor %1 nelze přečíst: %2").arg(name, QLatin1String(why))};
}

bool sizeOk(QSize s) {
    // The area is taken in 64 bits, so two large sides cannot overflow the product.
    return s.width() > 0 && s.height() > 0 && s.width() <= kMaxPictureSide &&
           s.height() <= kMaxPictureSide && qint64(s.width()) * s.height() <= kMaxPixels;
}

Picture playEmf(const QByteArray& bytes, const QString& name) {
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    // The first record is checked by U_emf_record_safe before any header field is read.
    if (bytes.size() < qsizetype(sizeof(U_EMRHEADER) - 16) || !U_emf_record_safe(data))
        return fail(name, "no header");
    const auto* head = reinterpret_cast<const U_EMRHEADER*>(data);
    // Both the header record type and the EMF signature must match.
    if (head->emr.iType != U_EMR_HEADER || head->dSignature != U_ENHMETA_SIGNATURE)
        return fail(name, "no header");
    const U_RECTL b = head->rclBounds;
    // Bounds are inclusive, so left 10 to right 109 is 100 pixels; the sums are 64-bit and capped
    // at INT_MAX, and reversed bounds come out non-positive for sizeOk to refuse.
    const QSize size(int(std::min<qint64>(qint64(b.right) - b.left + 1, INT_MAX)),
                     int(std::min<qint64>(qint64(b.bottom) - b.top + 1, INT_MAX)));
    if (!sizeOk(size))
        return fail(name, "bad size");

    QImage image = canvasFor(size);
    QPainter painter(&image);
    Player pl(painter);
    // Something drawn at the bounds' top-left lands at the image origin.
    pl.deviceToImage = QTransform::fromTranslate(-qreal(b.left), -qreal(b.top));
    pl.mapping();

    // Each record opens with an 8-byte type and size, so fewer remaining bytes end the loop.
    for (const char* rec = data; rec + 8 <= end;) {
        const auto* emr = reinterpret_cast<const U_EMR*>(rec);
        const uint32_t size32 = emr->nSize;
        // A size under 8, not a multiple of 4, or past the end leaves no way to find the next
        // record, so the whole picture fails rather than the record being skipped.
        if (size32 < 8 || size32 % 4 || size32 > quint64(end - rec))
            return fail(name, "broken record");
        if (!U_emf_record_safe(rec)) {
            rec += size32;
            continue; // a record that does not hold together is skipped
        }
        // Point lists are read only as far as the record holds them: the
        // count in a record is not to be trusted (found by the EMF fuzzer).
        auto pts16 = [&](const U_EMRPOLYGON16* r) {
            // room is how many points fit between the fixed part and the record's end; a record
            // with room for 3 points but a count of 100 yields 3.
            const quint64 room = (size32 - offsetof(U_EMRPOLYGON16, apts)) / sizeof(U_POINT16);
            QPolygonF poly;
            for (uint32_t i = 0; i < std::min<quint64>(r->cpts, room); ++i)
                poly << QPointF(r->apts[i].x, r->apts[i].y);
            return poly;
        };
        auto pts32 = [&](const U_EMRPOLYGON* r) {
            const quint64 room = (size32 - offsetof(U_EMRPOLYGON, aptl)) / sizeof(U_POINTL);
            QPolygonF poly;
            for (uint32_t i = 0; i < std::min<quint64>(r->cptl, room); ++i)
                poly << QPointF(r->aptl[i].x, r->aptl[i].y);
            return poly;
        };
        // Every record read below must at least hold its fixed part.
        static const std::map<uint32_t, size_t> fixedSize = {
            {U_EMR_SETMAPMODE, sizeof(U_EMRSETMAPMODE)},
            {U_EMR_SETWINDOWEXTEX, sizeof(U_EMRSETWINDOWEXTEX)},
            {U_EMR_SETVIEWPORTEXTEX, sizeof(U_EMRSETVIEWPORTEXTEX)},
            {U_EMR_SETWINDOWORGEX, sizeof(U_EMRSETWINDOWORGEX)},
            {U_EMR_SETVIEWPORTORGEX, sizeof(U_EMRSETVIEWPORTORGEX)},
            {U_EMR_CREATEPEN, sizeof(U_EMRCREATEPEN)},
            {U_EMR_CREATEBRUSHINDIRECT, sizeof(U_EMRCREATEBRUSHINDIRECT)},
            {U_EMR_EXTCREATEFONTINDIRECTW, U_SIZE_EMREXTCREATEFONTINDIRECTW_LOGFONT},
            {U_EMR_SELECTOBJECT, sizeof(U_EMRSELECTOBJECT)},
            {U_EMR_DELETEOBJECT, sizeof(U_EMRDELETEOBJECT)},
            {U_EMR_SETTEXTCOLOR, sizeof(U_EMRSETTEXTCOLOR)},
            {U_EMR_SETBKCOLOR, sizeof(U_EMRSETBKCOLOR)},
            {U_EMR_SETBKMODE, sizeof(U_EMRSETBKMODE)},
            {U_EMR_SETTEXTALIGN, sizeof(U_EMRSETTEXTALIGN)},
            {U_EMR_SETPOLYFILLMODE, sizeof(U_EMRSETPOLYFILLMODE)},
            {U_EMR_MOVETOEX, sizeof(U_EMRMOVETOEX)},
            {U_EMR_LINETO, sizeof(U_EMRLINETO)},
            {U_EMR_POLYLINE16, offsetof(U_EMRPOLYGON16, apts)},
            {U_EMR_POLYGON16, offsetof(U_EMRPOLYGON16, apts)},
            {U_EMR_POLYLINE, offsetof(U_EMRPOLYGON, aptl)},
            {U_EMR_POLYGON, offsetof(U_EMRPOLYGON, aptl)},
            {U_EMR_RECTANGLE, sizeof(U_EMRRECTANGLE)},
            {U_EMR_ELLIPSE, sizeof(U_EMRELLIPSE)},
            {U_EMR_ROUNDRECT, sizeof(U_EMRROUNDRECT)},
            {U_EMR_EXTTEXTOUTW, sizeof(U_EMREXTTEXTOUTW)},
            {U_EMR_STRETCHDIBITS, sizeof(U_EMRSTRETCHDIBITS)},
        };
        // A listed record shorter than its fixed part is skipped whole before any field is read;
        // types not listed are not size-checked here.
        if (const auto need = fixedSize.find(emr->iType);
            need != fixedSize.end() && size32 < need->second) {
            rec += size32;
            continue;
        }
        switch (emr->iType) {
        case U_EMR_EOF:
            // Ending the painter finishes all drawing on the image before it is returned.
            painter.end();
            return {image, {}};
        case U_EMR_SETMAPMODE:
            // Modes 7 and 8 are the isotropic and anisotropic ones; both scale x and y by their
            // own extents.
            pl.anisotropic = reinterpret_cast<const U_EMRSETMAPMODE*>(rec)->iMode >= 7;
            pl.mapping();
            break;
        case U_EMR_SETWINDOWEXTEX: {
            const auto& e = reinterpret_cast<const U_EMRSETWINDOWEXTEX*>(rec)->szlExtent;
            pl.winExt = QPointF(e.cx, e.cy);
            pl.mapping();
            break;
        }
        case U_EMR_SETVIEWPORTEXTEX: {
            const auto& e = reinterpret_cast<const U_EMRSETVIEWPORTEXTEX*>(rec)->szlExtent;
            pl.vpExt = QPointF(e.cx, e.cy);
            pl.mapping();
            break;
        }
        case U_EMR_SETWINDOWORGEX: {
            const auto& o = reinterpret_cast<const U_EMRSETWINDOWORGEX*>(rec)->ptlOrigin;
            pl.winOrg = QPointF(o.x, o.y);
            pl.mapping();
            break;
        }
        case U_EMR_SETVIEWPORTORGEX: {
            const auto& o = reinterpret_cast<const U_EMRSETVIEWPORTORGEX*>(rec)->ptlOrigin;
            pl.vpOrg = QPointF(o.x, o.y);
            pl.mapping();
            break;
        }
        case U_EMR_CREATEPEN: {
            const auto* r = reinterpret_cast<const U_EMRCREATEPEN*>(rec);
            // Only the x of the pen width is used; a new object under a used index replaces the
            // old one.
            pl.objects[r->ihPen] =
                makePen(r->lopn.lopnStyle, r->lopn.lopnWidth.x, colour(r->lopn.lopnColor));
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto* r = reinterpret_cast<const U_EMRCREATEBRUSHINDIRECT*>(rec);
            pl.objects[r->ihBrush] = makeBrush(r->lb.lbStyle, colour(r->lb.lbColor), r->lb.lbHatch);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            const auto* r = reinterpret_cast<const U_EMREXTCREATEFONTINDIRECTW*>(rec);
            const U_LOGFONT& lf = r->elfw.elfLogFont;
            // The face name ends at its first null or after U_LF_FACESIZE UTF-16 units, whichever
            // comes first.
            int n = 0;
            while (n < U_LF_FACESIZE && lf.lfFaceName[n])
                ++n;
            pl.objects[r->ihFont] =
                logFont(lf.lfHeight, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut,
                        QString::fromUtf16(reinterpret_cast<const char16_t*>(lf.lfFaceName), n));
            break;
        }
        case U_EMR_SELECTOBJECT: {
            const uint32_t index = reinterpret_cast<const U_EMRSELECTOBJECT*>(rec)->ihObject;
            // The high bit marks a stock object: 0x80000007 selects stock 7, the black pen.
            if (index & 0x80000000u)
                pl.selectStock(index & 0x7FFFFFFFu);
            else
                pl.select(index);
            break;
        }
        case U_EMR_DELETEOBJECT:
            // Deleting only frees the index; a pen, brush or font already selected stays in use.
            pl.objects.erase(reinterpret_cast<const U_EMRDELETEOBJECT*>(rec)->ihObject);
            break;
        case U_EMR_SETTEXTCOLOR:
            pl.textColour = colour(reinterpret_cast<const U_EMRSETTEXTCOLOR*>(rec)->crColor);
            break;
        case U_EMR_SETBKCOLOR:
            pl.backColour = colour(reinterpret_cast<const U_EMRSETBKCOLOR*>(rec)->crColor);
            break;
        case U_EMR_SETBKMODE:
            // Mode 2 is opaque; any other value, such as 1, draws text without a box behind it.
            pl.opaqueText = reinterpret_cast<const U_EMRSETBKMODE*>(rec)->iMode == 2;
            break;
        case U_EMR_SETTEXTALIGN:
            pl.textAlign = reinterpret_cast<const U_EMRSETTEXTALIGN*>(rec)->iMode;
            break;
        case U_EMR_SETPOLYFILLMODE:
            // 2 is winding; every other value gives alternate, Qt's odd-even fill.
            pl.fill = reinterpret_cast<const U_EMRSETPOLYFILLMODE*>(rec)->iMode == 2
                          ? Qt::WindingFill
                          : Qt::OddEvenFill;
            break;
        case U_EMR_MOVETOEX: {
            const auto& pt = reinterpret_cast<const U_EMRMOVETOEX*>(rec)->ptl;
            pl.current = QPointF(pt.x, pt.y);
            break;
        }
        case U_EMR_LINETO: {
            const auto& pt = reinterpret_cast<const U_EMRLINETO*>(rec)->ptl;
            pl.lineTo(QPointF(pt.x, pt.y));
            break;
        }
        case U_EMR_POLYLINE16:
            pl.polyline(pts16(reinterpret_cast<const U_EMRPOLYGON16*>(rec)));
            break;
        case U_EMR_POLYGON16:
            pl.polygon(pts16(reinterpret_cast<const U_EMRPOLYGON16*>(rec)));
            break;
        case U_EMR_POLYLINE:
            pl.polyline(pts32(reinterpret_cast<const U_EMRPOLYGON*>(rec)));
            break;
        case U_EMR_POLYGON:
            pl.polygon(pts32(reinterpret_cast<const U_EMRPOLYGON*>(rec)));
            break;
        case U_EMR_RECTANGLE:
        case U_EMR_ELLIPSE: {
            // Rectangle and ellipse records share a layout, so one cast serves both.
            const auto& r = reinterpret_cast<const U_EMRRECTANGLE*>(rec)->rclBox;
            pl.rect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)),
                    emr->iType == U_EMR_ELLIPSE);
            break;
        }
        case U_EMR_ROUNDRECT: {
            const auto* r = reinterpret_cast<const U_EMRROUNDRECT*>(rec);
            pl.rect(QRectF(QPointF(r->rclBox.left, r->rclBox.top),
                           QPointF(r->rclBox.right, r->rclBox.bottom)),
                    false, QSizeF(r->szlCorner.cx, r->szlCorner.cy));
            break;
        }
        case U_EMR_EXTTEXTOUTW: {
            const auto* r = reinterpret_cast<const U_EMREXTTEXTOUTW*>(rec);
            const U_EMRTEXT& t = r->emrtext;
            // The string must start inside the record and its nChars UTF-16 units must fit before
            // the end; the product is 64-bit so a huge count cannot wrap. Only the reference point
            // places the text.
            if (t.offString < size32 && quint64(t.nChars) * 2 <= size32 - t.offString) {
                QString s(t.nChars, Qt::Uninitialized);
                // The UTF-16 units are copied unchanged into a QString of that length.
                std::memcpy(s.data(), rec + t.offString, t.nChars * 2);
                pl.text(QPointF(t.ptlReference.x, t.ptlReference.y), s);
            }
            break;
        }
        case U_EMR_STRETCHDIBITS: {
            const auto* r = reinterpret_cast<const U_EMRSTRETCHDIBITS*>(rec);
            // The bitmap info must be non-empty and inside the record, the bits must follow it
            // directly so dib() reads both as one span, and the bits must fit before the record's
            // end.
            if (r->cbBmiSrc && r->offBmiSrc < size32 && r->offBitsSrc <= size32 &&
                r->offBitsSrc == r->offBmiSrc + r->cbBmiSrc &&
                quint64(r->cbBitsSrc) <= size32 - r->offBitsSrc) {
                const QImage bitmap =
                    dib(rec + r->offBmiSrc, qsizetype(r->cbBmiSrc) + r->cbBitsSrc);
                // The bitmap is scaled into the destination origin and size, through the current
                // world transform.
                if (!bitmap.isNull())
                    painter.drawImage(QRectF(r->Dest.x, r->Dest.y, r->cDest.x, r->cDest.y), bitmap);
            }
            break;
        }
        case U_EMR_SAVEDC:
            // SAVEDC and RESTOREDC map onto the Player's stack.
            pl.save();
            break;
        case U_EMR_RESTOREDC:
            pl.restore();
            break;
        default:
            break;
        }
        rec += size32;
    }
    painter.end();
    return {image, {}}; // a file without its end record shows what it holds
}

Picture playWmf(const QByteArray& bytes, const QString& name) {
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    // The returned size is where the records begin; anything not above 0 means no usable header.
    const int headerSize = wmfheader_get(data, end, &placeable, &header);
    if (headerSize <= 0)
        return fail(name, "no header");

    // The picture's size: the placeable header's box at its units per inch,
    // or for a plain file the window extent it sets.
    QRectF window;
    QSize size;
    // The placeable header's box is used only when its key field matches; otherwise it is ignored.
    if (placeable.Key == 0x9AC6CDD7) {
        const auto& d = placeable.Dst;
        // A units-per-inch of 0 is taken as 1440; at 96 pixels per inch a box 2880 units wide
        // becomes 192 pixels.
        const int inch = placeable.Inch ? placeable.Inch : 1440;
        window = QRectF(QPointF(d.left, d.top), QPointF(d.right, d.bottom)).normalized();
        size = QSize(qRound(window.width() * 96 / inch), qRound(window.height() * 96 / inch));
    }
    // Runs only when no size came from the placeable header, and stops at the first window extent
    // or at a record U_WMRRECSAFE_get refuses. The size takes absolute values while window keeps
    // the signs, so a negative extent flips the drawing.
    for (const char* rec = data + headerSize; size.isEmpty() && rec < end;) {
        const size_t n = U_WMRRECSAFE_get(rec, end);
        if (!n)
            break;
        U_POINT16 ext;
        if (U_WMRTYPE(rec) == U_WMR_SETWINDOWEXT && U_WMRSETWINDOWEXT_get(rec, &ext)) {
            size = QSize(std::abs(ext.x), std::abs(ext.y));
            window = QRectF(0, 0, ext.x, ext.y);
        }
        rec += n;
    }
    if (!sizeOk(size))
        return fail(name, "bad size");

    QImage image = canvasFor(size);
    QPainter painter(&image);
    Player pl(painter);
    // The window the picture sets fills the picture.
    auto fitWindow = [&] {
        // A zero extent would divide by zero, so the transform stays as it was.
        if (pl.winExt.x() == 0 || pl.winExt.y() == 0)
            return;
        // The viewport plays no part: the window is scaled to the whole image, so with a 200 × 100
        // image and a 400 × 200 window each unit is half a pixel.
        pl.anisotropic = false;
        pl.deviceToImage = QTransform();
        painter.setWorldTransform(
            QTransform::fromTranslate(-pl.winOrg.x(), -pl.winOrg.y()) *
            QTransform::fromScale(size.width() / pl.winExt.x(), size.height() / pl.winExt.y()));
    };
    // The first fit uses the window the size came from; records that set origin or extent refit it
    // later.
    pl.winOrg = window.topLeft();
    pl.winExt = QPointF(window.width(), window.height());
    fitWindow();

    auto takeObject = [&](std::variant<QPen, QBrush, QFont> object) {
        // Each new object takes the lowest free slot: with 0, 1 and 3 taken it goes to 2, and a
        // deleted slot is reused by the next creation. SELECTOBJECT and DELETEOBJECT name these
        // slots.
        uint32_t slot = 0;
        while (pl.objects.count(slot))
            ++slot;
        pl.objects[slot] = std::move(object);
    };
    auto points = [](const char* p, uint16_t n) {
        // Each point is two little-endian 16-bit values, 4 bytes in all; callers check that the
        // count of points fits the record.
        QPolygonF poly;
        for (uint16_t i = 0; i < n; ++i)
            poly << QPointF(qFromLittleEndian<qint16>(p + 4 * i),
                            qFromLittleEndian<qint16>(p + 4 * i + 2));
        return poly;
    };

    // The least each record read below must hold, in bytes; libuemf's
    // getters trust the lengths inside a record (a text's length was found
    // reading past its record by the WMF fuzzer).
    static const std::map<int, qsizetype> minimum = {
        {U_WMR_SETWINDOWORG, 10},
        {U_WMR_SETWINDOWEXT, 10},
        {U_WMR_CREATEPENINDIRECT, 16},
        {U_WMR_CREATEBRUSHINDIRECT, 14},
        {U_WMR_CREATEFONTINDIRECT, 24},
        {U_WMR_SELECTOBJECT, 8},
        {U_WMR_DELETEOBJECT, 8},
        {U_WMR_SETTEXTCOLOR, 10},
        {U_WMR_SETBKMODE, 8},
        {U_WMR_SETPOLYFILLMODE, 8},
        {U_WMR_MOVETO, 10},
        {U_WMR_LINETO, 10},
        {U_WMR_POLYGON, 8},
        {U_WMR_POLYLINE, 8},
        {U_WMR_RECTANGLE, 14},
        {U_WMR_ELLIPSE, 14},
        {U_WMR_TEXTOUT, 8},
        {U_WMR_EXTTEXTOUT, 14},
        {U_WMR_STRETCHDIB, 28},
        {U_WMR_DIBSTRETCHBLT, 26},
        {U_WMR_RESTOREDC, 8},
    };
    // Text records: the string (and for TEXTOUT the position after it) must
    // lie inside the record.
    auto textFits = [](const char* rec, qsizetype size) {
        const int type = U_WMRTYPE(rec);
        // For TEXTOUT the length is at byte 6 and the string is padded to even size before a
        // 4-byte position: length 5 needs 8 + 6 + 4 = 18 bytes.
        if (type == U_WMR_TEXTOUT) {
            const qint16 length = qFromLittleEndian<qint16>(rec + 6);
            return length >= 0 && 8 + (length + 1) / 2 * 2 + 4 <= size;
        }
        // For EXTTEXTOUT the length is at byte 10 and the options at 12; bit 2 or 4 adds an 8-byte
        // rectangle before the string, so options 2 with length 11 needs 14 + 8 + 11 = 33 bytes. A
        // negative length fails both checks.
        const qint16 length = qFromLittleEndian<qint16>(rec + 10);
        const quint16 options = qFromLittleEndian<quint16>(rec + 12);
        const qsizetype rect = (options & 0x0006) ? 8 : 0;
        return length >= 0 && 14 + rect + length <= size;
    };

    for (const char* rec = data + headerSize; rec < end;) {
        const size_t n = U_WMRRECSAFE_get(rec, end);
        // Unlike the size scan, a record that cannot be measured here fails the whole picture.
        if (!n)
            return fail(name, "broken record");
        const char* next = rec + n;
        const int type = U_WMRTYPE(rec);
        // A record shorter than its minimum, or a text record whose string would run past it, is
        // skipped whole without being drawn.
        if (const auto need = minimum.find(type);
            need != minimum.end() &&
            (qsizetype(n) < need->second ||
             ((type == U_WMR_TEXTOUT || type == U_WMR_EXTTEXTOUT) && !textFits(rec, n)))) {
            rec = next;
            continue;
        }
        U_POINT16 pt;
        U_RECT16 r;
        uint16_t count = 0, index = 0;
        const char* ptr = nullptr;
        switch (U_WMRTYPE(rec)) {
        case U_WMR_EOF:
            painter.end();
            return {image, {}};
        case U_WMR_SETWINDOWORG:
            if (U_WMRSETWINDOWORG_get(rec, &pt)) {
                pl.winOrg = QPointF(pt.x, pt.y);
                fitWindow();
            }
            break;
        case U_WMR_SETWINDOWEXT:
            if (U_WMRSETWINDOWEXT_get(rec, &pt)) {
                pl.winExt = QPointF(pt.x, pt.y);
                fitWindow();
            }
            break;
        case U_WMR_CREATEPENINDIRECT: {
            U_PEN pen;
            // Only the first width word is used; the colour is copied out of the pen byte by byte.
            if (U_WMRCREATEPENINDIRECT_get(rec, &pen)) {
                U_COLORREF c;
                std::memcpy(&c, &pen.Color, sizeof c);
                takeObject(makePen(pen.Style, pen.Widthw[0], colour(c)));
            }
            break;
        }
        case U_WMR_CREATEBRUSHINDIRECT:
            // The brush body is a 16-bit style, a 4-byte colour at offset 2 and a 16-bit hatch at
            // 6, all eight bytes inside the record.
            if (U_WMRCREATEBRUSHINDIRECT_get(rec, &ptr) && ptr + 8 <= next)
                takeObject(makeBrush(qFromLittleEndian<quint16>(ptr), colourAt(ptr + 2),
                                     qFromLittleEndian<quint16>(ptr + 6)));
            break;
        case U_WMR_CREATEFONTINDIRECT:
            // The font body holds the height at 0, the weight at 8, italic, underline and
            // strike-out bytes at 10 to 12, and from 18 a Latin-1 face name of at most 32 bytes,
            // cut at a null or at the record's end.
            if (U_WMRCREATEFONTINDIRECT_get(rec, &ptr) && ptr + 18 <= next) {
                const char* face = ptr + 18;
                const qsizetype room = std::min<qsizetype>(32, next - face);
                const qsizetype len = qstrnlen(face, room);
                takeObject(logFont(qFromLittleEndian<qint16>(ptr),
                                   qFromLittleEndian<qint16>(ptr + 8), ptr[10], ptr[11], ptr[12],
                                   QString::fromLatin1(face, len)));
            } else {
                // A font record that cannot be read still takes a slot, so later objects keep the
                // slots the file counts on.
                takeObject(QFont());
            }
            break;
        case U_WMR_SELECTOBJECT:
            // The index names a slot filled by takeObject; an empty slot changes nothing.
            if (U_WMRSELECTOBJECT_get(rec, &index))
                pl.select(index);
            break;
        case U_WMR_DELETEOBJECT:
            if (U_WMRDELETEOBJECT_get(rec, &index))
                pl.objects.erase(index);
            break;
        case U_WMR_SETTEXTCOLOR: {
            U_COLORREF c;
            if (U_WMRSETTEXTCOLOR_get(rec, &c))
                pl.textColour = colour(c);
            break;
        }
        case U_WMR_SETBKMODE:
            if (U_WMRSETBKMODE_get(rec, &index))
                pl.opaqueText = index == 2;
            break;
        case U_WMR_SETPOLYFILLMODE:
            if (U_WMRSETPOLYFILLMODE_get(rec, &index))
                pl.fill = index == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case U_WMR_MOVETO:
            if (U_WMRMOVETO_get(rec, &pt))
                pl.current = QPointF(pt.x, pt.y);
            break;
        case U_WMR_LINETO:
            if (U_WMRLINETO_get(rec, &pt))
                pl.lineTo(QPointF(pt.x, pt.y));
            break;
        case U_WMR_POLYGON:
            // All count points, 4 bytes each, must lie inside the record before any is read.
            if (U_WMRPOLYGON_get(rec, &count, &ptr) && ptr + 4 * qsizetype(count) <= next)
                pl.polygon(points(ptr, count));
            break;
        case U_WMR_POLYLINE:
            if (U_WMRPOLYLINE_get(rec, &count, &ptr) && ptr + 4 * qsizetype(count) <= next)
                pl.polyline(points(ptr, count));
            break;
        case U_WMR_RECTANGLE:
            if (U_WMRRECTANGLE_get(rec, &r))
                pl.rect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)), false);
            break;
        case U_WMR_ELLIPSE:
            if (U_WMRELLIPSE_get(rec, &r))
                pl.rect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)), true);
            break;
        case U_WMR_TEXTOUT: {
            int16_t length = 0;
            // The string is read as Latin-1; an empty or negative length draws nothing.
            if (U_WMRTEXTOUT_get(rec, &pt, &length, &ptr) && length > 0 && ptr + length <= next)
                pl.text(QPointF(pt.x, pt.y), QString::fromLatin1(ptr, length));
            break;
        }
        case U_WMR_EXTTEXTOUT: {
            int16_t length = 0;
            uint16_t options = 0;
            const int16_t* dx = nullptr;
            // Only the reference point and the string are used, and the string must end inside the
            // record.
            if (U_WMREXTTEXTOUT_get(rec, &pt, &length, &options, &ptr, &dx, &r) && length > 0 &&
                ptr + length <= next)
                pl.text(QPointF(pt.x, pt.y), QString::fromLatin1(ptr, length));
            break;
        }
        case U_WMR_STRETCHDIB:
        case U_WMR_DIBSTRETCHBLT: {
            U_POINT16 dst, cdst, src, csrc;
            uint16_t usage = 0;
            uint32_t rop = 0;
            const bool ok =
                U_WMRTYPE(rec) == U_WMR_STRETCHDIB
                    ? U_WMRSTRETCHDIB_get(rec, &dst, &cdst, &src, &csrc, &usage, &rop, &ptr)
                    : U_WMRDIBSTRETCHBLT_get(rec, &dst, &cdst, &src, &csrc, &rop, &ptr);
            // The bitmap is taken to run from the pointer to the record's end and is placed by the
            // destination origin and size alone.
            if (ok && ptr && ptr < next) {
                const QImage bitmap = dib(ptr, next - ptr);
                if (!bitmap.isNull())
                    painter.drawImage(QRectF(dst.x, dst.y, cdst.x, cdst.y), bitmap);
            }
            break;
        }
        case U_WMR_SAVEDC:
            pl.save();
            break;
        case U_WMR_RESTOREDC:
            pl.restore();
            // restore() reapplies the Player's own mapping, a plain translation here, so the
            // window fit is laid on again afterwards.
            fitWindow();
            break;
        default:
            break;
        }
        rec = next;
    }
    // As with EMF, a file without an end record still gives what was drawn.
    painter.end();
    return {image, {}};
}

} // namespace

Picture loadMetafile(const QByteArray& bytes, bool enhanced, const QString& name) {
    // enhanced picks the EMF player; otherwise the bytes are read as WMF.
    return enhanced ? playEmf(bytes, name) : playWmf(bytes, name);
}

} // namespace vellora::screen
