/*
 * Keeps a table of named drawing routines, each tracing one icon on a 24 x 24 grid through a Pen
 * that holds the painter and the stroke and accent colours. DrawIcon looks a name up, falling back
 * to "generic", maps the grid onto the caller's box by translating and scaling the painter, runs
 * the routine, then restores the painter. IconNames lists the table's keys. CategoryIconName turns
 * category numbers 1..14 into names from the same table. The table is built on first use and
 * shared by all three.
 */
#include "assetgen/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// Draws on the 24 x 24 grid: s = stroke colour, a = accent colour.
struct Pen {
    // The painter the helpers draw on; DrawIcon has already translated and scaled it, so every
    // coordinate below is in grid units.
    QPainter& p;
    QColor s;
    QColor a;

    // Sets a round-capped, round-joined pen in the stroke colour, or in *c when given, and clears
    // the brush so closed shapes drawn next stay hollow. The width is in grid units and scales
    // with the box.
    void Stroke(qreal width = 1.8, const QColor* c = nullptr) {
        p.setPen(QPen(c ? *c : s, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // The counterpart of Stroke: no outline and a solid brush, so shapes drawn next are flat
    // filled areas.
    void Fill(const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    }
    void Line(qreal x1, qreal y1, qreal x2, qreal y2) {
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    // A filled disc of radius r in c with a white plus whose arms reach half the radius: r = 5 at
    // (17.5, 17.5) spans 15..20 both ways. It leaves the white pen and brush c set, so drawing
    // after it needs Stroke or Fill first.
    void Plus(qreal cx, qreal cy, qreal r, const QColor& c) {
        Fill(c);
        p.drawEllipse(QPointF(cx, cy), r, r);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        Line(cx - r / 2, cy, cx + r / 2, cy);
        Line(cx, cy - r / 2, cx, cy + r / 2);
    }
    // Only builds the closed path; the pen or brush set before drawPath decides whether it is
    // outlined or filled.
    QPainterPath Triangle(QPointF a1, QPointF a2, QPointF a3) {
        QPainterPath t;
        t.moveTo(a1);
        t.lineTo(a2);
        t.lineTo(a3);
        t.closeSubpath();
        return t;
    }
};

// A copy of c with only its alpha replaced, for translucent fills under outlines; alpha 70 of 255
// is a little over a quarter opaque.
QColor Soft(const QColor& c, int alpha) {
    QColor r = c;
    r.setAlpha(alpha);
    return r;
}

using IconFn = std::function<void(Pen&)>;

// Each routine relies only on the painter being scaled to the grid. Pen and brush carry over from
// one part to the next, so every routine sets one through Stroke or Fill before each group of
// shapes.
const QHash<QString, IconFn>& Icons() {
    static const QHash<QString, IconFn> icons = {
        {"addfile",
         [](Pen& d) {
             // The page outline stops short at (18, 12) and (11, 21), leaving the lower right
             // corner open for the plus badge drawn last.
             QPainterPath doc;
             doc.moveTo(18, 12);
             doc.lineTo(18, 8);
             doc.lineTo(13, 3);
             doc.lineTo(5, 3);
             doc.lineTo(5, 21);
             doc.lineTo(11, 21);
             d.Stroke();
             d.p.drawPath(doc);
             // These two segments draw the folded corner at the top right of the page.
             d.Line(13, 3, 13, 8);
             d.Line(13, 8, 18, 8);
             d.Plus(17.5, 17.5, 5, d.a);
         }},
        {"folder",
         [](Pen& d) {
             QPainterPath f;
             // As with "addfile", the outline leaves the lower right corner open where the plus
             // badge sits.
             f.moveTo(2.5, 18.5);
             f.lineTo(2.5, 5);
             f.lineTo(9, 5);
             f.lineTo(11, 7.5);
             f.lineTo(20, 7.5);
             f.lineTo(20, 11);
             d.Stroke();
             d.p.drawPath(f);
             d.Line(2.5, 18.5, 11.5, 18.5);
             d.Line(2.5, 11, 13, 11);
             d.Plus(17.5, 17.5, 5, d.a);
         }},
        {"disc",
         [](Pen& d) {
             d.Stroke();
             d.p.drawEllipse(QPointF(12, 12), 9, 9);
             d.Fill(Soft(d.a, 70));
             // Qt angles are in sixteenths of a degree, counted anticlockwise from three o'clock:
             // the wedge starts at 30 degrees and spans 60, so it sits in the upper right of the
             // disc.
             d.p.drawPie(QRectF(3, 3, 18, 18), 30 * 16, 60 * 16);
             d.Stroke(1.8, &d.a);
             d.p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
         }},
        {"ifo",
         [](Pen& d) {
             QPainterPath doc;
             doc.moveTo(17, 10);
             doc.lineTo(17, 7);
             doc.lineTo(13, 3);
             doc.lineTo(5, 3);
             doc.lineTo(5, 21);
             doc.lineTo(10, 21);
             d.Stroke();
             d.p.drawPath(doc);
             d.Line(13, 3, 13, 7);
             d.Line(13, 7, 17, 7);
             d.Line(8, 11, 12, 11);
             d.Line(8, 15, 10.5, 15);
             d.Stroke(1.6, &d.a);
             // An accent ring of radius 5 at (17, 17) overlapping the page's lower right corner,
             // then a filled dot at its centre.
             d.p.drawEllipse(QPointF(17, 17), 5, 5);
             d.Fill(d.a);
             d.p.drawEllipse(QPointF(17, 17), 1.4, 1.4);
         }},
        {"remove",
         [](Pen& d) {
             d.Stroke();
             d.Line(4, 6.5, 20, 6.5);
             d.Line(9.5, 6.5, 10, 3.5);
             d.Line(10, 3.5, 14, 3.5);
             d.Line(14, 3.5, 14.5, 6.5);
             QPainterPath can;
             can.moveTo(6, 6.5);
             can.lineTo(7, 20.5);
             can.lineTo(17, 20.5);
             can.lineTo(18, 6.5);
             d.p.drawPath(can);
             // The two slats inside the bin take the accent colour; the lid and body keep the
             // stroke colour.
             d.Stroke(1.8, &d.a);
             d.Line(10, 10, 10.3, 17);
             d.Line(14, 10, 13.7, 17);
         }},
        {"clear",
         [](Pen& d) {
             d.Stroke();
             d.Line(4, 6, 14, 6);
             d.Line(4, 11, 12, 11);
             d.Line(4, 16, 9, 16);
             d.Stroke(2.0, &d.a);
             d.Line(13.5, 13.5, 20, 20);
             d.Line(20, 13.5, 13.5, 20);
         }},
        {"chapters",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
             d.Line(3, 9, 21, 9);
             d.Stroke(1.8, &d.a);
             d.Line(7, 13, 17, 13);
             d.Line(7, 16.5, 13, 16.5);
             d.Fill(d.s);
             d.p.drawEllipse(QPointF(6, 6.5), 0.9, 0.9);
             d.p.drawEllipse(QPointF(9, 6.5), 0.9, 0.9);
         }},
        {"settings",
         [](Pen& d) {
             QPainterPath gear;
             const int teeth = 8;
             for (int i = 0; i < teeth * 2; ++i) {
                 // Sixteen steps of 22.5 degrees alternate between radius 9.2 and 7.0, starting at
                 // -78.75 degrees. Each step draws a flat chord at its radius. The lineTo to the
                 // next p1 joins the two radii along one angle, making the tooth's side. The
                 // result is eight flat-topped teeth.
                 const qreal angle = (i * 180.0 / teeth - 90 + 11.25) * M_PI / 180.0;
                 const qreal r = (i % 2 == 0) ? 9.2 : 7.0;
                 const qreal a2 = angle + (180.0 / teeth) * M_PI / 180.0;
                 const QPointF p1(12 + r * qCos(angle), 12 + r * qSin(angle));
                 const QPointF p2(12 + r * qCos(a2), 12 + r * qSin(a2));
                 if (i == 0)
                     gear.moveTo(p1);
                 else
                     gear.lineTo(p1);
                 gear.lineTo(p2);
             }
             // Joins the last chord's end, at 281.25 degrees (the same direction as -78.75), back
             // to the first point, which closes the last tooth's side.
             gear.closeSubpath();
             d.Stroke(1.6);
             d.p.drawPath(gear);
             d.Stroke(1.8, &d.a);
             d.p.drawEllipse(QPointF(12, 12), 3, 3);
         }},
        {"play",
         [](Pen& d) {
             d.Fill(d.s);
             d.p.drawPath(d.Triangle({7.5, 4.5}, {19.5, 12}, {7.5, 19.5}));
         }},
        {"pause",
         [](Pen& d) {
             d.Fill(d.s);
             d.p.drawRoundedRect(QRectF(6, 5, 4.2, 14), 1, 1);
             d.p.drawRoundedRect(QRectF(13.8, 5, 4.2, 14), 1, 1);
         }},
        {"stop",
         [](Pen& d) {
             d.Fill(d.s);
             d.p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.6, 1.6);
         }},
        {"back",
         [](Pen& d) {
             d.Fill(d.s);
             d.p.drawPath(d.Triangle({12, 6}, {3, 12}, {12, 18}));
             d.p.drawPath(d.Triangle({21, 6}, {12, 12}, {21, 18}));
         }},
        {"next",
         [](Pen& d) {
             d.Fill(d.s);
             d.p.drawPath(d.Triangle({3, 6}, {12, 12}, {3, 18}));
             d.p.drawPath(d.Triangle({12, 6}, {21, 12}, {12, 18}));
         }},
        {"cut",
         [](Pen& d) {
             d.Stroke(1.8);
             d.p.drawEllipse(QPointF(6.5, 17.5), 3, 3);
             d.p.drawEllipse(QPointF(17.5, 17.5), 3, 3);
             d.Line(8.6, 15.3, 17, 3.5);
             d.Line(15.4, 15.3, 7, 3.5);
         }},
        {"camera",
         [](Pen& d) {
             d.Stroke(1.8);
             QPainterPath body;
             body.addRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
             d.p.drawPath(body);
             d.Line(8.5, 7, 10, 4.5);
             d.Line(10, 4.5, 14, 4.5);
             d.Line(14, 4.5, 15.5, 7);
             d.p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
         }},
        {"convert",
         [](Pen& d) {
             d.Stroke(2.0);
             // Two 150-degree arcs starting at 20 and 200 degrees leave 30-degree gaps near 3 and
             // 9 o'clock; the two filled triangles below sit in those gaps as arrowheads.
             d.p.drawArc(QRectF(4, 4, 16, 16), 20 * 16, 150 * 16);
             d.p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, 150 * 16);
             d.Fill(d.s);
             d.p.drawPath(d.Triangle({2.2, 9.2}, {7.2, 9.2}, {4.6, 13.8}));
             d.p.drawPath(d.Triangle({21.8, 14.8}, {16.8, 14.8}, {19.4, 10.2}));
         }},
        {"globe",
         [](Pen& d) {
             d.Stroke(1.6);
             d.p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
             // A tall, narrow ellipse inside the circle stands for the meridians.
             d.p.drawEllipse(QRectF(8, 3.5, 8, 17));
             d.Line(3.5, 12, 20.5, 12);
         }},
        {"video",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
             d.Line(7, 5, 7, 19);
             d.Line(17, 5, 17, 19);
             d.Fill(d.a);
             d.p.drawPath(d.Triangle({10, 9}, {14.5, 12}, {10, 15}));
         }},
        {"audio",
         [](Pen& d) {
             d.Stroke();
             d.Line(9, 17, 9, 5);
             d.Line(9, 5, 19, 3);
             d.Line(19, 3, 19, 15);
             d.Fill(d.a);
             d.p.drawEllipse(QPointF(6.5, 17.5), 3, 2.5);
             d.p.drawEllipse(QPointF(16.5, 15.5), 3, 2.5);
         }},
        {"ipod",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2.5, 2.5);
             d.p.drawRect(QRectF(8.5, 5, 7, 5));
             d.Stroke(1.6, &d.a);
             d.p.drawEllipse(QPointF(12, 15.5), 3, 3);
         }},
        {"iphone",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2.5, 2.5);
             d.Fill(Soft(d.a, 90));
             d.p.drawRect(QRectF(8.5, 5.5, 7, 11.5));
             d.Fill(d.s);
             d.p.drawEllipse(QPointF(12, 19), 0.9, 0.9);
         }},
        {"gphone",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 1.5, 1.5);
             d.Line(6.5, 17, 17.5, 17);
             d.Stroke(1.6, &d.a);
             // A 300-degree arc from 30 degrees leaves its gap on the right, and the short line
             // from the centre outward closes it into a G shape.
             d.p.drawArc(QRectF(9, 6, 6, 6), 30 * 16, 300 * 16);
             d.Line(12.2, 9, 15, 9);
         }},
        {"appletv",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(2.5, 4, 19, 12.5), 1.5, 1.5);
             d.Line(8, 20, 16, 20);
             d.Line(12, 16.5, 12, 20);
             d.Fill(d.a);
             d.p.drawPath(d.Triangle({10.3, 7.5}, {14.3, 10.2}, {10.3, 13}));
         }},
        {"psp",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(1.5, 7, 21, 10), 5, 5);
             d.Fill(Soft(d.a, 110));
             d.p.drawRect(QRectF(7.5, 8.8, 9, 6.4));
             d.Fill(d.s);
             d.p.drawEllipse(QPointF(4.6, 12), 1, 1);
             d.p.drawEllipse(QPointF(19.4, 12), 1, 1);
         }},
        {"xbox",
         [](Pen& d) {
             QPainterPath pad;
             pad.moveTo(7, 7);
             pad.lineTo(17, 7);
             // The cubic curves round the two grips down and back up to the bar between them.
             pad.cubicTo(21, 7, 22.5, 17, 20, 18);
             pad.cubicTo(18, 19, 16.5, 15.5, 15, 15);
             pad.lineTo(9, 15);
             pad.cubicTo(7.5, 15.5, 6, 19, 4, 18);
             pad.cubicTo(1.5, 17, 3, 7, 7, 7);
             pad.closeSubpath();
             d.Stroke();
             d.p.drawPath(pad);
             d.Line(6.5, 11, 9.5, 11);
             d.Line(8, 9.5, 8, 12.5);
             d.Fill(d.a);
             d.p.drawEllipse(QPointF(16, 10.3), 1.1, 1.1);
             d.p.drawEllipse(QPointF(17.6, 12.2), 1.1, 1.1);
         }},
        {"phone",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
             d.p.drawRect(QRectF(9, 5, 6, 5));
             d.Fill(d.a);
             for (int r = 0; r < 3; ++r) {
                 for (int c = 0; c < 3; ++c)
                     d.p.drawEllipse(QPointF(9.6 + c * 2.4, 13 + r * 2.4), 0.75, 0.75);
             }
         }},
        {"win",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(5, 2.5, 13, 19), 2, 2);
             d.Fill(d.a);
             d.p.drawRect(QRectF(7.5, 5.5, 3.6, 3.6));
             d.p.drawRect(QRectF(11.9, 5.5, 3.6, 3.6));
             d.p.drawRect(QRectF(7.5, 9.9, 3.6, 3.6));
             d.p.drawRect(QRectF(11.9, 9.9, 3.6, 3.6));
             d.Stroke(1.4);
             d.Line(20.5, 6, 20.5, 20);
         }},
        {"pmp",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 3, 3);
             d.p.drawRect(QRectF(5.5, 7.5, 9.5, 9));
             d.Fill(d.a);
             d.p.drawPath(d.Triangle({8.5, 9.5}, {12.5, 12}, {8.5, 14.5}));
             d.Fill(d.s);
             d.p.drawEllipse(QPointF(18.3, 12), 1.3, 1.3);
         }},
        {"hd",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
             d.Stroke(1.8, &d.a);
             d.Line(6.5, 9, 6.5, 15);
             d.Line(10.5, 9, 10.5, 15);
             d.Line(6.5, 12, 10.5, 12);
             QPainterPath dd;
             dd.moveTo(13.5, 9);
             dd.lineTo(15.5, 9);
             // One cubic bulges out to x 17.5 and back, making the bowl of the D beside the H.
             dd.cubicTo(19, 9, 19, 15, 15.5, 15);
             dd.lineTo(13.5, 15);
             dd.closeSubpath();
             d.p.drawPath(dd);
         }},
        {"animation",
         [](Pen& d) {
             QPainterPath star;
             for (int i = 0; i < 10; ++i) {
                 // Ten points at 36-degree steps from the top alternate between radius 9 and 4,
                 // giving a five-pointed star. Its centre is set at y 12.5, half a unit low.
                 const qreal angle = (i * 36 - 90) * M_PI / 180.0;
                 const qreal r = i % 2 == 0 ? 9 : 4;
                 const QPointF pt(12 + r * qCos(angle), 12.5 + r * qSin(angle));
                 if (i == 0)
                     star.moveTo(pt);
                 else
                     star.lineTo(pt);
             }
             star.closeSubpath();
             d.Stroke();
             d.p.drawPath(star);
             d.Fill(d.a);
             d.p.drawEllipse(QPointF(19.5, 4.5), 1.4, 1.4);
             d.p.drawEllipse(QPointF(4.5, 19.5), 1.1, 1.1);
         }},
        {"modern",
         [](Pen& d) {
             // A screen with a four-pointed spark: today's codecs.
             d.Stroke();
             d.p.drawRoundedRect(QRectF(2.5, 6, 15, 12), 2.5, 2.5);
             d.Fill(d.s);
             d.p.drawPath(d.Triangle({8, 9.5}, {12.5, 12}, {8, 14.5}));
             d.Fill(d.a);
             QPainterPath spark;
             spark.moveTo(19.5, 2);
             // All four quadratic curves use the spark's centre (19.5, 5.5) as their control
             // point, so the sides bow inward between four tips 3.5 units from it.
             spark.quadTo(19.5, 5.5, 23, 5.5);
             spark.quadTo(19.5, 5.5, 19.5, 9);
             spark.quadTo(19.5, 5.5, 16, 5.5);
             spark.quadTo(19.5, 5.5, 19.5, 2);
             d.p.drawPath(spark);
         }},
        {"generic",
         [](Pen& d) {
             d.Stroke();
             d.p.drawRoundedRect(QRectF(3.5, 3.5, 7, 7), 1.5, 1.5);
             d.p.drawRoundedRect(QRectF(13.5, 3.5, 7, 7), 1.5, 1.5);
             d.p.drawRoundedRect(QRectF(3.5, 13.5, 7, 7), 1.5, 1.5);
             d.Fill(d.a);
             d.p.drawRoundedRect(QRectF(13.5, 13.5, 7, 7), 1.5, 1.5);
         }},
        {"chevron",
         [](Pen& d) {
             d.Stroke(2.0);
             // An open polyline, so only the two arms are stroked and the shape is not closed into
             // a triangle.
             d.p.drawPolyline(QVector<QPointF>{{9, 6}, {15, 12}, {9, 18}});
         }},
    };
    return icons;
}

}  // namespace

void DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
              const QColor& accent) {
    const auto& icons = Icons();
    // An unknown name draws the "generic" mark. That name is itself in the table, so it.value()
    // below always has a routine.
    auto it = icons.constFind(name);
    if (it == icons.constEnd())
        it = icons.constFind(QStringLiteral("generic"));
    // save and restore keep the translation, scale, pen, brush and antialiasing from leaking into
    // the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Width and height scale independently, so a non-square box stretches the icon. A 16 x 16 box
    // scales by 2/3, which turns the default 1.8 stroke into 1.2 pixels.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    Pen pen{painter, color, accent};
    it.value()(pen);
    painter.restore();
}

QStringList IconNames() {
    // QHash keys come in no fixed order, so callers that need an order must sort them.
    return Icons().keys();
}

QString CategoryIconName(int category) {
    // Indexed by category - 1: 1 gives "video" and 14 gives "modern". Zero, negative and larger
    // numbers fall through to "generic".
    static const char* const names[] = {"video",   "audio", "ipod",      "iphone", "gphone",
                                        "appletv", "psp",   "xbox",      "phone",  "win",
                                        "pmp",     "hd",    "animation", "modern"};
    if (category >= 1 && category <= 14)
        return QLatin1String(names[category - 1]);
    return QStringLiteral("generic");
}
