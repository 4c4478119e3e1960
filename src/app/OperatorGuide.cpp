#include "app/OperatorGuide.h"

#include <QFile>
#include <QStringList>

static void initDocs()
{
    // The resource lives in a static library; register it explicitly.
    Q_INIT_RESOURCE(docs);
}

namespace {

// Sections whose title starts with one of these words are for developers.
const char* const kDeveloperSections[] = {"Source layout", "Tests", "Performance", "Benchmark",
                                          "Development",   "Fuzz",  "Sanitizer",   "Continuous integration"};

// Level of a markdown heading line ("## x" is 2), 0 for other lines.
int headingLevel(const QString& line)
{
    int level = 0;
    while (level < line.size() && line.at(level) == QLatin1Char('#')) ++level;
    return level > 0 && level < line.size() && line.at(level) == QLatin1Char(' ') ? level : 0;
}

bool isForDevelopers(const QString& heading, int level)
{
    const QString title = heading.mid(level + 1).trimmed();
    for (const char* word : kDeveloperSections) {
        const QLatin1String w(word);
        if (title.startsWith(w, Qt::CaseInsensitive) && (title.size() == w.size() || !title.at(w.size()).isLetter()))
            return true;
    }
    return false;
}

} // namespace

namespace OperatorGuide {

QString fromReadme(const QString& markdown)
{
    QStringList kept;
    int skipBelow = 0; // inside a developer section of this level
    bool inCode = false;
    QString text = markdown;
    const bool endsLine = text.endsWith(QLatin1Char('\n'));
    if (endsLine) text.chop(1);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("```"))) inCode = !inCode;
        const int level = inCode ? 0 : headingLevel(line);
        if (level > 0 && skipBelow > 0 && level <= skipBelow) skipBelow = 0;
        if (level > 1 && skipBelow == 0 && isForDevelopers(line, level)) skipBelow = level;
        if (skipBelow == 0) kept << line;
    }
    QString guide = kept.join(QLatin1Char('\n'));
    if (endsLine && !guide.isEmpty()) guide += QLatin1Char('\n');
    return guide;
}

QString builtIn()
{
    initDocs();
    QFile file(QStringLiteral(":/Pitchwright3/docs/README.md"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return fromReadme(QString::fromUtf8(file.readAll()));
}

} // namespace OperatorGuide
