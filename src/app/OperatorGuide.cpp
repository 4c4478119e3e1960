#include "app/OperatorGuide.h"

#include <QFile>

static void initDocs()
{
    // The resource lives in a static library; register it explicitly.
    Q_INIT_RESOURCE(docs);
}

namespace OperatorGuide {

QString builtIn()
{
    initDocs();
    QFile file(QStringLiteral(":/Pitchwright3/docs/operator-guide.md"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace OperatorGuide
