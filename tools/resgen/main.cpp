// Draws every picture of the console into a folder and writes the resource
// collection file that lists them. Usage: resgen OUT_DIR STYLE_QSS
// The pictures are plain vector drawings: a dark console look with the
// accents #1778c3 / #5eb0e9, yellow #FFC76C and blue #84C0EB for the teams.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <QtEndian>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>

#include "IcoFile.h"

namespace {

// Shared palette: the accents mark highlights, kIcon is the normal glyph colour, kMuted the
// unselected wizard choices, the three team colours fill robots, and kPitch and kPitchDark
// alternate as grass stripes.
const QColor kAccent(0x17, 0x78, 0xc3);
const QColor kAccentLight(0x5e, 0xb0, 0xe9);
const QColor kIcon(0xc9, 0xd6, 0xe2);
const QColor kMuted(0x8f, 0xa3, 0xb5);
const QColor kYellow(0xff, 0xc7, 0x6c);
const QColor kBlue(0x84, 0xc0, 0xeb);
const QColor kGrey(0x9a, 0xa4, 0xae);
const QColor kPitch(0x2c, 0x6b, 0x3c);
const QColor kPitchDark(0x26, 0x5e, 0x34);

// Output folder, set once in main before drawAll; every PNG, the .ico and the .qrc are written
// under it.
QString g_out;
// Filled by pic in drawing order; writeQrc lists the names in that order, each with its file name
// as alias.
QStringList g_main; // files under /Pitchwright3/Resources
// Holds a button name plus its state suffix; on disk each is sys_NAME.png, and writeQrc maps the
// bare name back to that file.
QStringList g_sys;  // files under /Pitchwright/images/SysButtons (no suffix)
// Cleared by any failed write; drawing goes on regardless, so every other file is still produced,
// and main turns a cleared flag into exit code 1.
bool g_ok = true;

using Draw = std::function<void(QPainter&, const QRectF&)>;

QImage render(int w, int h, const Draw& draw)
{
    // Starts fully transparent, so every pixel a drawing leaves untouched stays see-through in the
    // saved PNG; the drawing gets the whole image as its rectangle in pixels.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(p, QRectF(0, 0, w, h));
    return img;
}

void savePng(const QImage& img, const QString& file)
{
    // The message names only the file, not the output folder.
    if (!img.save(g_out + "/" + file, "PNG")) {
        std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(file));
        g_ok = false;
    }
}

void pic(const QString& name, int w, int h, const Draw& draw)
{
    // The name is registered whether or not the save worked; a failure shows only through g_ok.
    savePng(render(w, h, draw), name);
    g_main << name;
}

// Round caps and joins give the thick glyph strokes rounded ends and corners.
QPen pen(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Icon drawn in a 100 x 100 design space, scaled to the picture.
void icon(const QString& name, int size, const QColor& c, const std::function<void(QPainter&, const QColor&)>& f)
{
    pic(name, size, size, [&](QPainter& p, const QRectF& r) {
        // Maps the 100 x 100 design space onto the picture: at size 18 the scale is 0.18, so
        // design point 50 lands on pixel 9 and a 10-unit pen draws 1.8 px wide. Capturing f and c
        // by reference holds because pic draws before icon returns.
        p.scale(r.width() / 100.0, r.height() / 100.0);
        f(p, c);
    });
}

void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal len)
{
    // Each barb runs back from the tip at 0.5 radian either side of the pointing direction. Angles
    // are in degrees with y growing downward, so -90 points up. Example: angle 0, len 6 puts the
    // barb ends near tip + (-5.27, 2.88) and tip + (-5.27, -2.88).
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF l = tip - QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * len;
    const QPointF rr = tip - QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * len;
    p.drawLine(tip, l);
    p.drawLine(tip, rr);
}

// ---- shapes shared by several pictures ----

void drawPitch(QPainter& p, const QRectF& field, qreal line)
{
    p.setPen(Qt::NoPen);
    const int stripes = 10;
    for (int i = 0; i < stripes; ++i) {
        p.setBrush(i % 2 ? kPitch : kPitchDark);
        // Ten stripes; each is drawn 0.5 px wider than its share so neighbours overlap and no
        // background shows through the antialiased seams. A field 456 wide gives stripes 45.6
        // apart.
        p.drawRect(QRectF(field.left() + field.width() * i / stripes, field.top(), field.width() / stripes + 0.5,
                          field.height()));
    }
    QColor w(255, 255, 255, 215);
    p.setPen(QPen(w, line));
    p.setBrush(Qt::NoBrush);
    // Touch lines sit 4% in from the sides and 6% in from top and bottom.
    const QRectF f =
        field.adjusted(field.width() * 0.04, field.height() * 0.06, -field.width() * 0.04, -field.height() * 0.06);
    p.drawRect(f);
    p.drawLine(QPointF(f.center().x(), f.top()), QPointF(f.center().x(), f.bottom()));
    const qreal cr = f.height() * 0.14;
    p.drawEllipse(f.center(), cr, cr);
    // Penalty areas are 11% of the line width deep and 36% of its height tall; the goals sit
    // outside the touch lines, 2.2% deep and 16% tall.
    const qreal dw = f.width() * 0.11, dh = f.height() * 0.36;
    p.drawRect(QRectF(f.left(), f.center().y() - dh / 2, dw, dh));
    p.drawRect(QRectF(f.right() - dw, f.center().y() - dh / 2, dw, dh));
    const qreal gh = f.height() * 0.16, gw = f.width() * 0.022;
    p.drawRect(QRectF(f.left() - gw, f.center().y() - gh / 2, gw, gh));
    p.drawRect(QRectF(f.right(), f.center().y() - gh / 2, gw, gh));
    p.setBrush(w);
    // The centre spot's radius equals the line width.
    p.drawEllipse(f.center(), line, line);
}

