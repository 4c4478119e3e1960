/*
 * Shows a HealthWatch's report in one row: a title, one round coloured button per item up to
 * kMaxMarks with the worst first, a "+N" label for the rest, a summary text cut to the room it
 * has, and a popup frame listing every item. The constructor builds the widgets and renders the
 * watch's current report, and each updated signal runs showReport again. showReport reuses, adds
 * or deletes buttons and rewrites the summary and the list. A left click on the strip or a click
 * on any mark opens the list below it.
 */
#include "health/ui/HealthStrip.h"

#include "health/HealthWatch.h"

#include <QFrame>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Marks are square buttons of this many pixels; a border radius of half that (7) rounds them into
// circles.
constexpr int kMarkSize = 14;

// Labels and reasons go into the popup's rich text, so their <, > and & are escaped there.
QString html(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

QString HealthStrip::colourOf(HealthState state)
{
    switch (state) {
    case HealthState::Ok: return QStringLiteral("#3bb273");
    case HealthState::Warning: return QStringLiteral("#f0b429");
    case HealthState::Failed: return QStringLiteral("#e5484d");
    }
    // Reached only for a value outside the enum, which then gets the Ok colour.
    return QStringLiteral("#3bb273");
}

HealthStrip::HealthStrip(HealthWatch* watch, QWidget* parent) : QWidget(parent), m_watch(watch)
{
    setObjectName(QStringLiteral("healthStrip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_title = new QLabel(tr("FIELD"), this);
    m_title->setObjectName(QStringLiteral("healthTitle"));
    m_title->setStyleSheet(QStringLiteral("color: #5eb0e9; font-weight: bold;"));
    layout->addWidget(m_title);
    m_marksLayout = new QHBoxLayout;
    m_marksLayout->setSpacing(3);
    layout->addLayout(m_marksLayout);
    m_more = new QLabel(this);
    m_more->setStyleSheet(QStringLiteral("color: #9aa7b3;"));
    m_more->hide();
    layout->addWidget(m_more);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("healthSummary"));
    m_summary->setMinimumWidth(40);
    // An ignored horizontal size lets the layout squeeze the summary below its text's width
    // instead of widening the strip; with stretch 1 it takes the room left over, and elideSummary
    // fits the text to it.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_summary, 1);

    m_details = new QFrame(this, Qt::Popup);
    m_details->setObjectName(QStringLiteral("healthDetails"));
    m_details->setStyleSheet(QStringLiteral("QFrame#healthDetails { background: #1d2733; border: 1px solid #5eb0e9; }"
                                            "QLabel { color: #e6edf3; }"));
    auto* box = new QVBoxLayout(m_details);
    m_detailsText = new QLabel(m_details);
    m_detailsText->setTextFormat(Qt::RichText);
    m_detailsText->setWordWrap(true);
    m_detailsText->setMinimumWidth(520);
    box->addWidget(m_detailsText);

    if (m_watch) connect(m_watch, &HealthWatch::updated, this, &HealthStrip::showReport);
    // Renders at once, so a strip without a watch still shows the empty report's waiting text.
    showReport(m_watch ? m_watch->report() : HealthReport());
}

void HealthStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show, so a strip that is never shown never starts the watch.
    if (m_watch) m_watch->start();
}

void HealthStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elideSummary();
}

void HealthStrip::elideSummary()
{
    // The width is held at 40 or more, the summary's minimum, since it can be smaller before the
    // layout has run.
    m_summary->setText(
        m_summary->fontMetrics().elidedText(m_summaryText, Qt::ElideRight, qMax(40, m_summary->width())));
}

void HealthStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) showDetails();
    QWidget::mousePressEvent(event);
}

void HealthStrip::showReport(const HealthReport& report)
{
    m_report = report;
    m_state = report.worst();
    // The worst first, so the marks that matter are never cut off.
    QVector<HealthItem> items = report.items;
    // Higher state values sort first; stable_sort keeps the report's order among items of the same
    // state.
    std::stable_sort(items.begin(), items.end(),
                     [](const HealthItem& a, const HealthItem& b) { return int(a.state) > int(b.state); });
    // For example, 20 items give 16 marks and a "+4" label, while the popup list still holds all
    // 20.
    const int shown = std::min<int>(items.size(), kMaxMarks);
    while (m_marks.size() > shown) delete m_marks.takeLast();
    while (m_marks.size() < shown) {
        // New buttons go at the end of the marks row, surplus ones are deleted from the end, and
        // the loop below restyles whichever remain.
        auto* b = new QToolButton(this);
        b->setFixedSize(kMarkSize, kMarkSize);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, &HealthStrip::showDetails);
        m_marksLayout->addWidget(b);
        m_marks << b;
    }
    for (int k = 0; k < shown; ++k) {
        const HealthItem& i = items.at(k);
        QToolButton* b = m_marks.at(k);
        b->setObjectName(QStringLiteral("healthMark_%1").arg(QLatin1String(healthStateName(i.state))));
        b->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid #0f1720; border-radius: %2px; }")
                .arg(colourOf(i.state))
                .arg(kMarkSize / 2));
        b->setToolTip(i.label + QStringLiteral(": ") + i.reason);
    }
    m_more->setVisible(items.size() > shown);
    m_more->setText(QStringLiteral("+%1").arg(items.size() - shown));

    QString text;
    // An empty report gives the waiting text and an all-ok one a count; otherwise the text is the
    // reason of the first item, which after the sort is one of the worst.
    if (items.isEmpty()) text = tr("waiting for the first look at the field");
    else if (m_state == HealthState::Ok) text = tr("ready: %n item(s) ok", nullptr, items.size());
    else text = items.first().reason; // the label is in its mark's tip and the list
    m_summaryText = text;
    elideSummary();
    m_summary->setToolTip(items.isEmpty() || m_state == HealthState::Ok
                              ? text
                              : items.first().label + QStringLiteral(": ") + items.first().reason);
    m_summary->setStyleSheet(
        QStringLiteral("color: %1;").arg(m_state == HealthState::Ok ? QStringLiteral("#9aa7b3") : colourOf(m_state)));

    QString list;
    for (const HealthItem& i : items)
        list += QStringLiteral("<div><span style='color:%1'>&#9679;</span> <b>%2</b> (%3): %4</div>")
                    .arg(colourOf(i.state), html(i.label), QLatin1String(healthStateName(i.state)), html(i.reason));
    m_detailsText->setText(list.isEmpty() ? tr("Nothing seen yet.") : list);
    // An open popup is resized to its new list; a closed one is sized when showDetails opens it.
    if (m_details->isVisible()) m_details->adjustSize();
}

// A language switch: the strip's own words again (the items' reasons come
// with the next report).
void HealthStrip::changeEvent(QEvent* event)
{
    // Re-running showReport on the kept report redoes the summary, the waiting text and the
    // popup's empty text in the new language.
    if (event->type() == QEvent::LanguageChange) {
        m_title->setText(tr("FIELD"));
        showReport(m_report);
    }
    QWidget::changeEvent(event);
}

void HealthStrip::showDetails()
{
    m_details->adjustSize();
    // Placed just below the strip's bottom-left corner, in screen coordinates because the popup is
    // a top-level window.
    m_details->move(mapToGlobal(QPoint(0, height())));
    m_details->show();
}
