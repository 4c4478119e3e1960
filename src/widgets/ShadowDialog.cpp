/*
 * Builds the message dialog: a frameless translucent window filled by one panel that holds a
 * hidden title label, an icon label, the wrapped centred message and a button row centred between
 * two stretches. The kind only hides No or renames OK, and both buttons end exec() through done().
 */
#include "widgets/ShadowDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShadowDialog::ShadowDialog(const QString& text, QWidget* parent, int kind) : QDialog(parent), m_text(text), m_kind(kind)
{
    setObjectName("ShadowDialog");
    setWindowTitle(tr("ShadowDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // The panel fills the whole window: without a compositing manager (plain
    // X servers, Xvfb) every transparent pixel shows black, so a soft shadow
    // margin would frame the message in a black box.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName("shadowPanel");
    outer->addWidget(panel);

    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(22, 14, 22, 16);
    box->setSpacing(12);

    m_titleLB = new QLabel(panel);
    m_titleLB->setObjectName("titleLB");
    box->addWidget(m_titleLB);

    auto* row = new QHBoxLayout;
    m_iconLB = new QLabel(panel);
    m_iconLB->setObjectName("iconLB");
    row->addWidget(m_iconLB);
    m_msgLB = new QLabel(panel);
    m_msgLB->setObjectName("msgLB");
    m_msgLB->setWordWrap(true);
    m_msgLB->setAlignment(Qt::AlignCenter);
    // The minimum size keeps a short message from shrinking the text area below 280 by 60.
    m_msgLB->setMinimumSize(280, 60);
    row->addWidget(m_msgLB, 1);
    box->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okBtn = new QPushButton(tr("OK"), panel);
    m_okBtn->setObjectName("OKBtn");
    m_okBtn->setMinimumSize(90, 30);
    // As the default button, OK or Yes is pressed by Enter.
    m_okBtn->setDefault(true);
    buttons->addWidget(m_okBtn);
    m_noBtn = new QPushButton(tr("No"), panel);
    m_noBtn->setObjectName("NoBtn");
    m_noBtn->setMinimumSize(90, 30);
    buttons->addWidget(m_noBtn);
    buttons->addStretch(1);
    box->addLayout(buttons);

    m_msgLB->setText(text);
    m_titleLB->hide();
    if (kind == 0) m_noBtn->hide();
    if (kind == 1) m_okBtn->setText(tr("Yes"));

    connect(m_okBtn, &QPushButton::clicked, this, &ShadowDialog::onOKPress);
    connect(m_noBtn, &QPushButton::clicked, this, &ShadowDialog::onNoPress);
}

void ShadowDialog::onOKPress()
{
    // done() runs first: it hides the dialog, so the close() after it does not reject and exec()
    // keeps 1.
    done(1);
    close();
}

void ShadowDialog::onNoPress()
{
    // The same order applies here, and both paths give 0.
    done(0);
    close();
}