// Top view of a robot: round body with a flat front at the bottom, so that the
// field scene's rotation of -90 - heading makes heading 0 face +x.
QPainterPath robotBody(const QPointF& c, qreal r)
{
    QPainterPath body;
    body.addEllipse(c, r, r);
    QPainterPath cut;
    // Removes everything from 0.72 r below the centre down, leaving the flat front: for r = 11 the
    // edge is 7.92 px below the centre.
    cut.addRect(QRectF(c.x() - r, c.y() + r * 0.72, 2 * r, r));
    return body.subtracted(cut);
}

void drawRobot(QPainter& p, const QPointF& c, qreal r, const QColor& team, bool darkBody)
{
    const QPainterPath body = robotBody(c, r);
    // Focus shifted up-left and radius 1.4 r, so the body is lightest toward its upper left.
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
    if (darkBody) {
        g.setColorAt(0, QColor(0x3a, 0x41, 0x48));
        g.setColorAt(1, QColor(0x1c, 0x21, 0x26));
    } else {
        g.setColorAt(0, team.lighter(125));
        g.setColorAt(1, team.darker(135));
    }
    // Outline at least 1 px: r = 7 gives 0.98, raised to 1; r = 28 gives 3.92.
    p.setPen(QPen(darkBody ? team : team.darker(170), qMax<qreal>(1.0, r * 0.14)));
    p.setBrush(g);
    p.drawPath(body);
}

void drawTransmitter(QPainter& p, const QRectF& r, const QColor& team)
{
    // The case fills the middle 76% of the width and the half of the height starting 38% down,
    // leaving room above for the antenna.
    const QRectF box(r.left() + r.width() * 0.12, r.top() + r.height() * 0.38, r.width() * 0.76, r.height() * 0.5);
    p.setPen(pen(QColor(0x0c, 0x11, 0x16), 2));
    // antenna
    p.setPen(pen(kIcon, 5));
    // The antenna rises from 24 px inside the case's right edge to a ball 8 px below the top of r.
    p.drawLine(QPointF(box.right() - 24, box.top()), QPointF(box.right() - 10, r.top() + 8));
    p.setBrush(kIcon);
    p.drawEllipse(QPointF(box.right() - 10, r.top() + 8), 4, 4);
    // case
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(0x3a, 0x46, 0x52));
    g.setColorAt(1, QColor(0x20, 0x28, 0x30));
    p.setPen(QPen(QColor(0x55, 0x66, 0x77), 2));
    p.setBrush(g);
    p.drawRoundedRect(box, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(team);
    p.drawRoundedRect(QRectF(box.left() + 12, box.top() + 12, box.width() * 0.45, 10), 4, 4);
    // status lights
    const QColor lights[] = {QColor(0x4c, 0xd9, 0x64), kAccentLight, QColor(0xff, 0x8c, 0x1a)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lights[i]);
        p.drawEllipse(QPointF(box.left() + 20 + i * 18, box.bottom() - 18), 4.5, 4.5);
    }
    // USB plug and cable
    p.setBrush(QColor(0xb0, 0xbb, 0xc6));
    p.drawRect(QRectF(box.left() - 14, box.center().y() - 6, 14, 12));
    p.setPen(pen(QColor(0x70, 0x80, 0x90), 4));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable(QPointF(box.left() - 14, box.center().y()));
    // The cable leaves the plug's outer end and curves to the bottom-left corner of r; the control
    // point 10 px left of r reaches the edge of the picture when the caller insets r by 10.
    cable.cubicTo(QPointF(r.left() - 10, box.center().y()), QPointF(r.left() + 10, r.bottom()),
                  QPointF(r.left(), r.bottom()));
    p.drawPath(cable);
}

void drawLogo(QPainter& p, const QRectF& r)
{
    const QPointF c = r.center();
    // One pixel under half the width so the disc's antialiased rim stays inside the picture.
    const qreal R = r.width() / 2 - 1;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kAccentLight);
    g.setColorAt(1, kAccent.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, R, R);
    // a ball: white with a dark pentagon and seams
    const qreal b = R * 0.66;
    p.setBrush(QColor(250, 252, 255));
    p.drawEllipse(c, b, b);
    QPolygonF penta;
    for (int i = 0; i < 5; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + 72.0 * i);
        penta << c + QPointF(std::cos(a), std::sin(a)) * b * 0.38;
    }
    p.setBrush(QColor(0x1b, 0x25, 0x2f));
    p.drawPolygon(penta);
    p.setPen(QPen(QColor(0x1b, 0x25, 0x2f), qMax<qreal>(1.0, R * 0.07)));
    for (int i = 0; i < 5; ++i) {
        // Dividing by the corner radius gives a unit direction, so each seam runs from its corner
        // out to 98% of the ball's radius.
        const QPointF dir = (penta[i] - c) / (b * 0.38);
        p.drawLine(penta[i], c + dir * b * 0.98);
    }
}

