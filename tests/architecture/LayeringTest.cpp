/*
 * Tests LayerRules on the project's own tree and on small trees written for each case. The first
 * test parses the architecture document, checks that every src folder has a row, and expects no
 * include problems. The parameterised test writes kTable and a few files into a work folder, adds
 * one case file, and compares the problems with a single expected line. The last test covers the
 * two parse errors.
 */
#include "LayerRules.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty text, which parse rejects with "no table under".
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QSet<QString> qtWidgetHeaders()
{
    QSet<QString> names;
    // The header names are the file names in the build's QtWidgets include folder, such as QWidget
    // and QLabel.
    const QDir dir(QStringLiteral(PW_QTWIDGETS_INCLUDE_DIR));
    for (const QString& n : dir.entryList(QDir::Files)) names.insert(n);
    return names;
}

// app lists every other folder and no row lists app. There is no resources row, and the "## After"
// heading ends the scan.
const char* const kTable = R"(# Layers of a small tree

## Layers
| Folder | Holds | May use |
|---|---|---|
| `base` | logging | — |
| `widgets` | buttons | `base` |
| `settings` | the store | `base` |
| `match` | the rules | `settings`, `base` |
| `app` | the roof | `match`, `settings`, `base`, `widgets` |

## After
)";

} // namespace

TEST(Layering, TheTreeKeepsTheLayerTable)
{
    const QString root = QStringLiteral(PW_SOURCE_DIR);
    LayerRules rules;
    QString error;
    ASSERT_TRUE(rules.parse(readText(root + QStringLiteral("/docs/architecture.md")), &error)) << error.toStdString();
    const QSet<QString> widgets = qtWidgetHeaders();
    // An empty header set would let every widget include pass, so the folder lookup is checked
    // before check runs.
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget")))
        << "QtWidgets headers not found at " PW_QTWIDGETS_INCLUDE_DIR;

    // Every folder under src/ has a row.
    for (const QString& folder : QDir(root + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(rules.folders().contains(folder))
            << "src/" << folder.toStdString() << " has no row in docs/architecture.md";

    const QStringList problems = rules.check(root, widgets);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// name becomes the test's suffix, and expected must equal the problem line exactly.
struct LayerCase {
    const char* name;
    const char* file; // relative to the tree's root
    const char* contents;
    const char* expected; // the one problem, or "" for none
};

class LayerFixture : public ::testing::TestWithParam<LayerCase>
{
};

TEST_P(LayerFixture, ReportsFileLineAndRule)
{
    const LayerCase& c = GetParam();
    ScopedWorkDir dir;
    // The fixture's own files break no rule. Store.h uses base, Page.h is a ui part and so may
    // include <QWidget>, and Ctl.h includes a header from its own folder. Any problem therefore
    // comes from the case file.
    dir.write(QStringLiteral("docs/architecture.md"), kTable);
    dir.write(QStringLiteral("src/base/Log.h"), "#pragma once\n");
    dir.write(QStringLiteral("src/settings/Store.h"), "#pragma once\n#include \"base/Log.h\"\n");
    dir.write(QStringLiteral("src/match/ui/Page.h"), "#pragma once\n#include <QWidget>\n");
    dir.write(QStringLiteral("tools/peer/Peer.h"), "#pragma once\n");
    dir.write(QStringLiteral("tools/ctl/Ctl.h"), "#pragma once\n#include \"Ctl2.h\"\n");
    dir.write(QStringLiteral("tools/ctl/Ctl2.h"), "#pragma once\n");
    dir.write(QString::fromLatin1(c.file), c.contents);

    LayerRules rules;
    QString error;
    ASSERT_TRUE(rules.parse(readText(dir.filePath(QStringLiteral("docs/architecture.md"))), &error))
        << error.toStdString();
    // Only QWidget and QLabel count as widget headers here, so the <QString> in UpIsRefused
    // passes.
    const QStringList problems = rules.check(dir.path(), {QStringLiteral("QWidget"), QStringLiteral("QLabel")});
    // An empty expected string means no problem at all; otherwise exactly one problem must appear.
    if (*c.expected == 0) {
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    } else {
        ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(problems.first().toStdString(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LayerFixture,
    ::testing::Values(
        LayerCase{"DownIsAllowed", "src/match/Rules.cpp", "#include \"settings/Store.h\"\n#include \"base/Log.h\"\n",
                  ""},
        LayerCase{"UpIsRefused", "src/settings/Store.cpp", "#include <QString>\n\n#include \"match/Rules.h\"\n",
                  "src/settings/Store.cpp:3: includes \"match/Rules.h\": `settings` may use only `base`"},
        LayerCase{
            "CoreWithoutWidgets", "src/match/Rules.cpp", "#include <QLabel>\n",
            "src/match/Rules.cpp:1: includes <QLabel>: `match` is widget-free: QtWidgets belongs in a ui/ folder"},
        LayerCase{
            "CoreDoesNotUseItsPage", "src/match/Rules.cpp", "#include \"match/ui/Page.h\"\n",
            "src/match/Rules.cpp:1: includes \"match/ui/Page.h\": `match` is widget-free and may not use `match/ui`"},
        LayerCase{"PageUsesItsCoreAndWidgets", "src/match/ui/Page.cpp",
                  "#include \"match/ui/Page.h\"\n#include \"settings/Store.h\"\n#include \"widgets/Button.h\"\n", ""},
        LayerCase{
            "NothingIncludesApp", "src/match/ui/Page.cpp", "#include \"app/MainWindow.h\"\n",
            "src/match/ui/Page.cpp:1: includes \"app/MainWindow.h\": nothing includes app/, the composition root"},
        LayerCase{"AppUsesEverything", "src/app/Main.cpp", "#include \"match/ui/Page.h\"\n#include <QWidget>\n", ""},
        LayerCase{"ToolsUseLibraries", "tools/ctl/Main.cpp", "#include \"Ctl.h\"\n#include \"match/Rules.h\"\n", ""},
        LayerCase{"ToolsDoNotUseEachOther", "tools/ctl/Main.cpp", "#include \"../peer/Peer.h\"\n",
                  "tools/ctl/Main.cpp:1: includes \"../peer/Peer.h\": tools and benchmarks use the libraries, never "
                  "each other"},
        LayerCase{
            "ToolsDoNotUseApp", "tools/ctl/Main.cpp", "#include \"app/ConsoleStartup.h\"\n",
            "tools/ctl/Main.cpp:1: includes \"app/ConsoleStartup.h\": nothing includes app/, the composition root"}),
    [](const ::testing::TestParamInfo<LayerCase>& test) { return std::string(test.param.name); });

TEST(Layering, AMalformedTableIsAnError)
{
    LayerRules rules;
    QString error;
    // Text without a "## Layers" heading leaves the map empty.
    EXPECT_FALSE(rules.parse(QStringLiteral("# nothing here\n"), &error));
    EXPECT_EQ(error, QStringLiteral("no table under \"## Layers\""));
    // This row is well formed after the "| F | U |" header, but ghost has no row of its own.
    EXPECT_FALSE(rules.parse(QStringLiteral("## Layers\n| F | U |\n|---|---|\n| `match` | `ghost` |\n"), &error));
    EXPECT_EQ(error, QStringLiteral("`match` may use `ghost`, which has no row of its own"));
}
