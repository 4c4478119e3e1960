// Cost of one monitor frame: a vision message with 12 robots and the ball, a
// 500-record debug drawing, and the scene rendered into a 1095 x 600 image.
// Also compares rebuilding every item with moving the existing ones.
//   bench_field_render [--frames N] [--no-antialias] [--no-drawing] [--only TYPE]
//   bench_field_render --snapshot FILE.png   (the monitor as the operator sees it)
#include "protocol/VisionMessage.h"
#include "settings/MatchSetup.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/ui/MonitorView.h"
#include "monitor/ui/VisionMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Only the label and the valid length and width are set; every other FieldType member keeps its
// default, and the same field is used by both the snapshot and the timing runs.
FieldType field9x6()
{
    FieldType f;
    f.label = "9000 x 6000";
    f.validLength = 9000;
    f.validWidth = 6000;
    return f;
}

// Frame i of a slowly moving game: six robots a team and a rolling ball.
VisionMessage frame(int i)
{
    VisionMessage m;
    m.cycle = i;
    // Frames are spaced as if at 75 Hz, so frame 75 is t = 1 s; the whole motion below is a smooth
    // function of t, which makes successive frames differ only slightly.
    const double t = i / 75.0;
    m.ballFound = 1;
    // The ball sweeps between -1500 and 1500 in x and between -900 and 900 in y.
    m.ballX = float(1500 * qSin(t * 0.7));
    m.ballY = float(900 * qCos(t * 0.5));
    for (int k = 0; k < 6; ++k) {
        // Slots 0 to 5 hold blue and slots 6 to 11 yellow, each team numbered 1 to 6 through
        // index.
        const int blue = k, yellow = 6 + k;
        m.index[blue] = quint8(k + 1);
        m.found[blue] = 1;
        // Blue robots start at x = -3600 and step 600 per robot (k = 5 gives -600), each wobbling
        // by up to 200; yellow mirrors this from +3600.
        m.x[blue] = float(-3600 + 600 * k + 200 * qSin(t + k));
        m.y[blue] = float(-2000 + 800 * k + 150 * qCos(t + k));
        m.rotation[blue] = float(fmod(30 * t + 60 * k, 360.0) - 180);
        m.index[yellow] = quint8(k + 1);
        m.found[yellow] = 1;
        m.x[yellow] = float(3600 - 600 * k + 200 * qCos(t + k));
        m.y[yellow] = float(2000 - 800 * k + 150 * qSin(t + k));
        m.rotation[yellow] = float(fmod(-40 * t + 50 * k, 360.0) - 180);
    }
    return m;
}

// What an engine typically sends: planned paths as short segments, ranges
// as arcs, role labels, a few shot cones and facing marks (500 records).
QByteArray engineDrawing()
{
    GuiDebugDatagramBuilder b;
    for (int i = 0; i < 500; ++i) {
        const float a = float(i) * 0.05f;
        const float x = 380 * qCos(a * 0.37f), y = 260 * qSin(a * 0.53f);
        // With kind = i % 20, the 500 records split into 300 lines (kinds 0 to 11), 75 arcs, 75
        // texts, 25 triangles and 25 facing marks.
        const int kind = i % 20;
        if (kind < 12) b.line(i % 10, x, y, x + 50 * qCos(a * 3), y + 50 * qSin(a * 3));
        else if (kind < 15) b.arc(i % 10, x, y, 5 + i % 7, qint16(i % 360), 270);
        else if (kind < 18) b.text(i % 10, x, y, "role");
        else if (kind < 19) b.triangle(0, x, y, x + 60, y - 25, x + 60, y + 25);
        else b.facingMark(0, x, y, a * 57.3f);
    }
    return b.datagram();
}

// Every drawable type 100 times, lines reaching across half the field.
QByteArray heavyDrawing(int only = -1)
{
    GuiDebugDatagramBuilder b;
    for (int i = 0; i < 500; ++i) {
        const float a = float(i) * 0.05f;
        // With only set, every record takes that one type; any value other than 0 to 3 falls to
        // the default case and yields 500 facing marks. Without it, i % 5 gives 100 records of
        // each type.
        switch (only >= 0 ? only : i % 5) {
        case 0: b.line(i % 10, 300 * qCos(a), 200 * qSin(a), 100 * qCos(a * 2), 80 * qSin(a * 2)); break;
        case 1: b.arc(i % 10, 350 * qCos(a), 250 * qSin(a), 4, 0, 270); break;
        case 2: b.text(i % 10, 400 * qCos(a), 260 * qSin(a), "t"); break;
        case 3: b.triangle(i % 10, 0, 0, 50 * qCos(a), 50 * qSin(a), 60 * qCos(a + 0.1f), 60 * qSin(a + 0.1f)); break;
        default: b.facingMark(i % 10, 300 * qSin(a), 200 * qCos(a), a * 57.3f); break;
        }
    }
    return b.datagram();
}

struct Figures {
    double median, p99;
};

// The vector is taken by value, so sorting leaves the caller's samples alone. The rank is rounded:
// for 1000 samples, q = 0.99 picks index round(989.01) = 989.
Figures figures(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * (us.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99)};
}