void sysButton(const QString& name, int w, int h,
               const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph)
{
    // Each button gets four pictures, one per entry here, differing only in fill, edge and glyph
    // colour.
    struct Variant {
        const char* suffix;
        QColor fill;
        QColor edge;
        QColor fg;
    };
    const Variant variants[] = {
        {"", QColor(0x22, 0x2e, 0x3a), QColor(0x33, 0x45, 0x57), kIcon},
        {"_hover", QColor(0x1d, 0x4f, 0x78), kAccentLight, QColor(255, 255, 255)},
        {"_pressed", QColor(0x12, 0x3f, 0x63), kAccent, kAccentLight},
        {"_disabled", QColor(0x1c, 0x22, 0x29), QColor(0x28, 0x31, 0x3a), QColor(0x55, 0x60, 0x6b)},
    };
    for (const Variant& v : variants) {
        const QImage img = render(w, h, [&](QPainter& p, const QRectF& r) {
            p.setPen(QPen(v.edge, 1));
            p.setBrush(v.fill);
            // The half-pixel inset puts the 1 px edge on pixel centres, so it is crisp and not cut
            // off at the image border.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            // A null glyph gives a plain framed button, as "open" uses.
            if (glyph) glyph(p, r, v.fg);
        });
        const QString file = name + v.suffix;
        // The file carries the sys_ prefix, while g_sys gets only the name with its suffix, e.g.
        // "backward_hover"; writeQrc rebuilds the file name from it.
        savePng(img, "sys_" + file + ".png");
        g_sys << file;
    }
}

