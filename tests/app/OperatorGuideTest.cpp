/*
 * Checks that OperatorGuide turns a README into an operator guide: developer sections go, together
 * with everything nested under them, while operator sections, fenced code and look-alike headings
 * stay.
 */
#include "app/OperatorGuide.h"

#include <gtest/gtest.h>

TEST(OperatorGuide, LeavesOutTheDevelopersSectionsOnly)
{
    struct Case {
        const char* name;
        const char* readme;
        const char* guide;
    };
    // In the first case "### Inside" is dropped with its parent "## Source layout", and dropping
    // stops at the next heading of equal or higher level.
    const Case cases[] = {
        {"developer section between two operator sections",
         "# P\nintro\n## Set-up\nrun it\n## Source layout\n| a | b |\n### Inside\nx\n## The main window\nbuttons\n",
         "# P\nintro\n## Set-up\nrun it\n## The main window\nbuttons\n"},
        {"developer subsection inside an operator section",
         "## Vision\nsources\n### Performance (bench)\nfigures\n### Vision sources\nmore\n## Tests\nctest\n",
         "## Vision\nsources\n### Vision sources\nmore\n"},
        {"headings inside code blocks are text", "## Scripts\n```sh\n## Tests are run with\n```\nend\n",
         "## Scripts\n```sh\n## Tests are run with\n```\nend\n"},
        {"a word that only starts like one", "## Testsuites for operators\nkept\n",
         "## Testsuites for operators\nkept\n"},
    };
    for (const Case& c : cases) {
        // Labels any failure with its case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OperatorGuide::fromReadme(QString::fromUtf8(c.readme)).toStdString(), c.guide);
    }
}

TEST(OperatorGuide, TheBuiltInReadmeIsTheOneInTheSources)
{
    const QString guide = OperatorGuide::builtIn();
    EXPECT_TRUE(guide.startsWith("# Pitchwright")) << guide.left(80).toStdString();
    EXPECT_TRUE(guide.contains("## The working folder"));
    // The first case treats this heading as developer-only.
    EXPECT_FALSE(guide.contains("## Source layout"));
}