int snapshot(const QString& path)
{
    MatchSetup setup;
    setup.teams = 1;
    setup.yellowSide = 1;
    setup.blueSide = 2;
    setup.envir = 2;
    VisionMonitor monitor(field9x6(), &setup, nullptr);
    VisionMessage m = frame(40);
    m.found[5] = 0; // blue 6 listed but not seen: not drawn
    monitor.showVisionMessage(m);
    monitor.setPlacePoint(1800, -2000, true);
    monitor.applyGuiDebug(demoGuiDebugDatagram());

    MonitorView view;
    view.resize(600, 860);
    MonitorView::setup(&view, &monitor);
    // Cursor at (1000, 500) mm so the coordinate texts show.
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // sendEvent delivers the move synchronously, so the scene has handled it before the grab
    // below.
    move.setScenePos(monitor.fieldToScene(1000, 500));
    QCoreApplication::sendEvent(&monitor, &move);

    // grab paints the view at its 600 x 860 size into a pixmap, which is then saved in the format
    // given by the file name.
    const QPixmap pm = view.grab();
    if (!pm.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("snapshot: %s (%dx%d)\n", qPrintable(path), pm.width(), pm.height());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a set platform, Qt runs offscreen, so the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int frames = 1000;
    bool antialias = true, withDrawing = true;
    int only = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Arguments are read left to right. --frames is floored at 10, --snapshot returns at once
        // and ignores anything after it, and unknown arguments are skipped.
        if (args[i] == "--frames" && i + 1 < args.size()) frames = std::max(10, args[++i].toInt());
        else if (args[i] == "--snapshot" && i + 1 < args.size()) return snapshot(args[++i]);
        else if (args[i] == "--no-antialias") antialias = false;
        else if (args[i] == "--no-drawing") withDrawing = false;
        else if (args[i] == "--only" && i + 1 < args.size()) only = args[++i].toInt();
    }

    MatchSetup setup;
    setup.teams = 3;
    setup.yellowSide = 1;
    setup.blueSide = 2;
    setup.envir = 2;
    VisionMonitor monitor(field9x6(), &setup, nullptr);
    QImage image(1095, 600, QImage::Format_ARGB32_Premultiplied);

    struct Load {
        const char* name;
        QByteArray datagram;
    };
    QVector<Load> loads;
    if (only >= 0) loads.append({"one record type x 500", heavyDrawing(only)});
    else loads = {{"engine-like 500-record drawing", engineDrawing()}, {"heavy 500-record drawing", heavyDrawing()}};
    // --no-drawing replaces any load chosen by --only.
    if (!withDrawing) loads = {{"no drawing", QByteArray()}};

    for (const Load& load : loads) {
        std::vector<double> full, vision, debug, render;
        QElapsedTimer t;
        // The first 50 iterations (i < 0) run the full path but are dropped at the continue below;
        // frame(i + 50) keeps the motion starting from frame 0.
        for (int i = -50; i < frames; ++i) {
            const VisionMessage m = frame(i + 50);
            t.start();
            monitor.showVisionMessage(m);
            // a, b and c are cumulative times from one start, so each part is a difference and the
            // full figure is c. For example, a = 40 us and b = 90 us give applyGuiDebug 50 us.
            const qint64 a = t.nsecsElapsed();
            // An empty datagram (the no-drawing load) skips applyGuiDebug, so its share stays near
            // zero.
            if (!load.datagram.isEmpty()) monitor.applyGuiDebug(load.datagram);
            const qint64 b = t.nsecsElapsed();
            {
                QPainter p(&image);
                if (antialias) p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                // The painter is destroyed at the end of this block, before c is read, so
                // finishing the paint counts toward render time.
                monitor.render(&p, QRectF(image.rect()), monitor.sceneRect());
            }
            const qint64 c = t.nsecsElapsed();
            if (i < 0) continue;
            vision.push_back(a / 1000.0);
            debug.push_back((b - a) / 1000.0);
            render.push_back((c - b) / 1000.0);
            full.push_back(c / 1000.0);
        }
        const Figures f = figures(full);
        std::printf("frame = message (12 robots + ball) + %s + render 1095x600, %d frames:\n", load.name, frames);
        // Times are in microseconds, so 1e6 / median is frames per second: a 4000 us median gives
        // 250 frames/s.
        std::printf("  median %.3f ms  p99 %.3f ms  -> %.0f frames/s at the median, %.0f at p99\n", f.median / 1000,
                    f.p99 / 1000, 1e6 / f.median, 1e6 / f.p99);
        const Figures fv = figures(vision), fd = figures(debug), fr = figures(render);
        std::printf("  parts (median): showVisionMessage %.1f us, applyGuiDebug %.1f us, render %.3f ms\n", fv.median,
                    fd.median, fr.median / 1000);
    }

    // Items rebuilt (clearZoo + place) against items kept and moved.
    std::vector<double> rebuild, move;
    QElapsedTimer t;
    for (int i = 0; i < frames; ++i) {
        const VisionMessage m = frame(i);
        t.start();
        // clearZoo runs before every placement here, so each frame rebuilds its items; the second
        // loop leaves them in place, and the last rebuilt frame's items are the ones it moves.
        monitor.clearZoo();
        monitor.placeBall(m.ballX, m.ballY);
        // Slots below 6 are the blue robots built by frame(), so they are passed 1 and yellow 0.
        for (int s = 0; s < 12; ++s) monitor.placeRobot(s < 6 ? 1 : 0, m.index[s], m.x[s], m.y[s], m.rotation[s]);
        rebuild.push_back(t.nsecsElapsed() / 1000.0);
    }
    for (int i = 0; i < frames; ++i) {
        const VisionMessage m = frame(i);
        t.start();
        monitor.placeBall(m.ballX, m.ballY);
        for (int s = 0; s < 12; ++s) monitor.placeRobot(s < 6 ? 1 : 0, m.index[s], m.x[s], m.y[s], m.rotation[s]);
        move.push_back(t.nsecsElapsed() / 1000.0);
    }
    const Figures fb = figures(rebuild), fm = figures(move);
    std::printf("items: clearZoo + rebuild median %.1f us (p99 %.1f), move existing median %.1f us (p99 %.1f)\n",
                fb.median, fb.p99, fm.median, fm.p99);
    return 0;
}