void drawAll()
{
    // ---- window ----
    pic("banner.png", 1280, 666, [](QPainter& p, const QRectF& r) {
        p.fillRect(r, QColor(0x16, 0x1e, 0x26));
        QLinearGradient top(0, 0, r.width(), 0);
        top.setColorAt(0, QColor(0x0d, 0x16, 0x1f));
        top.setColorAt(0.6, QColor(0x11, 0x22, 0x33));
        top.setColorAt(1, QColor(0x0f, 0x2a, 0x44));
        // Top band of 66 px: 64 px of gradient here, then a 2 px accent line at y 64.
        p.fillRect(QRectF(0, 0, r.width(), 66), top);
        // faint pitch lines in the banner
        p.save();
        // The clip keeps the oversized rectangle and circle inside the band above the accent line.
        p.setClipRect(QRectF(0, 0, r.width(), 64));
        p.setPen(QPen(QColor(94, 176, 233, 28), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(860, 33), 60, 60);
        p.drawLine(QPointF(860, 0), QPointF(860, 66));
        p.drawRect(QRectF(560, 8, 600, 110));
        p.restore();
        p.fillRect(QRectF(0, 64, r.width(), 2), kAccent);
        QLinearGradient nav(0, 66, 0, r.height());
        nav.setColorAt(0, QColor(0x10, 0x18, 0x20));
        nav.setColorAt(1, QColor(0x0c, 0x12, 0x18));
        // Left column 185 px wide below the band, with a 1 px divider at x 184.
        p.fillRect(QRectF(0, 66, 185, r.height() - 66), nav);
        p.fillRect(QRectF(184, 66, 1, r.height() - 66), QColor(0x24, 0x33, 0x42));
    });
    pic("logo48.png", 48, 48, [](QPainter& p, const QRectF& r) { drawLogo(p, r); });
    {
        QList<QImage> sizes;
        // The same logo at 16, 32 and 48 px, written into the icon file in this order.
        for (int s : {16, 32, 48}) sizes << render(s, s, [](QPainter& p, const QRectF& r) { drawLogo(p, r); });
        QFile ico(g_out + "/logo.ico");
        // Unlike savePng this failure prints nothing, and logo.ico is listed whether or not it was
        // written.
        if (!ico.open(QIODevice::WriteOnly) || ico.write(icoFile(sizes)) < 0) g_ok = false;
        g_main << "logo.ico";
    }
    pic("btn_normal.png", 185, 80, [](QPainter& p, const QRectF& r) {
        p.fillRect(QRectF(16, r.height() - 1, r.width() - 32, 1), QColor(0x22, 0x2f, 0x3c));
    });
    pic("btn_hover.png", 185, 80, [](QPainter& p, const QRectF& r) {
        QLinearGradient g(0, 0, r.width(), 0);
        g.setColorAt(0, QColor(23, 120, 195, 110));
        g.setColorAt(1, QColor(23, 120, 195, 10));
        p.fillRect(r, g);
        p.fillRect(QRectF(0, 0, 4, r.height()), kAccentLight);
    });

    // ---- banner buttons ----
    icon("btn_settings.png", 18, kIcon, [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath gear;
        // Eight teeth, each a rounded bar 22 units long rotated in 45-degree steps about the
        // centre, reaching out to radius 46 and overlapping the ring of radius 32; the union minus
        // a hole of radius 13 makes one filled outline.
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-9, -46, 18, 22), 3, 3);
            QTransform t;
            t.translate(50, 50);
            t.rotate(45.0 * i);
            gear.addPath(t.map(tooth));
        }
        QPainterPath ring;
        ring.addEllipse(QPointF(50, 50), 32, 32);
        QPainterPath hole;
        hole.addEllipse(QPointF(50, 50), 13, 13);
        p.drawPath(gear.united(ring).subtracted(hole));
    });
    icon("btn_minimize.png", 18, kIcon, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 10));
        p.drawLine(QPointF(18, 60), QPointF(82, 60));
    });
    icon("btn_close.png", 18, kIcon, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 10));
        p.drawLine(QPointF(22, 22), QPointF(78, 78));
        p.drawLine(QPointF(78, 22), QPointF(22, 78));
    });

    // ---- navigation icons (normal / highlighted) ----
    auto trophy = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 7));
        p.setBrush(Qt::NoBrush);
        QPainterPath cup(QPointF(28, 14));
        cup.lineTo(72, 14);
        cup.cubicTo(72, 48, 62, 60, 50, 62);
        cup.cubicTo(38, 60, 28, 48, 28, 14);
        p.drawPath(cup);
        // Angles are in sixteenths of a degree: the left handle runs from 90 to 270 degrees, the
        // right from -90 to 90, so both bulge outward.
        p.drawArc(QRectF(12, 20, 20, 24), 90 * 16, 180 * 16);
        p.drawArc(QRectF(68, 20, 20, 24), -90 * 16, 180 * 16);
        p.drawLine(QPointF(50, 62), QPointF(50, 76));
        p.drawLine(QPointF(34, 86), QPointF(66, 86));
        p.drawLine(QPointF(38, 76), QPointF(62, 76));
    };
    auto script = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 6));
        p.setBrush(Qt::NoBrush);
        QPainterPath doc(QPointF(22, 8));
        doc.lineTo(62, 8);
        doc.lineTo(80, 26);
        doc.lineTo(80, 92);
        doc.lineTo(22, 92);
        doc.closeSubpath();
        p.drawPath(doc);
        p.drawPolyline(QPolygonF({QPointF(62, 8), QPointF(62, 26), QPointF(80, 26)}));
        p.drawPolyline(QPolygonF({QPointF(42, 46), QPointF(32, 58), QPointF(42, 70)}));
        p.drawPolyline(QPolygonF({QPointF(60, 46), QPointF(70, 58), QPointF(60, 70)}));
        p.drawLine(QPointF(54, 42), QPointF(48, 74));
    };
    auto whistle = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(40, 60), 24, 24);
        p.drawPolyline(QPolygonF({QPointF(40, 36), QPointF(88, 36), QPointF(88, 52), QPointF(62, 52)}));
        p.setBrush(c);
        p.drawEllipse(QPointF(40, 60), 7, 7);
        p.drawLine(QPointF(30, 36), QPointF(16, 16));
        // a card
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(62, 62, 22, 30), 3, 3);
    };
    auto gamepad = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 7));
        p.setBrush(Qt::NoBrush);
        QPainterPath pad(QPointF(30, 30));
        pad.lineTo(70, 30);
        pad.cubicTo(88, 30, 96, 72, 86, 80);
        pad.cubicTo(76, 88, 68, 66, 60, 64);
        pad.lineTo(40, 64);
        pad.cubicTo(32, 66, 24, 88, 14, 80);
        pad.cubicTo(4, 72, 12, 30, 30, 30);
        p.drawPath(pad);
        p.drawLine(QPointF(30, 40), QPointF(30, 54));
        p.drawLine(QPointF(23, 47), QPointF(37, 47));
        p.setBrush(c);
        p.drawEllipse(QPointF(66, 42), 3.5, 3.5);
        p.drawEllipse(QPointF(74, 52), 3.5, 3.5);
    };
    // Each navigation glyph is drawn twice at 35 px: NAME.png in kIcon and NAME_hover.png in the
    // light accent.
    const struct {
        const char* name;
        std::function<void(QPainter&, const QColor&)> f;
    } nav[] = {{"competition", trophy}, {"lua", script}, {"referee", whistle}, {"single_control", gamepad}};
    for (const auto& n : nav) {
        icon(QString(n.name) + ".png", 35, kIcon, n.f);
        icon(QString(n.name) + "_hover.png", 35, kAccentLight, n.f);
    }

    // ---- settings menu icons ----
    icon("88.png", 20, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 9));
        p.drawEllipse(QPointF(50, 50), 40, 40);
        p.drawLine(QPointF(50, 72), QPointF(50, 30));
        // The tip sits just above the shaft's end at 30, and -90 degrees points the head upward.
        arrowHead(p, QPointF(50, 28), -90, 20);
    });
    icon("89.png", 20, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 8));
        p.drawRoundedRect(QRectF(8, 24, 84, 54), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 5; ++i) p.drawRect(QRectF(19 + i * 14, 34 + row * 13, 8, 8));
        p.drawRect(QRectF(30, 61, 40, 7));
    });
    icon("90.png", 20, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 8));
        p.drawRect(QRectF(6, 18, 88, 64));
        p.drawLine(QPointF(50, 18), QPointF(50, 82));
        p.drawEllipse(QPointF(50, 50), 12, 12);
    });
    icon("91.png", 20, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 7));
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.drawEllipse(QRectF(30, 8, 40, 84));
        p.drawLine(QPointF(8, 50), QPointF(92, 50));
        p.drawLine(QPointF(16, 28), QPointF(84, 28));
        p.drawLine(QPointF(16, 72), QPointF(84, 72));
    });
    icon("92.png", 20, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 8));
        p.drawEllipse(QPointF(50, 50), 42, 42);
        QPainterPath q(QPointF(36, 38));
        q.cubicTo(36, 20, 66, 20, 64, 38);
        q.cubicTo(62, 50, 50, 48, 50, 62);
        p.drawPath(q);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 75), 3, 3);
    });

    // ---- result mark of the referee page's script transfer ----
    icon("success.png", 24, QColor(0x4c, 0xd9, 0x64), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setPen(pen(QColor(255, 255, 255), 11));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick(QPointF(28, 52));
        tick.lineTo(44, 68);
        tick.lineTo(73, 35);
        p.drawPath(tick);
    });

    // ---- tick of a checked box in the script tables: white on a dark rim, so
    // it reads on the box's blue and on a highlighted row's blue alike ----
    icon("check_tick.png", 13, QColor(255, 255, 255), [](QPainter& p, const QColor& c) {
        QPainterPath tick(QPointF(20, 52));
        tick.lineTo(41, 73);
        tick.lineTo(81, 28);
        p.setBrush(Qt::NoBrush);
        // Drawn twice: a 30-unit dark stroke, then a 16-unit white one on top, leaving 7 units of
        // rim on each side, about 0.9 px at 13 px size.
        p.setPen(pen(QColor(0x0b, 0x1a, 0x26), 30));
        p.drawPath(tick);
        p.setPen(pen(c, 16));
        p.drawPath(tick);
    });

    // ---- spin box arrows: light on the dark theme, dimmed when disabled ----
    const struct {
        const char* suffix;
        QColor colour;
    } spinStates[] = {{"", QColor(0xe4, 0xeb, 0xf2)}, {"_disabled", QColor(0x55, 0x60, 0x6b)}};
    for (const auto& st : spinStates) {
        for (const bool up : {true, false}) {
            // Gives spin_up.png, spin_down.png, spin_up_disabled.png and spin_down_disabled.png.
            const QString name = QString("spin_%1%2.png").arg(up ? "up" : "down", st.suffix);
            const QColor colour = st.colour;
            pic(name, 9, 6, [colour, up](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                // The apex sits on the top edge for up and on the bottom edge for down, with the
                // base across the opposite edge.
                const qreal top = up ? r.top() : r.bottom(), base = up ? r.bottom() : r.top();
                const QPointF tri[3] = {{r.center().x(), top}, {r.left(), base}, {r.right(), base}};
                p.drawPolygon(tri, 3);
            });
        }
    }

    // ---- battery levels 93 (empty) .. 97 (full) ----
    const struct {
        const char* name;
        qreal level;
        QColor colour;
    } bats[] = {{"93.png", 0.06, QColor(0xe5, 0x4b, 0x4b)},
                {"94.png", 0.25, QColor(0xff, 0x8c, 0x1a)},
                {"95.png", 0.5, QColor(0xf2, 0xc9, 0x4c)},
                {"96.png", 0.75, QColor(0x7c, 0xd3, 0x5a)},
                {"97.png", 1.0, QColor(0x4c, 0xd9, 0x64)}};
    for (const auto& b : bats) {
        pic(b.name, 40, 20, [&](QPainter& p, const QRectF&) {
            p.setPen(QPen(kIcon, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(1, 2, 33, 16), 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(kIcon);
            p.drawRoundedRect(QRectF(35, 7, 4, 6), 1, 1);
            p.setBrush(b.colour);
            // The fill grows with the level from x 4: 0.06 gives 1.62 px, 1.0 gives the full 27
            // px, ending at x 31 inside the frame, which ends at x 34.
            p.drawRoundedRect(QRectF(4, 5, 27 * b.level, 10), 1.5, 1.5);
        });
    }

    // ---- about dialog background ----
    pic("104.png", 480, 300, [](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x12, 0x22, 0x33));
        g.setColorAt(1, QColor(0x0c, 0x13, 0x1a));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 10, 10);
        p.setPen(QPen(QColor(94, 176, 233, 40), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(360, 170), 70, 70);
        p.drawLine(QPointF(360, 60), QPointF(360, 300));
        p.fillRect(QRectF(0, 0, r.width(), 4), kAccent);
        drawLogo(p, QRectF(24, 24, 64, 64));
    });

    // ---- field items ----
    pic("ball.png", 12, 12, [](QPainter& p, const QRectF& r) {
        // Gradient centred up-left of the middle, so the ball looks lit from there.
        QRadialGradient g(QPointF(4.5, 4.5), 7);
        g.setColorAt(0, QColor(0xff, 0xc0, 0x70));
        g.setColorAt(1, QColor(0xf0, 0x6a, 0x00));
        p.setPen(QPen(QColor(0x80, 0x38, 0x00), 1));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    });
    // Field robots use the dark body with a team-coloured rim; the team pictures below use a body
    // in the team colour.
    pic("carYellow.png", 24, 24, [](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 11, kYellow, true); });
    pic("carBlue.png", 24, 24, [](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 11, kBlue, true); });
    pic("placePoint.png", 16, 16, [](QPainter& p, const QRectF& r) {
        const QColor c(0xff, 0x4d, 0x6d);
        p.setPen(pen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.center(), 6, 6);
        p.drawLine(QPointF(8, 0.5), QPointF(8, 4.5));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 15.5));
        p.drawLine(QPointF(0.5, 8), QPointF(4.5, 8));
        p.drawLine(QPointF(11.5, 8), QPointF(15.5, 8));
        p.setBrush(c);
        p.drawEllipse(r.center(), 1.5, 1.5);
    });

    // ---- team pictures ----
    const struct {
        const char* team;
        QColor colour;
    } teams[] = {{"Yellow", kYellow}, {"Blue", kBlue}, {"Gray", kGrey}};
    for (const auto& t : teams) {
        pic(QString("team%1Small.png").arg(t.team), 30, 30,
            [&](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 13.5, t.colour, false); });
        // Gray gets only the small picture; Yellow and Blue also get tiny, normal and large ones.
        if (QString(t.team) == "Gray") continue;
        pic(QString("team%1Tiny.png").arg(t.team), 16, 16,
            [&](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 7, t.colour, false); });
        pic(QString("team%1Normal.png").arg(t.team), 64, 64,
            [&](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 28, t.colour, false); });
        // The team on its half of the set-up's field picture: a small formation.
        pic(QString("team%1Large.png").arg(t.team), 64, 80, [&](QPainter& p, const QRectF&) {
            // A diamond of four robots of radius 13: the top one centred at y 15, the bottom one
            // at y 65 in the 80 px tall picture.
            const QPointF spots[] = {{32, 15}, {15, 40}, {49, 40}, {32, 65}};
            for (const QPointF& s : spots) drawRobot(p, s, 13, t.colour, false);
        });
    }
    pic("NoTeamSmall.png", 30, 30,
        [](QPainter& p, const QRectF& r) { drawRobot(p, r.center(), 13.5, QColor(0x6b, 0x77, 0x83), false); });

    // ---- set-up wizard ----
    pic("ground.png", 480, 330, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4d, 0x2b));
        p.drawRoundedRect(r, 8, 8);
        // The pitch sits 12 px inside a rounded dark green border.
        drawPitch(p, r.adjusted(12, 12, -12, -12), 2);
    });
    pic("monitor.png", 300, 200, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4d, 0x2b));
        p.drawRoundedRect(r, 6, 6);
        drawPitch(p, r.adjusted(8, 8, -8, -8), 1.5);
    });
    pic("dialog_bg.png", 640, 420, [](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x1b, 0x26, 0x31));
        g.setColorAt(1, QColor(0x13, 0x1a, 0x21));
        p.setPen(QPen(QColor(0x2b, 0x3b, 0x4b), 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0f, 0x1f, 0x2e));
        p.drawRoundedRect(QRectF(0, 0, r.width(), 48), 10, 10);
        // The header is drawn rounded on all four corners, then this rectangle over its lower half
        // squares off its bottom corners; the accent line follows at y 47.
        p.drawRect(QRectF(0, 24, r.width(), 24));
        p.fillRect(QRectF(0, 47, r.width(), 2), kAccent);
    });
    // Between the two team pictures on the field: a dark disc so it reads on the grass.
    pic("change_ends.png", 44, 44, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x14, 0x1b, 0x22, 210));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(pen(kAccentLight, 3.5));
        p.setBrush(Qt::NoBrush);
        // Two arcs of 140 degrees, from 20 to 160 and from 200 to 340, leaving 40-degree gaps at
        // left and right where the two arrowheads sit.
        p.drawArc(QRectF(9, 9, 26, 26), 20 * 16, 140 * 16);
        p.drawArc(QRectF(9, 9, 26, 26), 200 * 16, 140 * 16);
        arrowHead(p, QPointF(10.3, 17), 110, 6.5);
        arrowHead(p, QPointF(33.7, 27), -70, 6.5);
    });
    const struct {
        const char* name;
        std::function<void(QPainter&, const QColor&)> f;
    } choices[] = {
        {"train",
         [](QPainter& p, const QColor& c) { // training cone
             p.setPen(pen(c, 6));
             p.setBrush(Qt::NoBrush);
             p.drawPolygon(QPolygonF({QPointF(50, 10), QPointF(78, 80), QPointF(22, 80)}));
             p.drawLine(QPointF(36, 46), QPointF(64, 46));
             p.drawLine(QPointF(12, 90), QPointF(88, 90));
         }},
        {"game",
         [](QPainter& p, const QColor& c) { // ball between two goals
             p.setPen(pen(c, 6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(50, 50), 22, 22);
             p.drawPolyline(QPolygonF({QPointF(14, 30), QPointF(6, 30), QPointF(6, 70), QPointF(14, 70)}));
             p.drawPolyline(QPolygonF({QPointF(86, 30), QPointF(94, 30), QPointF(94, 70), QPointF(86, 70)}));
             p.setBrush(c);
             p.drawEllipse(QPointF(50, 50), 7, 7);
         }},
        {"real",
         [](QPainter& p, const QColor& c) { // overhead camera
             p.setPen(pen(c, 6));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(14, 30, 58, 40), 6, 6);
             p.drawPolygon(QPolygonF({QPointF(72, 42), QPointF(90, 32), QPointF(90, 68), QPointF(72, 58)}));
             p.drawEllipse(QPointF(36, 50), 9, 9);
             p.drawLine(QPointF(43, 70), QPointF(43, 88));
         }},
        {"simu",
         [](QPainter& p, const QColor& c) { // screen with a pitch
             p.setPen(pen(c, 6));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(10, 16, 80, 54), 5, 5);
             p.drawLine(QPointF(50, 70), QPointF(50, 84));
             p.drawLine(QPointF(32, 86), QPointF(68, 86));
             p.drawLine(QPointF(50, 26), QPointF(50, 60));
             p.drawEllipse(QPointF(50, 43), 8, 8);
         }},
    };
    // Each choice is drawn at 80 px in kMuted for normal and in kAccent for selected.
    for (const auto& ch : choices) {
        icon(QString(ch.name) + "_normal.png", 80, kMuted, ch.f);
        icon(QString(ch.name) + "_selected.png", 80, kAccent, ch.f);
    }
    // The small icons pick their glyphs by position in choices, so reordering that list changes
    // which glyph each gets.
    icon("train_small.png", 24, kAccentLight, choices[0].f);
    icon("game_small.png", 24, kAccentLight, choices[1].f);
    icon("real_selected_small.png", 24, kAccentLight, choices[2].f);
    icon("simu_selected_small.png", 24, kAccentLight, choices[3].f);
    // The summaries' player count: three players side by side.
    icon("players_small.png", 24, kAccentLight, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 7));
        p.setBrush(Qt::NoBrush);
        // Three heads; the outer bodies are open arcs and the middle one a filled half disc in
        // front of them.
        for (const QPointF& head : {QPointF(22, 40), QPointF(78, 40), QPointF(50, 30)}) p.drawEllipse(head, 12, 12);
        p.drawArc(QRectF(4, 58, 36, 34), 0, 180 * 16);
        p.drawArc(QRectF(60, 58, 36, 34), 0, 180 * 16);
        p.setBrush(c);
        p.drawChord(QRectF(28, 50, 44, 44), 0, 180 * 16);
    });
    pic("yellow_transmitter.png", 200, 130,
        [](QPainter& p, const QRectF& r) { drawTransmitter(p, r.adjusted(10, 0, 0, -4), kYellow); });
    pic("blue_transmitter.png", 200, 130,
        [](QPainter& p, const QRectF& r) { drawTransmitter(p, r.adjusted(10, 0, 0, -4), kBlue); });

    // ---- drop-down boxes: the arrow that says a box opens a list ----
    for (const auto& arrow : {std::make_pair("combo_arrow.png", kMuted),
                              std::make_pair("combo_arrow_disabled.png", QColor(0x4a, 0x56, 0x62))}) {
        // Captures arrow by reference, which holds because pic draws within this iteration.
        pic(arrow.first, 10, 6, [&](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            p.setBrush(arrow.second);
            p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(5, 6)}));
        });
    }

    // ---- single control pad ----
    auto control = [](const QString& name, const std::function<void(QPainter&)>& glyph) {
        // A 48 px dark disc; the glyph is drawn in the 100-unit design space scaled by 0.48, so
        // design point 50 lands on the centre pixel 24 and an 8-unit pen draws 3.84 px wide.
        pic(name, 48, 48, [&](QPainter& p, const QRectF& r) {
            QRadialGradient g(QPointF(20, 16), 30);
            g.setColorAt(0, QColor(0x2c, 0x3b, 0x4a));
            g.setColorAt(1, QColor(0x19, 0x23, 0x2d));
            p.setPen(QPen(QColor(0x33, 0x4a, 0x60), 1.5));
            p.setBrush(g);
            p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
            p.scale(0.48, 0.48);
            p.setPen(pen(kAccentLight, 8));
            p.setBrush(Qt::NoBrush);
            glyph(p);
        });
    };
    auto straight = [](qreal angle) {
        // Captures the angle by value because the returned glyph runs after straight has returned.
        // The shaft spans 24 units either side of the centre and the head's tip sits at 26, just
        // past it.
        return [angle](QPainter& p) {
            const qreal a = qDegreesToRadians(angle);
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(QPointF(50, 50) - d * 24, QPointF(50, 50) + d * 24);
            arrowHead(p, QPointF(50, 50) + d * 26, angle, 18);
        };
    };
    control("control_up.png", straight(-90));
    control("control_down.png", straight(90));
    control("control_left.png", straight(180));
    control("control_right.png", straight(0));
    control("control_turn_left.png", [](QPainter& p) {
        // The arc starts at 200 degrees, near (25.6, 58.9) on the 26-unit circle, where the
        // arrowhead sits, and the negative span sweeps 290 degrees clockwise from there.
        p.drawArc(QRectF(24, 24, 52, 52), 200 * 16, -290 * 16);
        arrowHead(p, QPointF(27, 58), 110, 16);
    });
    control("control_turn_right.png", [](QPainter& p) {
        // Mirror of the left turn: starts at -20 degrees, near (74.4, 58.9), and sweeps 290
        // degrees counter-clockwise.
        p.drawArc(QRectF(24, 24, 52, 52), -20 * 16, 290 * 16);
        arrowHead(p, QPointF(73, 58), 70, 16);
    });
    control("control_stop.png", [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe5, 0x4b, 0x4b));
        p.drawRoundedRect(QRectF(30, 30, 40, 40), 6, 6);
    });
    control("control_shoot.png", [](QPainter& p) {
        p.drawLine(QPointF(20, 50), QPointF(56, 50));
        p.drawLine(QPointF(20, 38), QPointF(44, 38));
        p.drawLine(QPointF(20, 62), QPointF(44, 62));
        p.setBrush(QColor(0xff, 0x8c, 0x1a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(70, 50), 12, 12);
    });
    control("control_chip.png", [](QPainter& p) {
        QPainterPath arc(QPointF(18, 74));
        arc.quadTo(46, 6, 74, 54);
        p.drawPath(arc);
        p.drawLine(QPointF(14, 80), QPointF(86, 80));
        p.setBrush(QColor(0xff, 0x8c, 0x1a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(76, 62), 9, 9);
    });
    control("control_suck.png", [](QPainter& p) {
        p.drawRoundedRect(QRectF(20, 28, 60, 16), 8, 8);
        // Four slanted grooves across the roller, 13 units apart.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(30 + i * 13, 30), QPointF(26 + i * 13, 42));
        p.setBrush(QColor(0xff, 0x8c, 0x1a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(50, 64), 12, 12);
    });

    // ---- file browser buttons ----
    sysButton("backward", 28, 24, [](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(r.center().x() + 6, r.center().y()), QPointF(r.center().x() - 6, r.center().y()));
        arrowHead(p, QPointF(r.center().x() - 7, r.center().y()), 180, 6);
    });
    sysButton("forward", 28, 24, [](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(r.center().x() - 6, r.center().y()), QPointF(r.center().x() + 6, r.center().y()));
        arrowHead(p, QPointF(r.center().x() + 7, r.center().y()), 0, 6);
    });
    sysButton("parent", 28, 24, [](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(r.center().x(), r.center().y() + 7), QPointF(r.center().x(), r.center().y() - 5));
        arrowHead(p, QPointF(r.center().x(), r.center().y() - 6), -90, 6);
    });
    sysButton("open", 80, 26, nullptr);
}

