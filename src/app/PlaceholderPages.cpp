/*
 * Builds a page that shows a centred title and a fixed notice inside a framed panel.
 * PlaceholderSetupPage gives it the set-up page's title.
 */
#include "app/PlaceholderPages.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    auto* outer = new QVBoxLayout(this);
    // The margins are left 120, top 110, right 120 and bottom 150; they inset the panel from the
    // page edges.
    outer->setContentsMargins(120, 110, 120, 150);
    auto* panel = new QFrame(this);
    panel->setObjectName("placeholderPanel");
    outer->addWidget(panel);
    auto* box = new QVBoxLayout(panel);
    box->setSpacing(14);
    // Equal stretches above and below keep the title and notice vertically centred.
    box->addStretch(1);
    auto* heading = new QLabel(title, panel);
    heading->setObjectName("placeholderTitle");
    heading->setAlignment(Qt::AlignCenter);
    box->addWidget(heading);
    auto* text = new QLabel(tr("This page is not available yet."), panel);
    text->setObjectName("placeholderText");
    text->setAlignment(Qt::AlignCenter);
    box->addWidget(text);
    box->addStretch(1);
}

// PlaceholderPage::tr translates the title in that class's context, not this subclass's.
PlaceholderSetupPage::PlaceholderSetupPage() : PlaceholderPage(PlaceholderPage::tr("COMPETITIVE READINESS")) {}

