/*
 * Provides monitor test helpers: a field type of a given size, a capture of Qt's message output,
 * and rendering of part of a scene into an image.
 */
#include "FieldTestSupport.h"

#include <QMutex>
#include <QPainter>

namespace {
QMutex g_lock;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

// The handler appends under the lock because Qt may deliver messages from any thread.
void collect(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    QMutexLocker lock(&g_lock);
    g_lines.append(msg);
}
} // namespace

FieldType fieldOf(float lengthMm, float widthMm)
{
    FieldType f;
    f.label = QStringLiteral("test %1 x %2").arg(lengthMm).arg(widthMm);
    f.validLength = lengthMm;
    f.validWidth = widthMm;
    return f;
}

DebugCapture::DebugCapture()
{
    QMutexLocker lock(&g_lock);
    g_lines.clear();
    // The handler installed before is kept and restored by the destructor.
    g_previous = qInstallMessageHandler(collect);
}

DebugCapture::~DebugCapture() { qInstallMessageHandler(g_previous); }

QStringList DebugCapture::lines() const
{
    QMutexLocker lock(&g_lock);
    return g_lines;
}

bool DebugCapture::contains(const QString& text) const
{
    for (const QString& l : lines())
        if (l.contains(text)) return true;
    return false;
}

QImage renderScene(QGraphicsScene& scene, const QRectF& source, int zoom)
{
    // Sizes are truncated before zooming: a 440.7 by 301 source at zoom 2 gives an 880 by 602
    // image.
    QImage img(int(source.width()) * zoom, int(source.height()) * zoom, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    scene.render(&p, QRectF(img.rect()), source);
    return img;
}