void writeQrc(const QString& styleSheet)
{
    // Two resource blocks: the pictures and the style sheet under one prefix, the file browser
    // buttons under the other.
    QString qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/Pitchwright3/Resources\">\n";
    for (const QString& f : g_main) qrc += "  <file alias=\"" + f + "\">" + f + "</file>\n";
    // The style sheet is listed by the absolute path main passes, escaped for XML, under the alias
    // style.qss; the file itself is not read here.
    qrc += "  <file alias=\"style.qss\">" + styleSheet.toHtmlEscaped() + "</file>\n";
    qrc += "</qresource>\n<qresource prefix=\"/Pitchwright/images/SysButtons\">\n";
    // The alias drops the prefix and extension: "backward_hover" maps to sys_backward_hover.png.
    for (const QString& f : g_sys) qrc += "  <file alias=\"" + f + "\">sys_" + f + ".png</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    QFile out(g_out + "/pitchwright.qrc");
    if (!out.open(QIODevice::WriteOnly) || out.write(qrc.toUtf8()) < 0) g_ok = false;
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so resgen runs without a display; it has to be set
    // before the application object below is created, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen OUT_DIR STYLE_QSS\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // The result is not checked; a folder that cannot be made shows up as failed writes later.
    QDir().mkpath(g_out);
    drawAll();
    // Made absolute because rcc resolves relative paths against the folder holding the .qrc, which
    // is OUT_DIR rather than the working directory.
    writeQrc(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    // Returns 0 only if no write cleared g_ok.
    return g_ok ? 0 : 1;
}
